// Soil tables: the layered Green-Ampt table, the Richards table from the
// soil-layer file and the mapping-table form, node layouts with and without a
// water table, and the refusal of class numbers, node spacings and short lines.
#include <gtest/gtest.h>

#include "model/input/richards_setup.h"
#include "model/input/soil_tables.h"
#include "model_test_support.h"
#include "soil_test_support.h"

namespace {

using namespace soil_testing;
using model_testing::open_text;
using testing_support::console_of;
using zorva::err_rec;

// A Brooks-Corey class line: ks thetas thetar theta wp fc thick lam bp dz.
std::string bc_layer(double thick, double bp, double dz) {
    // std::to_string writes six fixed decimals, so 2 becomes 2.000000, 1e12 is written out digit
    // by digit, and a spacing under half a millionth would reach the reader as 0. Just the
    // thickness, bp and the spacing vary, which keeps the node arithmetic of the tests easy to
    // trace.
    return "1.2 0.45 0.05 0.3 0.1 0.25 " + std::to_string(thick) + " 0.4 " + std::to_string(bp) + " " +
           std::to_string(dz) + "\n";
}

// One row of two cells, both of soil class 5, with the per-cell arrays allocated before the table
// reader fills them. Option 1 makes the reader take Brooks-Corey lines of ten values and option 2
// Havercamp lines of twelve; 3 serves as the unknown option.
std::unique_ptr<zorva::model_state> richards_state(int option, bool water_table) {
    auto s = grid_state(1, 2);
    s->soil.inf_richards = 1;
    s->run.options.richards_c_option = option;
    s->run.options.water_table_given = water_table ? 1 : 0;
    make_int(*s, {&s->soil.cell_soil_type, &s->soil.cell_soil_nodes, &s->soil.cell_wt_node});
    make(*s, {&s->grid.elevation, &s->groundwater.aquifer_bottom});
    s->soil.cell_soil_type[1] = 5;
    s->soil.cell_soil_type[2] = 5;
    return s;
}

// The first number is the count of classes to read, here 1, and the second line is the class
// number; the three layer lines have to follow it.
const std::string two_classes_header = "1 0\n5\n";

TEST(SoilTables, BrooksCoreyNodeLayoutWithoutWaterTable) {
    testing_support::TempDir dir;
    auto s = richards_state(1, false);
    auto fp = open_text(dir, "soil.txt", two_classes_header + bc_layer(30, 25, 2) + bc_layer(20, -25, 2) +
                                             bc_layer(50, 25, 5));
    const int dim = zorva::read_soil_table(fp.get(), "soil.txt", false, *s);
    EXPECT_EQ(err_rec.fatal, 0);
    // Last nodes are running totals of thickness over spacing: 30 / 2 = 15, then 15 + 20 / 2 = 25,
    // then 25 + 50 / 5 = 35. Without a water table the third layer ends one node further, at 36.
    EXPECT_EQ(s->soil.layer1_last_node[5], 15);
    EXPECT_EQ(s->soil.layer2_last_node[5], 25);
    EXPECT_EQ(s->soil.layer3_last_node[5], 36);
    EXPECT_EQ(s->soil.cell_soil_nodes[2], 36);
    // Two more than the largest node count of a cell: 36 + 2 here, 48 + 2 in the water-table test.
    EXPECT_EQ(dim, 38);
    const auto& v = s->soil.soil_types[5].value;
    // Layer 1 was written with 25 and layer 2 with -25, yet both are stored as -25, so the sign
    // used in the file does not matter. Adding 0, 1 or 2 to a slot picks the layer.
    EXPECT_DOUBLE_EQ(v[zorva::soil_slot_bp], -25.0);
    EXPECT_DOUBLE_EQ(v[zorva::soil_slot_bp + 1], -25.0);
    EXPECT_DOUBLE_EQ(v[zorva::soil_slot_ks], 1.2);
    EXPECT_DOUBLE_EQ(v[zorva::soil_slot_thetar + 2], 0.05);
    EXPECT_DOUBLE_EQ(v[zorva::soil_slot_theta], 0.3);
    EXPECT_DOUBLE_EQ(v[zorva::soil_slot_dz + 2], 5.0);
}

TEST(SoilTables, WaterTableAddsNodesDownToTheAquiferBottom) {
    testing_support::TempDir dir;
    auto s = richards_state(1, true);
    // In metres, like the elevations, while the layer lines are in centimetres: 100 cm of soil
    // puts the soil base at 10.0 - 1.0 = 9.0 in both cells.
    s->groundwater.aquifer_delta_z = 0.1;
    // Layers 100 cm in all: soil base 0.27 m above the aquifer bottom in cell 1, below it in cell 2.
    s->grid.elevation[1] = 10.0;
    s->groundwater.aquifer_bottom[1] = 8.73;
    s->grid.elevation[2] = 10.0;
    s->groundwater.aquifer_bottom[2] = 9.5;
    auto fp = open_text(dir, "soil.txt", two_classes_header + bc_layer(30, 25, 2) + bc_layer(20, 25, 2) +
                                             bc_layer(50, 25, 5));
    const int dim = zorva::read_soil_table(fp.get(), "soil.txt", false, *s);
    EXPECT_EQ(s->soil.layer3_last_node[5], 35);
    // The gap below the soil of cell 1 is 9.0 - 8.73 = 0.27 m, which takes three nodes at 0.1 m,
    // so the water-table node is 35 + 3 + 1 = 39. Cell 2 has no gap to fill and gets 35 + 1 = 36.
    EXPECT_EQ(s->soil.cell_wt_node[1], 39);
    EXPECT_EQ(s->soil.cell_soil_nodes[1], 48);
    EXPECT_EQ(s->soil.cell_wt_node[2], 36);
    EXPECT_EQ(dim, 50);
}

TEST(SoilTables, HavercampFromMappingTableLine) {
    testing_support::TempDir dir;
    auto s = richards_state(2, false);
    // Six characters and 81 of filler make 87, so the first value stands in column 88, where the
    // mapping-table form starts to read numbers. Layer 1 shares this line with the class number;
    // layers 2 and 3 are plain value lines without the offset.
    std::string line = "    5 " + std::string(81, 'x');  // class number and text up to column 87
    line += "1.0 0.4 0.05 0.2 0.1 0.3 10 0.5 0.6 0.7 0.8 2\n";
    const std::string layer = "1.0 0.4 0.05 0.2 0.1 0.3 10 0.5 0.6 0.7 0.8 2\n";
    // The lines between the count and the ID heading must be passed over, even the one that starts
    // with NUM_IDS again, or the class line would not be found.
    auto fp = open_text(dir, "table.txt",
                        "NUM_IDS 1\nNUM_SOMETHING 0\nNUM_IDS again\nID  description  values\n" + line + layer + layer);
    const int dim = zorva::read_soil_table(fp.get(), "table.txt", true, *s);
    EXPECT_EQ(err_rec.fatal, 0);
    // Three layers of 10 / 2 = 5 nodes, and the one node added without a water table.
    EXPECT_EQ(s->soil.layer3_last_node[5], 16);
    EXPECT_EQ(dim, 18);
    EXPECT_DOUBLE_EQ(s->soil.soil_types[5].value[zorva::soil_slot_bhav], 0.8);
    EXPECT_DOUBLE_EQ(s->soil.soil_types[5].value[zorva::soil_slot_alpha + 2], 0.5);
}

TEST(SoilTables, UnknownOptionReadsNoClass) {
    testing_support::TempDir dir;
    auto s = richards_state(3, false);
    auto fp = open_text(dir, "soil.txt", two_classes_header + bc_layer(30, 25, 2) + bc_layer(20, 25, 2) +
                                             bc_layer(50, 25, 5));
    // No class is read, so the cells' class 5 has no column to give them.
    const std::string out = console_of([&] { zorva::read_soil_table(fp.get(), "soil.txt", false, *s); });
    // The error comes from the check of the cells' classes against the table, not from the option
    // itself; the zeros below show that the class lines left no values behind.
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("soil class 5 of the soil-type map"), std::string::npos) << out;
    EXPECT_EQ(s->soil.layer3_last_node[5], 0);
    EXPECT_DOUBLE_EQ(s->soil.soil_types[5].value[zorva::soil_slot_ks], 0.0);
}

TEST(SoilTables, LayeredTableReadsTheHeaderCount) {
    testing_support::TempDir dir;
    auto s = grid_state(1, 1);
    std::string text = "3 7\n";
    // Class numbers index soil_types directly and may have gaps; 150 is the highest one accepted,
    // as the refusal of 151 further down shows.
    for (int cls : {1, 2, 150}) {
        // Layers 1 and 2 have five values, the fifth being the thickness; the third layer has four
        // and no thickness.
        text += std::to_string(cls) + "\n 1 2 0.4 0.2 10\n 3 4 0.5 0.3 20\n 5 6 0.6 0.35\n";
    }
    text += "4\n 9 9 9 9 9\n";  // beyond the count: not read
    auto fp = open_text(dir, "layers.txt", text);
    EXPECT_TRUE(zorva::read_layered_soil_table(fp.get(), "layers.txt", *s));
    const auto& v = s->soil.soil_types[150].value;
    EXPECT_DOUBLE_EQ(v[zorva::soil_slot_ks], 1.0);
    EXPECT_DOUBLE_EQ(v[zorva::soil_slot_capillary + 1], 4.0);
    EXPECT_DOUBLE_EQ(v[zorva::soil_slot_thetas + 2], 0.6);
    EXPECT_DOUBLE_EQ(v[zorva::soil_slot_theta + 2], 0.35);
    EXPECT_DOUBLE_EQ(v[zorva::soil_slot_thickness + 1], 20.0);
    EXPECT_DOUBLE_EQ(s->soil.soil_types[4].value[zorva::soil_slot_ks], 0.0);
}

TEST(SoilTables, RefusesBadClassesSpacingsAndShortLines) {
    testing_support::TempDir dir;
    struct refusal {
        const char* name;
        std::string text;
        bool mapping_table;
        const char* message;
    };
    // A table that ends inside a class is caught by the spacing check, because the spacing it did
    // not supply counts as 0. A thickness of 1e12 at a spacing of 2 would need 5e11 nodes, more
    // than a 32-bit int holds, and -30 would give a negative count.
    const refusal cases[] = {
        {"class above 150", "1 0\n151\n" + bc_layer(30, 25, 2) + bc_layer(20, 25, 2) + bc_layer(50, 25, 5), false,
         "soil class number 151"},
        {"negative class", "1 0\n-1\n" + bc_layer(30, 25, 2) + bc_layer(20, 25, 2) + bc_layer(50, 25, 5), false,
         "soil class number -1"},
        {"node spacing 0", "1 0\n5\n" + bc_layer(30, 25, 2) + bc_layer(20, 25, 0) + bc_layer(50, 25, 5), false,
         "node spacing of 0"},
        {"table ends inside a class", "1 0\n5\n" + bc_layer(30, 25, 2) + "1 2 3\n", false, "node spacing of 0"},
        {"map class absent from the table",
         "1 0\n7\n" + bc_layer(30, 25, 2) + bc_layer(20, 25, 2) + bc_layer(50, 25, 5), false,
         "soil class 5 of the soil-type map (cell 1) is not in the soil table t.txt"},
        {"thickness of 1e12", "1 0\n5\n" + bc_layer(30, 25, 2) + bc_layer(1e12, 25, 2) + bc_layer(50, 25, 5),
         false, "in layer 2, which give no node count"},
        {"negative thickness", "1 0\n5\n" + bc_layer(-30, 25, 2) + bc_layer(20, 25, 2) + bc_layer(50, 25, 5),
         false, "in layer 1, which give no node count"},
        {"mapping-table line short of column 88", "NUM_IDS 1\nX 0\nID header\n    5 short line 1 2 3\n", true,
         "ends before column 88"},
    };
    for (const refusal& r : cases) {
        auto s = richards_state(1, false);
        auto fp = open_text(dir, "t.txt", r.text);
        // Starts at -1 so that the 0 expected below can only come from the reader's return value.
        int dim = -1;
        const std::string out =
            console_of([&] { dim = zorva::read_soil_table(fp.get(), "t.txt", r.mapping_table, *s); });
        EXPECT_EQ(err_rec.fatal, 1) << r.name;
        EXPECT_EQ(dim, 0) << r.name;
        EXPECT_NE(out.find(r.message), std::string::npos) << r.name << ": " << out;
    }
    // The layered reader reports a refusal through its false result, where read_soil_table returns
    // a dimension of 0.
    auto s = grid_state(1, 1);
    auto fp = open_text(dir, "layers.txt", "1 0\n200\n1 2 3 4 5\n");
    const std::string out =
        console_of([&] { EXPECT_FALSE(zorva::read_layered_soil_table(fp.get(), "layers.txt", *s)); });
    EXPECT_NE(out.find("soil class number 200"), std::string::npos);
}

}  // namespace

namespace {

TEST(RichardsSetup, RootDepthThenTheColumnsAreBuilt) {
    testing_support::TempDir dir;
    auto s = richards_state(1, false);
    s->run.long_term = 1;
    s->run.options.et_calc_penman = 1;
    s->soil.soil_moist_depth_cm = 100.0;
    make(*s, {&s->et.vheight, &s->soil.moisture, &s->soil.soil_mean_ks, &s->soil.soil_column_depth});
    make_int(*s, {&s->groundwater.gw_surface_cell});
    // The two cells now have different classes, so the table must supply both 5 and 6.
    s->soil.cell_soil_type[2] = 6;
    const std::string layers = bc_layer(30, 25, 2) + bc_layer(20, 25, 2) + bc_layer(50, 25, 5);
    // The long-term values of the soil-layer file give each cell its vegetation height.
    s->soil.soil_layer_input_fp =
        open_text(dir, "soil.txt", "2 0\n5\n0.2 0.5 0.3 50\n" + layers + "6\n0.2 2.0 0.3 50\n" + layers);
    s->run.options.super_quiet = 1;
    const std::string out = console_of([&] { zorva::read_richards_soils(*s); });
    // "Done" is printed even with super_quiet set.
    EXPECT_EQ(out.substr(0, 8), "   Done\n");
    EXPECT_EQ(s->soil.richards_node_dim, 38);
    // The classes differ only in the second long-term value, 0.5 against 2.0. The first becomes
    // the root depth as it is; the second is held at 1.0 m, which equals both the 100 cm moisture
    // depth set above and the 30 + 20 + 50 cm of soil.
    EXPECT_DOUBLE_EQ(s->et.root_depth[1], 0.5);
    EXPECT_DOUBLE_EQ(s->et.root_depth[2], 1.0);
    // Option 1 builds the Brooks-Corey array and leaves the one for the other option unallocated.
    EXPECT_TRUE(s->soil.richards_nodes.BChc);
    EXPECT_FALSE(s->soil.richards_nodes.AHAV);
    EXPECT_EQ(err_rec.fatal, 0) << out;
    EXPECT_DOUBLE_EQ(s->soil.soil_column_depth[2], 100.0);
    EXPECT_DOUBLE_EQ(s->soil.richards_nodes.DZ[1][1], 2.0);
}

TEST(RichardsSetup, NoSoilTableIsRefusedBeforeSizing) {
    auto s = richards_state(1, false);
    const std::string out = console_of([&] { zorva::read_richards_soils(*s); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("SOIL_LAYER_INPUT_FILE"), std::string::npos);
    // The pressure-head array is still empty, so the refusal came before the node arrays were
    // sized.
    EXPECT_FALSE(s->soil.richards_nodes.PHEAD);
}

}  // namespace
