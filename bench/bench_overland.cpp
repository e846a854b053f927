// Overland routing alone on a synthetic watershed of 1000 x 1000 cells (a
// gently tilted plane holding a thin film, one sub-step per call): cell
// updates per second of each method, the bytes of state per cell, and a plain
// streaming pass over the same arrays for comparison (the ratio is the
// processor time of one routing call over that of one streaming pass, so a
// busy machine sways it little).
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "bench/kernel_label.h"
#include "bench/bench_plane.h"
#include "tests/model/overland_test_support.h"

namespace {

using overland_testing::test_plane;

using bench_plane::side;
constexpr double dt = 1.0;

using bench_plane::plane;

// Bytes of per-cell state the routers touch: four neighbour and one dike int,
// eleven doubles (elevation, two slopes, retention, roughness, depth, change,
// two fluxes, the predicted depth and the predictor discharge).
constexpr double bytes_per_cell = 5 * sizeof(int) + 11 * sizeof(double);

// Seconds of one streaming pass, measured by BM_streaming_pass (registered first).
double streaming_pass_seconds = 0.0;

// Processor seconds since `start`.
double seconds_since(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

// Counters of a run whose iterations took `seconds` in all.
void report(benchmark::State& st, double seconds) {
    st.counters["cell_updates_per_s"] =
        benchmark::Counter(static_cast<double>(plane().n), benchmark::Counter::kIsIterationInvariantRate);
    st.counters["bytes_per_cell"] = bytes_per_cell;
    const double per_pass = seconds / static_cast<double>(st.iterations());
    if (streaming_pass_seconds > 0.0) st.counters["x_streaming"] = per_pass / streaming_pass_seconds;
}

void BM_explicit(benchmark::State& st) {
    test_plane& p = plane();
    zorva::explicit_router_memory memory;
    const zorva::ov_router_io io = p.io();
    const std::clock_t start = std::clock();
    for (auto _ : st) benchmark::DoNotOptimize(zorva::explicit_route(io, memory, dt));
    report(st, seconds_since(start));
    st.SetLabel(kernel_label());
}

void BM_ade(benchmark::State& st) {
    test_plane& p = plane();
    std::vector<double> saved;
    const zorva::ov_router_io io = p.io();
    int sweep = 1;
    const std::clock_t start = std::clock();
    for (auto _ : st) {
        benchmark::DoNotOptimize(zorva::ade_route(io, saved, static_cast<int>(st.range(0)), sweep, dt));
        sweep = sweep == 1 ? 2 : 1;
    }
    report(st, seconds_since(start));
}

// Reads every per-cell array once and writes the depth and the change.
void BM_streaming_pass(benchmark::State& st) {
    test_plane& p = plane();
    const int n = p.n;
    const std::clock_t start = std::clock();
    for (auto _ : st) {
        for (int i = 1; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const double s = p.z[k] + p.sx[k] + p.sy[k] + p.reten[k] + p.rough[k] + p.fx[k] + p.fy[k] + p.work[k] +
                             p.pred[k] + p.right[k] + p.down[k] + p.left[k] + p.up[k] + p.dike[k];
            p.change[k] = s * 1e-30;
            p.depth[k] += p.change[k];
        }
        benchmark::ClobberMemory();
    }
    const double seconds = seconds_since(start);
    streaming_pass_seconds = seconds / static_cast<double>(st.iterations());
    report(st, seconds);
}

}  // namespace

BENCHMARK(BM_streaming_pass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_explicit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ade)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
