// The toolbox's own time for one estimation iteration with 20,000
// observations and 2 or 50 adjustable parameters, set against the model runs
// that the iteration makes (one per parameter for a forward-difference
// Jacobian and one per lambda tried, 3 here) with a model that takes 0.1 s;
// and the peak memory of the process. The model itself is not run: its output
// file is written once and read after every run, as the toolbox would. The
// share is given in elapsed time and in processor time (the latter is not
// inflated when other programs load the machine).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/toolbox_bench_case.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/model_run.h"
#include "toolbox/estimation/objective.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/sensitivity.h"
#include "toolbox/estimation/templates.h"
#include "toolbox/estimation/upgrade_bounds.h"
#include "toolbox/estimation/upgrade_vector.h"

namespace {

namespace fs = std::filesystem;
constexpr int kObservations = 20000;
constexpr int kLambdas = 3;
constexpr double kModelSeconds = 0.1;

// A working folder with the control, template, instruction and output files
// of `npar` parameters and 20,000 observations, read and opened as at start-up.
struct IterationCase : ToolboxBenchCase {
    IntVector list;
    DoubleMatrix J, X, N;
    DoubleVector Q, Qp, u;

    explicit IterationCase(int npar) : ToolboxBenchCase("bench_iteration_" + std::to_string(npar)) {
        std::ostringstream pst, tpl, ins, out;
        pst << "pcf\n* control data\nnorestart estimation\n" << npar << " " << kObservations
            << " 1 0 1\n1 1 single point 1 0 0\n5.0 2.0 0.3 0.03 10\n3.0 3.0 0.001 0\n0.1 noaui\n"
            << "5 0.01 3 3 0.01 3\n1 1 1\n0 0 0.5 0\n0.0\n* parameter groups\n"
            << "g1 relative 0.01 0.0 always_2 2.0 parabolic\n* parameter data\n";
        tpl << "ptf #\n";
        for (int k = 1; k <= npar; ++k) {
            pst << "p" << k << " none relative " << k << ".5 -1e6 1e6 g1 1.0 0.0 1\n";
            tpl << "p" << k << " = #p" << k << "          #\n";
        }
        pst << "* observation groups\nobs\n* observation data\n";
        ins << "pif #\n";
        for (int j = 1; j <= kObservations; ++j) {
            pst << "o" << j << " " << 1.0 + 1e-4 * j << " 1.0 obs\n";
            ins << "l1 w !o" << j << "!\n";
            out << "o" << j << " " << 1.0 + 1.1e-4 * j << "\n";
        }
        pst << "* model command line\ntrue\n* model input/output\nmodel.tpl model.in\nmodel.ins model.out\n"
            << "* prior information\n";
        std::ofstream("model.tpl") << tpl.str();
        std::ofstream("model.ins") << ins.str();
        std::ofstream("model.out") << out.str();
        start(pst.str());
        list = ivector(1, r.NADJ);
        toolbox::ListAdjustableParameters(r, list);
        J = double_matrix(1, r.NOBS, 1, r.NADJ);
        X = double_matrix(1, 0, 1, r.NADJ);
        N = double_matrix(1, r.NADJ, 1, r.NADJ);
        Q = dvector(1, r.NOBS);
        Qp = dvector(1, 0);
        u = dvector(1, r.NADJ);
        toolbox::FillWeights(r, false, Q, Qp);
        unsigned state = 12345;
        for (int j = 1; j <= r.NOBS; ++j) {
            for (int k = 1; k <= r.NADJ; ++k) {
                state = state * 1103515245u + 12345u;
                J[j][k] = static_cast<double>(state >> 8) / 16777216.0 - 0.5 + (j % r.NADJ == k - 1 ? 1.0 : 0.0);
            }
        }
    }

    // What the toolbox does around one model run: write, read, phi.
    void run_bookkeeping(double& phi) {
        if (toolbox::WriteModelInputFiles(r, names, toolbox::slot_current, templates) != 0) std::abort();
        if (toolbox::ReadModelOutputFiles(r, names, toolbox::slot_trial, instructions) != 0) std::abort();
        toolbox::CalculateMeasurementPhi(r, 1, phi);
    }

    // One iteration's own work: the Jacobian runs' bookkeeping and columns,
    // the normal matrix and screening, and per lambda the upgrade, its bounded
    // application, the trial run's bookkeeping and the undo.
    void iteration() {
        double phi = 0.0;
        for (int k = 1; k <= r.NADJ; ++k) {
            run_bookkeeping(phi);
            for (int j = 1; j <= r.NOBS; ++j) {
                const toolbox::Observation& o = r.obs[static_cast<std::size_t>(j)];
                J[j][k] += 1e-12 * (o.SIMTRIAL - o.SIMVAL);
            }
        }
        toolbox::FormNormalMatrix(r, J, r.NOBS, Q, X, Qp, false, N);
        r.NNOEFFECT = 0;
        r.NFROZEN = 0;
        toolbox::ReportInsensitiveParameters(r, J, X, list, nullptr);
        const toolbox::UpgradeSystem sys{J, r.NOBS, Q, X, Qp, false, N};
        for (int lambda = 1; lambda <= kLambdas; ++lambda) {
            toolbox::UpgradeVector(sys, r, u);
            toolbox::OptimumUpgradeLength(sys, r, u);
            toolbox::ApplyUpgradeWithBounds(sys, r, u, list, nullptr);
            run_bookkeeping(phi);
            for (int k = 1; k <= r.NADJ; ++k) r.params[static_cast<std::size_t>(list[k])].PARVAL -= u[k];
        }
        benchmark::DoNotOptimize(phi);
    }
};

// Peak resident memory of the process in kB (the VmHWM line).
double peak_memory_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6);
    }
    return -1.0;
}

void BM_OwnTimePerIteration(benchmark::State& state) {
    IterationCase c(static_cast<int>(state.range(0)));
    double seconds = 0.0;
    double cpu_seconds = 0.0;  // processor time: what the toolbox itself used on a shared machine
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpu_start = std::clock();
        c.iteration();
        cpu_seconds += static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const int runs = c.r.NADJ + kLambdas;
    const double per_iteration = seconds / static_cast<double>(state.iterations());
    state.counters["model_runs"] = runs;
    state.counters["own_ms"] = 1000.0 * per_iteration;
    state.counters["percent_of_runs"] = 100.0 * per_iteration / (runs * kModelSeconds);
    const double cpu_per_iteration = cpu_seconds / static_cast<double>(state.iterations());
    state.counters["own_cpu_ms"] = 1000.0 * cpu_per_iteration;
    state.counters["cpu_percent_of_runs"] = 100.0 * cpu_per_iteration / (runs * kModelSeconds);
    state.counters["peak_memory_kB"] = peak_memory_kb();
}
BENCHMARK(BM_OwnTimePerIteration)->Arg(2)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
