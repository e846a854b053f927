// Cost of one pass of the time loop (nanoseconds per pass, one pass per
// iteration, 1,000,000 passes, the pass plan made once as the loop makes it): with every process step switched off, and
// with only the overland step due on every tenth pass, its router a test double that returns at once.
#include <benchmark/benchmark.h>

#include <memory>

#include "model/core/julian_dates.h"
#include "model/core/model_state.h"
#include "model/run/physics_table.h"
#include "model/run/time_loop.h"

namespace {

using zorva::model_state;

void no_precip(model_state&) {}
double quick_route(model_state&, const zorva::overland_route_args&) { return 0.0; }

const zorva::physics_table& bench_physics() {
    static const zorva::physics_table table = [] {
        zorva::physics_table t = zorva::real_physics();
        t.precip_event_step = t.precip_update_step = t.add_precip_step = no_precip;
        t.explicit_overland_route = t.ade_overland_route = quick_route;
        return t;
    }();
    return table;
}

// A one-cell run of 10 s passes that never reaches its end time.
std::unique_ptr<model_state> idle_run(bool overland) {
    auto s = std::make_unique<model_state>();
    zorva::construct_model_state(*s);
    s->grid.ncells = 1;
    s->grid.gridsize = 10.0;
    for (auto* a : {&s->overland.ov_depth, &s->overland.ov_flux_x, &s->overland.ov_flux_y, &s->overland.max_ov_depth})
        a->assign_zero(1);
    s->overland.ov_depth[1] = 0.01;
    s->precip.rain_this_event = 1;
    s->run.dt = s->run.dt_copy = 10.0;
    s->clock.dt_days = 10.0 / 86400.0;
    s->clock.time_tolerance = zorva::clock_tolerance_days;
    s->clock.now = s->clock.start_time = zorva::date_to_julian(2020, 1, 1, 0, 0, 0.0);
    s->clock.end_time = s->clock.now + 1e6;
    s->run.quiet = 1;
    s->run.running = 1;
    if (overland) {
        s->overland.ov_clock.set_interval(100.0);
        s->overland.ov_clock.start_at(s->clock.now - s->overland.ov_clock.interval_days);
    }
    return s;
}

void run_passes(benchmark::State& state, bool overland) {
    zorva::physics_override use(bench_physics());
    auto s = idle_run(overland);
    const zorva::loop_plan plan(*s);
    for (auto _ : state) benchmark::DoNotOptimize(plan.run_pass(*s));
    state.SetLabel(overland ? "overland due every tenth pass" : "every step off");
}

void BM_LoopPassNothingDue(benchmark::State& state) { run_passes(state, false); }
void BM_LoopPassOverlandEveryTenth(benchmark::State& state) { run_passes(state, true); }

BENCHMARK(BM_LoopPassNothingDue)->Iterations(1000000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LoopPassOverlandEveryTenth)->Iterations(1000000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
