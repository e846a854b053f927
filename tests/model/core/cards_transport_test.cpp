// Project cards of sediment, contaminants and the nutrient sub-model (the
// nutrient record, its species families and the nutrients-first rule), read
// through the project-file reader.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "model/core/error_catalogue.h"
#include "model/core/nutrient_model.h"
#include "model_test_support.h"
#include "section_cards_support.h"

namespace {

using namespace section_cards;
using po = zorva::transport_options;
using zorva::err_rec;
using zorva::nutrient_model;

// The position in this list is the slot index in the nutrient record: NO2 is 0, NO3 is 1, NH4 is
// 2, CBOD is 8 and DO is 9. The tests below use these indices as bare numbers, so a change of
// order here has to be carried through to them.
const std::array<std::string, 10> species = {"NO2", "NO3", "NH4", "ON", "OP", "DP", "PO4", "ALG", "CBOD", "DO"};

// The record type is given explicitly because these members belong to the transport options, which
// sit inside the project options as opt.transport.
TEST(TransportCards, SedimentAndContaminantNameCards) {
    check_name_cards<po>({
        {"IN_SED_LOC", &po::in_sed_loc, &po::in_sed_loc_given},
        {"VOL_SED_SUSP", &po::vol_sed_susp, &po::vol_sed_susp_given},
        {"MAX_SED_FLUX", &po::max_sed_flux, &po::max_sed_flux_given},
        {"NET_SED_VOLUME", &po::net_sed_volume, &po::net_sed_volume_given},
        {"OUTLET_SED_FLUX", &po::outlet_sed_flux, nullptr},
        {"OUT_SED_LOC", &po::out_sed_loc, nullptr},
        {"SOIL_ERODABILITY", &po::soil_erodability, nullptr},
        {"CROP_MANAGEMENT", &po::crop_management, nullptr},
        {"CONSERVATION_PRACTICE", &po::conservation_practice, nullptr},
        {"SAND_MAP", &po::sand_map, nullptr},
        {"SILT_MAP", &po::silt_map, nullptr},
        {"OV_POINT_SOURCE", &po::ov_point_source, &po::ov_point_source_given},
        {"OV_CON_MAP", &po::ov_con_map, &po::ov_con_map_given},
        {"CHAN_CON_INPUT", &po::chan_con_input, nullptr},
        {"OUT_CON_LOCATION", &po::out_con_location, &po::out_con_location_given},
    });
}

TEST(TransportCards, SedimentAndContaminantValues) {
    check_real_cards<po>({
        {"SAND_SIZE", &po::sand_size, 0.0, nullptr},
        {"SILT_SIZE", &po::silt_size, 0.0, nullptr},
        {"CLAY_SIZE", &po::clay_size, 0.0, nullptr},
        {"WATER_TEMP", &po::water_temp, 0.0, nullptr},
        {"SED_POROSITY", &po::sed_porosity, 0.0, nullptr},
        {"OV_DECAY_COEF", &po::ov_decay_coef, 0.0, nullptr},
        {"OV_DISP_COEF", &po::ov_disp_coef, 0.0, nullptr},
        {"OV_MASS_LOAD", &po::ov_mass_load, 0.0, nullptr},
        {"OV_UPTAKE_RATE", &po::ov_uptake_rate, 0.0, nullptr},
        {"CHAN_DECAY_COEF", &po::chan_decay_coef, 0.0, nullptr},
        {"CHAN_DISP_COEF", &po::chan_disp_coef, 0.0, nullptr},
        {"INIT_CHAN_CONC", &po::init_chan_conc, 0.0, nullptr},
    });
    // SOIL_EROSION has both a number and a given flag, and the two must stay independent, as the
    // zero case below shows.
    check_int_cards<po>({{"SOIL_EROSION", &po::soil_erosion, 1, &po::soil_erosion_given}});
    check_switch_cards<po>({{"OV_CON_TRANS", &po::ov_con_trans}, {"CHAN_CON_TRANS", &po::chan_con_trans}});

    // SOIL_EROSION 0 is given (erosion on) with the value 0
    auto zero = read_cards("SOIL_EROSION 0\n");
    EXPECT_EQ(zero->opt.transport.soil_erosion, 0);
    EXPECT_EQ(zero->opt.transport.soil_erosion_given, 1);
}

// The nutrient record does not exist until NUTRIENTS is read: before that the pointer is null and
// the nutrients flag is 0. Code that reaches into the record has to check for this first.
TEST(TransportCards, NutrientsCardCreatesAZeroedRecord) {
    auto none = read_cards("");
    EXPECT_EQ(none->opt.transport.nutrients, 0);
    EXPECT_EQ(none->opt.transport.nutrient_data, nullptr);

    auto r = read_cards("NUTRIENTS\n");
    EXPECT_EQ(r->opt.transport.nutrients, 1);
    // A null pointer has to end the test here, since the next line dereferences it.
    ASSERT_NE(r->opt.transport.nutrient_data, nullptr);
    const nutrient_model& n = *r->opt.transport.nutrient_data;
    EXPECT_EQ(n.aq_env_file, "");
    EXPECT_EQ(n.ntr_sum_file, "");
    EXPECT_FALSE(n.ntr_sum_fp);
    // The overland arrays are longer than the species list: after the ten species come the slots
    // of OV_DOC_INIT, OV_DOC_FOC and OV_DISPERSION. That is why they have their own count and
    // their own loop.
    for (int k = 0; k < zorva::ov_nutrient_quantities; ++k) {
        EXPECT_EQ(n.ov_init_mode[k], 0);
        EXPECT_EQ(n.ov_init_value[k], 0.0);
        EXPECT_EQ(n.ov_init_file[k], "");
    }
    for (int k = 0; k < zorva::nutrient_species_count; ++k) {
        EXPECT_EQ(n.st_init_mode[k] + n.out_ov_on[k] + n.out_st_on[k] + n.out_hyd_on[k], 0);
        // Joined strings are empty only if each one is empty, so one comparison covers the four
        // file names of a species.
        EXPECT_EQ(n.out_ov_file[k] + n.out_st_file[k] + n.out_hyd_file[k] + n.st_init_file[k], "");
    }

    // A second NUTRIENTS card starts a fresh record: earlier species cards are lost.
    auto again = read_cards("NUTRIENTS\nOV_INIT_NO3 2.5\nAQ_ENV a.env\nNUTRIENTS\nST_INIT_DO 1\n");
    ASSERT_NE(again->opt.transport.nutrient_data, nullptr);
    // Slot 1 held 2.5 as a uniform value after OV_INIT_NO3, and the second NUTRIENTS card put it
    // back to mode 0, meaning not set.
    EXPECT_EQ(again->opt.transport.nutrient_data->ov_init_mode[1], 0);
    EXPECT_EQ(again->opt.transport.nutrient_data->aq_env_file, "");
    // DO is slot 9. The 1 on the card is the uniform value; the 3 is the mode that a numeric value
    // selects.
    EXPECT_EQ(again->opt.transport.nutrient_data->st_init_mode[9], 3);
}

TEST(TransportCards, NutrientFileCards) {
    // The quotes let a file name contain a blank, and they are not stored with the name.
    auto r = read_cards("NUTRIENTS\nAQ_ENV aquatic.env\nNTR_SUM \"nut sum.txt\"\n");
    ASSERT_NE(r->opt.transport.nutrient_data, nullptr);
    EXPECT_EQ(r->opt.transport.nutrient_data->aq_env_file, "aquatic.env");
    EXPECT_EQ(r->opt.transport.nutrient_data->ntr_sum_file, "nut sum.txt");
}

// Every species card of the five families, each with its own value, lands in
// its species' slot.
TEST(TransportCards, SpeciesFamiliesFillTheirSlots) {
    std::string body = "NUTRIENTS\n";
    for (std::size_t k = 0; k < species.size(); ++k) {
        // Every species gets its own number, 0.5 for NO2 up to 9.5 for DO, and its own file names
        // below, so two swapped slots or families cannot go unnoticed.
        body += "OV_INIT_" + species[k] + " " + std::to_string(k) + ".5\n";
        body += "st_init_" + species[k] + " st_" + species[k] + ".map\n";
        body += "OUT_OV_" + species[k] + " ov_" + species[k] + ".out\n";
        body += "Out_St_" + species[k] + " st_" + species[k] + ".out\n";
        body += "OUT_HYD_" + species[k] + " hyd_" + species[k] + ".out\n";
    }
    // These three overland cards use the slots after the species, 10, 11 and 12, and between them
    // cover the three forms: a number, a map name and a bare card.
    body += "OV_DOC_INIT 10.5\nOV_DOC_FOC foc.map\nOV_DISPERSION\n";
    auto r = read_cards(body);
    // Stopping here on a fatal error matters because the record is dereferenced below without a
    // null check.
    ASSERT_EQ(err_rec.fatal, 0) << r->out;
    EXPECT_EQ(r->out, "");
    const nutrient_model& n = *r->opt.transport.nutrient_data;
    for (std::size_t k = 0; k < species.size(); ++k) {
        SCOPED_TRACE(species[k]);
        EXPECT_EQ(n.ov_init_mode[k], zorva::nutrient_init_uniform);
        EXPECT_DOUBLE_EQ(n.ov_init_value[k], static_cast<double>(k) + 0.5);
        EXPECT_EQ(n.st_init_mode[k], zorva::nutrient_init_map);
        EXPECT_EQ(n.st_init_file[k], "st_" + species[k] + ".map");
        EXPECT_EQ(n.out_ov_on[k], 1);
        EXPECT_EQ(n.out_ov_file[k], "ov_" + species[k] + ".out");
        EXPECT_EQ(n.out_st_on[k], 1);
        EXPECT_EQ(n.out_st_file[k], "st_" + species[k] + ".out");
        EXPECT_EQ(n.out_hyd_on[k], 1);
        EXPECT_EQ(n.out_hyd_file[k], "hyd_" + species[k] + ".out");
    }
    EXPECT_EQ(n.ov_init_mode[10], zorva::nutrient_init_uniform);
    EXPECT_DOUBLE_EQ(n.ov_init_value[10], 10.5);
    EXPECT_EQ(n.ov_init_mode[11], zorva::nutrient_init_map);
    EXPECT_EQ(n.ov_init_file[11], "foc.map");
    EXPECT_EQ(n.ov_init_mode[12], zorva::nutrient_init_mapping_table);
}

// The form of the rest of the line picks the mode. Nothing after the card word gives 2, the
// mapping table; a number at the start gives 3, a uniform value; other text gives 1, a map name.
// Mode 0 means that no card was read for the slot. A map called inf.map is a case to watch, since
// the C library's number conversion would accept its first three letters as infinity.
TEST(TransportCards, InitialValueForms) {
    const struct {
        const char* line;  // after NUTRIENTS; the card is overland NH4 (index 2)
        int mode;
        double value;
        const char* file;
    } cases[] = {
        {"OV_INIT_NH4\n", 2, 0.0, ""},   // line ends at the card word: mapping table
        {"OV_INIT_NH4 \n", 1, 0.0, ""},  // a blank after it: the empty map name
        {"OV_INIT_NH4\t\n", 1, 0.0, ""},
        {"OV_INIT_NH4 2.5\n", 3, 2.5, ""},
        {"OV_INIT_NH4 1e-3\n", 3, 0.001, ""},
        {"OV_INIT_NH4 2.5mg\n", 3, 2.5, ""},  // a number at the start is a number
        {"OV_INIT_NH4 nh4.map\n", 1, 0.0, "nh4.map"},
        {"OV_INIT_NH4 inf.map\n", 1, 0.0, "inf.map"},
        {"OV_INIT_NH4 3\nOV_INIT_NH4 n.map\n", 1, 3.0, "n.map"},  // the later card sets the mode
    };
    for (const auto& c : cases) {
        auto r = read_cards(std::string("NUTRIENTS\n") + c.line);
        ASSERT_NE(r->opt.transport.nutrient_data, nullptr);
        const nutrient_model& n = *r->opt.transport.nutrient_data;
        EXPECT_EQ(n.ov_init_mode[2], c.mode) << c.line;
        // The number only has meaning in mode 3. In the last row the mode has moved on to 1, yet
        // the earlier 3.0 is still stored, so a user of the record must look at the mode first.
        EXPECT_DOUBLE_EQ(n.ov_init_value[2], c.value) << c.line;
        EXPECT_EQ(n.ov_init_file[2], c.file) << c.line;
        EXPECT_EQ(n.ov_init_mode[1] + n.ov_init_mode[3], 0) << c.line;  // neighbours untouched
    }
    // The ST_INIT family follows the same rule for a bare card; CBOD is slot 8.
    auto st = read_cards("NUTRIENTS\nST_INIT_CBOD\n");
    EXPECT_EQ(st->opt.transport.nutrient_data->st_init_mode[8], 2);
}

// A word read as a number with characters after it (most likely a map name
// that begins with digits) is warned about, naming the card and what is ignored.
TEST(TransportCards, NumberWithTrailingCharactersIsWarnedAbout) {
    const struct {
        const char* card;
        double value;
        const char* where;    // the warning up to the project file's name; nullptr: nothing printed
        const char* warning;  // the warning after it
    } cases[] = {
        {"OV_INIT_NO3 1994no3.asc", 1994.0, "Warning: card OV_INIT_NO3 on line 3 of project file ",
         "cards.prj: \"1994no3.asc\" begins with a number and is read as the uniform value 1994; the characters "
         "\"no3.asc\" after it are ignored (a map name must not begin with a number).\n"},
        {"st_init_no3 2.5mg", 2.5, "Warning: card ST_INIT_NO3 on line 3 of project file ",
         "cards.prj: \"2.5mg\" begins with a number and is read as the uniform value 2.5; the characters \"mg\""},
        {"OV_INIT_NO3 1e-3", 0.001, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto r = read_cards(std::string("NUTRIENTS\n") + c.card + "\n");
        ASSERT_NE(r->opt.transport.nutrient_data, nullptr);
        const nutrient_model& n = *r->opt.transport.nutrient_data;
        // Each row sets either the overland or the ST_INIT slot of NO3 and leaves the other at
        // zero, so the sum is the value of the one that was set, and one check serves both
        // families.
        EXPECT_EQ(n.ov_init_mode[1] + n.st_init_mode[1], zorva::nutrient_init_uniform) << c.card;
        EXPECT_DOUBLE_EQ(n.ov_init_value[1] + n.st_init_value[1], c.value) << c.card;
        // 1e-3 is used up completely as a number, so nothing is ignored and nothing is printed.
        // The search below must be skipped, as its text pointers are null in this row.
        if (!c.where) {
            EXPECT_EQ(r->out, "") << c.card;
            continue;
        }
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the output begins with the warning. The card appears there in upper case although
        // it was typed as st_init_no3.
        EXPECT_EQ(r->out.rfind(c.where, 0), 0u) << r->out;
        EXPECT_NE(r->out.find(c.warning), std::string::npos) << r->out;
    }
}

// A nutrient card before NUTRIENTS: code 79 with the family's name, and the
// reading ends there.
TEST(TransportCards, NutrientCardBeforeNutrientsEndsReading) {
    // The second column is the name shown to the user. The OV_DOC cards and OV_DISPERSION report
    // OV_INIT_XXX because they belong to the overland family, while AQ_ENV and NTR_SUM report
    // their own names.
    const struct {
        const char* card;
        const char* family;
    } cases[] = {
        {"OV_INIT_NO2 no2.map", "OV_INIT_XXX"},
        {"ov_doc_init 1", "OV_INIT_XXX"},
        {"OV_DOC_FOC", "OV_INIT_XXX"},
        {"OV_DISPERSION 3", "OV_INIT_XXX"},
        {"ST_INIT_DO 2", "ST_INIT_XXX"},
        {"OUT_OV_ALG a.out", "OUT_OV_XXX"},
        {"OUT_ST_PO4 p.out", "OUT_ST_XXX"},
        {"OUT_HYD_CBOD c.out", "OUT_HYD_XXX"},
        {"AQ_ENV a.env", "AQ_ENV"},
        {"NTR_SUM s.txt", "NTR_SUM"},
    };
    for (const auto& c : cases) {
        // ROWS before the bad card and COLS after it show where the reading stops: rows is 3 but
        // cols stays 0. The NUTRIENTS card at the end comes too late to create a record.
        auto r = read_cards(std::string("ROWS 3\n") + c.card + "\nCOLS 4\nNUTRIENTS\n");
        EXPECT_TRUE(model_testing::stopped_with(r->out, 79)) << c.card;
        EXPECT_EQ(err_rec.text_arg1, c.family) << c.card;
        EXPECT_EQ(r->run.rows, 3) << c.card;
        EXPECT_EQ(r->run.cols, 0) << c.card;  // not read
        EXPECT_EQ(r->opt.transport.nutrients, 0) << c.card;
        EXPECT_EQ(r->opt.transport.nutrient_data, nullptr) << c.card;
        // The message is built from the same error record, so the family name stored in text_arg1
        // has to end up in the printed sentence.
        EXPECT_EQ(zorva::render_error_message(79, err_rec),
                  std::string("Error: The NUTRIENTS card in the project file must be specified before the ") +
                      c.family + " card\n");
        // The record is shared, so it is emptied before the next row reads its own file.
        zorva::clear_error(err_rec);
    }
}

// Some card words are known but have no effect. They are accepted with or without a value and need
// no NUTRIENTS card, and ROWS after them is still read. Their silence is what sets them apart from
// an unknown word, which prints a warning with the name in lower case.
TEST(TransportCards, IgnoredCardsNeedNoNutrientRecord) {
    auto r = read_cards(
        "OUT_EL_NO2 a\nOUT_EL_NO3\nOUT_EL_NH4\nOUT_EL_ON\nOUT_EL_OP\nOUT_EL_PO4\nOUT_EL_CBOD\nSOURCEFILE s.txt\n"
        "ROWS 2\n");
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(r->out, "");
    EXPECT_EQ(r->run.rows, 2);
    EXPECT_EQ(r->opt.transport.nutrient_data, nullptr);
    // OUT_EL_DP and OUT_EL_ALG are not cards
    auto unknown = read_cards("OUT_EL_DP\n");
    EXPECT_EQ(unknown->out, "Warning: unknown card found in the project file: out_el_dp\n");
}

TEST(TransportCards, OverlongValuesAreRefused) {
    for (const char* card : {"IN_SED_LOC", "OUT_CON_LOCATION", "CHAN_CON_INPUT"}) check_long_name_refused(card);
    // These cards need NUTRIENTS ahead of them, otherwise the reading would end with code 79
    // before the length of the value came into question.
    for (const char* card :
         {"AQ_ENV", "NTR_SUM", "OV_INIT_NO2", "ST_INIT_DO", "OUT_OV_ON", "OUT_ST_OP", "OUT_HYD_ALG", "OV_DOC_FOC"})
        check_long_name_refused(card, "NUTRIENTS");

    // an over-long map name is refused, not cut and stored
    const std::string name(128, 'm');
    // A name of 128 characters is one more than the longest accepted, 127.
    auto r = read_cards("NUTRIENTS\nST_INIT_NO3 " + name + "\n");
    EXPECT_EQ(r->opt.transport.nutrient_data->st_init_file[1], "");
    // The mode is still 0, so a refused card leaves its slot as if it had not been given.
    EXPECT_EQ(r->opt.transport.nutrient_data->st_init_mode[1], 0);
    zorva::clear_error(err_rec);
}

}  // namespace
