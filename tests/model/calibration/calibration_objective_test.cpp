// The calibration objective: the estimator by hand, the observation file's
// refusals, and whole trials run in this process (prefixed outputs, integer
// pairs, failed runs, and the faults that stop a calibration).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calibration_test_support.h"
#include "model/core/calib_results.h"

namespace {

using calibration_testing::CalibrationFolder;
using zorva::obs_record;

// Observations of `n` slots: peaks and volumes with their weights.
obs_record make_obs(const std::vector<double>& peak, const std::vector<double>& peak_weight,
                    const std::vector<double>& volume, const std::vector<double>& volume_weight) {
    obs_record obs;
    obs.obs_count = static_cast<int>(peak.size());
    obs.obs_peak = {0.0};
    obs.peak_weight = {0.0};
    obs.obs_volume = {0.0};
    obs.volume_weight = {0.0};
    for (std::size_t i = 0; i < peak.size(); ++i) {
        obs.obs_peak.push_back(peak[i]);
        obs.peak_weight.push_back(peak_weight[i]);
        obs.obs_volume.push_back(volume[i]);
        obs.volume_weight.push_back(volume_weight[i]);
    }
    return obs;
}

std::vector<double> slots(std::vector<double> values) {
    values.insert(values.begin(), 0.0);
    return values;
}

TEST_F(CalibrationFolder, EstimatorByHand) {
    struct Case {
        const char* name;
        obs_record obs;
        std::vector<double> sim_peak, sim_volume;
        double expected;
    };
    // Two events: s = 8 / 40; terms 4 x 1, 4 x 0.16, 64 x 4, 64 x 4 over the
    // geometric mean of 4, 4, 64, 64 (16).
    const Case cases[] = {
        {"one peak: (sim - q)^2", make_obs({4}, {1}, {9}, {0}), slots({6}), slots({1}), 4.0},
        {"peak and volume", make_obs({2}, {1}, {10}, {1}), slots({3}), slots({12}), (4.0 + 0.64) / 2.0 / 4.0},
        {"two events", make_obs({2, 8}, {1, 1}, {10, 40}, {1, 1}), slots({3, 6}), slots({12, 50}),
         (4.0 + 0.64 + 256.0 + 256.0) / 4.0 / 16.0},
        {"weights 0 compare nothing", make_obs({2}, {0}, {10}, {1e-7}), slots({3}), slots({12}), -1.0},
    };
    for (auto c : cases) {
        EXPECT_NEAR(zorva::calc_hmle(0, c.obs, c.sim_peak, c.sim_volume), c.expected, 1e-12) << c.name;
    }

    // 80 terms at flows of 100: their product of squared observations is
    // 1e320, beyond a double, yet the estimator stays (10^2 x 10^4) / 10^4.
    const std::vector<double> hundred(40, 100.0), one(40, 1.0);
    obs_record many = make_obs(hundred, one, hundred, one);
    const double f = zorva::calc_hmle(0, many, slots(std::vector<double>(40, 110.0)),
                                      slots(std::vector<double>(40, 110.0)));
    EXPECT_TRUE(std::isfinite(f));
    EXPECT_NEAR(f, 100.0, 1e-9);
}

// A slot with only its peak compared continues on the next slot's line; a
// block closes with its totals and a line of 79 hyphens. s = 8 / 40: terms
// 4 x 1, 64 x 4, 64 x 4 over the geometric mean (4 x 64 x 64)^(1/3).
TEST_F(CalibrationFolder, EstimatorBlockInTheTrialLog) {
    obs_record obs = make_obs({2, 8}, {1, 1}, {10, 40}, {0, 1});
    zorva::calc_hmle(0, obs, slots({3, 6}), slots({12, 50}));
    EXPECT_EQ(dir.read("0_hmle.dat"),
              "p:3.000000, 1.000000  p:6.000000, -2.000000  v:50.000000, 10.000000  \n"
              "Total Points: 3\n"
              "top: 172.000000     bottom: 25.398417    hmle: 6.772076\n" +
                  std::string(79, '-') + "\n");
}

TEST_F(CalibrationFolder, ObservationFileRefusals) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"0\n", "line 1 of the observation file obs.txt: the first word must be the number of slots"},
        {"2\n1 1 5 1\n", "the observation file obs.txt ends after line 2; the line of slot 2 was expected"},
        {"1\n1 1 five 1\n", "line 2 of the observation file obs.txt: slot 1 needs four numbers"},
        {"1\n0 1 5 1\n", "line 2 of the observation file obs.txt: the observed peak 0.000000 of slot 1 is compared"},
        {"1\n1 1 -5 1\n", "the observed volume -5.000000 of slot 1 is compared but not above 0"},
        {"2\n1 0 5 0\n2 1e-6 0 0\n", "the observation file obs.txt compares nothing"},
    };
    for (const auto& c : cases) {
        dir.write("obs.txt", c.text);
        obs_record obs;
        int result = 0;
        const std::string text = testing_support::console_of([&] { result = zorva::read_obs_file(obs, "obs.txt"); });
        EXPECT_EQ(result, -1) << c.text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_EQ(obs.obs_count, 0) << c.text;
    }
    // Observations of 0 that are not compared are accepted.
    dir.write("obs.txt", "2\n0 0 0 0\n3.5 1 0 0\n");
    obs_record obs;
    ASSERT_EQ(zorva::read_obs_file(obs, "obs.txt"), 1);
    EXPECT_EQ(obs.obs_count, 2);
    EXPECT_EQ(obs.obs_peak[2], 3.5);
}

// A trial writes its outputs under the "0_" prefix and leaves the project's
// files alone; the same values give the same objective on the next trial.
TEST_F(CalibrationFolder, TrialsWritePrefixedOutputsAndRepeatExactly) {
    const std::string project = dir.read("run.prj");
    obs_record obs = observed();
    const double first = trial({0.0, 0.03}, obs);
    const double other = trial({0.0, 0.2}, obs);
    const double again = trial({0.0, 0.03}, obs);
    EXPECT_TRUE(std::isfinite(first) && first > 0.0 && first < zorva::failed_trial_objective) << out;
    EXPECT_NE(first, other);
    EXPECT_EQ(first, again);
    EXPECT_TRUE(dir.exists("0_run.otl"));
    EXPECT_TRUE(dir.exists("0_run.sum"));
    EXPECT_FALSE(dir.exists("run.otl"));
    EXPECT_EQ(dir.read("run.prj"), project);
    EXPECT_EQ(dir.read("pairs.txt"), "1\n[ROUGH] \"%.4lf\"\n");
    // Three trials: six estimator blocks and three observed tables.
    const std::string hmle = dir.read("0_hmle.dat");
    const std::string tables = dir.read("0_obs.log");
    EXPECT_EQ(std::count(hmle.begin(), hmle.end(), 'T'), 6);
    EXPECT_EQ(std::count(tables.begin(), tables.end(), 'E'), 3);
    EXPECT_NE(tables.find("1       1.00    0.00        1.00     5.00      \n"), std::string::npos) << tables;
    // The uniform-rain run stored its one event's outlet values in slot 1.
    EXPECT_NE(hmle.find("p:0.001"), std::string::npos) << hmle;
}

// Integer pairs print the nearest integer of the trial value.
TEST_F(CalibrationFolder, IntegerPairTakesTheNearestInteger) {
    std::string project = calibration_testing::small_project();
    project.replace(project.find("RAIN_DURATION 30"), 16, "RAIN_DURATION [DUR]");
    dir.write("run.prj", project);
    dir.write("pairs.txt", "2\n[ROUGH] \"%.4lf\"\n[DUR] \"%d\"\n");
    obs_record obs = observed();
    trial({0.0, 0.05, 19.6}, obs);
    EXPECT_NE(dir.read("0_run.sum").find("for   20.0 minutes"), std::string::npos) << dir.read("0_run.sum");
}

// A run that fails scores 1e30 and says so in the trial log; the next trial goes on.
TEST_F(CalibrationFolder, FailedRunScoresTheFailureValue) {
    obs_record obs = observed();
    EXPECT_EQ(trial({0.0, -1.0}, obs), zorva::failed_trial_objective);
    EXPECT_NE(dir.read("0_hmle.dat").find("Trial objective set to 1.000000e+030: the model run failed: "),
              std::string::npos)
        << dir.read("0_hmle.dat");
    EXPECT_EQ(obs.calibration_stopped, 0);
    EXPECT_LT(trial({0.0, 0.05}, obs), zorva::failed_trial_objective);
}

// A compared slot that the run never reached holds no result: the trial
// scores 1e30 instead of whatever the slot held.
TEST_F(CalibrationFolder, UnreachedSlotScoresTheFailureValue) {
    obs_record obs = make_obs({2, 8}, {1, 1}, {10, 40}, {1, 1});
    const std::vector<double> peak = {0.0, 3.0, zorva::calib_slot_unset};
    const std::vector<double> volume = {0.0, 12.0, zorva::calib_slot_unset};
    EXPECT_EQ(zorva::evaluate_calib_run(peak, volume, obs, 0), zorva::failed_trial_objective);
    EXPECT_NE(dir.read("0_hmle.dat").find("observed slot 2 holds no simulated result"), std::string::npos);
}

// Faults that no later trial can mend stop the calibration with a message;
// later calls make no run.
TEST_F(CalibrationFolder, FaultsThatStopTheCalibration) {
    struct Case {
        const char* name;
        const char* pairs;
        std::string project;
        const char* obs;
        const char* message;
    };
    const Case cases[] = {
        {"pairs file missing", nullptr, calibration_testing::small_project(), "1\n0.002 1 5 1\n",
         "cannot read its replace-parameter file missing.txt; the calibration stops"},
        {"more pairs than parameters", "2\n[ROUGH] \"%.4lf\"\n[K] \"%.2lf\"\n", calibration_testing::small_project(),
         "1\n0.002 1 5 1\n", "gives 2 pairs for 1 calibrated parameters"},
        {"malformed pair", "1\n[ROUGH] \"%s\"\n", calibration_testing::small_project(), "1\n0.002 1 5 1\n",
         "gives 0 pairs for 1 calibrated parameters"},
        {"project's value file", "1\n[ROUGH] \"%.4lf\"\n",
         calibration_testing::small_project("REPLACE_VALS vals.txt\n"), "1\n0.002 1 5 1\n",
         "card REPLACE_VALS on line 24 of project file run.prj"},
        {"project's own pairs", "1\n[ROUGH] \"%.4lf\"\n",
         calibration_testing::small_project("REPLACE_PARAMS pairs.txt\n"), "1\n0.002 1 5 1\n",
         "card REPLACE_PARAMS on line 24 of project file run.prj"},
        {"more observations than slots", "1\n[ROUGH] \"%.4lf\"\n", calibration_testing::small_project(),
         "2\n0.002 1 5 1\n0.002 1 5 1\n", "the observation file gives 2 slots but the run of run.prj has only 1"},
    };
    for (const auto& c : cases) {
        if (c.pairs) dir.write("pairs.txt", c.pairs);
        dir.write("vals.txt", "0.5\n");
        dir.write("run.prj", c.project);
        dir.write("obs.txt", c.obs);
        obs_record obs = observed();
        EXPECT_EQ(trial({0.0, 0.05}, obs, c.pairs ? "pairs.txt" : "missing.txt"), zorva::failed_trial_objective)
            << c.name;
        EXPECT_EQ(obs.calibration_stopped, 1) << c.name;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
        EXPECT_TRUE(zorva::replace_pair_list.empty()) << c.name;
        trial({0.0, 0.05}, obs);
        EXPECT_EQ(out, "") << c.name;
    }
}

}  // namespace
