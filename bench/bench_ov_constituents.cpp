// Overland constituent transport alone on the overland benchmark's plane of
// 1000 x 1000 cells (a gently tilted plane holding a thin film, with the
// discharges of one explicit routing call), with 1, 3 and 10 constituents:
// cell-constituent updates per second of one transport interval (the
// pending masses released, then the advection), beside the explicit
// router's cell updates per second measured in the same run; the ratio of
// the two, the allocations made per interval and the bytes of rows each
// constituent needs per cell.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "model/transport/ov_constituent_kernels.h"
#include "bench/bench_plane.h"
#include "tests/model/overland_test_support.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Counts every allocation of the program, so a benchmark can show that its
// timed loop makes none.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using overland_testing::test_plane;
using namespace zorva::ov_kernels;

using bench_plane::side;
constexpr double dt = 1.0;
constexpr int max_constituents = 10;

using bench_plane::plane;

// The rows of one constituent, per cell: concentration, mass, equilibrium
// concentration, decay, uptake, soil store, dispersion and the six pending
// tallies (rain, melt, infiltration, uptake, decay, channel).
struct constituent_rows {
    static constexpr int count = 13;
    std::array<std::vector<double>, count> row;
};
constexpr double bytes_per_cell_constituent = constituent_rows::count * sizeof(double);

// The plane's water after one explicit routing call, the constituents and
// the work space the transport shares between them.
struct transport_case {
    std::vector<double> depth_start, infil_volume, rain, source;
    std::array<std::vector<double>, 6> work;
    std::vector<constituent_rows> constituents;
    std::vector<double> exit_mass;

    transport_case() {
        test_plane& p = plane();
        zorva::explicit_router_memory memory;
        zorva::explicit_route(p.io(), memory, dt);
        const auto size = static_cast<std::size_t>(p.n) + 1;
        depth_start = p.depth;
        for (auto* a : {&infil_volume, &rain, &source}) a->assign(size, 0.0);
        for (auto& w : work) w.assign(size, 0.0);
        constituents.resize(max_constituents);
        exit_mass.assign(max_constituents, 0.0);
        for (int k = 0; k < max_constituents; ++k) {
            for (auto& r : constituents[static_cast<std::size_t>(k)].row) r.assign(size, 0.0);
            auto& rows = constituents[static_cast<std::size_t>(k)].row;
            for (std::size_t i = 1; i < size; ++i) {
                rows[0][i] = 1.0 + static_cast<double>((i * 7 + static_cast<std::size_t>(k)) % 13);  // g/m3
                rows[1][i] = rows[0][i] * p.depth[i] * p.dx * p.dx;
                rows[6][i] = 0.01;  // m2/s
            }
        }
    }

    ov_constituent_view view(int k) {
        test_plane& p = plane();
        auto& rows = constituents[static_cast<std::size_t>(k)].row;
        ov_constituent_view v;
        v.ncells = p.n;
        v.dx = p.dx;
        v.cell_up = p.up.data();
        v.cell_down = p.down.data();
        v.cell_left = p.left.data();
        v.cell_right = p.right.data();
        v.ov_depth = p.depth.data();
        v.ov_depth_start = depth_start.data();
        v.ov_flux_x = p.fx.data();
        v.ov_flux_y = p.fy.data();
        v.infil_volume = infil_volume.data();
        v.rain_rate = v.net_rain_rate = rain.data();
        v.ov_conc = rows[0].data();
        v.ov_mass = rows[1].data();
        v.ov_equil_conc = rows[2].data();
        v.ov_decay_coef = rows[3].data();
        v.ov_uptake_rate = rows[4].data();
        v.ov_mass_load = rows[5].data();
        v.ov_disp_coef = rows[6].data();
        v.precip_mass = rows[7].data();
        v.melt_mass = rows[8].data();
        v.infil_mass = rows[9].data();
        v.uptake_mass = rows[10].data();
        v.decay_mass = rows[11].data();
        v.chan_exchange_mass = rows[12].data();
        v.ov_exit_mass = &exit_mass[static_cast<std::size_t>(k)];
        v.con_work_source = source.data();
        for (std::size_t w = 0; w < work.size(); ++w) v.work[w] = work[w].data();
        return v;
    }
};

// Cell updates per second of the explicit router, measured by BM_overland_explicit (registered first).
double router_updates_per_s = 0.0;

// Seconds since `start`.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_overland_explicit(benchmark::State& st) {
    test_plane& p = plane();
    zorva::explicit_router_memory memory;
    const zorva::ov_router_io io = p.io();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : st) benchmark::DoNotOptimize(zorva::explicit_route(io, memory, dt));
    router_updates_per_s = static_cast<double>(p.n) * static_cast<double>(st.iterations()) / seconds_since(start);
    st.counters["cell_updates_per_s"] =
        benchmark::Counter(static_cast<double>(p.n), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ov_constituent_transport(benchmark::State& st) {
    static transport_case c;
    const int nc = static_cast<int>(st.range(0));
    std::vector<ov_constituent_view> views;
    for (int k = 0; k < nc; ++k) views.push_back(c.view(k));
    ov_removal_clocks clocks;
    clocks.now = 2450000.5;
    clocks.dt = dt;
    clocks.precip_last = clocks.infil_last = clocks.outlet_last = clocks.now - dt / 86400.0;
    clocks.outlet_cell = plane().n;
    int sweep = 1;
    ov_interval_masses moved;
    const long allocations_before = allocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : st) {
        for (const ov_constituent_view& v : views)
            benchmark::DoNotOptimize(transport_constituent(v, clocks, sweep, moved));
        sweep = sweep == 1 ? 2 : 1;
        benchmark::ClobberMemory();
    }
    const double seconds = seconds_since(start);
    const long made = allocations.load() - allocations_before;
    const double updates = static_cast<double>(plane().n) * nc;
    st.counters["cell_constituent_updates_per_s"] =
        benchmark::Counter(updates, benchmark::Counter::kIsIterationInvariantRate);
    st.counters["router_cell_updates_per_s"] = router_updates_per_s;
    // One cell-constituent update over one router cell update, in speed: 0.5
    // means a cell-constituent update costs twice a router cell update.
    if (router_updates_per_s > 0.0)
        st.counters["ratio_to_router"] =
            updates * static_cast<double>(st.iterations()) / seconds / router_updates_per_s;
    st.counters["allocations_per_interval"] = static_cast<double>(made) / static_cast<double>(st.iterations());
    st.counters["bytes_per_cell_constituent"] = bytes_per_cell_constituent;
}

}  // namespace

BENCHMARK(BM_overland_explicit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ov_constituent_transport)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
