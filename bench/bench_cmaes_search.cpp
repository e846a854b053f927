// The toolbox's own cost in the CMA-ES modes, model runs excluded: the time
// per generation of the engine and the surrogate (sampling, two prediction
// rounds of a screened generation, update, signals file) for 2, 10 and 40
// parameters, and the surrogate's time per candidate (its own nearest points,
// one fit and one evaluation) with 100, 1,000 and 5,000 archived points (10
// parameters). The counter model_share is the generation's or the
// candidate's time over that of model runs at 0.1 s per run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/kernel_label.h"
#include "toolbox/search/cmaes.h"
#include "toolbox/search/surrogate_archive.h"

namespace {

namespace fs = std::filesystem;

// A scratch working folder with "initials.par" for n parameters.
struct Folder {
    fs::path old = fs::current_path();
    fs::path dir;
    explicit Folder(int n) {
        dir = fs::temp_directory_path() / ("bench_cmaes_" + std::to_string(n) + "_" + std::to_string(std::rand()));
        fs::create_directories(dir);
        fs::current_path(dir);
        std::ofstream("initials.par") << "N " << n << "\nseed 3\ninitialX 1\n1.0\ninitialStandardDeviations 1\n0.3\n";
    }
    ~Folder() {
        fs::current_path(old);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

double sphere(const std::vector<double>& x, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += (x[static_cast<std::size_t>(i)] - 0.5) * (x[static_cast<std::size_t>(i)] - 0.5);
    return s;
}

// Fills an archive with `count` points scattered around `centre`.
void fill_archive(toolbox::SurrogateArchive& archive, int n, int count, double centre) {
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int p = 0; p < count; ++p) {
        for (int i = 0; i < n; ++i)
            x[static_cast<std::size_t>(i)] = centre + 0.3 * std::sin(1.37 * p + 2.11 * i + 0.1 * p * i);
        archive.add(x.data(), sphere(x, n));
    }
}

void BM_CmaesGeneration(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Folder folder(n);
    toolbox::ControlRecord r;
    r.NADJ = n;
    toolbox::cmaes_t t;
    toolbox::cmaes_Setup(t, 0, nullptr, nullptr, 0, 0, "initials.par", r);
    std::vector<double> fitness(t.public_fitness.size());
    const int lambda = t.sp.lambda;
    toolbox::SurrogateArchive archive(n, lambda);
    fill_archive(archive, n, 1000, 1.0);
    std::vector<double> predictions(static_cast<std::size_t>(lambda));
    for (auto _ : state) {
        const auto& pop = toolbox::SamplePopulation(t);
        archive.predict(pop, predictions);
        archive.predict(pop, predictions);
        for (int k = 0; k < lambda; ++k)
            fitness[static_cast<std::size_t>(k)] = sphere(pop[static_cast<std::size_t>(k)], n);
        toolbox::cmaes_UpdateDistribution(t, fitness);
        toolbox::cmaes_ApplySignals(t, "signals.par");
        if (!toolbox::cmaes_StopTests(t).empty()) {
            // A converged search starts again, outside the timing.
            state.PauseTiming();
            toolbox::cmaes_Setup(t, 0, nullptr, nullptr, 0, 0, "initials.par", r);
            state.ResumeTiming();
        }
    }
    // The surrogate's factorisation is compiled for several instruction sets.
    state.SetLabel(kernel_label());
    state.counters["lambda"] = lambda;
    // Time per generation over lambda x 0.1 s: a ratio (the library prints it
    // with a seconds suffix).
    state.counters["model_share"] = benchmark::Counter(lambda * 0.1, benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_CmaesGeneration)->Arg(2)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_SurrogatePerCandidate(benchmark::State& state) {
    const int n = 10;
    const int points = static_cast<int>(state.range(0));
    const int lambda = 10;
    toolbox::SurrogateArchive archive(n, lambda);
    fill_archive(archive, n, points, 0.0);
    std::vector<std::vector<double>> population(static_cast<std::size_t>(lambda), std::vector<double>(n + 1));
    for (int k = 0; k < lambda; ++k)
        for (int i = 0; i < n; ++i)
            population[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = 0.05 * std::cos(k + 3.0 * i);
    std::vector<double> predictions(static_cast<std::size_t>(lambda));
    for (auto _ : state) {
        archive.predict(population, predictions);
        benchmark::DoNotOptimize(predictions.data());
    }
    state.counters["per_candidate"] = benchmark::Counter(
        lambda, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The surrogate's time per candidate over one 0.1 s model run.
    state.counters["model_share"] = benchmark::Counter(lambda * 0.1, benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_SurrogatePerCandidate)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
