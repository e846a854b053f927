// Tests of the sediment set-up through the input sequence: a project with
// soil erosion is read through in both erosion modes, an unknown capacity
// method, a missing mapping-table card or an outlet sediment file that does
// not open stops it, and the settling velocities follow the run's water.
#include <filesystem>

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "map_table_test_support.h"
#include "model_test_support.h"
#include "model/input/input_sequence.h"
#include "model/transport/sediment_settling.h"
#include "model/transport/sediment_setup_records.h"

namespace {

using namespace zorva;
using grid_testing::header;
using grid_testing::make_state;
using map_table_testing::index_map;
using map_table_testing::row;
using model_testing::open_text;
using model_testing::stopped_with;
using testing_support::console_of;
using testing_support::TempDir;

std::string size_class(double gravity, double mm, const char* name) {
    return std::string(40, ' ') + " " + std::to_string(gravity) + " " + std::to_string(mm) + " " + name + "\n";
}

// A 2 x 2 project of three cells with soil erosion on, three size classes
// (0.5, 0.01 and 0.0625 mm; sand from 0.0625 mm) and one erosion property row.
struct SedimentProject : ::testing::Test {
    TempDir dir;
    std::unique_ptr<model_state> s = make_state(2, 2, 10.0);

    std::string path(const std::string& name) const { return dir.file(name).string(); }

    void SetUp() override {
        s = make_state(2, 2, 10.0);
        s->grid.outrow = 2;
        s->grid.outcol = 2;
        s->run.options.watershed_mask = "mask.asc";
        s->grid.watershed_mask_fp = open_text(dir, "mask.asc", header(2, 2) + "1 1\n0 1\n");
        s->run.options.elevation = "elev.asc";
        s->grid.elevation_fp = open_text(dir, "elev.asc", header(2, 2) + "3 2\n9 1\n");
        s->run.options.manning_n = 0.04;
        transport_options& o = s->run.options.transport;
        o.soil_erosion = 6;
        o.soil_erosion_given = 1;
        o.outlet_sed_flux = path("sed.out");
        o.sand_size = 0.0625;
        o.water_temp = 20.0;
        o.sed_porosity = 0.4;
        s->run.options.mapping_table_given = 1;
        s->run.options.mapping_table = path("t.cmt");
        s->run.mt_sediments = 1;
        s->run.mt_soil_erosion_props = 1;
        write_table(true, true);
        dir.write("a.idx", index_map(2, 2, {1, 1, 1, 1}));
    }

    void write_table(bool sediments, bool erosion_props) {
        std::string text = "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP " + path("a.idx") + " A\n";
        if (sediments)
            text += "SEDIMENTS\nNUM_SED 3\nheader\n" + size_class(2.65, 0.5, "sand.out") +
                    size_class(2.6, 0.01, "silt.out") + size_class(2.7, 0.0625, "fine.out");
        if (erosion_props)
            text += "SOIL_EROSION_PROPS A\nNUM_IDS 1\nNUM_SED 3\nheader\n" +
                    row(1, {1, 2, 3, 4, 5, 6, 7, 8, 0.2, 0.3, 0.5});
        dir.write("t.cmt", text);
    }

    std::string run() {
        return console_of([&] { read_inputs(*s); });
    }
};

TEST_F(SedimentProject, BothErosionModesPassTheSetUp) {
    struct Case {
        int card, mode, method, nconstituents;
    };
    for (const Case& c : {Case{6, 1, 6, 0}, Case{12, 2, 2, 3}}) {
        SCOPED_TRACE(c.card);
        SetUp();
        s->run.options.transport.soil_erosion = c.card;
        s->run.options.transport.max_sed_flux_given = 1;
        s->run.options.transport.max_sed_flux = path("flux.out");
        const std::string out = run();
        ASSERT_EQ(err_rec.fatal, 0) << out;
        const transport_state& t = s->transport;
        EXPECT_NE(out.find("Reading sediments table from mapping table file\n"
                           "Allocating 3D variable mass_sed\nAllocating 3D variable sed_fract\n"
                           "Reading soil erosion properties table from mapping table file\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(t.erosion_mode, c.mode);
        EXPECT_EQ(t.sed_options.capacity_method, c.method);
        EXPECT_EQ(t.nconstituents, c.nconstituents);
        EXPECT_EQ(t.constituent_type.n(), c.nconstituents);  // the contaminant set-up gave the classes entries
        ASSERT_EQ(t.sed_options.nsed_classes, 3);
        EXPECT_DOUBLE_EQ(t.sediments.specific_gravity[3], 2.7);
        EXPECT_EQ(t.sediments.class_output_names[2], "silt.out");
        EXPECT_DOUBLE_EQ(t.sediments.tc_coef[3], 1.0);
        EXPECT_DOUBLE_EQ(t.sediments.tc_factor[2], 8.0);
        EXPECT_DOUBLE_EQ(t.sediments.sed_fract[3][2][1], 0.3);
        EXPECT_DOUBLE_EQ(t.sediments.mass_sed[3][3][4], 0.0);  // pools exist, empty
        EXPECT_EQ(t.sediments.ov_qsmax.rows(), 3u);
        EXPECT_TRUE(t.sediments.ov_qsvol.empty());  // its card was not given
        EXPECT_EQ(t.nsand_classes, 2);
        EXPECT_EQ(t.nwash_classes, 1);
        EXPECT_EQ(t.sediments.class_order[1], 2);
        EXPECT_EQ(t.sediments.class_order[2], 1);
        EXPECT_EQ(t.sediments.class_order[3], 3);
        EXPECT_DOUBLE_EQ(t.sed_options.water_kin_viscosity, water_kin_viscosity(20.0));
        EXPECT_DOUBLE_EQ(s->transport.sed_porosity_value, 0.4);
        EXPECT_TRUE(t.sed_options.sed_output_fp);
        EXPECT_TRUE(t.sed_options.sed_flux_ds_fp);
        EXPECT_TRUE(std::filesystem::exists(path("flux.out")));
    }
}

// A capacity method the erosion does not compute is refused before any table is read.
TEST_F(SedimentProject, CapacityMethodOutsideOneToSixIsRefused) {
    struct Case {
        int card, method;
    };
    for (const Case& c : {Case{0, 0}, Case{7, 7}, Case{10, 0}, Case{17, 7}}) {
        SCOPED_TRACE(c.card);
        SetUp();
        s->run.options.transport.soil_erosion = c.card;
        const std::string out = run();
        EXPECT_EQ(err_rec.fatal, 1);
        const std::string said = "SOIL_EROSION card gives " + std::to_string(c.card) +
                                 ", which selects transport capacity method " + std::to_string(c.method) + ";";
        EXPECT_NE(out.find(said), std::string::npos) << out;
        EXPECT_EQ(out.find("Reading sediments table"), std::string::npos) << out;
    }
}

TEST_F(SedimentProject, MissingMappingTableCardStopsWithItsCode) {
    write_table(false, true);
    s->run.mt_sediments = 0;  // as the mapping table's inventory finds it
    std::string out = run();
    EXPECT_TRUE(stopped_with(out, 92));
    EXPECT_EQ(out.find("soil erosion properties"), std::string::npos) << out;

    SetUp();
    write_table(true, false);
    s->run.mt_soil_erosion_props = 0;
    out = run();
    EXPECT_TRUE(stopped_with(out, 93));
    EXPECT_DOUBLE_EQ(s->transport.sediments.tc_coef[1], 0.0);  // created, left zero

    SetUp();
    s->run.options.mapping_table_given = 0;
    EXPECT_TRUE(stopped_with(run(), 92));
}

// An outlet sediment hydrograph that cannot be made stops the run before the
// tables are read: the run driver reports code 4 with the file's description,
// its card and its name; without an OUTLET_SED_FLUX card the file has no name, and the
// message names the card.
TEST_F(SedimentProject, OutletSedimentFileThatDoesNotOpenStopsBeforeTheTables) {
    s->run.options.transport.outlet_sed_flux = "no_such_folder/out.sed";
    std::string out = run();
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(err_rec.code, 4);
    EXPECT_EQ(err_rec.text_arg1, "outlet sediment hydrograph (card OUTLET_SED_FLUX)");
    EXPECT_EQ(err_rec.text_arg2, "no_such_folder/out.sed");
    EXPECT_EQ(out.find("Reading sediments table"), std::string::npos) << out;

    SetUp();
    s->run.options.transport.outlet_sed_flux.clear();
    out = run();
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("Error: the outlet sediment hydrograph file has no name: the project file needs the "
                       "OUTLET_SED_FLUX card, followed by the file's name.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Reading sediments table"), std::string::npos) << out;
}

// Each run computes its own settling velocities from its water temperature,
// as a calibration run that replaces WATER_TEMP needs.
TEST_F(SedimentProject, SettlingVelocitiesFollowTheRunsWater) {
    for (double temp : {20.0, -5.0, 30.0}) {
        SCOPED_TRACE(temp);
        SetUp();
        s->run.options.transport.water_temp = temp;
        const std::string out = run();
        ASSERT_EQ(err_rec.fatal, 0) << out;
        const double nu = water_kin_viscosity(temp);
        const sediment_set& set = s->transport.sediments;
        ASSERT_EQ(set.settling_work.extent(), 4u);
        for (int c = 1; c <= 3; ++c)
            EXPECT_DOUBLE_EQ(set.settling_work[c], mode1_settling_velocity(set.class_diameter[c], nu));
    }
}

}  // namespace
