// Project cards of the PVK/TULP exchange, Q5, QARN and calibration settings,
// read through the project-file reader; also the acting series card's
// "read on after a missing file" rule.
#include <gtest/gtest.h>

#include <string>

#include "model/core/error_catalogue.h"
#include "model_test_support.h"
#include "section_cards_support.h"

namespace {

using namespace section_cards;
using po = zorva::project_options;
using zorva::err_rec;

TEST(ExchangeCards, NameCards) {
    // The third column is the flag that tells a card with an empty name from an absent card; the
    // rows with nullptr, such as QARN_FILE, keep only the name.
    check_name_cards({
        {"TULP", &po::tulp, &po::tulp_given},
        {"MOIST_TO_TULP", &po::moist_to_tulp, &po::moist_to_tulp_given},
        {"KSAT_TO_TULP", &po::ksat_to_tulp, &po::ksat_to_tulp_given},
        {"ROUGH_TO_TULP", &po::rough_to_tulp, &po::rough_to_tulp_given},
        {"POROS_TO_TULP", &po::poros_to_tulp, &po::poros_to_tulp_given},
        {"EROSIVITY_TO_TULP", &po::erosivity_to_tulp, &po::erosivity_to_tulp_given},
        {"CROP_FACT_TO_TULP", &po::crop_fact_to_tulp, &po::crop_fact_to_tulp_given},
        {"NET_EROSION_TO_TULP", &po::net_erosion_to_tulp, &po::net_erosion_to_tulp_given},
        {"MOIST_FROM_TULP", &po::moist_from_tulp, &po::moist_from_tulp_given},
        {"KSAT_FROM_TULP", &po::ksat_from_tulp, &po::ksat_from_tulp_given},
        {"ROUGH_FROM_TULP", &po::rough_from_tulp, &po::rough_from_tulp_given},
        {"EROSIVITY_FROM_TULP", &po::erosivity_from_tulp, &po::erosivity_from_tulp_given},
        {"CROP_FACT_FROM_TULP", &po::crop_fact_from_tulp, &po::crop_fact_from_tulp_given},
        {"ET_DEMAND_FROM_TULP", &po::et_demand_from_tulp, &po::et_demand_from_tulp_given},
        {"Q5_INPUT", &po::q5_input, &po::q5_input_given},
        {"Q5_NODES_TO_SEGS", &po::q5_nodes_to_segs, nullptr},
        {"Q5_SEGMENT_MAP", &po::q5_segment_map, nullptr},
        {"Q5_SEGMENT_FLUXES", &po::q5_segment_fluxes, nullptr},
        {"QARN_FILE", &po::qarn_file, nullptr},
        {"QARN_BASE_GRID", &po::qarn_base_grid, nullptr},
        {"QARN_BASE_STREAM", &po::qarn_base_stream, nullptr},
        {"QARN_DATASETGROUP", &po::qarn_datasetgroup, nullptr},
        {"CALIB_OBS_DATA", &po::calib_obs_data, nullptr},
    });
}

TEST(ExchangeCards, SwitchAndIntegerCards) {
    // PVK and TULP_FIRST are plain switches here. The rule that PVK needs a TULP file belongs to
    // the card checks, not to the reader.
    check_switch_cards({{"PVK", &po::pvk}, {"TULP_FIRST", &po::tulp_first}, {"Q5_FLUXES", &po::q5_fluxes}});
    check_int_cards({{"QARN_COMPRESSION", &po::qarn_compression, 0, nullptr}});
}

// Number and flag are separate because -1 is both the default and the result of a card without a
// value: {-1, 0} means no card, {-1, 1} an empty one. A later empty card also undoes an earlier
// number, so 4 goes back to -1, while 0 is kept as a real number.
TEST(ExchangeCards, PvkEventNumber) {
    const struct {
        const char* lines;
        int number, given;
    } cases[] = {
        {"", -1, 0},
        {"PVK_EVENT_NUM 4\n", 4, 1},
        {"PVK_EVENT_NUM\n", -1, 1},
        {"PVK_EVENT_NUM   \n", -1, 1},
        {"PVK_EVENT_NUM 4\nPVK_EVENT_NUM\n", -1, 1},
        {"PVK_EVENT_NUM 0\n", 0, 1},
    };
    for (const auto& c : cases) {
        auto r = read_cards(c.lines);
        EXPECT_EQ(r->opt.pvk_event_num, c.number) << c.lines;
        EXPECT_EQ(r->opt.pvk_event_num_given, c.given) << c.lines;
    }
}

// The TULP name ends up behind "exchange/" in a 75-character field: 66
// characters are the most it may hold; a longer one is refused, not cut.
TEST(ExchangeCards, TulpNameLimit) {
    // "exchange/" takes 9 characters, and 9 + 66 = 75 fills the field exactly.
    const std::string longest(66, 't');
    auto r = read_cards("TULP " + longest + "\n");
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(r->opt.tulp, longest);
    EXPECT_EQ(("exchange/" + r->opt.tulp).size(), 75u);

    // One character over the limit, with a switch card behind it to show whether reading
    // continues.
    auto refused = read_cards("PVK\nTULP " + std::string(67, 't') + "\nTULP_FIRST\n");
    EXPECT_NE(err_rec.fatal, 0);
    EXPECT_NE(refused->out.find("TULP"), std::string::npos) << refused->out;
    EXPECT_NE(refused->out.find("line 3"), std::string::npos) << refused->out;
    // The refused name must leave no trace: neither a shortened name nor the flag is stored.
    EXPECT_EQ(refused->opt.tulp, "");
    EXPECT_EQ(refused->opt.tulp_given, 0);
    EXPECT_EQ(refused->opt.tulp_first, 0);  // reading ended
    // err_rec is shared by the tests of the program, so the error provoked here is cleared before
    // the next test runs.
    zorva::clear_error(err_rec);
}

TEST(ExchangeCards, CalibrationWords) {
    // 2 is the value of both settings when no valid word has been read, and a rejected word leaves
    // it in place. The two cards compare differently: CALIB_COMP_DATA looks at five characters, so
    // DAILYX passes and DAIL does not, while CALIB_OBJ_FUNC needs the whole word, so RMSEX fails.
    // The last row shows that each card sets only its own field.
    const struct {
        const char* line;
        int comp, obj, code;
    } cases[] = {
        {"", 2, 2, 0},
        {"CALIB_COMP_DATA DAILY\n", 0, 2, 0},
        {"CALIB_COMP_DATA DAILYX\n", 0, 2, 0},  // five characters compared
        {"CALIB_COMP_DATA EVENT\n", 1, 2, 0},
        {"CALIB_COMP_DATA EVENTS\n", 1, 2, 0},
        {"CALIB_COMP_DATA daily\n", 2, 2, 103},  // case-sensitive
        {"CALIB_COMP_DATA DAIL\n", 2, 2, 103},
        {"CALIB_COMP_DATA\n", 2, 2, 103},
        {"CALIB_OBJ_FUNC RMSE\n", 2, 0, 0},
        {"CALIB_OBJ_FUNC HMLE\n", 2, 1, 0},
        {"CALIB_OBJ_FUNC hmle\n", 2, 2, 104},
        {"CALIB_OBJ_FUNC RMSEX\n", 2, 2, 104},  // whole word
        {"CALIB_OBJ_FUNC\n", 2, 2, 104},
        {"CALIB_OBJ_FUNC HMLE\nCALIB_COMP_DATA EVENT\n", 1, 1, 0},
    };
    for (const auto& c : cases) {
        // ROWS follows each tested line as a probe for whether the reader got past it.
        auto r = read_cards(std::string(c.line) + "ROWS 6\n");
        EXPECT_EQ(r->opt.calib_comp_data, c.comp) << c.line;
        EXPECT_EQ(r->opt.calib_obj_func, c.obj) << c.line;
        // A code of 0 stands for a row that must be accepted.
        if (c.code)
            EXPECT_TRUE(model_testing::stopped_with(r->out, c.code)) << c.line;
        else
            EXPECT_EQ(err_rec.fatal, 0) << c.line;
        EXPECT_EQ(r->run.rows, c.code ? 0 : 6) << c.line;  // a bad word ends the reading
        // Clears the fatal error of a rejected row; without this the next row would begin with it
        // still set.
        zorva::clear_error(err_rec);
    }
    // A fresh record is enough for rendering, because both texts are fixed sentences with no value
    // filled in.
    zorva::error_record rec;
    EXPECT_EQ(zorva::render_error_message(103, rec),
              "Error: unable to read value for CALIB_COMP_DATA. Please provide one of DAILY, EVENT. \n");
    EXPECT_EQ(zorva::render_error_message(104, rec),
              "Error: unable to read value for CALIB_OBJ_FUNC. Please provide one of RMSE, HMLE. \n");
}

TEST(ExchangeCards, MissingSeriesFileDoesNotEndTheReading) {
    // Unlike a bad calibration word, a series file that cannot be opened lets the reader go on, so
    // the ROWS card behind it must still be stored.
    auto r = read_cards("TIME_SERIES_FILE no_such_series.dat\nROWS 8\n");
    EXPECT_EQ(r->run.rows, 8);
    zorva::clear_error(err_rec);
}

TEST(ExchangeCards, OverlongValuesAreRefused) {
    // The two calibration word cards are in the list as well: the length limit applies to them
    // even though they store a number and not a name.
    for (const char* card :
         {"MOIST_TO_TULP", "Q5_INPUT", "QARN_FILE", "CALIB_OBS_DATA", "CALIB_COMP_DATA", "CALIB_OBJ_FUNC"})
        check_long_name_refused(card);
}

}  // namespace
