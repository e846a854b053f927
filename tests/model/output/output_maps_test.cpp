// Grid maps of the run: the ESRI and GRASS text grids, the numbered map files
// of map type 0, the dataset steps of the dataset map types and the failures
// of a map file that cannot be opened or written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "model/core/error_record.h"
#include "model/output/dataset_files.h"
#include "model/output/grid_writers.h"
#include "model/output/run_outputs.h"
#include "output_test_support.h"
#include "support/test_support.h"

namespace {

using output_testing::OutputTest;
using testing_support::console_of;

// Compares map files with text worked out for the base grid of 2 rows and 3 columns. The first
// tests hand a stream straight to a grid writer; the later ones set switches, step and arrays in
// the run state and let write_maps choose the files. Their outcome shows in the files, the console
// text and the fatal flag of err_rec. The text below is shared by several tests: its corner is the
// centre of the lower-left cell, 500 + 5 and 100 + 5, and the NODATA value in its first row is the
// cell outside the watershed.
constexpr const char* esri_grid =
    "ncols \t3\n"
    "nrows \t2\n"
    "xllcenter    505.00\n"
    "yllcenter    105.00\n"
    "cellsize     10.00\n"
    "NODATA_value -9999.99\n"
    "  0.25 -9999.99   1.25 \n"
    "  2.25   3.25   4.25 \n";

class MapsTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        // Cells 1 to 5 get 0.25, 1.25, 2.25, 3.25 and 4.25; the numbering skips the outside cell,
        // so 1.25 belongs to column 3 of the first row.
        fill(values_, 0.25, 1.0);
    }
    std::string written(const std::function<void(std::FILE*)>& writer) {
        {
            // The inner scope closes the file, and so flushes it, before it is read.
            zorva::file_handle f(std::fopen("grid.txt", "w"));
            writer(f.get());
        }
        return read("grid.txt");
    }
    zorva::array1d<double> values_;
};

TEST_F(MapsTest, EsriGridHasHeaderNoDataAndRowsFromTheNorth) {
    EXPECT_EQ(written([this](std::FILE* f) {
                  zorva::write_ascii_grid(f, 2, 3, s_.grid.cell_number, values_, 120.0, 100.0, 530.0, 500.0, 10.0);
              }),
              esri_grid);
    // Edges given the other way round still give the lower-left centre.
    EXPECT_EQ(written([this](std::FILE* f) {
                  zorva::write_ascii_map(f, values_, s_.grid.cell_number, 2, 3, 10.0, 100.0, 120.0, 500.0, 530.0);
              }),
              esri_grid);
}

TEST_F(MapsTest, GrassMapPrintsZeroOutsideTheWatershed) {
    // The GRASS header gives the outer edges themselves, not a cell centre, and has no NODATA
    // line, so the outside cell appears as a plain 0.
    EXPECT_EQ(written([this](std::FILE* f) {
                  zorva::write_grass_map(f, 2, 3, s_.grid.cell_number, values_, 120.0, 100.0, 530.0, 500.0);
              }),
              "north:    120.00\nsouth:    100.00\neast:    530.00\nwest:    500.00\nrows:     2\ncols:     3\n"
              "0.250000 0.000000 1.250000 \n2.250000 3.250000 4.250000 \n");
}

TEST_F(MapsTest, MapTypeZeroWritesNumberedGridsOnMapPasses) {
    // The depth maps go into this folder, which the writer does not create; a later test leaves it
    // out to make the open fail.
    std::filesystem::create_directory("depth");
    s_.run.map_type = 1;
    s_.run.map_write_interval = 120;
    s_.run.options.depth_given = s_.run.options.dis_rain_given = 1;
    fill(s_.overland.ov_depth, 0.25, 1.0);
    fill(s_.overland.rain_rate, 0.25, 1.0);
    // A channel cell shows the channel's water depth with INCLUDE_CHANNEL_DEPTH.
    s_.run.options.include_channel_depth = 1;
    s_.channel.connect_index_a.assign_zero(5);
    s_.channel.connect_index_b.assign_zero(5);
    // Cell 3 is tied to link 1, node 2. Its depth map value becomes 5.5 - 5.0 = 0.5 in place of
    // the overland 2.25, while the rain map keeps 2.25.
    s_.channel.connect_index_a[3] = 1;
    s_.channel.connect_index_b[3] = 2;
    s_.channel.yp.assign_zero(2, 1);
    s_.channel.bel.assign_zero(2, 1);
    s_.channel.yp[2][1] = 5.5;
    s_.channel.bel[2][1] = 5.0;
    // Passes fall one step after each multiple of the interval, and on step 1: steps 1 and 121
    // write, 2 and 120 do not, so there is no third file.
    for (const long step : {1L, 2L, 120L, 121L}) {
        s_.clock.step = step;
        const std::string out = console_of([&] { zorva::write_maps(s_); });
        if (step == 1) {
            EXPECT_NE(out.find("opening file depth/depth.01\n"), std::string::npos) << out;
        }
    }
    ASSERT_EQ(zorva::err_rec.fatal, 0);
    EXPECT_EQ(read("rain.01"), esri_grid);
    EXPECT_EQ(read("rain.02"), esri_grid);
    EXPECT_FALSE(dir_.exists("rain.03"));
    std::string depth = esri_grid;
    // Cell 3 opens the second row. Old and new text are both six characters wide, so the columns
    // stay in place.
    depth.replace(depth.find("  2.25"), 6, "  0.50");
    EXPECT_EQ(read("depth/depth.02"), depth);

    // The number is raised before it is used, so 99 gives 100; the two digits are a minimum width,
    // not a limit. Step 241 is 2 * 120 + 1, again a map pass.
    s_.run.map_number = 99;
    s_.clock.step = 241;
    console_of([&] { zorva::write_maps(s_); });
    EXPECT_TRUE(dir_.exists("rain.100"));
}

// Depth is written before rain, so its failed open ends the pass and rain.01 is never made.
TEST_F(MapsTest, MapFileThatCannotBeOpenedStopsThePass) {
    s_.run.map_type = 1;
    s_.run.map_write_interval = 1;
    s_.clock.step = 1;
    s_.run.options.depth_given = s_.run.options.dis_rain_given = 1;  // no "depth" folder
    fill(s_.overland.ov_depth, 0.0, 0.0);
    fill(s_.overland.rain_rate, 0.0, 0.0);
    const std::string out = console_of([&] { zorva::write_maps(s_); });
    EXPECT_NE(out.find("Can't open depth map for writing: depth/depth.01\n"), std::string::npos) << out;
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_FALSE(dir_.exists("rain.01"));
}

TEST_F(MapsTest, DatasetDepthShowsLakeDepthOnLakeCells) {
    s_.run.datasets_on = 1;
    s_.run.options.depth_given = 1;
    s_.run.map_write_interval = 10;
    // With an interval of 10, step 11 is a map pass; the time on the TS line comes from
    // elapsed_minutes.
    s_.clock.step = 11;
    s_.clock.elapsed_minutes = 5.0;
    s_.run.depth_ds_fp.reset(std::fopen("depth.dat", "w"));
    fill(s_.overland.ov_depth, 0.5, 0.0);
    fill(s_.grid.elevation, 10.0, 0.0);
    s_.channel.lakes_on = s_.channel.nlakes = 1;
    s_.channel.lake_ncells.assign_zero(1);
    s_.channel.lake_ncells[1] = 1;
    s_.channel.lake_elev.assign_zero(1);
    s_.channel.lake_elev[1] = 12.0;
    // The indices are the lake, then 1 for the row or 2 for the column, then the cell within the
    // lake. Cell 3 therefore shows 12.0 - 10.0 = 2.0 instead of 0.5.
    s_.channel.lake_search.assign_zero_extents(2, 3, 2);
    s_.channel.lake_search[1][1][1] = 2;  // row 2, column 1: cell 3
    s_.channel.lake_search[1][2][1] = 1;
    zorva::write_maps(s_);
    s_.run.depth_ds_fp.reset();
    EXPECT_EQ(read("depth.dat"),
              "TS 1 5.000000\n1\n0\n1\n1\n1\n1\n0.500000\n0.000000\n0.500000\n2.000000\n0.500000\n0.500000\n");
}

TEST_F(MapsTest, FullDiskStopsTheRunNamingTheFile) {
    s_.run.map_type = 1;
    s_.run.map_write_interval = 1;
    s_.clock.step = 1;
    s_.groundwater.gw_output = 1;
    // On Linux this device opens normally but refuses written data as if the disk were full. A
    // small grid fits in the stream's buffer, so the error may surface only at the flush. The name
    // is set here as well because the message has to show it.
    s_.run.options.gw_output = "/dev/full";
    s_.groundwater.gw_output_fp.reset(std::fopen("/dev/full", "w"));
    ASSERT_TRUE(s_.groundwater.gw_output_fp);
    fill(s_.groundwater.water_table, 1.0, 0.0);
    const std::string out = console_of([&] { zorva::write_maps(s_); });
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_NE(out.find("/dev/full"), std::string::npos) << out;
}

}  // namespace
