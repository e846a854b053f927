// Mapping-table cards with forms of their own: wetlands, the time-series
// index, sediment classes, soil erosion properties, contaminants and the
// Richards card's index map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_test_support.h"
#include "map_table_test_support.h"
#include "model/core/time_series.h"
#include "model/input/map_table.h"
#include "model/input/map_table_special.h"
#include "model/input/surface_files.h"
#include "model/process/groundwater_wells.h"
#include "model_test_support.h"

namespace {

using namespace zorva;
using grid_testing::make_state;
using grid_testing::number_mask;
using map_table_testing::index_map;
using map_table_testing::row;
using model_testing::stopped_with;
using testing_support::console_of;
using testing_support::TempDir;

// A 2 x 3 grid, all six cells in the watershed.
struct SpecialFixture : ::testing::Test {
    TempDir dir;
    std::unique_ptr<model_state> s = make_state(2, 3, 10.0);

    void SetUp() override {
        // Cells are numbered in the order of this list, row by row. The nth ID given to index_map
        // thus belongs to cell n; the fifth, for example, to row 2, column 2.
        number_mask(*s, {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}});
        // The time-series lists are global, so they are emptied before and after each test to keep
        // entries of one test out of the next.
        free_time_series_list();
    }
    void TearDown() override { free_time_series_list(); }
    std::string path(const std::string& name) const { return dir.file(name).string(); }
    std::string table(const std::string& cards) const {
        return "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP " + path("a.idx") + " A\nINDEX_MAP " + path("b.idx") +
               " B\n" + cards;
    }
};

// All seven columns hold the same base value, so a difference between the stored values can come
// only from the unit conversion of their columns.
std::string wetland_row(int id, double base) {
    return row(id, {base, base, base, base, base, base, base});
}

TEST_F(SpecialFixture, WetlandsAreNumberedInOrderOfFirstAppearance) {
    dir.write("t.cmt", table("WETLAND_PROPERTIES A\nNUM_IDS 3\nheader\n" + wetland_row(2, 1000) +
                             wetland_row(5, 2000) + wetland_row(9, 86400)));
    // Read in grid order, the IDs appear first as 9, 2 and 5 and get the numbers 1, 2 and 3,
    // whatever the order of the table rows. ID 0 marks a cell without a wetland.
    dir.write("a.idx", index_map(2, 3, {9, 0, 2, 5, 9, 2}));
    // The per-cell array must have its size before the reader fills it.
    s->overland.wetland_id.assign_zero(6);
    console_of([&] { read_wetland_table(*s, path("t.cmt")); });
    ASSERT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s->overland.nwetlands, 3);
    // The size follows the largest table ID, 9 + 1 = 10, although only places 1 to 3 belong to
    // numbered wetlands.
    ASSERT_EQ(s->overland.wetland_props.size(), 10u);
    const int expected[] = {0, 1, 0, 2, 3, 1, 2};  // 9 first, then 2, then 5
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(s->overland.wetland_id[c], expected[c]) << c;
    EXPECT_DOUBLE_EQ(s->overland.wetland_props[1].values[0], 86.4);     // ID 9, column 1 / 1000
    EXPECT_DOUBLE_EQ(s->overland.wetland_props[2].values[2], 1000.0 / 86400.0);  // ID 2, column 3 / 86400
    EXPECT_DOUBLE_EQ(s->overland.wetland_props[3].values[6], 2000.0);   // ID 5, column 7 as read
}

TEST_F(SpecialFixture, WetlandCountAndLargestIdChecks) {
    dir.write("t.cmt", table("WETLAND_PROPERTIES A\nNUM_IDS 2\nheader\n" + wetland_row(2, 1) + wetland_row(7, 1)));
    // The map uses three different IDs, 2, 5 and 7, while the table has two rows. The error
    // arguments give the number found in the map first and the table's count second.
    dir.write("a.idx", index_map(2, 3, {2, 2, 2, 5, 7, 0}));
    s->overland.wetland_id.assign_zero(6);
    std::string out = console_of([&] { read_wetland_table(*s, path("t.cmt")); });
    EXPECT_TRUE(stopped_with(out, 67));
    EXPECT_EQ(err_rec.int_arg1, 3);
    EXPECT_EQ(err_rec.int_arg2, 2);

    // The fatal mark stays set until it is cleared, so the second part has to start with a clean
    // record.
    clear_error(err_rec);
    // One ID in the map and one row in the table satisfy the count check, so only the size of ID
    // 301 can cause the stop.
    dir.write("t.cmt", table("WETLAND_PROPERTIES B\nNUM_IDS 1\nheader\n" + wetland_row(301, 1)));
    dir.write("b.idx", index_map(2, 3, {0, 301, 0, 0, 0, 0}));
    out = console_of([&] { read_wetland_table(*s, path("t.cmt")); });
    EXPECT_TRUE(stopped_with(out, 68));
}

TEST_F(SpecialFixture, TimeSeriesIndexLastRowOfAnIdWins) {
    // The series must be loaded before the index is read, because the index rows refer to loaded
    // series by name.
    dir.write("series.ts", "ZORVA_TS\ninflow\nABSOLUTE\n2000 1 1 0 0 1.0\nEND_TS\n");
    ASSERT_EQ(console_of([&] { read_time_series_file(path("series.ts")); }).find("Error"), std::string::npos);
    // An unknown series name is accepted and ID 1 occurs twice, so the read succeeds with three
    // entries. The quotes let a name contain a blank.
    dir.write("t.cmt", table("TIME_SERIES_INDEX\nNUM_IDS 3\nheader\n1     inflow\n2     \"no such\"\n"
                             "1     none\n"));
    EXPECT_EQ(read_time_series_index(path("t.cmt")), 1);
    EXPECT_EQ(ts_index_read, 1);
    // Every row keeps its own entry, duplicates included. New entries go to the front, so a search
    // from the front meets the last row of ID 1 before the first one.
    ASSERT_EQ(ts_index_list.size(), 3u);
    EXPECT_EQ(ts_index_list.front().id, 1);
    EXPECT_EQ(ts_index_list.front().series, nullptr);  // the last row of ID 1 names no series
    // The back holds the first row read, whose name inflow was resolved to the loaded series.
    EXPECT_NE(ts_index_list.back().series, nullptr);

    free_time_series_list();
    dir.write("t.cmt", table("TIME_SERIES_INDEX\nNUM_IDS 2\nheader\n1     inflow\nx1    inflow\n"));
    std::string out;
    out = console_of([&] { EXPECT_EQ(read_time_series_index(path("t.cmt")), 0); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("the ID \"x1    \" on line 8 of the TIME_SERIES_INDEX table"), std::string::npos) << out;

    clear_error(err_rec);
    free_time_series_list();
    dir.write("t.cmt", table("ROUGHNESS A\n"));  // no card: nothing to read, success
    EXPECT_EQ(read_time_series_index(path("t.cmt")), 1);
    EXPECT_TRUE(ts_index_list.empty());
}

TEST_F(SpecialFixture, SedimentClasses) {
    // Forty filler characters take the place of the description, followed by specific gravity,
    // diameter and output name.
    const std::string cls1 = std::string(40, 'd') + " 2.65 0.05 sand.out\n";
    // The diameter x is not a number and is stored as 0 without stopping the read. The output name
    // is quoted because of its blank and is stored without the quotes.
    const std::string cls2 = std::string(40, 'd') + " 2.5 x \"fine silt.out\"\n";
    dir.write("t.cmt", table("SEDIMENTS\nNUM_SED 2\nheader\n" + cls1 + cls2));
    sediment_classes c;
    EXPECT_TRUE(read_sediments_table(path("t.cmt"), c));
    ASSERT_EQ(c.count, 2);
    EXPECT_DOUBLE_EQ(c.specific_gravity[1], 2.65);
    EXPECT_DOUBLE_EQ(c.diameter_mm[1], 0.05);
    EXPECT_EQ(c.output_names[1], "sand.out");
    EXPECT_DOUBLE_EQ(c.diameter_mm[2], 0.0);
    EXPECT_EQ(c.output_names[2], "fine silt.out");
    // Classes count from 1, so entry 0 exists but stays empty.
    EXPECT_EQ(c.output_names[0], "");

    // A table without a SEDIMENTS card counts as success with no classes; the caller must look at
    // the count and not only at the result.
    dir.write("t.cmt", table("ROUGHNESS A\n"));
    sediment_classes none;
    EXPECT_TRUE(read_sediments_table(path("t.cmt"), none));
    EXPECT_EQ(none.count, 0);
}

TEST_F(SpecialFixture, SoilErosionPropertiesAndFractionsPerClass) {
    // A row holds eight soil properties and then one fraction for each sediment class, here 8 + 2
    // = 10 values.
    dir.write("t.cmt", table("SOIL_EROSION_PROPS A\nNUM_IDS 2\nNUM_SED 2\nheader\n" +
                             row(1, {1, 2, 3, 4, 5, 6, 7, 8, 0.3, 0.7}) + row(2, {9, 2, 3, 4, 5, 6, 7, 10, 0.6, 0.4})));
    dir.write("a.idx", index_map(2, 3, {1, 2, 1, 2, 2, 1}));
    array1d<double> first, eighth;
    first.assign_zero(6);
    eighth.assign_zero(6);
    array2d<double> fract;
    // The fractions are stored by class first and cell second, both counted from 1.
    fract.assign_zero(2, 6);
    soil_erosion_columns out;
    // Only the first and the eighth property get a target array; the others are left at their
    // default, and the read must still succeed.
    out.columns[0] = &first;
    out.columns[7] = &eighth;
    out.sed_fract = &fract;
    EXPECT_EQ(read_soil_erosion_table(*s, path("t.cmt"), out, 2), 1);
    // Cell 2 has ID 2 and takes 9 from that row, while cell 3 has ID 1 and takes 8 from the eighth
    // column.
    EXPECT_DOUBLE_EQ(first[2], 9.0);
    EXPECT_DOUBLE_EQ(eighth[3], 8.0);
    EXPECT_DOUBLE_EQ(fract[1][1], 0.3);
    // Class 2 in cell 2, which has ID 2, gives the last value of the second row.
    EXPECT_DOUBLE_EQ(fract[2][2], 0.4);

    // The caller now asks for three classes while the table says NUM_SED 2. The record holds the
    // number asked for and then the table's number.
    const std::string text = console_of([&] { read_soil_erosion_table(*s, path("t.cmt"), out, 3); });
    EXPECT_TRUE(stopped_with(text, 91));
    EXPECT_EQ(err_rec.int_arg1, 3);
    EXPECT_EQ(err_rec.int_arg2, 2);
}

TEST_F(SpecialFixture, ContaminantWithoutRainConcentrationKeepsItsOwnSlot) {
    // Each contaminant brings its own index map, output file and rows. The first has no
    // PRECIP_CONC line, the second has one with 2.5.
    const std::string cards = "CONTAMINANT_TRANSPORT\nNUM_CONTAM 2\n"
                              "\"Nitrate\" \"A\" \"nitrate.out\"\nNUM_IDS 2\nheader\n" +
                              row(1, {1, 2, 3, 4, 5, 6}) + row(2, {10, 20, 30, 40, 50, 60}) +
                              "\"Atrazine\" \"B\" \"atrazine.out\"\nPRECIP_CONC 2.5\nNUM_IDS 1\nheader\n" +
                              row(1, {7, 8, 9, 10, 11, 12});
    // The contaminant lines quote their map names, so the INDEX_MAP lines must quote them as well
    // to match. The table helper writes plain names and cannot be used here.
    dir.write("t.cmt", "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP " + path("a.idx") + " \"A\"\nINDEX_MAP " + path("b.idx") +
                           " \"B\"\n" + cards);
    dir.write("a.idx", index_map(2, 3, {1, 2, 1, 2, 2, 1}));
    dir.write("b.idx", index_map(2, 3, {1, 1, 1, 1, 1, 1}));
    contaminant_table names;
    std::string out = console_of([&] { EXPECT_EQ(read_contaminant_table(*s, path("t.cmt"), names), 1); });
    ASSERT_EQ(err_rec.fatal, 0) << out;
    // The absent line is reported but does not stop the read.
    EXPECT_NE(out.find("Error in reading the precip concentration of constituent #1\n"), std::string::npos);
    EXPECT_EQ(names.count, 2);
    ASSERT_EQ(names.precip_conc.size(), 3u);
    // The concentration stays at 0 in the first contaminant's own place, so 2.5 is not moved up
    // from the second.
    EXPECT_DOUBLE_EQ(names.precip_conc[1], 0.0);
    EXPECT_DOUBLE_EQ(names.precip_conc[2], 2.5);
    EXPECT_EQ(names.descriptions[1], "Nitrate");
    EXPECT_EQ(names.output_names[2], "atrazine.out");
    // The indices are value column from 0, contaminant from 1 and cell from 1. Cell 2 has ID 2 in
    // map A, which gives 10 for the first column.
    EXPECT_DOUBLE_EQ(names.columns[0][1][2], 10.0);
    EXPECT_DOUBLE_EQ(names.columns[5][1][3], 6.0);
    // Column 5 is the groundwater concentration.
    ASSERT_EQ(names.columns[4].rows(), 2u);
    EXPECT_DOUBLE_EQ(names.columns[4][2][5], 11.0);
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;

    // A row of the second contaminant short of its last value is warned of.
    const std::string short_row = row(1, {7, 8, 9, 10, 11});
    dir.write("t.cmt", "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP " + path("a.idx") + " \"A\"\nINDEX_MAP " + path("b.idx") +
                           " \"B\"\n" + cards.substr(0, cards.size() - row(1, {7, 8, 9, 10, 11, 12}).size()) +
                           short_row);
    out = console_of([&] { EXPECT_EQ(read_contaminant_table(*s, path("t.cmt"), names), 1); });
    EXPECT_NE(out.find("Warning: line 15 of mapping table file " + path("t.cmt") +
                       " (table CONTAMINANT_TRANSPORT, contaminant 2) holds 5 of its 6 values"),
              std::string::npos)
        << out;

    // The first line lacks the ending _TABLES and no index-map lines follow, so the read returns 0
    // and stops the run.
    dir.write("t.cmt", "ZORVA_INDEX_MAP\n" + cards);
    out = console_of([&] { EXPECT_EQ(read_contaminant_table(*s, path("t.cmt"), names), 0); });
    EXPECT_TRUE(stopped_with(out, 69));
}

TEST_F(SpecialFixture, WellMapAllowsCellsWithoutAWell) {
    // The first value is the type and the second depends on it: with type 0 it is the rate 3.5,
    // with type 2 it is a series number, cut from 7.9 to 7.
    dir.write("t.cmt", table("WELL_TABLE A\nNUM_IDS 2\nheader\n" + row(1, {0, 3.5, 0}) + row(2, {2, 7.9, 0})));
    // ID 0 means no well in the cell and is accepted here, though ordinary cards refuse it inside
    // the watershed. Wells stand in cells 2 and 5.
    dir.write("a.idx", index_map(2, 3, {0, 1, 0, 0, 2, 0}));
    std::string out = console_of([&] { read_well_table(*s, path("t.cmt")); });
    // One well per marked cell, newest (last in grid order) first; the table's list is released.
    ASSERT_EQ(err_rec.fatal, 0) << out;
    // The wells are copied into a vector so that they can be checked by position.
    std::vector<well_instance> wells(well_instance_list().begin(), well_instance_list().end());
    ASSERT_EQ(wells.size(), 2u);
    // A well's id is the number of its cell, not the ID of its table row, so the well in row 2,
    // column 2 is 5.
    EXPECT_EQ(wells[0].id, 5);
    EXPECT_EQ(wells[0].type, 2);
    EXPECT_EQ(wells[0].series_id, 7);
    EXPECT_EQ(wells[1].id, 2);
    EXPECT_DOUBLE_EQ(wells[1].rate, 3.5);
    EXPECT_TRUE(well_list().empty());
    // The instance list outlives the reader, so it is released here before the second read.
    release_well_instances();

    clear_error(err_rec);
    // ID 3 goes beyond the table's two rows. It sits in cell 5, and the error arguments give that
    // place as row 2 and column 2.
    dir.write("a.idx", index_map(2, 3, {0, 1, 0, 0, 3, 0}));
    out = console_of([&] { read_well_table(*s, path("t.cmt")); });
    EXPECT_TRUE(stopped_with(out, 71));
    EXPECT_EQ(err_rec.int_arg1, 2);
    EXPECT_EQ(err_rec.int_arg2, 2);
}

TEST_F(SpecialFixture, RichardsIndexMapName) {
    dir.write("t.cmt", table("RICHARDS_EQN_INFILTRATION_BROOKS B\nNUM_IDS 1\n"));
    // Option 1 looks for the Brooks card and option 2 for the Havercamp card. A missing card and a
    // table that does not open both give an empty name, so the caller cannot tell them apart.
    EXPECT_EQ(find_richards_index_map(path("t.cmt"), 1), path("b.idx"));
    EXPECT_EQ(find_richards_index_map(path("t.cmt"), 2), "");
    EXPECT_EQ(find_richards_index_map(path("none.cmt"), 1), "");
}

}  // namespace
