// The model's calibration on a small project (a 20 x 20 plane under uniform
// rain, one replaced roughness, one observed event), every trial run in this
// process as the modes run them. Reports the calibration's own time per trial
// (replace file, trial values, estimator and logs) beside a plain run of the
// same project, a trial's wall time over a plain run's, and the heap a
// thousand trials leave beside ten. Targets: own time at most 1 ms per trial,
// trial time within 1.02 x a plain run, memory within 1 MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/calibration/calibration_objective.h"
#include "model/core/file_open.h"
#include "model/core/replace_params.h"
#include "model/run/run_simulation.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int side = 20;

std::string project(const std::string& roughness) {
    return "ZORVAPROJECT\nWATERSHED_MASK plane.msk\nELEVATION plane.ele\nROWS " + std::to_string(side) + "\nCOLS " +
           std::to_string(side) + "\nGRIDSIZE 30\nOUTROW " + std::to_string(side) + "\nOUTCOL " +
           std::to_string(side / 2) +
           "\nOUTSLOPE 0.01\nTOT_TIME 120\nTIMESTEP 10\nHYD_FREQ 5\nMAP_FREQ 600\nMAP_TYPE 3\n"
           "START_DATE 2004 7 15\nSTART_TIME 12 0\nPRECIP_UNIF\nRAIN_INTENSITY 25\nRAIN_DURATION 60\n"
           "OVERTYPE explicit\nMANNING_N " + roughness + "\nSUMMARY plane.sum\nOUTLET_HYDRO plane.otl\nSUPER_QUIET\n";
}

// The project in a scratch folder that is the working folder while it lives;
// the console of the runs goes to /dev/null meanwhile.
class bench_folder {
public:
    bench_folder() : dir_(fs::temp_directory_path() / ("zorva_bench_calib_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        const std::string head = "north: " + std::to_string(side * 30) + "\nsouth: 0\neast: " +
                                 std::to_string(side * 30) + "\nwest: 0\nrows: " + std::to_string(side) +
                                 "\ncols: " + std::to_string(side) + "\n";
        std::ofstream mask(dir_ / "plane.msk"), elev(dir_ / "plane.ele");
        mask << head;
        elev << head;
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) {
                mask << "1 ";
                elev << 100.0 - 0.3 * r + 0.01 * (c > side / 2 ? c - side / 2 : side / 2 - c) << " ";
            }
            mask << "\n";
            elev << "\n";
        }
        std::ofstream(dir_ / "plain.prj") << project("0.05");
        std::ofstream(dir_ / "trial.prj") << project("[ROUGH]");
        std::ofstream(dir_ / "pairs.txt") << "1\n[ROUGH] \"%.5lf\"\n";
        std::ofstream(dir_ / "obs.txt") << "1\n2.0 1 9000 1\n";
        previous_ = fs::current_path();
        fs::current_path(dir_);
        std::fflush(stdout);
        saved_stdout_ = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~bench_folder() {
        std::fflush(stdout);
        ::dup2(saved_stdout_, 1);
        ::close(saved_stdout_);
        fs::current_path(previous_);
        zorva::calib_file_prefix = 0;
        zorva::replace_on = 0;
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bench_folder(const bench_folder&) = delete;
    bench_folder& operator=(const bench_folder&) = delete;

private:
    fs::path dir_;
    fs::path previous_;
    int saved_stdout_ = -1;
};

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The calibration's own work of one trial, without the model run: the
// replace file read and filled, the pairs released, the run scored and logged.
double own_work(zorva::obs_record& obs, const std::vector<double>& peak, const std::vector<double>& volume,
                double value) {
    zorva::read_replace_params("pairs.txt");
    zorva::replace_pair_list.front().dvalue = value;
    zorva::free_replace_pairs();
    return zorva::evaluate_calib_run(peak, volume, obs, 0);
}

void BM_CalibrationTrial(benchmark::State& state) {
    bench_folder folder;
    zorva::obs_record obs;
    if (zorva::read_obs_file(obs, "obs.txt") != 1) {
        state.SkipWithError("the observation file cannot be read");
        return;
    }
    const std::vector<double> peak = {0.0, 2.1}, volume = {0.0, 9100.0};
    double plain = 0.0, trial = 0.0, own = 0.0;
    int n = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        zorva::calib_file_prefix = 0;
        zorva::replace_on = 0;
        zorva::run_simulation("plain.prj");
        plain += seconds_since(start);

        start = clock_type::now();
        benchmark::DoNotOptimize(zorva::run_calibration_model("pairs.txt", "trial.prj", {0.0, 0.05}, obs, 1));
        trial += seconds_since(start);

        start = clock_type::now();
        benchmark::DoNotOptimize(own_work(obs, peak, volume, 0.05));
        own += seconds_since(start);
        ++n;
    }
    state.counters["plain_run_ms"] = 1e3 * plain / n;
    state.counters["trial_ms"] = 1e3 * trial / n;
    state.counters["own_ms_per_trial"] = 1e3 * own / n;
    state.counters["trial_over_plain"] = trial / plain;
}

void BM_CalibrationMemory(benchmark::State& state) {
    bench_folder folder;
    zorva::obs_record obs;
    zorva::read_obs_file(obs, "obs.txt");
    double grown = 0.0;
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k) zorva::run_calibration_model("pairs.txt", "trial.prj", {0.0, 0.05}, obs, 1);
        const double after_ten = double(mallinfo2().uordblks);
        for (int k = 10; k < 1000; ++k)
            zorva::run_calibration_model("pairs.txt", "trial.prj", {0.0, 0.04 + 1e-5 * k}, obs, 1);
        grown = double(mallinfo2().uordblks) - after_ten;
    }
    state.counters["heap_growth_bytes_1000_vs_10"] = grown;
}

BENCHMARK(BM_CalibrationTrial)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalibrationMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
