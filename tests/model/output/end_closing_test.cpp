// The shutdown of a run: a run stopped at any start-up step or at a pass of
// the loop closes every file, frees its arrays and lists and appends its time
// line; runs repeated in one process write the same files, and a run of
// another project after them is not affected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/core/error_record.h"
#include "model/run/run_simulation.h"
#include "model/core/time_series.h"
#include "model/output/run_outputs.h"
#include "model_test_support.h"
#include "support/test_support.h"
#include "time_loop_double.h"

namespace {

using model_testing::open_descriptors;
using testing_support::console_of;
using testing_support::TempDir;

// Counts newline characters, so a last line without one is not counted.
std::size_t lines_of(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Header shared by the mask and elevation maps: 20 units across 2 cells gives the cell size 10
// that the project's GRIDSIZE states.
const char* const grid_2x2 = "north: 20\nsouth: 0\neast: 20\nwest: 0\nrows: 2\ncols: 2\n";

// The extra cards go at the end, each with its own newline. Tests swap cards by searching for
// their exact text, so a changed spelling here makes find return npos and the replace throw.
std::string project(const std::string& extra) {
    return "ZORVAPROJECT\nWATERSHED_MASK mask.asc\nELEVATION elev.asc\nROWS 2\nCOLS 2\nGRIDSIZE 10\n"
           "OUTROW 2\nOUTCOL 2\nOUTSLOPE 0.01\nTOT_TIME 60\nTIMESTEP 30\nHYD_FREQ 5\nMAP_FREQ 60\n"
           "MAP_TYPE 3\nSTART_DATE 2004 7 15\nSTART_TIME 12 0\nPRECIP_UNIF\nRAIN_INTENSITY 10\n"
           "RAIN_DURATION 30\nMANNING_N 0.05\nSUMMARY run.sum\nOUTLET_HYDRO run.otl\n"
           "TIME_SERIES_FILE series.txt\n" +
           extra;
}

// Projects name their files without a folder, so each test runs with the temporary folder as the
// process's current directory. TearDown restores the old one before the folder object is
// destroyed.
class RunShutdown : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("series.txt", "ZORVA_TS\nINFLOW\nABSOLUTE\n2004 7 15 12 0 1.0\n2004 7 15 13 0 2.0\nEND_TS\n");
        dir.write("mask.asc", std::string(grid_2x2) + "1 1\n1 1\n");
        dir.write("elev.asc", std::string(grid_2x2) + "10 9\n9 8\n");
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override { std::filesystem::current_path(old); }
    std::string run(const std::string& name) {
        return console_of([&] { zorva::run_simulation(name); });
    }
    TempDir dir;
    std::filesystem::path old;
};

// Each project stops at a later step of the start-up: the project file, the
// files it names, the inputs, the first rain records (with the optimisation
// file open).
TEST_F(RunShutdown, StopAtAnyStartUpStepClosesFreesAndTimesTheRun) {
    struct row {
        const char* name;
        std::string text;
        const char* message;
    };
    // The last one opens the optimisation file, then meets two rain records at
    // one time in the first pass.
    std::string gage_project = project("OPTIMIZE opt.out\n");
    const std::string unif = "PRECIP_UNIF\nRAIN_INTENSITY 10\nRAIN_DURATION 30\n";
    // The three uniform-rain cards are replaced as one block, so this project takes its rain from
    // the gage file alone.
    gage_project.replace(gage_project.find(unif), unif.size(), "PRECIP_FILE rain.gag\n");
    dir.write("rain.gag", "EVENT twice\nNRGAG 1\nNRPDS 3\nCOORD 5 5\nGAGES 2004 7 15 12 0 1.0\n"
                          "GAGES 2004 7 15 12 10 1.0\nGAGES 2004 7 15 12 10 2.0\n");
    const std::vector<row> rows = {
        {"missing.prj", "", "The specified project file was not found."},
        {"nomask.prj", project("").replace(project("").find("mask.asc"), 8, "none.asc"), "none.asc"},
        {"short.prj", project("").replace(project("").find("elev.asc"), 8, "short.asc"), "short.asc"},
        {"optim.prj", gage_project, "rain.gag have the same time"},
    };
    // One row of elevations where the header announces two, so reading the map stops early.
    dir.write("short.asc", std::string(grid_2x2) + "10 9\n");
    // Taken before the first run and compared after each one, so a file left open is reported
    // under the project that leaked it.
    const int before = open_descriptors();
    std::size_t runs = 0;
    for (const row& r : rows) {
        // An empty text means the project file is not written, which gives the missing-project
        // case.
        if (!r.text.empty()) dir.write(r.name, r.text);
        const std::string out = run(r.name);
        ++runs;
        EXPECT_EQ(zorva::err_rec.fatal, 1) << r.name;
        EXPECT_NE(out.find(r.message), std::string::npos) << r.name << ": " << out;
        EXPECT_NE(out.find("Run time:"), std::string::npos) << r.name;
        EXPECT_EQ(open_descriptors(), before) << r.name;
        // The list is global to the process, so entries left by a stopped run would still be there
        // for the next one.
        EXPECT_TRUE(zorva::time_series_list.empty()) << r.name;
        // The time file grows by one line per run, and even the run whose project file is missing
        // adds its line.
        EXPECT_EQ(lines_of(dir.read("out_time.dat")), runs) << r.name;
    }
    // Shows that the last project got far enough to open the optimisation file, so its descriptor
    // check covered that file too.
    EXPECT_TRUE(dir.exists("opt.out"));
}

TEST_F(RunShutdown, RepeatedRunsWriteTheSameFilesAndAnotherProjectIsUnaffected) {
    dir.write("a.prj", project("OPTIMIZE opt.out\n"));
    // The second position is searched in an unchanged copy of the text. It still fits because the
    // first replacement swaps 11 characters for 11 and moves nothing behind it.
    dir.write("b.prj", project("").replace(project("").find("GRIDSIZE 10"), 11, "GRIDSIZE 20")
                           .replace(project("").find("SUMMARY run.sum"), 15, "SUMMARY b.sum"));
    // The order b, a, a, b compares a run after itself and a run after another project. The
    // separate summary name keeps b.sum from being overwritten by the runs of a.
    run("b.prj");
    const std::string b_first = dir.read("b.sum");
    run("a.prj");
    const std::string a_first = dir.read("run.sum") + dir.read("opt.out");
    run("a.prj");
    EXPECT_EQ(dir.read("run.sum") + dir.read("opt.out"), a_first);
    run("b.prj");
    EXPECT_EQ(dir.read("b.sum"), b_first);
    EXPECT_NE(a_first, b_first);
}

// A project writing the run-end outputs: the flood grid and depth datasets with
// their end cards, the front end's hydrograph file and the overland hotstart map.
TEST_F(RunShutdown, RepeatedRunsWriteTheSameFinalOutputs) {
    std::string text = project("DEPTH depth.dat\nFLOOD_GRID flood.dat\nKMX_HYDRO kmx.out\nWRITE_OV_HOTSTART ov.hot\n");
    text.replace(text.find("MAP_TYPE 3"), 10, "MAP_TYPE 1");
    dir.write("ends.prj", text);
    dir.write("other.prj", project(""));
    const std::vector<std::string> files = {"run.sum", "run.otl", "depth.dat", "flood.dat", "kmx.out", "ov.hot"};
    // Each file's text follows its name, so the combined string also tells which file the content
    // came from.
    auto snapshot = [&] {
        std::string all;
        for (const std::string& f : files) all += f + ":\n" + dir.read(f);
        return all;
    };
    const std::string out = run("ends.prj");
    EXPECT_EQ(zorva::err_rec.fatal, 0) << out;
    const std::string first = snapshot();
    for (const char* f : {"depth.dat", "flood.dat"}) {
        const std::string data = dir.read(f);
        // The length check comes first because the subtraction would wrap around for a shorter
        // text and substr would throw.
        EXPECT_TRUE(data.size() > 6 && data.substr(data.size() - 6) == "ENDDS\n") << f << ": " << data;
    }
    // A reverse search limited to position 0 tests how the text begins. The start date 2004 7 15
    // and time 12 0 appear as 20040715 and 1200.
    EXPECT_EQ(dir.read("kmx.out").rfind("KOLMERA_KMX_HYDROGRAPH_FILE\n0\n20040715\n1200\n", 0), 0u)
        << dir.read("kmx.out");
    EXPECT_EQ(dir.read("ov.hot").rfind("north:     20.00\n", 0), 0u) << dir.read("ov.hot");
    // The other project writes run.sum and run.otl under the same names, so the repeated run has
    // to produce them again.
    run("other.prj");
    run("ends.prj");
    EXPECT_EQ(snapshot(), first);
}

// In-process runs through the loop with the physics double: each writes its
// event report and end-of-run balance and shuts down.
class LoopShutdown : public loop_testing::LoopRun {
protected:
    std::string full_run(double rain_mm_per_hour, const TempDir& dir) {
        // Called by hand because this function destroys the state at its end; each further call
        // within one test needs a newly built one.
        SetUp();
        loop_testing::script().rain_mm_per_hour = rain_mm_per_hour;
        s->run.summary_fp.reset(std::fopen(dir.file("loop.sum").string().c_str(), "w"));
        uniform_rain_run(30);
        EXPECT_EQ(run(1000), zorva::loop_end::run_ended);
        // The final summaries read the run's rain total from the books, so it is filled in here
        // from the event's rain volume before they are written.
        s->books.precip_volume_total = s->run.rain_volume;
        zorva::write_final_summaries(*s);
        // Closing comes before the read at the end, since text still buffered in the stream would
        // be missing from the file.
        zorva::close_all_files(*s);
        zorva::free_all_arrays(*s);
        zorva::destroy_model_state(*s);
        return dir.read("loop.sum");
    }
};

TEST_F(LoopShutdown, RepeatedLoopRunsMatchAndAnotherRunIsUnaffected) {
    TempDir dir;
    const std::string other_first = full_run(12.0, dir);
    const std::string first = full_run(36.0, dir);
    EXPECT_EQ(full_run(36.0, dir), first);
    EXPECT_EQ(full_run(12.0, dir), other_first);
    EXPECT_NE(first, other_first);
    EXPECT_NE(first.find("GLOBAL MASS BALANCE CALCULATIONS"), std::string::npos);
}

// Stands in for the overland routing: it lets the first step pass with 0.0 and stops the run from
// step 2 on, when the loop is already under way.
double stop_on_second_route(zorva::model_state& st, const zorva::overland_route_args&) {
    if (st.clock.step >= 2) zorva::stop_run(zorva::error_already_printed);
    return 0.0;
}

TEST_F(LoopShutdown, StopAtAPassClosesEveryFileAndFreesEverything) {
    TempDir dir;
    const int before = open_descriptors();
    s->run.summary_fp.reset(std::fopen(dir.file("loop.sum").string().c_str(), "w"));
    s->run.optimize_fp.reset(std::fopen(dir.file("opt.out").string().c_str(), "w"));
    uniform_rain_run(30);
    zorva::physics_table t = loop_testing::recording_physics();
    t.explicit_overland_route = stop_on_second_route;
    {
        // The inner block limits the replaced physics to the loop, so the shutdown below runs
        // after the override has ended.
        zorva::physics_override use(t);
        console_of([&] { EXPECT_EQ(zorva::run_time_loop(*s), zorva::loop_end::fatal); });
    }
    // The loop itself leaves the files open after a fatal stop; without this check the equal count
    // further down could hold with nothing to close.
    EXPECT_GT(open_descriptors(), before);
    zorva::close_all_files(*s);
    zorva::free_all_arrays(*s);
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_TRUE(s->overland.ov_depth.empty());
    EXPECT_TRUE(s->overland.max_ov_depth.empty());
    EXPECT_TRUE(zorva::time_series_list.empty());
    // The error record is shared by the whole process, so the fatal stop is wiped before another
    // test can see it.
    zorva::clear_error(zorva::err_rec);
}

}  // namespace
