// Cost of one pass of the time loop (nanoseconds per pass, one pass per
// iteration, 1,000,000 passes, the pass plan made once as the loop makes it): with every process step switched off, and with
// only the overland step due on every tenth pass, its router a test double
// that returns at once.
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
    s->ncells = 1;
    s->gridsize = 10.0;
    for (auto* a : {&s->ov_depth, &s->ov_flux_x, &s->ov_flux_y, &s->max_ov_depth}) a->assign_zero(1);
    s->ov_depth[1] = 0.01;
    s->rain_this_event = 1;
    s->dt = s->dt_copy = 10.0;
    s->dt_days = 10.0 / 86400.0;
    s->time_tolerance = zorva::clock_tolerance_days;
    s->now = s->start_time = zorva::date_to_julian(2020, 1, 1, 0, 0, 0.0);
    s->end_time = s->now + 1e6;
    s->quiet = 1;
    s->running = 1;
    if (overland) {
        s->ov_clock.set_interval(100.0);
        s->ov_clock.start_at(s->now - s->ov_clock.interval_days);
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
