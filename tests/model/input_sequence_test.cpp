// Tests of the input sequence: a small project read through, the stop at the
// first fatal reader with every file closed afterwards, the failed mask that
// still lets the pipe-network step run, and the ending after the nutrient
// record's aquatic-environment file.
#include <filesystem>

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "model_test_support.h"
#include "model/input/input_sequence.h"
#include "model/input/nutrient_start.h"
#include "model/output/run_outputs.h"

namespace {

using namespace zorva;
using grid_testing::header;
using grid_testing::make_state;
using model_testing::open_text;
using testing_support::console_of;
using testing_support::TempDir;

int open_descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// A 2 x 2 project, outlet at (2, 2), 10 m cells, with its mask and elevation
// files open as the run opens them.
struct project {
    TempDir dir;
    std::unique_ptr<model_state> s = make_state(2, 2, 10.0);
    project(const std::string& mask = "1 1\n0 1\n", const std::string& elevation = "3 2\n9 1\n") {
        s->outrow = 2;
        s->outcol = 2;
        s->watershed_mask_path = "mask.asc";
        s->watershed_mask_fp = open_text(dir, "mask.asc", header(2, 2) + mask);
        s->elevation_path = "elev.asc";
        s->elevation_fp = open_text(dir, "elev.asc", header(2, 2) + elevation);
        s->manning_n = 0.04;
    }
    std::string run() {
        return console_of([&] { read_inputs(*s); });
    }
};

TEST(InputSequence, ReadsASmallProjectThrough) {
    project p;
    const std::string out = p.run();
    EXPECT_EQ(err_rec.fatal, 0) << out;
    EXPECT_EQ(p.s->ncells, 3);
    EXPECT_DOUBLE_EQ(p.s->elevation[3], 1.0);
    EXPECT_EQ(p.s->outlet_cell, 3);
    EXPECT_DOUBLE_EQ(p.s->roughness[2], 0.04);
    EXPECT_EQ(p.s->soil_type.rows(), 3u);  // rows 0..rows+1
    EXPECT_FALSE(p.s->soil_gw_work);       // no Richards, groundwater or explicit channels
    EXPECT_EQ(out,
              "reading watershed mask from file: mask.asc\n"
              "number of grid cells in watershed: 3\n"
              "reading elevation map from file: elev.asc\n"
              "outlet is in grid cell: 3\n");
}

TEST(InputSequence, StopsAtTheFirstFatalReaderAndEveryFileIsClosed) {
    const int before = open_descriptors();
    {
        project p;
        p.s->reten_depth_given = 1;
        p.s->reten_depth_path = "ret.asc";
        p.s->reten_depth_fp = open_text(p.dir, "ret.asc", header(2, 2) + "1 1\n");  // one row short
        p.s->roughness_given = 1;
        p.s->roughness_path = "n.asc";
        p.s->roughness_fp = open_text(p.dir, "n.asc", header(2, 2) + "0.1 0.1\n0.1 0.1\n");
        const std::string out = p.run();
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_NE(out.find("Unexpected end of file in file: ret.asc\n"), std::string::npos);
        EXPECT_EQ(out.find("roughness"), std::string::npos) << out;  // the next reader never ran
        EXPECT_DOUBLE_EQ(p.s->roughness[1], 0.0);
        close_all_files(*p.s);
        free_all_arrays(*p.s);
        EXPECT_EQ(open_descriptors(), before);
    }
    EXPECT_EQ(open_descriptors(), before);
}

// After a failed mask the cell arrays are still allocated and the pipe-network
// input still runs (here it fails to open its file); the elevation is not read.
TEST(InputSequence, FailedMaskStillAllocatesAndStopsBeforeTheElevation) {
    project p;
    p.s->gridsize = 30.0;  // the header says 10 m
    p.s->storm_sewer = 1;
    p.s->storm_sewer_path = (p.dir.path() / "pipes.txt").string();
    const std::string out = p.run();
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(p.s->ncells, 0);
    EXPECT_EQ(p.s->elevation.extent(), 1u);  // allocated for 0 cells
    EXPECT_EQ(err_rec.text_arg2, p.s->storm_sewer_path);  // the pipe input tried its file
    EXPECT_EQ(out.find("reading elevation map"), std::string::npos) << out;
}

TEST(InputSequence, NutrientSetUpRefusedBeforeTheChannelNetwork) {
    project p;
    p.s->nutrients_on = 1;
    p.s->chan_explic = 1;
    const std::string out = p.run();
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("NUTRIENTS"), std::string::npos) << out;
    EXPECT_EQ(out.find("CHAN_EXPLIC"), std::string::npos) << out;
    EXPECT_EQ(p.s->chan_con_active, 0);
}

TEST(AquaticEnvironmentFile, AWarningCodeEndsTheSequenceFatally) {
    clear_error(err_rec);
    EXPECT_FALSE(stop_after_aquatic_env_file());

    // A warning of the catalogue: reported here and made fatal, so the run
    // cannot go on without its nutrient species and channel network.
    raise_error(14);
    const std::string out = console_of([] { EXPECT_TRUE(stop_after_aquatic_env_file()); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(err_rec.code, 0);
    EXPECT_NE(out.find("Error: the nutrient set-up cannot go on after the aquatic environment file."),
              std::string::npos);

    // An error code stays pending for the run driver.
    clear_error(err_rec);
    raise_error(84);
    EXPECT_TRUE(stop_after_aquatic_env_file());
    EXPECT_EQ(err_rec.code, 84);
    clear_error(err_rec);
}

}  // namespace
