// Tests of the project-file reader: header, reset to defaults, line forms,
// card lookup, warnings, over-long words and names, and line ends.
#include <gtest/gtest.h>

#include <string>

#include "card_test_support.h"
#include "model/core/error_record.h"
#include "model/core/project_file.h"

namespace zorva {
namespace {

using card_testing::loaded_project;
using card_testing::project;
using card_testing::read_cards;

// Feeds short project texts to the project-file reader and checks what it leaves in the run,
// option and rain settings, in the captured text and in the global err_rec. A file that does not
// open or a wrong header ends the read before the settings are reset; after a good header they are
// reset and the card lines are taken in order. An unknown word only warns, while an over-long word
// or name sets the fatal flag and ends the reading. Several tests put a plain card last, so that
// its value tells whether reading went on.
TEST(ProjectFile, RefusesHeadersThatAreNotExact) {
    // The four texts fail by a trailing blank, by lower case, by being empty, and by a blank line
    // ahead of the header.
    for (const std::string text : {"ZORVAPROJECT \nROWS 5\n", "zorvaproject\nROWS 5\n", "", "\nZORVAPROJECT\n"}) {
        loaded_project p;
        testing::internal::CaptureStderr();
        read_cards(p, text);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err,
                  "File Does not Appear to be a Valid ZORVA/DORMAK Project file\n"
                  "Perhaps you Should Issue a 'dos2unix' Command if you are on a Unix machine?\n"
                  "ZORVA Terminating....\n")
            << text;
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_EQ(err_rec.code, 0);  // reported at once
        // Latitude is 32.0 here but 0.0 after an accepted header, so the refusal has to come
        // before the reset.
        EXPECT_EQ(p.state->run.run_parameters.rows, 0);
        EXPECT_EQ(p.state->run.run_parameters.latitude, 32.0);  // constructor values kept
        EXPECT_EQ(p.state->run.options.calib_obj_func, 1);
    }
}

TEST(ProjectFile, HeaderOnlyGivesTheReaderDefaults) {
    // Either of two words is accepted, and the last text shows that the header needs no line end.
    for (const std::string header : {"ZORVAPROJECT\n", "DORMAKPROJECT\n", "ZORVAPROJECT"}) {
        loaded_project p;
        read_cards(p, header);
        EXPECT_EQ(err_rec.fatal, 0);
        EXPECT_EQ(err_rec.fatal, 0);
        EXPECT_EQ(p.out, "");
        const project_options& o = p.state->run.options;
        EXPECT_EQ(o.m_river, 1.0);
        EXPECT_EQ(o.overtype, 2);
        EXPECT_EQ(o.richards_k_option, 2);
        EXPECT_EQ(o.richards_iter_max, 1);
        EXPECT_EQ(o.richards_upper_option, 1);
        EXPECT_EQ(o.richards_weight, 1.0);
        EXPECT_EQ(o.m_lake, 10.0);
        EXPECT_EQ(o.event_min_q, 0.1);
        EXPECT_EQ(o.soil_moist_depth, 0.4);
        EXPECT_EQ(o.top_layer_depth, 0.1);
        EXPECT_EQ(o.pvk_event_num, -1);
        EXPECT_EQ(o.x_freq, -1);
        EXPECT_EQ(o.xwin_width, 1000);
        EXPECT_EQ(o.xwin_height, 660);
        EXPECT_EQ(o.richards_dtheta_max, 0.0025);
        EXPECT_EQ(o.aquifer_delta_z, -999.9);
        EXPECT_EQ(o.max_courant_number, 0.2);
        EXPECT_EQ(o.gw_lsor_con, 0.00001);
        EXPECT_EQ(o.single_unsat_sat, 0.75);
        EXPECT_EQ(o.gw_timestep, 1.0);
        EXPECT_EQ(o.transport.soil_erosion, 1);
        EXPECT_EQ(o.calib_comp_data, 2);
        EXPECT_EQ(o.calib_obj_func, 2);
        EXPECT_EQ(p.state->run.run_parameters.latitude, 0.0);  // the reset clears the constructor values
        EXPECT_EQ(p.state->run.run_parameters.longitude, 0.0);
        EXPECT_EQ(p.state->run.rain_parameters.rain_thiessen, 0);
        EXPECT_EQ(p.state->run.run_parameters.project_open_failed, 0);
    }
}

TEST(ProjectFile, ResetClearsWhatAnEarlierReadSet) {
    loaded_project p;
    read_cards(p, project("ROWS 7\nSUMMARY a.sum\nLONG_TERM\nPRECIP_FILE rain.dat\nOVERTYPE 3\n"));
    // The same settings are read into a second time; without the reset rows would still be 7 and
    // overtype 3.
    read_cards(p, project(""));
    EXPECT_EQ(p.state->run.run_parameters.rows, 0);
    EXPECT_EQ(p.state->run.options.summary, "");
    EXPECT_EQ(p.state->run.options.long_term, 0);
    EXPECT_EQ(p.state->run.rain_parameters.precip_file, "");
    EXPECT_EQ(p.state->run.rain_parameters.precip_from_file, 0);
    EXPECT_EQ(p.state->run.options.overtype, 2);
}

TEST(ProjectFile, SkipsBlankCommentAndIgnoredLinesSilently) {
    loaded_project p;
    // An indented # also starts a comment. Rows ends at 4 because neither commented card sets 9,
    // and KMX and metric pass without the unknown-card warning.
    read_cards(p, project("\n   \n\t\n# a comment\n   #rows 9\n#ROWS 9\nKMX\nmetric 3\nROWS 4\n"));
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(p.state->run.run_parameters.rows, 4);
}

TEST(ProjectFile, UnknownWordsWarnAndReadingGoesOn) {
    loaded_project p;
    // A comma directly after the word does not end it, so units,1 is looked up whole and not
    // found. The warning shows the word in lower case, without the value that follows the blank.
    read_cards(p, project("units,1\nNO_SUCH_CARD 5\nCOLS 3\n"));
    EXPECT_EQ(p.out,
              "Warning: unknown card found in the project file: units,1\n"
              "Warning: unknown card found in the project file: no_such_card\n");
    EXPECT_EQ(p.state->run.run_parameters.cols, 3);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(err_rec.fatal, 0);
}

TEST(ProjectFile, CardWordsAreCaseInsensitiveAndValuesSeparatedByBlanksTabsCommas) {
    // A comma separates once a blank has ended the card word: UNITS ,1 gives 1, and in 1,2 the
    // value stops at the comma.
    for (const std::string line : {"UNITS 1", "Units 1", "units\t1", "  uNiTs 1,2", "UNITS ,1"}) {
        loaded_project p;
        read_cards(p, project(line + "\n"));
        EXPECT_EQ(p.state->run.run_parameters.units, 1) << line;
        EXPECT_EQ(p.out, "Units flag = 1\n") << line;
    }
}

TEST(ProjectFile, CrlfLineEndsGiveTheSameSettingsAsLf) {
    const std::string cards =
        "ROWS 12\nCOLS 9\nTIMESTEP 30\nSTART_DATE 2004 7 15\nSUMMARY out.sum\nDEPTH dep.map\n"
        "PRECIP_FILE rain.dat\nQUIET\n";
    loaded_project lf, crlf;
    read_cards(lf, project(cards));
    std::string with_cr;
    for (char ch : project(cards)) {
        // The header line gets a carriage return too, so the header match has to allow for it
        // although it refuses a trailing blank.
        if (ch == '\n') with_cr += '\r';
        with_cr += ch;
    }
    read_cards(crlf, with_cr);
    EXPECT_EQ(crlf.out, lf.out);
    const auto& a = lf.state->run.options;
    const auto& b = crlf.state->run.options;
    EXPECT_EQ(b.summary, a.summary);
    // A carriage return left on the line would become the last character of this name.
    EXPECT_EQ(b.depth, "dep.map");
    EXPECT_EQ(b.depth_given, 1);
    EXPECT_EQ(crlf.state->run.rain_parameters.precip_file, "rain.dat");
    EXPECT_EQ(crlf.state->run.run_parameters.rows, 12);
    EXPECT_EQ(crlf.state->run.run_parameters.cols, 9);
    EXPECT_EQ(crlf.state->run.run_parameters.timestep, 30.0);
    EXPECT_EQ(crlf.state->run.run_parameters.start_day, 15);
    // QUIET stands without a value, so here the carriage return directly follows the card word.
    EXPECT_EQ(crlf.state->run.run_parameters.quiet, 1);
}

TEST(ProjectFile, OverlongNameIsRefusedNamingCardAndLine) {
    loaded_project p;
    const std::string name(128, 'a');
    read_cards(p, project("ROWS 3\nSUMMARY " + name + "\nCOLS 4\n"));
    const std::string file = (p.dir.path() / "run.prj").string();
    EXPECT_EQ(p.out, "Error: the value of card SUMMARY on line 3 of project file " + file +
                         " is longer than 127 characters.\n\n");
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(p.state->run.options.summary, "");  // never cut
    EXPECT_EQ(p.state->run.run_parameters.cols, 0);  // reading ended
}

TEST(ProjectFile, NameOfExactly127CharactersIsKept) {
    loaded_project p;
    // The longest name accepted; with the refusal of 128 characters above, it fixes the limit from
    // both sides.
    const std::string name(127, 'b');
    read_cards(p, project("OUTLET_HYDRO " + name + "\n"));
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(p.state->run.options.outlet_hydro, name);
}

TEST(ProjectFile, OverlongCardWordIsRefused) {
    loaded_project p;
    // ROWS stands before the bad word and COLS after it, so rows 3 with cols 0 shows that reading
    // stops there without undoing the earlier card.
    read_cards(p, project("ROWS 3\n" + std::string(max_card_word_length + 1, 'x') + " 1\nCOLS 4\n"));
    EXPECT_NE(p.out.find("Error: the card word on line 3 of project file"), std::string::npos) << p.out;
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(p.state->run.run_parameters.rows, 3);
    EXPECT_EQ(p.state->run.run_parameters.cols, 0);
}

TEST(ProjectFile, OpenFailureSetsTheFlagAndPrintsOnTheErrorStream) {
    // The opener drops surrounding quotes from the name, and the message names
    // the file as the opener tried it.
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"no_such_dir/none.prj", "no_such_dir/none.prj"},
        {"\"no_such_dir/none.prj\"", "no_such_dir/none.prj"},
        {"\"no_such_dir/half.prj", "no_such_dir/half.prj"},
    };
    // The third name has only an opening quote, which is dropped just the same.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        loaded_project p;
        // Set beforehand to show that a failed open leaves the settings alone: the reset would
        // turn rows to 0.
        p.state->run.run_parameters.rows = 5;
        testing::internal::CaptureStderr();
        read_project_file(c.given, p.state->run.options, p.state->run.run_parameters, p.state->run.rain_parameters);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("Error opening project file named: ") + c.shown + "\n");
        EXPECT_EQ(p.state->run.run_parameters.project_open_failed, 1);
        EXPECT_EQ(p.state->run.run_parameters.rows, 5);
    }
}

TEST(ProjectFile, CardLookupShortensTheLineAndComparesWholeWords) {
    std::string word;
    // The lookup changes both arguments: word receives the card name in lower case, and line loses
    // its leading blanks and the word but keeps the tab before the value.
    std::string line = "  TimeStep\t30";
    EXPECT_NE(project_card_id(line, word), nullptr);
    EXPECT_EQ(word, "timestep");
    EXPECT_EQ(line, "\t30");
    // A comment line yields no card, even though ROWS follows the #.
    line = "# ROWS";
    EXPECT_EQ(project_card_id(line, word), nullptr);
    EXPECT_EQ(str_equal("rows", "rows"), 1);
    // Agreement on the first four characters is not enough, so a word that merely begins with a
    // card name does not match it.
    EXPECT_EQ(str_equal("rows", "rowsx"), 0);
}

TEST(ProjectFile, SeriesFileThatDoesNotOpenLetsReadingGoOn) {
    loaded_project p;
    // Neither missing series file sets the fatal flag, so the ROWS card after them is still read.
    read_cards(p, project("TIME_SERIES_FILE missing.ts\nELEV_SERIES_FILE missing.es\nROWS 6\n"));
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(p.state->run.run_parameters.rows, 6);
}

}  // namespace
}  // namespace zorva
