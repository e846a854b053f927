// Channel water-quality routing on the channel benchmark's network (10,000
// trapezoid links of 20 nodes in a binary tree), one-minute intervals for one
// simulated hour, with 1 and 10 constituents. Each interval first routes the
// water (timed apart) and then every constituent through the network.
// Reports node-constituent updates per second (routed nodes x sub-steps x
// constituents / wall seconds), sub-steps per interval, the channel
// routing's node updates per second in the same run, their ratio (target:
// one node-constituent update costs at most twice a routing node update) and
// the allocations made inside the water-quality steps (target 0).
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/channel_tree.h"
#include "model/process/channel_routing.h"
#include "model/process/channel_section.h"
#include "model/process/channel_work.h"
#include "model/transport/chan_wq_kernels.h"
#include "model/run/channel_neighbours.h"

namespace {
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace zorva::chan_wq;

using channel_bench::links;
using channel_bench::nodes;
using channel_bench::tree_network;

constexpr double interval = 60.0;
constexpr int intervals = 60;

// Node-keyed arrays of every constituent and the shared work arrays.
struct constituents {
    std::vector<std::vector<double>> conc, mass;
    // disp, source, fluxes, iterates, start copies, area_adt, hoisted water, dropped, change
    std::array<std::vector<double>, 18> work;

    constituents(int n, std::size_t keys) {
        conc.assign(static_cast<std::size_t>(n), std::vector<double>(keys, 0.0));
        mass.assign(static_cast<std::size_t>(n), std::vector<double>(keys, 0.0));
        for (auto& w : work) w.assign(keys, 0.0);
        std::fill(work[0].begin(), work[0].end(), 1.0);  // dispersion coefficient, m2/s
    }
    wq_nodes view(std::size_t k) {
        auto p = [this](int i) { return work[static_cast<std::size_t>(i)].data(); };
        return {conc[k].data(), mass[k].data(), p(0), p(1), p(2), p(3), p(4),  p(5),  p(6),
                p(7),           p(8),           p(9), p(10), p(11), p(12), p(13), p(14), p(15), p(16), p(17)};
    }
};

wq_network network_of(zorva::model_state& s) {
    wq_network n;
    n.nlinks = s.channel.nlinks;
    n.node_dim = s.channel.node_dim;
    n.nx1 = zorva::plain(s.channel.nx1);
    n.link_type = zorva::plain(s.channel.link_type);
    n.uslinks = zorva::plain(s.channel.uslinks);
    n.nuslinks = zorva::plain(s.channel.nuslinks);
    n.dslink = zorva::plain(s.channel.dslink);
    n.link_lake = zorva::plain(s.channel.link_lake);
    n.link_dx = zorva::plain(s.channel.link_dx);
    n.area = zorva::plain(s.channel.area);
    n.area_old = zorva::plain(s.channel.area_old);
    n.qp_vol = zorva::plain(s.channel.qp_vol);
    return n;
}

void BM_chan_wq_hour(benchmark::State& state) {
    const int nconst = static_cast<int>(state.range(0));
    auto s = tree_network();
    if (s->channel.link_lake.empty()) s->channel.link_lake.assign_zero(static_cast<std::size_t>(s->channel.link_dim));
    const auto rows = static_cast<std::size_t>(s->channel.node_dim);
    const auto cols = static_cast<std::size_t>(s->channel.link_dim);
    if (s->channel.area_old.empty()) s->channel.area_old.assign_zero(rows, cols);
    if (s->channel.qp_vol.empty()) s->channel.qp_vol.assign_zero(rows, cols);
    zorva::channel_work& rw = zorva::route_work();
    const auto keys = static_cast<std::size_t>(s->channel.node_dim) * static_cast<std::size_t>(s->channel.link_dim) + 1;
    constituents c(nconst, keys);
    for (int k = 0; k < nconst; ++k)
        for (int i = 1; i <= 5; ++i) {
            const auto f = static_cast<std::size_t>(s->channel.node_dim + i);  // a pulse in the first link
            c.conc[static_cast<std::size_t>(k)][f] = 100.0;
            c.mass[static_cast<std::size_t>(k)][f] = 100.0 * s->channel.area[i][1] * s->channel.link_dx[1];
        }
    const wq_lakes no_lakes;
    const wq_network net = network_of(*s);
    double route_seconds = 0.0, wq_seconds = 0.0, routed = 0.0, updates = 0.0, substeps = 0.0, iterations = 0.0;
    long long wq_allocations = 0;
    for (auto _ : state) {
        for (int i = 0; i < intervals; ++i) {
            for (int l = 1; l <= s->channel.nlinks; ++l)
                for (int j = 1; j <= s->channel.nx1[l]; ++j) s->channel.area_old[j][l] = s->channel.area[j][l];
            const long long passes0 = rw.passes;
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(zorva::ex_flow_route(*s, zorva::channel_route_args_for(*s, interval)));
            route_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            routed += static_cast<double>(links) * nodes * static_cast<double>(rw.passes - passes0);
            s->clock.now += interval / 86400.0;
            // The water each node passed on over the interval, from the end-of-interval flow.
            for (int l = 1; l <= s->channel.nlinks; ++l)
                for (int j = 1; j <= s->channel.nx1[l]; ++j) s->channel.qp_vol[j][l] = s->channel.qp[j][l] * interval;
            const long long a0 = allocations.load();
            const auto t1 = std::chrono::steady_clock::now();
            for (int k = 0; k < nconst; ++k) {
                const wq_route_stats st = chan_wq_route(net, c.view(static_cast<std::size_t>(k)), no_lakes, interval);
                updates += static_cast<double>(links) * nodes * st.substeps;
                substeps += st.substeps;
                iterations += st.iterations;
            }
            wq_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
            wq_allocations += allocations.load() - a0;
        }
    }
    const double wq_rate = updates / wq_seconds;
    const double route_rate = routed / route_seconds;
    state.counters["node_constituent_updates_per_s"] = wq_rate;
    state.counters["substeps_per_interval"] = substeps / (nconst * intervals * static_cast<double>(state.iterations()));
    state.counters["iterations_per_substep"] = iterations / substeps;  // each a full flux and update pass
    state.counters["routing_node_updates_per_s"] = route_rate;
    state.counters["cost_ratio"] = route_rate / wq_rate;  // target <= 2
    state.counters["allocations_in_steps"] = static_cast<double>(wq_allocations);
}
BENCHMARK(BM_chan_wq_hour)->Arg(1)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
