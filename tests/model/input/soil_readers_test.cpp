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
    s->soil.green_ampt_on = 1;
    s->soil.conductivity_given = s->soil.capillary_given = s->soil.porosity_given = s->soil.moisture_given = 1;
    // The test creates these arrays itself, since the reader expects them to exist. surf_moisture
    // is among them because it keeps the water content as read, while moisture is turned into a
    // deficit.
    make(*s, {&s->soil.conductivity, &s->soil.capillary, &s->soil.porosity, &s->soil.moisture, &s->soil.surf_moisture});
    s->soil.conductivity_fp = open_text(dir, "ks.map", uniform_map(3, 3, 3.6));
    s->soil.capillary_fp = open_text(dir, "hc.map", uniform_map(3, 3, 10.0));
    s->soil.porosity_fp = open_text(dir, "phi.map", uniform_map(3, 3, 0.4));
    std::vector<double> theta(9, 0.1);
    // The vector counts from 0 and cells count from 1, so entry 6 is cell 7. Its 0.45 is above the
    // porosity of 0.4.
    theta[6] = 0.45;  // cell 7
    s->soil.moisture_fp = open_text(dir, "theta.map", map_text(3, 3, theta));
    const std::string out = console_of([&] { zorva::read_soils(*s); });
    EXPECT_EQ(err_rec.fatal, 0) << out;
    // 3.6 cm/hr is 0.036 m in 3600 s, or 1e-5 m/s. The capillary value of 10 cm becomes 0.1 m in
    // the same way.
    EXPECT_NEAR(s->soil.conductivity[1], 1e-5, 1e-18);
    EXPECT_NEAR(s->soil.capillary[9], 0.1, 1e-15);
    // The deficit is porosity minus water content, 0.4 - 0.1 = 0.3. For cell 7 it would be -0.05,
    // so it is held at 0 and a warning names the cell, while surf_moisture keeps the 0.45 from the
    // file.
    EXPECT_NEAR(s->soil.moisture[1], 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(s->soil.moisture[7], 0.0);
    EXPECT_DOUBLE_EQ(s->soil.surf_moisture[7], 0.45);
    EXPECT_NE(out.find("Warning: initial water content > phi at grid 7\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("at grid 1\n"), std::string::npos);
}

TEST(SoilReaders, AreaReductionKeepsTheRemainingFraction) {
    testing_support::TempDir dir;
    auto s = grid_state(2, 2);
    s->soil.green_ampt_on = 1;
    s->run.options.area_reduction_given = 1;
    make(*s, {&s->soil.area_reduction, &s->soil.moisture});
    // This option is a path and the reader opens the file itself, unlike the maps above, which are
    // handed over as open files.
    s->run.options.area_reduction = dir.write("ar.map", uniform_map(2, 2, 0.25)).string();
    console_of([&] { zorva::read_soils(*s); });
    EXPECT_EQ(err_rec.fatal, 0);
    // The map gives the part taken away, and what is stored is the part that remains: 1 - 0.25 =
    // 0.75.
    EXPECT_DOUBLE_EQ(s->soil.area_reduction[3], 0.75);
}

TEST(SoilReaders, AreaReductionFileMissingStops) {
    auto s = grid_state(2, 2);
    s->soil.green_ampt_on = 1;
    s->run.options.area_reduction_given = 1;
    make(*s, {&s->soil.area_reduction});
    s->run.options.area_reduction = "/nonexistent/ar.map";
    // The function is called directly, so the message and the fatal flag can come from this step
    // alone.
    const std::string out = console_of([&] { zorva::read_area_reduction(*s); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("Can't open area reduction file named: /nonexistent/ar.map\n"), std::string::npos);
}

TEST(SoilReaders, RichardsWaterTableSetsAquiferBottomWithoutGroundwater) {
    testing_support::TempDir dir;
    auto s = grid_state(2, 2);
    s->run.options.water_table_given = 1;
    s->soil.inf_richards = 1;
    // A negative marker in place of a thickness, so the 0.1 expected below must have been set
    // while reading the water table.
    s->groundwater.aquifer_delta_z = -999.9;
    make(*s, {&s->groundwater.water_table, &s->groundwater.aquifer_bottom});
    s->groundwater.water_table_fp = open_text(dir, "wt.map", uniform_map(2, 2, 95.0));
    console_of([&] { zorva::read_water_table(*s); });
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_DOUBLE_EQ(s->groundwater.aquifer_delta_z, 0.1);
    // The bottom lies one thickness below the water table: 95.0 - 0.1 = 94.9.
    EXPECT_DOUBLE_EQ(s->groundwater.aquifer_bottom[4], 94.9);
    // The reader gives up the file once the map is in, so the handle must be empty afterwards.
    EXPECT_FALSE(s->groundwater.water_table_fp);
    EXPECT_TRUE(s->overland.exfil_depth);
}

TEST(SoilReaders, NoInfiltrationMethodReadsNothing) {
    testing_support::TempDir dir;
    auto s = grid_state(2, 2);
    // The conductivity flag is set and its map is open, but no infiltration method is switched on.
    // The value must stay at 0, which shows that the method flags decide whether a map is read.
    s->soil.conductivity_given = 1;
    make(*s, {&s->soil.conductivity});
    s->soil.conductivity_fp = open_text(dir, "ks.map", uniform_map(2, 2, 3.6));
    const std::string out = console_of([&] { zorva::read_soils(*s); });
    EXPECT_EQ(out, "");
    EXPECT_DOUBLE_EQ(s->soil.conductivity[1], 0.0);
}

TEST(SoilReaders, RedistributionWithoutPoreIndexStops) {
    auto s = grid_state(2, 2);
    s->soil.inf_redist = 1;
    // This message goes to standard error, so it needs a capture of its own; the text returned by
    // console_of is not used.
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
        // A plain function pointer is enough, because the lambdas capture nothing and take the
        // directory as an argument.
        void (*set)(zorva::model_state&, testing_support::TempDir&);
        const char* card;
    };
    // Each case asks for something that needs missing data: the Green-Ampt deficit cannot be
    // formed without porosity, and a water table can be requested without its map being open. The
    // reader must refuse before it touches an empty array or handle.
    const refusal cases[] = {
        {"soil types with redistribution",
         [](zorva::model_state& s, testing_support::TempDir& d) {
             s.soil.inf_redist = 1;
             s.soil.soil_type_map_fp = open_text(d, "st.map", header(2, 2) + "1 1\n1 1\n");
         },
         "SOIL_TYPE_MAP"},
        {"plain Green-Ampt without porosity",
         [](zorva::model_state& s, testing_support::TempDir&) {
             s.soil.green_ampt_on = 1;
             s.soil.moisture_given = 1;
             make(s, {&s.soil.moisture});
         },
         "POROSITY"},
        {"redistribution with a water table and no porosity",
         [](zorva::model_state& s, testing_support::TempDir&) {
             s.soil.inf_redist = 1;
             s.run.options.water_table_given = 1;
             s.soil.pore_index_given = s.soil.residual_sat_given = 1;
         },
         "POROSITY"},
        {"layered soil without its table",
         [](zorva::model_state& s, testing_support::TempDir&) { s.soil.inf_layered_soil = 1; },
         "SOIL_LAYER_INPUT_FILE"},
        {"water table map not open",
         [](zorva::model_state& s, testing_support::TempDir&) {
             s.soil.green_ampt_on = 1;
             s.run.options.water_table_given = 1;
         },
         "WATER_TABLE"},
    };
    for (const refusal& r : cases) {
        auto s = grid_state(2, 2);
        r.set(*s, dir);
        const std::string out = console_of([&] { zorva::read_soils(*s); });
        EXPECT_EQ(err_rec.fatal, 1) << r.name;
        // The refusal has to name the project card concerned, so the user knows which entry to add
        // or change.
        EXPECT_NE(out.find(r.card), std::string::npos) << r.name << ": " << out;
    }
}

TEST(SoilReaders, SoilMapClassOutsideTableIsRefused) {
    testing_support::TempDir dir;
    auto s = grid_state(2, 2);
    s->soil.inf_layered_soil = 1;
    // The grid form has one row and one column beyond the 2 x 2 map, as a border.
    s->soil.soil_type = zorva::alloc_2d_int(3, 3);
    make_int(*s, {&s->soil.cell_soil_type});
    // The class 151 is one above 150, which the next test accepts, so the two tests together fix
    // the upper limit of the table.
    s->soil.soil_type_map_fp = open_text(dir, "st.map", header(2, 2) + "1 2\n151 3\n");
    s->soil.soil_layer_input_fp = open_text(dir, "layers.txt", "0 0\n");
    const std::string out = console_of([&] { zorva::read_soils(*s); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("soil class 151 at row 2, column 1"), std::string::npos) << out;
}

TEST(SoilReaders, SoilMapFillsCellClasses) {
    testing_support::TempDir dir;
    auto s = grid_state(2, 2);
    s->soil.inf_layered_soil = 1;
    s->soil.soil_type = zorva::alloc_2d_int(3, 3);
    make_int(*s, {&s->soil.cell_soil_type});
    // Covers both ends of the accepted range: 150 at row 2, column 1, which is cell 3, and 0 at
    // row 2, column 2, which passes without an error.
    s->soil.soil_type_map_fp = open_text(dir, "st.map", header(2, 2) + "1 2\n150 0\n");
    s->soil.soil_layer_input_fp = open_text(dir, "layers.txt", "0 0\n");
    console_of([&] { zorva::read_soils(*s); });
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s->soil.cell_soil_type[3], 150);
    EXPECT_EQ(s->soil.cell_soil_type[2], 2);
}

}  // namespace
