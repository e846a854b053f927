// Channel sediment transport on the channel benchmark's network (10,000
// erodible trapezoid links of 20 nodes in a binary tree) with three size
// classes (one sand, two wash), against the explicit channel routing of the
// same network in the same run: the routing's seconds per node over a
// one-minute channel interval (all its sub-steps) and over one of its
// passes, the sediment step's seconds per node over the same interval, their
// ratios (target: at most 2 against the routing interval) and the
// allocations made per sediment step (target: none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "model/process/channel_routing.h"
#include "model/process/channel_section.h"
#include "model/process/channel_work.h"
#include "model/run/sediment_args.h"
#include "model/transport/channel_transport.h"
#include "model/run/channel_neighbours.h"
#include "tests/model/channel_routing_support.h"
#include "tests/transport/chan_sediment_fixture.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Counts every allocation of the program, so the benchmark can show that a
// sediment step makes none.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int links = 10000;
constexpr int nodes = 20;
constexpr double interval = 60.0;
constexpr int intervals = 10;
constexpr double node_count = static_cast<double>(links) * nodes;

// The routing benchmark's tree, its links erodible, with the sediment arrays
// the channel set-up makes (a full erodible layer of bed sand) and lateral
// sediment of every class at every node.
std::unique_ptr<zorva::model_state> sediment_tree() {
    std::vector<routing_testing::link_shape> shapes(links);
    for (int l = 1; l <= links; ++l) {
        const int h = links - l + 1;
        shapes[static_cast<std::size_t>(l - 1)] = {
            nodes, 100.0, 4.0, 1.5, 0.035, 0.002, h == 1 ? 0 : links - h / 2 + 1};
    }
    auto s = routing_testing::network(shapes);
    s->channel.first_order_chan_q = 0.2;
    routing_testing::fill_depth(*s, 0.4);
    zorva::ex_section(*s, 2);
    chan_sediment_testing::add_sediment(*s);
    zorva::transport_state& t = s->transport;
    for (int l = 1; l <= links; ++l)
        for (int n = 1; n <= nodes; ++n)
            for (int k = 1; k <= 3; ++k) t.qlat_sed[n][l][k] = 1e-4 * k;
    return s;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_chan_sediment_against_routing(benchmark::State& state) {
    auto s = sediment_tree();
    zorva::channel_work& w = zorva::route_work();
    // The router's first call sizes its work storage, and the sediment step's its tally.
    zorva::ex_flow_route(*s, zorva::channel_route_args_for(*s, interval));
    zorva::chan_sediment_transport(*s, zorva::chan_sediment_args_for(*s, interval));
    double route_seconds = 0.0, sediment_seconds = 0.0, passes = 0.0;
    long sediment_allocations = 0;
    for (auto _ : state) {
        for (int i = 0; i < intervals; ++i) {
            const long long passes0 = w.passes;
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(zorva::ex_flow_route(*s, zorva::channel_route_args_for(*s, interval)));
            route_seconds += seconds_since(t0);
            passes += static_cast<double>(w.passes - passes0);
            s->clock.now += interval / 86400.0;
            const long a0 = allocations.load();
            const auto t1 = std::chrono::steady_clock::now();
            zorva::chan_sediment_transport(*s, zorva::chan_sediment_args_for(*s, interval));
            sediment_seconds += seconds_since(t1);
            sediment_allocations += allocations.load() - a0;
        }
    }
    const double steps = static_cast<double>(state.iterations()) * intervals;
    const double route_per_node = route_seconds / steps / node_count;
    const double pass_per_node = route_seconds / passes / node_count;
    const double sediment_per_node = sediment_seconds / steps / node_count;
    state.counters["routing_ns_per_node_interval"] = route_per_node * 1e9;
    state.counters["routing_ns_per_node_pass"] = pass_per_node * 1e9;
    state.counters["sediment_ns_per_node_step"] = sediment_per_node * 1e9;
    state.counters["ratio_to_routing_interval"] = sediment_per_node / route_per_node;
    state.counters["ratio_to_routing_pass"] = sediment_per_node / pass_per_node;
    state.counters["allocations_per_step"] = static_cast<double>(sediment_allocations) / steps;
}
BENCHMARK(BM_chan_sediment_against_routing)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
