// Project cards of the grid maps, overland flow, infiltration, soil, ET,
// Sacramento and groundwater, read through the project-file reader.
#include <gtest/gtest.h>

#include "section_cards_support.h"

namespace {

using namespace section_cards;
using po = zorva::project_options;
using zorva::err_rec;

// Each row ties a card word to the option member that takes its text and, where the third entry is
// not null, to the member that records that the card was given. They are pointers to members, not
// to data, so the shared helper can apply a row to whichever options record it has just read. A
// row with a null third entry names no flag, so such a setting can only be judged by its text.
TEST(SurfaceSoilCards, NameCards) {
    check_name_cards({
        {"WATERSHED_MASK", &po::watershed_mask, nullptr},
        {"ELEVATION", &po::elevation, nullptr},
        {"MAPPING_TABLE", &po::mapping_table, &po::mapping_table_given},
        {"ST_MAPPING_TABLE", &po::st_mapping_table, &po::st_mapping_table_given},
        {"MATERIALS", &po::materials, nullptr},
        {"SOIL_TYPE_MAP", &po::soil_type_map, nullptr},
        {"SOIL_LAYER_INPUT_FILE", &po::soil_layer_input_file, nullptr},
        {"INITIAL_DEPTH", &po::initial_depth, &po::initial_depth_given},
        {"OV_INIT_DEPTH", &po::ov_init_depth, &po::ov_init_depth_given},
        {"ROUGHNESS", &po::roughness, &po::roughness_given},
        {"STORAGE_CAPACITY", &po::storage_capacity, &po::storage_capacity_given},
        {"INTERCEPTION_COEFF", &po::interception_coeff, &po::interception_coeff_given},
        {"AREA_REDUCTION", &po::area_reduction, &po::area_reduction_given},
        {"DIKE_MAP", &po::dike_map, &po::dike_map_given},
        {"LOWSPOT_FILE", &po::lowspot_file, &po::lowspot_file_given},
        {"OVERLAND_LAKE_MAP", &po::overland_lake_map, &po::overland_lake_map_given},
        {"OVERLAND_LAKE_FILE", &po::overland_lake_file, nullptr},
        {"OV_PUMP", &po::ov_pump, &po::ov_pump_given},
        {"LAKE_PUMP", &po::lake_pump, &po::lake_pump_given},
        {"CONDUCTIVITY", &po::conductivity, &po::conductivity_given},
        {"CAPILLARY", &po::capillary, &po::capillary_given},
        {"POROSITY", &po::porosity, &po::porosity_given},
        {"PORE_INDEX", &po::pore_index, &po::pore_index_given},
        {"RESIDUAL_SAT", &po::residual_sat, &po::residual_sat_given},
        {"ALBEDO", &po::albedo, &po::albedo_given},
        {"VHEIGHT", &po::vheight, &po::vheight_given},
        {"TCOEFF", &po::tcoeff, &po::tcoeff_given},
        {"CANOPY", &po::canopy, &po::canopy_given},
        {"WILTING_POINT", &po::wilting_point, &po::wilting_point_given},
        {"SACRAMENTO", &po::sacramento, &po::sacramento_given},
        {"WATER_TABLE", &po::water_table, &po::water_table_given},
        {"GW_BOUNDFILE", &po::gw_boundfile, nullptr},
        {"GW_OUTPUT", &po::gw_output, &po::gw_output_given},
        {"GW_POROSITY_MAP", &po::gw_porosity_map, &po::gw_porosity_map_given},
        {"GW_HYCOND_MAP", &po::gw_hycond_map, &po::gw_hycond_map_given},
        {"GW_WELL_LEVEL", &po::gw_well_level, &po::gw_well_level_given},
        {"OUT_WELL_LOCATION", &po::out_well_location, nullptr},
        {"AQUIFER_BOTTOM", &po::aquifer_bottom, nullptr},
    });
}

// Alternative spellings fill the very members that NameCards ties to OV_INIT_DEPTH, DIKE_MAP and
// SACRAMENTO. The mixed upper and lower case also shows that the case of a card word does not
// matter.
TEST(SurfaceSoilCards, SynonymsSetTheSameField) {
    const struct {
        const char* synonym;
        std::string po::*field;
        int po::*flag;
    } cases[] = {
        {"READ_OV_HOSTART", &po::ov_init_depth, &po::ov_init_depth_given},
        {"embankment", &po::dike_map, &po::dike_map_given},
        {"Sacramento_Pars", &po::sacramento, &po::sacramento_given},
    };
    for (const auto& c : cases) {
        auto r = read_cards(std::string(c.synonym) + " syn.map\n");
        EXPECT_EQ(r->opt.*c.field, "syn.map") << c.synonym;
        EXPECT_EQ(r->opt.*c.flag, 1) << c.synonym;
    }
    // These two spellings stand apart from the table because their given flag lives in the run
    // record, and the table's flag column can only point into the project options.
    for (const char* card : {"GW_FLUXBOUNDTABLE", "GW_FLUX_BOUNDTABLE"}) {
        auto r = read_cards(std::string(card) + " flux.tab\n");
        EXPECT_EQ(r->opt.gw_fluxboundtable, "flux.tab") << card;
        EXPECT_EQ(r->run.gw_fluxboundtable_given, 1) << card;
    }
    // With no card at all the flag is 0, so the 1 seen above does come from the card.
    EXPECT_EQ(read_cards("")->run.gw_fluxboundtable_given, 0);
}

// Every row carries a number between the member and the optional flag. Real and integer members
// need separate tables, since in C++ a pointer to a member includes the member's type.
TEST(SurfaceSoilCards, RealAndIntegerCards) {
    check_real_cards({
        {"INIT_ELEV_HEAD", &po::init_elev_head, 0.0, &po::init_elev_head_given},
        {"MANNING_N", &po::manning_n, 0.0, &po::manning_n_given},
        {"RETENTION", &po::retention, 0.0, &po::retention_given},
        {"UNIF_AREA_REDUCTION", &po::unif_area_reduction, 0.0, &po::unif_area_reduction_given},
        {"SOIL_MOIST_DEPTH", &po::soil_moist_depth, 0.4, nullptr},
        {"TOP_LAYER_DEPTH", &po::top_layer_depth, 0.1, nullptr},
        {"RICHARDS_WEIGHT", &po::richards_weight, 1.0, nullptr},
        {"RICHARDS_DTHETA_MAX", &po::richards_dtheta_max, 0.0025, nullptr},
        {"GW_TIMESTEP", &po::gw_timestep, 1.0, nullptr},
        {"GW_LSOR_CON", &po::gw_lsor_con, 0.00001, nullptr},
        {"SINGLE_UNSAT_SAT", &po::single_unsat_sat, 0.75, nullptr},
        {"GW_LEAKAGE_RATE", &po::gw_leakage_rate, 0.0, nullptr},
        {"GW_RELAX_COEFF", &po::gw_relax_coeff, 0.0, nullptr},
        {"GW_UNIF_POROSITY", &po::gw_unif_porosity, 0.0, &po::gw_unif_porosity_given},
        {"GW_UNIF_HYCOND", &po::gw_unif_hycond, 0.0, &po::gw_unif_hycond_given},
        {"AQUIFER_DELTA_Z", &po::aquifer_delta_z, -999.9, nullptr},
    });
    check_int_cards({
        {"RICHARDS_ITER_MAX", &po::richards_iter_max, 1, nullptr},
        {"GW_LSOR_DIR", &po::gw_lsor_dir, 0, nullptr},
    });
}

TEST(SurfaceSoilCards, SwitchCards) {
    check_switch_cards({
        {"OV_BOUNDARY", &po::ov_boundary},
        {"NO_CONT_INF_REDIST", &po::no_cont_inf_redist},
        {"ET_CALC_PENMAN", &po::et_calc_penman},
        {"et_calc_deardorff", &po::et_calc_deardorff},
        {"SEASONAL_RS", &po::seasonal_rs},
        {"TOPO_INDEX", &po::topo_index},
        {"GW_SIMULATION", &po::gw_simulation},
        {"GW_ASSIGN_THETA", &po::gw_assign_theta},
        {"USE_WELLS", &po::use_wells},
    });
    // INTERCEPTION sets two given flags at once, which a one-member row cannot express. It carries
    // no file name, so interception_coeff_given can be 1 while the name is still empty; code that
    // uses the name has to allow for that.
    auto r = read_cards("INTERCEPTION\n");
    EXPECT_EQ(r->opt.interception_coeff_given, 1);
    EXPECT_EQ(r->opt.storage_capacity_given, 1);
    EXPECT_EQ(r->opt.interception_coeff, "");
}

// OVERTYPE takes a word or a number and starts at 2. The words explicit, ADE and ADE-PC stand for
// 1, 2 and 3 in either case. A number is stored as it is, without a range check, so 7 stays 7, and
// digits at the start are enough: 3abc gives 3.
TEST(SurfaceSoilCards, OvertypeWordsAndNumbers) {
    const struct {
        const char* lines;
        int overtype;
    } cases[] = {
        {"", 2},
        {"OVERTYPE explicit\n", 1},
        {"OVERTYPE ADE\n", 2},
        {"OVERTYPE ADE-PC\n", 3},
        {"OVERTYPE 1\n", 1},
        {"OVERTYPE 7\n", 7},
        {"OVERTYPE 3abc\n", 3},
        {"OVERTYPE fast\n", 2},              // unknown word: unchanged
        {"OVERTYPE 1\nOVERTYPE fast\n", 1},  // unchanged from the earlier card
        {"OVERTYPE ade-pcx\n", 2},           // whole word only
        {"OVERTYPE 99999999999\n", 2},       // beyond an integer: not a number
    };
    for (const auto& c : cases) {
        auto r = read_cards(c.lines);
        EXPECT_EQ(r->opt.overtype, c.overtype) << c.lines;
        // A value that is not understood is no error: even fast or 99999999999 leaves the fatal
        // flag at 0 and the reading goes on.
        EXPECT_EQ(err_rec.fatal, 0) << c.lines;
    }
}

// With no cards the three options are 2, 0 and 1. The K option goes to 1 for a word such as arit
// or Arithmetic and back to 2 for GEOMETRIC. The C option is 1 for brooks, 2 for Havercamp and 0
// for another word. For the upper option a bare card is not the same as a missing one: the bare
// card gives 0, as none does, while a missing card leaves 1.
TEST(SurfaceSoilCards, RichardsWordOptions) {
    const struct {
        const char* lines;
        int k, c, upper;
    } cases[] = {
        {"", 2, 0, 1},
        {"RICHARDS_K_OPTION Arithmetic\n", 1, 0, 1},
        {"RICHARDS_K_OPTION arit\n", 1, 0, 1},
        {"RICHARDS_K_OPTION ari\n", 2, 0, 1},  // fewer than four letters: unchanged
        {"RICHARDS_K_OPTION arithmetic\nRICHARDS_K_OPTION GEOMETRIC\n", 2, 0, 1},
        {"RICHARDS_K_OPTION harmonic\n", 2, 0, 1},
        {"RICHARDS_C_OPTION Havercamp\n", 2, 2, 1},
        {"RICHARDS_C_OPTION brooks\n", 2, 1, 1},
        {"RICHARDS_C_OPTION other\n", 2, 0, 1},
        {"RICHARDS_UPPER_OPTION green_ampt\n", 2, 0, 2},
        {"RICHARDS_UPPER_OPTION AVERAGE\n", 2, 0, 3},
        {"RICHARDS_UPPER_OPTION none\n", 2, 0, 0},
        {"RICHARDS_UPPER_OPTION\n", 2, 0, 0},
    };
    for (const auto& c : cases) {
        auto r = read_cards(c.lines);
        // All three options are compared for each row, so a card that also disturbed one of its
        // neighbours would fail here.
        EXPECT_EQ(r->opt.richards_k_option, c.k) << c.lines;
        EXPECT_EQ(r->opt.richards_c_option, c.c) << c.lines;
        EXPECT_EQ(r->opt.richards_upper_option, c.upper) << c.lines;
    }
}

// The four method cards share one integer in the run record, and each overwrites what an earlier
// card put there. The order in the project file decides, not the larger number: GREEN_AMPT
// followed by INF_RICHARDS gives 4, the reverse order gives 1.
TEST(SurfaceSoilCards, InfiltrationMethodLastCardWins) {
    const struct {
        const char* lines;
        int method;
    } cases[] = {
        {"", 0},
        {"GREEN_AMPT\n", 1},
        {"INF_REDIST\n", 2},
        {"INF_LAYERED_SOIL\n", 3},
        {"INF_RICHARDS\n", 4},
        {"GREEN_AMPT\nINF_RICHARDS\n", 4},
        {"INF_RICHARDS\nGREEN_AMPT\n", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(read_cards(c.lines)->run.infiltration_method, c.method) << c.lines;
}

// One card has three forms. A number goes to retention, as if the RETENTION card had been used,
// and prints the usage text; another word is kept as a map name; a bare card sets its flag with an
// empty name. In the forms whose flags are checked, just one of reten_depth_given and
// retention_given is set, so later code can tell the source of the depth from the flags.
TEST(SurfaceSoilCards, RetenDepthForms) {
    // This is compared with the whole output, so the line breaks and the blank before the last one
    // count, and nothing else may be printed.
    const std::string usage =
        "Warning: Incorrect use of RETEN_DEPTH card\n  Usage: RETEN_DEPTH <filename>-or-\n"
        "RETENTION <value>  -or-\nRETEN_DEPTH \n";

    auto number = read_cards("RETEN_DEPTH 2.5\n");
    EXPECT_EQ(number->out, usage);
    EXPECT_DOUBLE_EQ(number->opt.retention, 2.5);
    EXPECT_EQ(number->opt.retention_given, 1);
    EXPECT_EQ(number->opt.reten_depth_given, 0);

    // A number at the start of the word is enough, so 3mm is the depth 3.0 and not a file name.
    auto prefix = read_cards("RETEN_DEPTH 3mm\n");
    EXPECT_DOUBLE_EQ(prefix->opt.retention, 3.0);

    auto map = read_cards("RETEN_DEPTH ret.map\n");
    EXPECT_EQ(map->out, "");
    EXPECT_EQ(map->opt.reten_depth, "ret.map");
    EXPECT_EQ(map->opt.reten_depth_given, 1);
    EXPECT_EQ(map->opt.retention_given, 0);

    // Blanks after the card word change nothing here. The nutrient initial-value cards differ:
    // there a single blank turns the mapping-table form into an empty map name.
    for (const char* alone : {"RETEN_DEPTH\n", "RETEN_DEPTH   \n"}) {
        auto r = read_cards(alone);
        EXPECT_EQ(r->opt.reten_depth, "") << alone;
        EXPECT_EQ(r->opt.reten_depth_given, 1) << alone;
        EXPECT_EQ(r->opt.retention_given, 0) << alone;
    }
}

// Only the flag tells a bare MOISTURE card from a missing one, because the name is empty in both
// cases.
TEST(SurfaceSoilCards, MoistureNameOnlyWhenGiven) {
    auto alone = read_cards("MOISTURE\n");
    EXPECT_EQ(alone->opt.moisture_given, 1);
    EXPECT_EQ(alone->opt.moisture, "");

    auto named = read_cards("MOISTURE moist.map\nMOISTURE\n");
    EXPECT_EQ(named->opt.moisture, "moist.map");  // a bare card keeps the earlier name
    EXPECT_EQ(named->opt.moisture_given, 1);

    EXPECT_EQ(read_cards("")->opt.moisture_given, 0);
}

// The list mixes plain names, names with flags, a card whose flag is in the run record and cards
// that take option words, so the length limit is checked for each of these forms.
TEST(SurfaceSoilCards, OverlongValuesAreRefused) {
    for (const char* card : {"ELEVATION", "DIKE_MAP", "GW_FLUXBOUNDTABLE", "MOISTURE", "RETEN_DEPTH", "OVERTYPE",
                             "RICHARDS_K_OPTION", "RICHARDS_UPPER_OPTION"})
        check_long_name_refused(card);

    // 127 characters are accepted whole
    const std::string name(127, 'e');
    auto r = read_cards("ELEVATION " + name + "\n");
    // The error record is shared between reads, so this also needs the errors of the refused cards
    // above to be gone by now.
    EXPECT_EQ(err_rec.fatal, 0);
    // Comparing the full text shows that the last character was not cut off.
    EXPECT_EQ(r->opt.elevation, name);
}

}  // namespace
