// Overland erosion (erosion mode 1, three size classes) on a plane of
// 1000 x 1000 cells tilted along both rows and columns, so water flows over
// every face: an overland step with erosion (the explicit routing call, then
// the erosion pass under 50 mm/h of rain) against the same step without, in
// the same run; the ratio of their times (target at most 1 + 0.5 x classes)
// and the allocations made per step (target 0). The erosion steps are timed
// once a few steps have put sediment in the pools.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "model/transport/ov_erosion_kernels.h"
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
using namespace zorva::erosion_kernels;
constexpr double dt = 1.0;
constexpr int classes = 3;
constexpr int side = 1000;
constexpr int warm_up_steps = 3;

// The plane, made once: a thin film on a slope of 0.001 down the columns and
// 0.0005 down the rows.
test_plane& plane() {
    static const std::unique_ptr<test_plane> p = [] {
        auto made = std::make_unique<test_plane>(side, side, 0.001);
        for (int row = 1; row <= side; ++row)
            for (int col = 1; col <= side; ++col)
                made->z[static_cast<std::size_t>(made->id(row, col))] -= 0.0005 * made->dx * (row - 1);
        made->set_slopes();
        for (double& h : made->depth) h = 0.01;
        return made;
    }();
    return *p;
}

// The erosion arrays of the plane: soil properties left at their defaults
// (method 2, factor 1), the soil split evenly between silt, fine sand and
// sand, every output switch on.
struct erosion_case {
    std::vector<double> rain, zero, factor, diameter, gravity, settling;
    std::vector<double> fract, pools, cap_x, cap_y, qsmax, qsvol, qsconc;
    int exhausted = 0;

    erosion_case() {
        const test_plane& p = plane();
        const auto cells = static_cast<std::size_t>(p.n) + 1;
        const auto per_class = static_cast<std::size_t>(classes) + 1;
        rain.assign(cells, 50.0);
        zero.assign(cells, 0.0);
        factor.assign(cells, 1.0);
        diameter = {0.0, 0.05, 0.2, 1.0};
        gravity.assign(per_class, 2.65);
        settling = {0.0, 0.0022, 0.025, 0.12};
        fract.assign(cells * per_class * pool_stride, 0.0);
        pools.assign(cells * per_class * pool_stride, 0.0);
        for (std::size_t i = 1; i < cells; ++i)
            for (std::size_t k = 1; k < per_class; ++k)
                fract[(i * per_class + k) * pool_stride + soil_fraction] = 1.0 / 3;
        cap_x.assign(cells, 0.0);
        cap_y.assign(cells, 0.0);
        for (auto* a : {&qsmax, &qsvol, &qsconc}) a->assign(cells * per_class, 0.0);
    }

    erosion_view view() {
        test_plane& p = plane();
        erosion_view v;
        v.ncells = p.n;
        v.nclasses = classes;
        v.capacity_method = 2;
        v.dx = p.dx;
        v.dt = dt;
        v.cell_right = p.right.data();
        v.cell_down = p.down.data();
        v.ov_depth = p.depth.data();
        v.ov_flux_x = p.fx.data();
        v.ov_flux_y = p.fy.data();
        v.slope_x = p.sx.data();
        v.slope_y = p.sy.data();
        v.rain_rate = rain.data();
        v.tc_coef = v.tc_exp = v.crit_stream_power = v.splash_coef = zero.data();
        v.detach_coef = v.detach_exp = v.detach_crit = zero.data();
        v.tc_factor = factor.data();
        v.class_diameter = diameter.data();
        v.specific_gravity = gravity.data();
        v.settling = settling.data();
        v.sed_fract = fract.data();
        v.mass_sed = pools.data();
        v.capacity_x = cap_x.data();
        v.capacity_y = cap_y.data();
        v.ov_qsmax = qsmax.data();
        v.ov_qsvol = qsvol.data();
        v.ov_qsconc = qsconc.data();
        v.sed_exhausted_step = &exhausted;
        return v;
    }
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of one overland step without erosion, measured by BM_overland_step (registered first).
double plain_step_seconds = 0.0;

void BM_overland_step(benchmark::State& st) {
    test_plane& p = plane();
    zorva::explicit_router_memory memory;
    const zorva::ov_router_io io = p.io();
    zorva::explicit_route(io, memory, dt);  // the router sizes its memory on its first call
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : st) benchmark::DoNotOptimize(zorva::explicit_route(io, memory, dt));
    plain_step_seconds = seconds_since(start) / static_cast<double>(st.iterations());
}

void BM_overland_step_with_erosion(benchmark::State& st) {
    test_plane& p = plane();
    static erosion_case c;
    zorva::explicit_router_memory memory;
    const zorva::ov_router_io io = p.io();
    const erosion_view v = c.view();
    for (int step = 0; step < warm_up_steps; ++step) {  // the router sizes its memory on its first call
        zorva::explicit_route(io, memory, dt);
        overland_erosion(v);
    }
    const long allocations_before = allocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : st) {
        benchmark::DoNotOptimize(zorva::explicit_route(io, memory, dt));
        overland_erosion(v);
        benchmark::ClobberMemory();
    }
    const double step_seconds = seconds_since(start) / static_cast<double>(st.iterations());
    const long made = allocations.load() - allocations_before;
    // Steps with erosion over steps without: the target is 1 + 0.5 x classes.
    if (plain_step_seconds > 0.0) st.counters["ratio_to_plain_step"] = step_seconds / plain_step_seconds;
    st.counters["target_ratio"] = 1.0 + 0.5 * classes;
    st.counters["allocations_per_step"] = static_cast<double>(made) / static_cast<double>(st.iterations());
}

}  // namespace

BENCHMARK(BM_overland_step)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_overland_step_with_erosion)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
