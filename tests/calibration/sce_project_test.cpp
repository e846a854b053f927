// SCE-UA on a small project whose rain comes from a precipitation file, with
// the overland roughness replaced by the trial value: the roughness that
// generated the observed event peak and volume is found again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/calibration/calibration_modes.h"
#include "model/calibration/sce_control.h"
#include "model/core/calib_results.h"
#include "model/core/replace_params.h"
#include "model/run/run_simulation.h"
#include "sce_test_support.h"
#include "support/test_support.h"

namespace {

using sce_testing::InScratchFolder;
using testing_support::console_of;

const std::string map_header = "north: 90\nsouth: 0\neast: 90\nwest: 0\nrows: 3\ncols: 3\n";

void write_project(const testing_support::TempDir& dir) {
    dir.write("run.msk", map_header + "0 1 0\n1 1 1\n0 1 0\n");
    dir.write("run.ele", map_header + "3 2 3\n2 1.5 2\n3 1 3\n");
    dir.write("run.gag", "EVENT storm\nNRGAG 1\nNRPDS 3\nCOORD 45 45\nGAGES 2004 7 15 6 0 20.0\n"
                         "GAGES 2004 7 15 6 20 40.0\nGAGES 2004 7 15 6 40 0.0\n");
    dir.write("run.prj",
              "ZORVAPROJECT\nROWS 3\nCOLS 3\nGRIDSIZE 30\nTIMESTEP 10\nTOT_TIME 180\nSTART_DATE 2004 7 15\n"
              "START_TIME 6 0\nHYD_FREQ 5\nMAP_FREQ 180\nOUTROW 3\nOUTCOL 2\nOUTSLOPE 0.01\n"
              "WATERSHED_MASK run.msk\nELEVATION run.ele\nMANNING_N [ROUGH]\nSUMMARY run.sum\n"
              "OUTLET_HYDRO run.otl\nPRECIP_FILE run.gag\nSUPER_QUIET\n");
    dir.write("pairs.txt", "1\n[ROUGH] \"%.8lf\"\n");
}

// One run of the project with the roughness n; its event-1 outlet peak and volume.
bool run_with_roughness(double n, double& peak, double& volume) {
    zorva::free_replace_pairs();
    if (zorva::read_replace_params("pairs.txt") != 0) return false;
    zorva::replace_pair_list.front().dvalue = n;
    zorva::replace_on = 1;
    zorva::calib_results results;
    const bool ran = zorva::run_simulation("run.prj", &results);
    if (!ran || results.sim_peak.size() < 2) return false;
    peak = results.sim_peak[1];
    volume = results.sim_volume[1];
    return true;
}

// The observed event of the project at the roughness `truth`, written as an
// observation file; false when the run fails.
bool observe(const testing_support::TempDir& dir, double truth, zorva::obs_record& obs) {
    double peak = 0.0;
    double volume = 0.0;
    bool generated = false;
    console_of([&] { generated = run_with_roughness(truth, peak, volume); });
    zorva::replace_on = 0;
    if (!generated || !(peak > 0.0) || !(volume > 0.0)) return false;
    obs.obs_count = 1;
    obs.obs_peak = {0.0, peak};
    obs.obs_volume = {0.0, volume};
    obs.peak_weight = {0.0, 1.0};
    obs.volume_weight = {0.0, 1.0};
    dir.write("obs.txt", "1\n" + std::to_string(peak) + " 1 " + std::to_string(volume) + " 1\n");
    return true;
}

const char* const control_text =
    "run.prj\npairs.txt\nobs.txt\n"
    "2000 5 0.00001 2 7 1 1\n0 0 0 0 0 0\n"
    "0.03 0.01 0.1\n";

// The roughness of the first line of "best.out" after its heading.
double best_roughness(const testing_support::TempDir& dir) {
    const std::string best = dir.read("best.out");
    const auto line = best.find('\n');
    return line == std::string::npos ? 0.0 : std::atof(best.c_str() + line + 1);
}

TEST(SceProject, FindsTheRoughnessThatMadeTheObservations) {
    InScratchFolder here;
    write_project(here.dir());
    const double truth = 0.045;
    zorva::obs_record observed;
    ASSERT_TRUE(observe(here.dir(), truth, observed));

    // The objective of a trial, done here: one run with the trial roughness,
    // scored by the relative errors of the event's peak and volume.
    zorva::sce_mode_calls calls;
    calls.read_observations = [&](zorva::obs_record& obs, const std::string&) {
        obs = observed;
        return 1;
    };
    calls.objective = [](const std::string&, const std::string&, const std::vector<double>& x,
                         zorva::obs_record& obs, int) {
        double peak = 0.0;
        double volume = 0.0;
        if (!run_with_roughness(x[1], peak, volume)) return 1e30;
        const double dp = (peak - obs.obs_peak[1]) / obs.obs_peak[1];
        const double dv = (volume - obs.obs_volume[1]) / obs.obs_volume[1];
        return dp * dp + dv * dv;
    };
    here.dir().write("sce.in", control_text);
    int result = -1;
    const std::string out = console_of([&] { result = zorva::run_sce_mode("sce.in", calls); });
    zorva::replace_on = 0;
    ASSERT_EQ(result, 0) << out;
    EXPECT_NEAR(best_roughness(here.dir()), truth, 0.005 * truth) << here.dir().read("best.out");
}

// The same through the calibration objective and the observation file reader
// of the "-c" mode itself.
TEST(SceProject, CalibrationObjectiveFindsTheRoughness) {
    InScratchFolder here;
    write_project(here.dir());
    const double truth = 0.045;
    zorva::obs_record observed;
    ASSERT_TRUE(observe(here.dir(), truth, observed));
    here.dir().write("sce.in", control_text);
    int result = -1;
    const std::string out = console_of([&] { result = zorva::run_sce_mode("sce.in"); });
    zorva::replace_on = 0;
    ASSERT_EQ(result, 0) << out;
    EXPECT_NEAR(best_roughness(here.dir()), truth, 0.005 * truth) << here.dir().read("best.out");
}

}  // namespace
