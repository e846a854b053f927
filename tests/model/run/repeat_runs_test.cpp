// Two runs in one process, as a calibration makes them: the second starts from
// the same defaults and reads its series afresh; nothing of the first is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "model/core/error_record.h"
#include "model/core/ledger.h"
#include "model/core/replace_params.h"
#include "model/run/run_simulation.h"
#include "model/core/time_series.h"
#include "support/test_support.h"

namespace {

using testing_support::console_of;
using testing_support::TempDir;

// Every file a run left in its folder, by its path there (the run times aside).
std::map<std::string, std::string> outputs_of(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != "out_time.dat")
            files[std::filesystem::relative(e.path(), dir).string()] = testing_support::read_file(e.path());
    return files;
}

// The lines in which the step checks sum up a run.
std::string check_lines(const std::string& console) {
    std::string lines;
    std::size_t at = 0;
    while (at < console.size()) {
        const std::size_t end = std::min(console.find('\n', at), console.size());
        const std::string line = console.substr(at, end - at);
        if (line.find("checked at every step") != std::string::npos) lines += line + "\n";
        at = end + 1;
    }
    return lines;
}

std::string without_run_time(const std::string& text) {
    const auto pos = text.find("Run time:");
    return pos == std::string::npos ? text : text.substr(0, pos);
}

TEST(RepeatRuns, SecondRunStartsAfreshAndListsAreReleased) {
    TempDir dir;
    dir.write("series.txt", "ZORVA_TS\nINFLOW\nABSOLUTE\n2004 7 15 12 0 1.0\n2004 7 15 13 0 2.0\nEND_TS\n");
    dir.write("mask.asc", "north: 20\nsouth: 0\neast: 20\nwest: 0\nrows: 2\ncols: 2\n1 1\n1 1\n");
    dir.write("elev.asc", "north: 20\nsouth: 0\neast: 20\nwest: 0\nrows: 2\ncols: 2\n10 9\n9 8\n");
    dir.write("run.prj",
              "ZORVAPROJECT\nWATERSHED_MASK mask.asc\nELEVATION elev.asc\nROWS 2\nCOLS 2\nGRIDSIZE 10\n"
              "OUTROW 2\nOUTCOL 2\nOUTSLOPE 0.01\nTOT_TIME 60\nTIMESTEP 30\nHYD_FREQ 5\nMAP_FREQ 60\n"
              "MAP_TYPE 3\nSTART_DATE 2004 7 15\nSTART_TIME 12 0\nPRECIP_UNIF\nRAIN_INTENSITY 10\n"
              "RAIN_DURATION 30\nMANNING_N 0.05\nSUMMARY run.sum\nOUTLET_HYDRO run.otl\n"
              "TIME_SERIES_FILE series.txt\n");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string first = console_of([] { zorva::run_simulation("run.prj"); });
    EXPECT_TRUE(zorva::time_series_list.empty());
    const std::string second = console_of([] { zorva::run_simulation("run.prj"); });
    EXPECT_TRUE(zorva::time_series_list.empty());
    std::filesystem::current_path(old);

    // Both runs read the same inputs and stop at the same place; only the
    // timing lines may differ.
    EXPECT_NE(first.find("1 time series read from file series.txt"), std::string::npos) << first;
    EXPECT_EQ(without_run_time(first), without_run_time(second));
    const std::string times = dir.read("out_time.dat");
    EXPECT_EQ(std::count(times.begin(), times.end(), '\n'), 2);
}

// A calibration fills the replace pairs and switches replacement on before it
// starts each run: the run must read its lines through them, and release the
// pairs at its end while the switch stays on.
TEST(RepeatRuns, PairsSetBeforeTheRunReachItsLines) {
    TempDir dir;
    dir.write("mask.asc", "north: 20\nsouth: 0\neast: 20\nwest: 0\nrows: 2\ncols: 2\n1 1\n1 1\n");
    dir.write("elev.asc", "north: 20\nsouth: 0\neast: 20\nwest: 0\nrows: 2\ncols: 2\n10 9\n9 8\n");
    dir.write("run.prj",
              "ZORVAPROJECT\nWATERSHED_MASK mask.asc\nELEVATION elev.asc\nROWS 2\nCOLS 2\nGRIDSIZE 10\n"
              "OUTROW 2\nOUTCOL 2\nOUTSLOPE 0.01\nTOT_TIME 60\nTIMESTEP 30\nHYD_FREQ 5\nMAP_FREQ 60\n"
              "MAP_TYPE 3\nSTART_DATE 2004 7 15\nSTART_TIME 12 0\nPRECIP_UNIF\nRAIN_INTENSITY 10\n"
              "RAIN_DURATION 30\nMANNING_N [ROUGH]\nSUMMARY run.sum\nOUTLET_HYDRO run.otl\n");
    dir.write("pairs.txt", "1\n[ROUGH] \"%.3lf\"\n");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ASSERT_EQ(zorva::read_replace_params("pairs.txt"), 0);
    ASSERT_EQ(zorva::replace_pair_list.size(), 1u);
    zorva::replace_pair_list.front().dvalue = 0.035;
    zorva::replace_on = 1;
    const std::string out = console_of([] { zorva::run_simulation("run.prj"); });
    const bool stopped = zorva::err_rec.fatal != 0;
    const bool pairs_released = zorva::replace_pair_list.empty();
    const int still_on = zorva::replace_on;
    zorva::replace_on = 0;
    std::filesystem::current_path(old);
    EXPECT_EQ(out.find("Invalid spatially uniform overland flow Manning n"), std::string::npos) << out;
    EXPECT_FALSE(stopped) << out;
    EXPECT_TRUE(std::filesystem::exists(dir.file("run.otl")));
    EXPECT_TRUE(pairs_released);
    EXPECT_EQ(still_on, 1);
}

// The paths that keep work between steps: the step checks of the water and
// mass ledgers, channel constituents spilling through a lake, size classes
// carried as constituents into a lake (erosion mode 2) and channel sediment
// beside channel constituents (mode 1). A second run in the same process
// writes the files the first wrote and closes its checks alike. (The check is read once per process: run
// alone, as CTest runs it, the test has it on.)
TEST(RepeatRuns, SecondRunOfATransportProjectWritesWhatTheFirstWrote) {
    setenv("ZORVA_CHECK_BALANCE", "1", 1);
    const auto fixtures = std::filesystem::path(TESTS_DIR) / "verification/fixtures";
    for (const char* name : {"lake_spill", "lake_erosion_mode2", "lake_erosion_mode1"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        std::filesystem::copy(fixtures / name, dir.path(), std::filesystem::copy_options::recursive);
        const auto old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        const std::string first = console_of([] { zorva::run_simulation("case.prj"); });
        const auto first_files = outputs_of(dir.path());
        const std::string second = console_of([] { zorva::run_simulation("case.prj"); });
        std::filesystem::current_path(old);
        // The console differs by the warnings given once per process; the
        // checks' closing lines do not.
        EXPECT_EQ(check_lines(first), check_lines(second));
        const auto second_files = outputs_of(dir.path());
        ASSERT_EQ(first_files.size(), second_files.size());
        for (const auto& [file, text] : first_files) EXPECT_EQ(text, second_files.at(file)) << file;
        if (zorva::balance_check_requested()) {
            EXPECT_NE(check_lines(first).find("Mass checked at every step"), std::string::npos) << first;
        }
    }
}

}  // namespace
