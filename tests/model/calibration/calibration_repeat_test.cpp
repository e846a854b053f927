// What a calibration asks of the model: many whole runs in one process, each
// starting from the state a fresh process has. A plane whose explicit router
// reduces its sub-step routes the same twice; a thousand trials keep the
// process's memory and open files flat.
#include <gtest/gtest.h>

#include <malloc.h>

#include <string>
#include <vector>

#include "calibration_test_support.h"
#include "model/core/process_memory.h"
#include "model/run/run_simulation.h"
#include "model/process/overland_kernels.h"
#include "model_test_support.h"

namespace {

using calibration_testing::CalibrationFolder;

// 40 x 3 cells falling 5 % toward the outlet row, under 200 mm/h: the router
// must cut its sub-step to keep the depths positive.
void write_plane(const testing_support::TempDir& dir) {
    const std::string head = "north: 400\nsouth: 0\neast: 30\nwest: 0\nrows: 40\ncols: 3\n";
    std::string mask = head, elev = head;
    for (int r = 0; r < 40; ++r) {
        mask += "1 1 1\n";
        const std::string z = rt::format("%.2f ", 100.0 - 0.5 * r);
        elev += z + z + z + "\n";
    }
    dir.write("mask.asc", mask);
    dir.write("elev.asc", elev);
    dir.write("plane.prj",
              "ZORVAPROJECT\nWATERSHED_MASK mask.asc\nELEVATION elev.asc\nROWS 40\nCOLS 3\nGRIDSIZE 10\n"
              "OUTROW 40\nOUTCOL 2\nOUTSLOPE 0.05\nTOT_TIME 10\nTIMESTEP 20\nHYD_FREQ 1\nMAP_FREQ 60\nMAP_TYPE 3\n"
              "START_DATE 2004 7 15\nSTART_TIME 12 0\nPRECIP_UNIF\nRAIN_INTENSITY 200\nRAIN_DURATION 10\n"
              "OVERTYPE explicit\nMANNING_N 0.02\nSUMMARY plane.sum\nOUTLET_HYDRO plane.otl\nSUPER_QUIET\n");
}

TEST_F(CalibrationFolder, PlaneWithReducedSubStepRoutesTheSameTwice) {
    write_plane(dir);
    std::vector<std::string> hydrographs;
    for (int run = 0; run < 2; ++run) {
        testing_support::console_of([] { EXPECT_TRUE(zorva::run_simulation("plane.prj")); });
        hydrographs.push_back(dir.read("plane.otl"));
        const auto& router = zorva::kept<zorva::explicit_router_memory>(zorva::kept_store::explicit_router);
        EXPECT_GT(router.reduced_dt_steps + router.reduced_dt_active, 0) << "the router never reduced its sub-step";
    }
    EXPECT_EQ(hydrographs[0], hydrographs[1]);
}

std::size_t heap_in_use() { return mallinfo2().uordblks; }

TEST_F(CalibrationFolder, ThousandTrialsKeepMemoryAndOpenFilesFlat) {
    zorva::obs_record obs = observed();
    auto trials = [&](int count) {
        testing_support::console_of([&] {
            for (int k = 0; k < count; ++k)
                zorva::run_calibration_model("pairs.txt", "run.prj", {0.0, 0.02 + 0.0001 * k}, obs, 1);
        });
    };
    trials(10);
    const int files = model_testing::open_descriptors();
    const std::size_t heap = heap_in_use();
    trials(990);
    EXPECT_EQ(model_testing::open_descriptors(), files);
    EXPECT_LT(heap_in_use(), heap + 1024 * 1024) << heap;
    EXPECT_EQ(obs.calibration_stopped, 0);
    const std::string times = dir.read("out_time.dat");
    EXPECT_EQ(std::count(times.begin(), times.end(), '\n'), 1000);
}

}  // namespace
