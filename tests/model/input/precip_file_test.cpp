// Tests of the precipitation file: events of gage, rate, accumulation and
// radar-file records, the format errors with their messages, the limits of
// the event tables and the start-up pass over the whole file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_test_support.h"
#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/model_state.h"
#include "model/input/input_sequence.h"
#include "model/input/precip_file.h"
#include "model_test_support.h"

namespace {

using namespace zorva;
using model_testing::open_text;
using testing_support::console_of;
using testing_support::TempDir;

// Feeds precipitation-file texts to read_precip_event, which takes one event per call, and to
// init_precip_events, which goes through the whole file first. The fixture writes the text to
// rain.gag and sets the name, stream and line counter in the model state; the tests then compare
// the state tables and the captured console. A read returns 1 for an event, 0 at the end of the
// file or on a format error, and -1 when a value cannot be read or the records run out. Only
// err_rec.fatal tells the two meanings of 0 apart. Each read goes on where the last one stopped.
struct precip_fixture {
    // Declared before the state so that it is destroyed after it: the state owns the open stream,
    // which should close before the directory goes.
    TempDir dir;
    std::unique_ptr<model_state> s = grid_testing::make_state(2, 2, 10.0);

    void open(const std::string& text) {
        s->run.rain_parameters.precip_file = "rain.gag";
        s->precip.precip_fp = open_text(dir, "rain.gag", text);
        s->precip.precip_line = 1;
    }
    // Reads one event; the console goes to `out`.
    int read(std::string& out) {
        int got = 0;
        out = console_of([&] { got = read_precip_event(*s); });
        return got;
    }
};

// The short year 04 must become 1904. Were it read as 2004, the third record, dated 1904, would be
// earlier than the second and the event would be refused. The text also puts words after a
// coordinate pair and splits the values of record 2 over two lines.
const std::string two_gages =
    "EVENT \"Storm of June\"\nNRGAG 2\nNRPDS 3\n"
    "COORD 100.0 200.0 gage one\nCOORD 300 400\n"
    "GAGES 1904 6 1 12 00 0.0 0.5\nGAGES 04 6 1 12 30 1.0\n 2.5\nGAGES 1904 6 1 12 30 0 0\n";

TEST(PrecipFile, GageEventIsReadWithDatesAndValues) {
    precip_fixture f;
    f.open(two_gages);
    std::string out;
    ASSERT_EQ(f.read(out), 1) << out;
    const model_state& s = *f.s;
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s.precip.ngages, 2);
    EXPECT_EQ(s.precip.nrecords, 3);
    EXPECT_EQ(s.precip.precip_depths, 1);
    // The kinds exclude each other: GAGES sets precip_depths and leaves the other three at 0.
    EXPECT_EQ(s.precip.precip_rates + s.precip.precip_accum + s.precip.precip_type, 0);
    EXPECT_DOUBLE_EQ(s.precip.gage_x[1], 100.0);
    EXPECT_DOUBLE_EQ(s.precip.gage_y[2], 400.0);
    // Value of gage g in record r at r x ngages + g; values may run over lines.
    EXPECT_DOUBLE_EQ(s.precip.gage_values[1 * 2 + 2], 0.5);
    // With two gages, record 2 starts at index 2 x 2 + 1 = 5, and index 6 is filled from the
    // following line. The first value of record 1 sits at index 3.
    EXPECT_DOUBLE_EQ(s.precip.gage_values[2 * 2 + 1], 1.0);
    EXPECT_DOUBLE_EQ(s.precip.gage_values[2 * 2 + 2], 2.5);
    const std::array<std::int32_t, 6> second = {1904, 6, 1, 12, 30, 0};  // two-digit year completed
    EXPECT_EQ(s.precip.record_dates[2], second);
    // The same result as a format error, so the fatal flag is checked next to show that the file
    // simply ended.
    EXPECT_EQ(f.read(out), 0);  // no further event
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(f.s->precip.nrecords, 0);  // the record count is cleared for each event
    EXPECT_EQ(f.s->precip.precip_depths, 0);
}

TEST(PrecipFile, CountsInEitherOrderAndEveryRecordKind) {
    struct kind_case {
        const char* word;
        // A pointer to member lets one loop body check a different flag for each card word.
        int state_precip::*flag;
    };
    for (const kind_case& k : {kind_case{"RATES", &state_precip::precip_rates},
                               kind_case{"accum", &state_precip::precip_accum},
                               kind_case{"Gages", &state_precip::precip_depths}}) {
        precip_fixture f;
        // Unknown lines before the event are passed over, and the two counts may share a line with
        // other words between them. Both records use the same card word because an event may not
        // mix kinds.
        f.open(std::string("junk words\nevent lower case title\nNRPDS 2 and NRGAG 1\nCOORD 0 0\n") + k.word +
               " 2004 1 1 0 0 1.0\n" + k.word + " 2004 1 1 1 0 2.0\n");
        std::string out;
        EXPECT_EQ(f.read(out), 1) << k.word << out;
        EXPECT_EQ(f.s->precip.*k.flag, 1) << k.word;
        EXPECT_EQ(f.s->precip.nrecords, 2);
    }
}

// Format errors print their lines, name the file and line, and stop the run.
TEST(PrecipFile, FormatErrorsStopTheRun) {
    const std::string head = "EVENT T\nNRGAG 1\nNRPDS 2\nCOORD 0 0\n";
    struct bad_case {
        std::string text;
        // With 0 the reader has reported the error itself and set the fatal flag. With -1 it has
        // printed where it stopped, and the flag is not checked here; the start-up pass turns a
        // file that ends early into a fatal error.
        int result;
        std::vector<std::string> lines;
    };
    // Several cases sit right at a limit: 0:59 after 1:00 is one minute too early, and 2000
    // records is one more than the 1999 that are held. An accumulated depth may not fall, so 4
    // after 5 is refused. An unknown word gives different messages by position: DEPTH on the first
    // record means no kind was given, while FOO after a GAGES record is a bad card word.
    const std::vector<bad_case> cases = {
        {head + "GAGES 2004 1 1 1 0 1\nGAGES 2004 1 1 0 59 1\n", 0,
         {"EVENT titled:\n  T\n\n",  // the title keeps its leading blank and line break
          "On line no. 2, the given time of the recorded data is:    2004/1/1 0:59\n",
          "Which is earlier than the date/time on the previous line:  2004/1/1 1:00\n",
          "can continue.  Program exiting on error.\n\n(precipitation file rain.gag, line 6)\n"}},
        {head + "ACCUM 2004 1 1 0 0 5\nACCUM 2004 1 1 1 0 4\n", 0,
         {"On line no. 2, the accumulated precip. for gage number 1 is:  4.00000 mm\n",
          "Which is less than the accumulated precip. on the previous line:  5.00000 mm\n",
          "Accumulated precip is CUMULATIVE."}},
        {head + "GAGES 2004 1 1 0 0 5\nRATES 2004 1 1 1 0 4\n", 0,
         {"More than one precipitation data card type has been specified.\n"}},
        {head + "GAGES 2004 1 1 0 0 5\nFOO 2004 1 1 1 0 4\n", 0,
         {"Error: a record's card word is not RADAR, GAGES, RATES or ACCUM on line 6 of precipitation file "
          "rain.gag: FOO\n"}},
        {head + "DEPTH 2004 1 1 0 0 5\n", 0,
         {"At least one precipitation data card type must be specified.\n", "     1) RADAR\n     2) GAGES\n     3) "
                                                                            "RATES    4) ACCUM\n\n"}},
        {"EVENT T\nNRGAG 1\nNRPDS 1\nGAGES 2004 1 1 0 0 5\n", 0,
         {"\nCannot find gage coordinate card in rainfall input file for event entitled:\n        T\n\n\n"}},
        {head + "GAGES 2004 1 1 0 0 five\n", -1,
         {"\n ERROR: \n\n check out gage input for precip record 1\n look at gage 1 \n"}},
        {head + "GAGES 2004 1 1 0 0 5\n", -1,
         {"\n last year 2004 last month 1 last day 1 last hour 0 last minute 0 \n"}},
        {head + "GAGES 2004 1 x 0 0 5\n", 0,
         {"Error: a record date field is not a whole number on line 5 of precipitation file rain.gag: x\n"}},
        {"EVENT T\nNRGAG -1\nNRPDS 2\n", 0,
         {"Error: the NRGAG gage count is out of range on line 2 of precipitation file rain.gag: -1\n"}},
        {"EVENT T\nNRGAG 1\nNRPDS -2\n", 0,
         {"Error: the NRPDS record count is negative on line 3 of precipitation file rain.gag: -2\n"}},
        {"EVENT T\nNRGAG 1\nNRPDS 2000\n", 0,
         {"Error: the event on line 3 of precipitation file rain.gag has 2000 records; at most 1999 are held.\n"}},
        {"EVENT T\nNRGAG one\nNRPDS 2\n", 0, {"the NRGAG value is not a number on line 2"}},
        {"EVENT " + std::string(254, 't') + "\nNRGAG 1\n", 0,
         {"Error: the EVENT title on line 1 of precipitation file rain.gag is longer than 253 characters.\n"}},
    };
    for (const auto& c : cases) {
        precip_fixture f;
        f.open(c.text);
        std::string out;
        EXPECT_EQ(f.read(out), c.result) << c.text;
        for (const auto& line : c.lines) EXPECT_NE(out.find(line), std::string::npos) << c.text << "\n" << out;
        // The flag is checked only for result 0, the cases in which the reader itself stops the
        // run.
        if (c.result == 0) {
            EXPECT_EQ(err_rec.fatal, 1) << c.text;
        }
    }
}

TEST(PrecipFile, EqualRecordTimesPass) {
    precip_fixture f;
    // Only a time earlier than the previous one is an error, so two records at 0:00 on the same
    // day are accepted.
    f.open("EVENT T\nNRGAG 1\nNRPDS 2\nCOORD 0 0\nGAGES 2004 1 1 0 0 1\nGAGES 2004 1 1 0 0 2\n");
    std::string out;
    EXPECT_EQ(f.read(out), 1) << out;
    EXPECT_EQ(err_rec.fatal, 0);
}

TEST(PrecipFile, RadarFileEventNamesOneGridPerRecord) {
    precip_fixture f;
    // One row of 10-unit cells from a lower edge at 0 puts the northern edge at 0 + 1 x 10 = 10,
    // the value checked at the end.
    const std::string grid = "ncols 2\nnrows 1\nxll 0\nyll 0\ncellsize 10\nnodata -9\n1 2\n";
    f.dir.write("r1.asc", grid);
    f.dir.write("r2.asc", grid);
    // Full paths are used because the grids lie in the temporary directory and the reader opens
    // them by the name in the record.
    const std::string r1 = f.dir.file("r1.asc").string();
    const std::string r2 = f.dir.file("r2.asc").string();
    // A word in place of the NRGAG number selects an event of radar files, which needs no COORD
    // lines. The first name is unquoted and ends at the blank before "trailing"; the second is in
    // quotes, which must not become part of the name.
    f.open("EVENT radar\nNRGAG Radar_Files\nNRPDS 2\nRADAR 2004 1 1 0 0 " + r1 + " trailing\nRADAR 2004 1 1 0 15 \"" +
           r2 + "\"\n");
    std::string out;
    ASSERT_EQ(f.read(out), 1) << out;
    const model_state& s = *f.s;
    EXPECT_EQ(s.precip.precip_type, 2);
    EXPECT_EQ(s.precip.ngages, 1);
    // One entry more than the two records. Names start at index 0, unlike the gage tables, and the
    // extra last entry repeats the final name.
    ASSERT_EQ(s.precip.radar_filenames.size(), 3u);
    EXPECT_EQ(s.precip.radar_filenames[0], r1);
    EXPECT_EQ(s.precip.radar_filenames[1], r2);
    EXPECT_EQ(s.precip.radar_filenames[2], r2);
    EXPECT_EQ(s.precip.radar_grid.radar_cols, 2);
    EXPECT_EQ(s.precip.radar_grid.radar_rows, 1);
    EXPECT_DOUBLE_EQ(s.precip.radar_grid.radar_north, 10.0);
}

TEST(PrecipFile, RadarFileEventFailures) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"RADAR 2004 1 1 0 0 missing.asc\n", "Error: cannot open radar grid file missing.asc.\n"},
        {"GAGES 2004 1 1 0 0 r.asc\n", "a record of a radar-file event is not a RADAR record on line 4"},
        {"RADAR 2004 1 1 0 0 " + std::string(150, 'n') + "\n",
         "Error: the radar grid file name on line 4 of precipitation file rain.gag is longer than 149 characters.\n"},
    };
    for (const auto& [record, message] : cases) {
        precip_fixture f;
        f.open("EVENT radar\nNRGAG FILES\nNRPDS 1\n" + record);
        std::string out;
        EXPECT_EQ(f.read(out), 0) << record;
        EXPECT_NE(out.find(message), std::string::npos) << out;
        EXPECT_EQ(err_rec.fatal, 1) << record;
    }
}

// The start-up pass counts the events, notes their starts and rewinds.
TEST(PrecipEvents, StartUpPassCountsEventsAndRewinds) {
    {
        precip_fixture f;
        // The header is the same for all three events, so only the dates of their records tell
        // them apart.
        const std::string event = "EVENT e\nNRGAG 1\nNRPDS 1\nCOORD 0 0\n";
        f.open(event + "RATES 2004 7 1 6 30 1\n" + event + "RATES 2004 7 2 0 0 1\n" + event +
               "RATES 2004 7 3 0 0 1\n");
        std::string out = console_of([&] { init_precip_events(*f.s); });
        EXPECT_NE(out.find("using precipitation data from file: rain.gag\nEnd of precipitation input file reached.\n"),
                  std::string::npos)
            << out;
        // The starts are numbered from 1 and hold the time of each event's first record as a
        // Julian date.
        EXPECT_DOUBLE_EQ(f.s->precip.event_starts[1], date_to_julian(2004, 7, 1, 6, 30, 0.0));
        EXPECT_DOUBLE_EQ(f.s->precip.event_starts[3], date_to_julian(2004, 7, 3, 0, 0, 0.0));
        EXPECT_EQ(f.s->precip.event_start_day, 3);
        EXPECT_NE(out.find("Precip. file contains 3 events, simulating first event only\n"
                           "because LONG_TERM project file card not set in project file.\n"),
                  std::string::npos)
            << out;
        // Three starts were noted, but without a long-term run the count is cut back to the one
        // event that will be simulated.
        EXPECT_EQ(f.s->precip.nevents, 1);
        EXPECT_EQ(f.s->et.hmet_nrecords, 1);
        // The pass rewinds the file for the precipitation steps of the loop.
        EXPECT_EQ(err_rec.fatal, 0) << out;
        std::string again;
        EXPECT_EQ(f.read(again), 1);
        // Index 2 of a record date is the day. Day 1 shows that the read began again at the first
        // event, where a stream left at its end would have given none.
        EXPECT_EQ(f.s->precip.record_dates[1][2], 1);
    }
}

// A long-term run follows its weather data: events outside them are never
// reached, and the start-up pass says so.
TEST(PrecipEvents, LongTermRunWarnsOfEventsOutsideTheWeatherData) {
    // The first and last lines set the period covered, from 1 July 0:00 to 2 July 23:00.
    const std::string ruvo = "2004 7 1 0 29.92 50 5 10 70 100 200\n2004 7 2 23 29.92 50 5 10 70 100 200\n";
    const std::string event = "EVENT e\nNRGAG 1\nNRPDS 1\nCOORD 0 0\n";
    struct window_case {
        std::string events;
        std::string warning;  // empty: none
    };
    // An event starting exactly at the last weather hour, 2 July 23:00, still counts as inside.
    // The year 04 becomes 1904, a century before the data. In the third case events 2 and 3 both
    // lie outside, and the warning names event 2, the first of them.
    const std::vector<window_case> cases = {
        {event + "RATES 2004 7 1 6 30 1\n" + event + "RATES 2004 7 2 23 0 1\n", ""},
        {event + "RATES 04 7 1 6 30 1\n",
         "Warning: rain event 1 of precipitation file rain.gag starts on 1904/7/1 6:30, outside the weather data of "
         "hydro-meteorological file w.ruvo (2004/7/1 0:00 to 2004/7/2 23:00); the run will not simulate it or any "
         "later event (1 of 1 events).\n"},
        {event + "RATES 2004 7 1 6 30 1\n" + event + "RATES 2004 7 3 0 0 1\n" + event + "RATES 2004 7 4 0 0 1\n",
         "Warning: rain event 2 of precipitation file rain.gag starts on 2004/7/3 0:00"},
    };
    for (const auto& c : cases) {
        precip_fixture f;
        f.open(c.events);
        // The long-term flag, the weather file options and the open weather stream must all be in
        // place before the start-up pass, which compares the event starts with that file. Quiet is
        // set as well, and the warning must appear all the same.
        f.s->run.long_term = 1;
        f.s->run.quiet = 1;
        f.s->run.options.hmet_ruvo_given = 1;
        f.s->run.options.hmet_file = "w.ruvo";
        f.s->et.hmet_fp = open_text(f.dir, "w.ruvo", ruvo);
        const std::string out = console_of([&] { init_precip_events(*f.s); });
        // Events outside the weather data do not stop the run; the pass only warns.
        EXPECT_EQ(err_rec.fatal, 0) << out;
        if (c.warning.empty()) {
            EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find(c.warning), std::string::npos) << out;
        }
    }
}

TEST(PrecipEvents, EndInsideAnEventIsReported) {
    precip_fixture f;
    // Event f promises two records and holds one, so its read ends in the middle of the event. The
    // message names it by number, 2, and by the date of the last event that was read whole, 2004 7
    // 1.
    f.open("EVENT e\nNRGAG 1\nNRPDS 1\nCOORD 0 0\nRATES 2004 7 1 6 30 1\nEVENT f\nNRGAG 1\nNRPDS 2\nCOORD 0 0\n"
           "RATES 2004 7 2 0 0 1\n");
    const std::string out = console_of([&] { init_precip_events(*f.s); });
    EXPECT_NE(out.find("Unexpected end of file in rain gage data file.\nCheck the format of the data file.\n"
                       "Program terminated.Check rain event 2, event after 2004 7 1 \n"),
              std::string::npos)
        << out;
    EXPECT_EQ(err_rec.fatal, 1);
}

TEST(PrecipEvents, TooManyEventsAreRefused) {
    precip_fixture f;
    std::string text;
    // With NRGAG 0 an event needs neither COORD lines nor values, which keeps the text short. The
    // 2000 events are one more than the table takes.
    for (int k = 0; k < 2000; ++k) text += "EVENT e\nNRGAG 0\nNRPDS 1\nRATES 2004 7 1 6 30\n";
    f.open(text);
    f.s->run.quiet = 1;
    const std::string out = console_of([&] { init_precip_events(*f.s); });
    EXPECT_NE(out.find("Error: precipitation file rain.gag holds more than 1999 events.\n"), std::string::npos)
        << out.substr(0, 300);
    EXPECT_EQ(err_rec.fatal, 1);
}

}  // namespace
