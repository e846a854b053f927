// Soil, ET and water-table readers: unit conversions, the moisture deficit,
// area reduction, the Richards aquifer bottom, and the refusal of projects
// whose options leave a reader without its array.
#include <gtest/gtest.h>

#include "model/core/error_record.h"
#include "model/input/soil_readers.h"
#include "model_test_support.h"
#include "soil_test_support.h"

namespace {

using namespace soil_testing;
using model_testing::open_text;
using testing_support::console_of;
using zorva::err_rec;

TEST(SoilReaders, GreenAmptConversionsAndMoistureDeficit) {
    testing_support::TempDir dir;
    auto s = grid_state(3, 3);
    s->green_ampt_on = 1;
    s->conductivity_given = s->capillary_given = s->porosity_given = s->moisture_given = 1;
    make(*s, {&s->conductivity, &s->capillary, &s->porosity, &s->moisture, &s->surf_moisture});
    s->conductivity_fp = open_text(dir, "ks.map", uniform_map(3, 3, 3.6));
    s->capillary_fp = open_text(dir, "hc.map", uniform_map(3, 3, 10.0));
    s->porosity_fp = open_text(dir, "phi.map", uniform_map(3, 3, 0.4));
    std::vector<double> theta(9, 0.1);
    theta[6] = 0.45;  // cell 7
    s->moisture_fp = open_text(dir, "theta.map", map_text(3, 3, theta));
    const std::string out = console_of([&] { zorva::read_soils(*s); });
    EXPECT_EQ(err_rec.fatal, 0) << out;
    EXPECT_NEAR(s->conductivity[1], 1e-5, 1e-18);
    EXPECT_NEAR(s->capillary[9], 0.1, 1e-15);
    EXPECT_NEAR(s->moisture[1], 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(s->moisture[7], 0.0);
    EXPECT_DOUBLE_EQ(s->surf_moisture[7], 0.45);
    EXPECT_NE(out.find("Warning: initial water content > phi at grid 7\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("at grid 1\n"), std::string::npos);
}

TEST(SoilReaders, AreaReductionKeepsTheRemainingFraction) {
    testing_support::TempDir dir;
    auto s = grid_state(2, 2);
    s->green_ampt_on = 1;
    s->options.area_reduction_given = 1;
    make(*s, {&s->area_reduction, &s->moisture});
    s->options.area_reduction = dir.write("ar.map", uniform_map(2, 2, 0.25)).string();
    console_of([&] { zorva::read_soils(*s); });
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_DOUBLE_EQ(s->area_reduction[3], 0.75);
}

TEST(SoilReaders, AreaReductionFileMissingStops) {
    auto s = grid_state(2, 2);
    s->green_ampt_on = 1;
    s->options.area_reduction_given = 1;
    make(*s, {&s->area_reduction});
    s->options.area_reduction = "/nonexistent/ar.map";
    const std::string out = console_of([&] { zorva::read_area_reduction(*s); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("Can't open area reduction file named: /nonexistent/ar.map\n"), std::string::npos);
}

TEST(SoilReaders, RichardsWaterTableSetsAquiferBottomWithoutGroundwater) {
    testing_support::TempDir dir;
    auto s = grid_state(2, 2);
    s->options.water_table_given = 1;
    s->inf_richards = 1;
    s->aquifer_delta_z = -999.9;
    make(*s, {&s->water_table, &s->aquifer_bottom});
    s->water_table_fp = open_text(dir, "wt.map", uniform_map(2, 2, 95.0));
    console_of([&] { zorva::read_water_table(*s); });
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_DOUBLE_EQ(s->aquifer_delta_z, 0.1);
    EXPECT_DOUBLE_EQ(s->aquifer_bottom[4], 94.9);
    EXPECT_FALSE(s->water_table_fp);
    EXPECT_TRUE(s->exfil_depth);
}

TEST(SoilReaders, NoInfiltrationMethodReadsNothing) {
    testing_support::TempDir dir;
    auto s = grid_state(2, 2);
    s->conductivity_given = 1;
    make(*s, {&s->conductivity});
    s->conductivity_fp = open_text(dir, "ks.map", uniform_map(2, 2, 3.6));
    const std::string out = console_of([&] { zorva::read_soils(*s); });
    EXPECT_EQ(out, "");
    EXPECT_DOUBLE_EQ(s->conductivity[1], 0.0);
}

TEST(SoilReaders, RedistributionWithoutPoreIndexStops) {
    auto s = grid_state(2, 2);
    s->inf_redist = 1;
    testing::internal::CaptureStderr();
    console_of([&] { zorva::read_soils(*s); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(err, "For infiltration redistribution, pore index map must be specified\nProgram stopped.\n");
}

// Projects whose options never create the array a reader would use.
TEST(SoilReaders, RefusesOptionsWithoutTheirArrays) {
    testing_support::TempDir dir;
    struct refusal {
        const char* name;
        void (*set)(zorva::model_state&, testing_support::TempDir&);
        const char* card;
    };
    const refusal cases[] = {
        {"soil types with redistribution",
         [](zorva::model_state& s, testing_support::TempDir& d) {
             s.inf_redist = 1;
             s.soil_type_map_fp = open_text(d, "st.map", header(2, 2) + "1 1\n1 1\n");
         },
         "SOIL_TYPE_MAP"},
        {"plain Green-Ampt without porosity",
         [](zorva::model_state& s, testing_support::TempDir&) {
             s.green_ampt_on = 1;
             s.moisture_given = 1;
             make(s, {&s.moisture});
         },
         "POROSITY"},
        {"redistribution with a water table and no porosity",
         [](zorva::model_state& s, testing_support::TempDir&) {
             s.inf_redist = 1;
             s.options.water_table_given = 1;
             s.pore_index_given = s.residual_sat_given = 1;
         },
         "POROSITY"},
        {"layered soil without its table",
         [](zorva::model_state& s, testing_support::TempDir&) { s.inf_layered_soil = 1; },
         "SOIL_LAYER_INPUT_FILE"},
        {"water table map not open",
         [](zorva::model_state& s, testing_support::TempDir&) {
             s.green_ampt_on = 1;
             s.options.water_table_given = 1;
         },
         "WATER_TABLE"},
    };
    for (const refusal& r : cases) {
        auto s = grid_state(2, 2);
        r.set(*s, dir);
        const std::string out = console_of([&] { zorva::read_soils(*s); });
        EXPECT_EQ(err_rec.fatal, 1) << r.name;
        EXPECT_NE(out.find(r.card), std::string::npos) << r.name << ": " << out;
    }
}

TEST(SoilReaders, SoilMapClassOutsideTableIsRefused) {
    testing_support::TempDir dir;
    auto s = grid_state(2, 2);
    s->inf_layered_soil = 1;
    s->soil_type = zorva::alloc_2d_int(3, 3);
    make_int(*s, {&s->cell_soil_type});
    s->soil_type_map_fp = open_text(dir, "st.map", header(2, 2) + "1 2\n151 3\n");
    s->soil_layer_input_fp = open_text(dir, "layers.txt", "0 0\n");
    const std::string out = console_of([&] { zorva::read_soils(*s); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("soil class 151 at row 2, column 1"), std::string::npos) << out;
}

TEST(SoilReaders, SoilMapFillsCellClasses) {
    testing_support::TempDir dir;
    auto s = grid_state(2, 2);
    s->inf_layered_soil = 1;
    s->soil_type = zorva::alloc_2d_int(3, 3);
    make_int(*s, {&s->cell_soil_type});
    s->soil_type_map_fp = open_text(dir, "st.map", header(2, 2) + "1 2\n150 0\n");
    s->soil_layer_input_fp = open_text(dir, "layers.txt", "0 0\n");
    console_of([&] { zorva::read_soils(*s); });
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s->cell_soil_type[3], 150);
    EXPECT_EQ(s->cell_soil_type[2], 2);
}

}  // namespace
