// Explicit channel routing of a synthetic network: 10,000 trapezoid links of
// 20 nodes in a binary tree, routed for one simulated hour in one-minute
// channel intervals. Reports node updates per second (routed nodes x passes
// / wall seconds, and per processor second) and the share of the time spent in the section geometry.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "bench/channel_tree.h"
#include "model/process/channel_routing.h"
#include "model/process/channel_section.h"
#include "model/process/channel_work.h"
#include "model/run/channel_neighbours.h"

namespace {

using channel_bench::links;
using channel_bench::nodes;
using channel_bench::tree_network;

constexpr double interval = 60.0;
constexpr int intervals = 60;

// The same geometry sweeps as the router's, alone; seconds taken.
double replay_sweeps(zorva::model_state& state, zorva::channel_work& w, long long full, long long depth,
                     long long conveyance) {
    zorva::channel_flags flags;
    const zorva::channel_view s = zorva::channel_view_of(state, flags);
    const auto g0 = std::chrono::steady_clock::now();
    for (long long c = 0; c < full; ++c) zorva::route_sections(s, w, s.area);
    for (long long c = 0; c < depth; ++c) zorva::accept_sections(s, w, s.area);
    for (long long c = 0; c < conveyance; ++c) zorva::finish_conveyances(s, w, s.area, s.chan_depth);
    if (w.conveyance_due) zorva::finish_conveyances(s, w, s.area, s.chan_depth);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g0).count();
}

void BM_route_hour(benchmark::State& state) {
    auto s = tree_network();
    zorva::channel_work& w = zorva::route_work();
    double routed = 0.0, geometry_seconds = 0.0, route_seconds = 0.0, route_cpu = 0.0;
    for (auto _ : state) {
        const long long passes0 = w.passes, full0 = w.full_sweeps, depth0 = w.depth_sweeps, conv0 = w.conveyance_sweeps;
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        for (int i = 0; i < intervals; ++i) {
            benchmark::DoNotOptimize(zorva::ex_flow_route(*s, zorva::channel_route_args_for(*s, interval)));
            s->clock.now += interval / 86400.0;
        }
        const auto t1 = std::chrono::steady_clock::now();
        route_cpu += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        route_seconds += std::chrono::duration<double>(t1 - t0).count();
        routed += static_cast<double>(links) * nodes * static_cast<double>(w.passes - passes0);
        const long long full = w.full_sweeps - full0, depth = w.depth_sweeps - depth0;
        const long long conveyance = w.conveyance_sweeps - conv0;
        state.PauseTiming();
        geometry_seconds += replay_sweeps(*s, w, full, depth, conveyance);
        state.ResumeTiming();
    }
    state.counters["node_updates_per_s"] = routed / route_seconds;
    state.counters["node_updates_per_cpu_s"] = routed / route_cpu;  // less sensitive to a busy machine
    state.counters["geometry_share"] = geometry_seconds / route_seconds;
    state.counters["substeps"] = static_cast<double>(w.substeps);
}
BENCHMARK(BM_route_hour)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
