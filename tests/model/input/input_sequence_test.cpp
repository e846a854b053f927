// Tests of the input sequence: a small project read through, the stop at the
// first fatal reader with every file closed afterwards, the failed mask that
// still lets the pipe-network step run, and the readers that stop the
// sequence with a catalogue message.
#include <filesystem>

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "model_test_support.h"
#include "model/core/nutrient_model.h"
#include "model/input/input_sequence.h"
#include "model/input/pipe_sac_input.h"
#include "model/output/run_outputs.h"

namespace {

using namespace zorva;
using grid_testing::header;
using grid_testing::make_state;
using model_testing::open_descriptors;
using model_testing::open_text;
using testing_support::console_of;
using testing_support::TempDir;

// A 2 x 2 project, outlet at (2, 2), 10 m cells, with its mask and elevation
// files open as the run opens them.
struct project {
    TempDir dir;
    std::unique_ptr<model_state> s = make_state(2, 2, 10.0);
    project(const std::string& mask = "1 1\n0 1\n", const std::string& elevation = "3 2\n9 1\n") {
        s->grid.outrow = 2;
        s->grid.outcol = 2;
        s->run.options.watershed_mask = "mask.asc";
        s->grid.watershed_mask_fp = open_text(dir, "mask.asc", header(2, 2) + mask);
        s->run.options.elevation = "elev.asc";
        s->grid.elevation_fp = open_text(dir, "elev.asc", header(2, 2) + elevation);
        s->run.options.manning_n = 0.04;
    }
    std::string run() {
        return console_of([&] { read_inputs(*s); });
    }
};

TEST(InputSequence, ReadsASmallProjectThrough) {
    project p;
    const std::string out = p.run();
    EXPECT_EQ(err_rec.fatal, 0) << out;
    EXPECT_EQ(p.s->grid.ncells, 3);
    EXPECT_DOUBLE_EQ(p.s->grid.elevation[3], 1.0);
    EXPECT_EQ(p.s->grid.outlet_cell, 3);
    EXPECT_DOUBLE_EQ(p.s->overland.roughness[2], 0.04);
    EXPECT_EQ(p.s->soil.soil_type.rows(), 3u);  // rows 0..rows+1
    EXPECT_FALSE(p.s->soil.soil_gw_work);       // no Richards, groundwater or explicit channels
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
        p.s->run.options.reten_depth_given = 1;
        p.s->run.options.reten_depth = "ret.asc";
        p.s->overland.reten_depth_fp = open_text(p.dir, "ret.asc", header(2, 2) + "1 1\n");  // one row short
        p.s->overland.roughness_given = 1;
        p.s->run.options.roughness = "n.asc";
        p.s->overland.roughness_fp = open_text(p.dir, "n.asc", header(2, 2) + "0.1 0.1\n0.1 0.1\n");
        const std::string out = p.run();
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_NE(out.find("Unexpected end of file in file: ret.asc\n"), std::string::npos);
        EXPECT_EQ(out.find("roughness"), std::string::npos) << out;  // the next reader never ran
        EXPECT_DOUBLE_EQ(p.s->overland.roughness[1], 0.0);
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
    p.s->grid.gridsize = 30.0;  // the header says 10 m
    p.s->run.options.storm_sewer_given = 1;
    p.s->run.options.storm_sewer = (p.dir.path() / "pipes.txt").string();
    const std::string out = p.run();
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(p.s->grid.ncells, 0);
    EXPECT_EQ(p.s->grid.elevation.extent(), 1u);  // allocated for 0 cells
    EXPECT_EQ(err_rec.text_arg2, p.s->run.options.storm_sewer);  // the pipe input tried its file
    EXPECT_EQ(out.find("reading elevation map"), std::string::npos) << out;
}

// The nutrient set-up after the overland hotstart: the aquatic-environment
// file, the species' initial values, and the ten species appended as
// constituents behind the contaminants; overland constituent transport is on.
TEST(InputSequence, NutrientSetUpAppendsTheSpeciesAsConstituents) {
    project p;
    zorva::nutrient_model n;
    p.s->run.options.transport.nutrients = 1;
    p.s->transport.nutrient_data = &n;
    p.dir.write("ids.asc", header(2, 2) + "1 1\n0 1\n");
    p.dir.write("aq.env", "AQUATIC_ENV_KVT10\nOV_MAP " + p.dir.file("ids.asc").string() + "\nNUM_IDS 1\n");
    n.aq_env_file = p.dir.file("aq.env").string();
    n.ov_init_mode[2] = zorva::nutrient_init_uniform;
    n.ov_init_value[2] = 0.5;
    const std::string out = p.run();
    ASSERT_EQ(err_rec.fatal, 0) << out;
    EXPECT_EQ(n.aq_env.cell_id[3], 1);
    EXPECT_EQ(n.ov_species[2].conc[3], 0.5);
    EXPECT_EQ(p.s->transport.ov_con_on, 1);
    EXPECT_EQ(p.s->transport.nconstituents, 10);
    EXPECT_EQ(p.s->transport.precip_conc.n(), 10);
    EXPECT_EQ(p.s->transport.ov_conc_cells.row(3), n.ov_species[2].conc.data());  // species NH4 is constituent 3
    EXPECT_EQ(p.s->transport.chan_con_on, 0);  // no channel network

    // A file that cannot be opened stops the sequence before the channel network.
    project q;
    zorva::nutrient_model missing;
    q.s->run.options.transport.nutrients = 1;
    q.s->transport.nutrient_data = &missing;
    missing.aq_env_file = q.dir.file("none.env").string();
    q.s->channel.chan_explic = 1;
    const std::string stopped = q.run();
    EXPECT_EQ(err_rec.code, 76);
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(stopped.find("channel"), std::string::npos) << stopped;
    EXPECT_EQ(q.s->transport.nconstituents, 0);
}

// Readers that once stored a code without the fatal flag: each now stops
// the sequence at once with its catalogue message.
TEST(InputSequence, OverlandBoundaryWithoutItsTableStopsWithItsMessage) {
    project p;
    p.s->run.options.ov_boundary = 1;  // no OVERLAND_BOUNDARY table in a mapping table
    p.s->run.options.reten_depth_given = 1;
    p.s->run.options.reten_depth = "ret.asc";
    p.s->overland.reten_depth_fp = open_text(p.dir, "ret.asc", header(2, 2) + "1 1\n1 1\n");
    const std::string out = p.run();
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("\nError: The OV_BOUNDARY card has been specified in the project file but the \n"
                       "       OVERLAND_BOUNDARY table was not found...\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("ret.asc"), std::string::npos) << out;  // later readers never ran
}

TEST(InputSequence, MissingPipeNetworkFileStopsBeforeTheElevation) {
    project p;
    p.s->run.options.storm_sewer_given = 1;
    p.s->run.options.storm_sewer = (p.dir.path() / "none.pipe").string();
    const std::string out = p.run();
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(
        out.find("Error: Unable to open tile drain grid pipe file.\n  (File: " + p.s->run.options.storm_sewer + ")\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("reading elevation map"), std::string::npos) << out;
}

TEST(InputSequence, PipeNetworkBeyondTheSolverLimitsStops) {
    struct limit_case {
        int junctions, nodes, links;
        const char* message;
    };
    const limit_case cases[] = {
        {1001, 50, 1000, "Too many super-junctions (>1000!) in superlink.  Your network is too large.\n"},
        {1000, 51, 1000, "Too many nodes (>50!) in one link in superlink.  Your network is too large.\n"},
        {1000, 50, 1001, "Too many superlinks (>1000!) in superlink.  Your network is too large.\n"},
    };
    for (const limit_case& c : cases) {
        clear_error(err_rec);
        auto s = make_state(1, 1, 10.0);
        s->pipes.nsuperjunctions = c.junctions;
        s->pipes.superlink_max_nodes = c.nodes;
        s->pipes.nsuperlinks = c.links;
        bool fits = true;
        const std::string out = console_of([&] { fits = superlink_sizes_fit(*s); });
        EXPECT_FALSE(fits) << c.message;
        EXPECT_EQ(err_rec.fatal, 1) << c.message;
        EXPECT_EQ(out, std::string("\n") + c.message);
    }
    clear_error(err_rec);
    auto s = make_state(1, 1, 10.0);
    s->pipes.nsuperjunctions = 1000;
    s->pipes.superlink_max_nodes = 50;
    s->pipes.nsuperlinks = 1000;
    EXPECT_TRUE(superlink_sizes_fit(*s));
    EXPECT_EQ(err_rec.fatal, 0);
}

}  // namespace
