// Shared set-up of the calibration tests: a scratch folder that is the working
// folder while the test runs (the trials write their logs and outputs there),
// a 2 x 2 uniform-rain project whose roughness is the replaced parameter, and
// the process-wide calibration settings restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/calibration/calibration_objective.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/replace_params.h"
#include "support/test_support.h"

namespace calibration_testing {

// The project's cards; `extra` goes at the end.
inline std::string small_project(const std::string& extra = "") {
    return "ZORVAPROJECT\nWATERSHED_MASK mask.asc\nELEVATION elev.asc\nROWS 2\nCOLS 2\nGRIDSIZE 10\n"
           "OUTROW 2\nOUTCOL 2\nOUTSLOPE 0.01\nTOT_TIME 60\nTIMESTEP 30\nHYD_FREQ 5\nMAP_FREQ 60\n"
           "MAP_TYPE 3\nSTART_DATE 2004 7 15\nSTART_TIME 12 0\nPRECIP_UNIF\nRAIN_INTENSITY 10\n"
           "RAIN_DURATION 30\nMANNING_N [ROUGH]\nSUMMARY run.sum\nOUTLET_HYDRO run.otl\nSUPER_QUIET\n" +
           extra;
}

class CalibrationFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        dir.write("mask.asc", "north: 20\nsouth: 0\neast: 20\nwest: 0\nrows: 2\ncols: 2\n1 1\n1 1\n");
        dir.write("elev.asc", "north: 20\nsouth: 0\neast: 20\nwest: 0\nrows: 2\ncols: 2\n10 9\n9 8\n");
        dir.write("run.prj", small_project());
        dir.write("pairs.txt", "1\n[ROUGH] \"%.4lf\"\n");
        dir.write("obs.txt", "1\n0.002 1 5 1\n");
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        zorva::calib_file_prefix = 0;
        zorva::replace_on = 0;
        zorva::free_replace_pairs();
        zorva::clear_error(zorva::err_rec);
    }

    // One trial of the objective with the values x[1..]; its console output in `out`.
    double trial(const std::vector<double>& x, zorva::obs_record& obs, const std::string& replace = "pairs.txt") {
        double f = 0.0;
        out = testing_support::console_of([&] {
            f = zorva::run_calibration_model(replace, "run.prj", x, obs, static_cast<int>(x.size()) - 1);
        });
        return f;
    }

    zorva::obs_record observed() {
        zorva::obs_record obs;
        EXPECT_EQ(zorva::read_obs_file(obs, "obs.txt"), 1);
        return obs;
    }

    testing_support::TempDir dir;
    std::string out;

private:
    std::filesystem::path previous_;
};

}  // namespace calibration_testing
