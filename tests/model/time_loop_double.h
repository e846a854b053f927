// A recording test double of the physics the time-loop steps call: each call
// is recorded with its routine, the pass and the step length it was given, and
// the overland router drains a scripted share of the surface water. A run
// with uniform rain and up to two events is set up by hand on a small grid.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/model_state.h"
#include "model/run/physics_table.h"
#include "model/run/run_clock.h"
#include "model/run/time_loop.h"
#include "model/core/time_series.h"

namespace loop_testing {

using zorva::model_state;

struct physics_call {
    std::string routine;
    std::int64_t pass = 0;
    double dt = 0.0;  // seconds; 0 where the routine takes none
};

// What the double does, set by each test.
struct double_script {
    double rain_mm_per_hour = 36.0;
    double rain_minutes = 10.0;      // rain of each event
    double drain_share = 0.5;        // share of each cell's water the router sends to the outlet per step
    int hmet_records = 0;            // hourly records before the data end
    int nevents = 1;
    std::vector<physics_call> calls;
};

inline double_script& script() {
    static double_script sc;
    return sc;
}

inline void record(const model_state& s, const char* routine, double dt) {
    script().calls.push_back({routine, s.clock.step, dt});
}

inline double rain_minutes_into_event(const model_state& s) { return (s.clock.now - s.clock.event_start) * 1440.0; }

// Events start at their listed time; the rain of the event stops after the scripted minutes.
inline void precip_event(model_state& s) {
    const int next = s.precip.event_number + 1;
    if (next <= s.precip.nevents &&
        std::fabs(s.clock.now - s.precip.event_starts[static_cast<std::size_t>(next)]) < s.clock.time_tolerance &&
        (s.precip.event_number == 0 || s.clock.event_continue == 0)) {
        record(s, "precip_event_step", 0.0);
        s.precip.event_number = next;
        s.clock.event_start = s.clock.now;
        s.clock.event_continue = 1;
        s.clock.event_status = 0;
        s.clock.event_ended = 0;
        s.precip.rain_this_event = 1;
    }
    if (s.precip.rain_this_event && rain_minutes_into_event(s) >= script().rain_minutes - 1e-6) {
        s.precip.rain_this_event = 0;
        s.clock.event_status = 3;
    }
}

inline void precip_update(model_state&) {}

// Uniform rain on every cell at each overland interval of the event's rain.
inline void add_precip(model_state& s) {
    if (!s.precip.rain_this_event || !s.overland.ov_clock.due(s.clock.now)) return;
    const double depth = script().rain_mm_per_hour / 1000.0 * s.overland.ov_clock.interval / 3600.0;
    for (int i = 1; i <= s.grid.ncells; ++i) s.overland.ov_depth[i] += depth;
    s.run.rain_volume += depth * s.grid.ncells * s.grid.gridsize * s.grid.gridsize;
    s.books.precip_volume_total += depth * s.grid.ncells * s.grid.gridsize * s.grid.gridsize;
}

inline double route(model_state& s, const zorva::overland_route_args& a) {
    record(s, "overland_route", a.dt);
    double out = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        double moved = s.overland.ov_depth[i] * script().drain_share;
        if (s.overland.ov_depth[i] - moved < 1e-4) moved = s.overland.ov_depth[i];
        s.overland.ov_depth[i] -= moved;
        out += moved * s.grid.gridsize * s.grid.gridsize;
        s.overland.ov_flux_x[i] = moved > 0.0 ? 1.0 : 0.0;
    }
    return out / a.dt;
}

inline void green_ampt(model_state& s, const zorva::infiltration_args& a) {
    record(s, "green_ampt_infil", a.dt);
    for (int i = 1; i <= s.grid.ncells; ++i) s.soil.ga_pulse_infil_depth[i] += 0.001;
}

inline int read_hmet(model_state& s) {
    record(s, "read_hmet", 0.0);
    return s.et.hmet_clock.next_time > 0.0 && s.et.hmet_call_count < script().hmet_records ? 0 : -1;
}
inline void evapo_trans(model_state& s, const zorva::evapo_trans_args&) { record(s, "evapo_trans", 0.0); }
inline void frozen_ground(model_state&, const zorva::frozen_ground_args&) {}

inline void overland_pumps(model_state& s, double dt) { record(s, "apply_overland_pumps", dt); }

inline double lateral(model_state& s, const zorva::channel_route_args& a) {
    record(s, "lateral_inflow", a.dt);
    return 0.0;
}
inline int channel_route(model_state& s, const zorva::channel_route_args& a) {
    record(s, "ex_flow_route", a.dt);
    return 0;
}

inline const zorva::physics_table& recording_physics() {
    static const zorva::physics_table table = [] {
        zorva::physics_table t = zorva::real_physics();
        t.precip_event_step = precip_event;
        t.precip_update_step = precip_update;
        t.add_precip_step = add_precip;
        t.explicit_overland_route = route;
        t.ade_overland_route = route;
        t.green_ampt_infil = green_ampt;
        t.read_hmet = read_hmet;
        t.evapo_trans = evapo_trans;
        t.frozen_ground_index_update = frozen_ground;
        t.apply_overland_pumps = overland_pumps;
        t.lateral_inflow = lateral;
        t.ex_flow_route = channel_route;
        return t;
    }();
    return table;
}

// Passes (in order) on which `routine` was called, and the step lengths it got.
inline std::vector<std::int64_t> passes_of(const std::string& routine) {
    std::vector<std::int64_t> out;
    for (const physics_call& c : script().calls)
        if (c.routine == routine) out.push_back(c.pass);
    return out;
}
inline std::vector<double> lengths_of(const std::string& routine) {
    std::vector<double> out;
    for (const physics_call& c : script().calls)
        if (c.routine == routine) out.push_back(c.dt);
    return out;
}

constexpr int grid_cells = 4;

// A four-cell watershed, 10 m cells, 60 s base step, 120 s overland interval.
class LoopRun : public ::testing::Test {
protected:
    void SetUp() override {
        zorva::clear_error(zorva::err_rec);
        zorva::free_time_series_list();
        script() = double_script{};
        s = std::make_unique<model_state>();
        zorva::construct_model_state(*s);
        s->grid.ncells = grid_cells;
        s->grid.gridsize = 10.0;
        s->run.timestep = 120.0;
        s->run.dt = s->run.dt_copy = 60.0;
        s->run.event_min_q = 0.05;
        for (auto* a :
             {&s->overland.ov_depth, &s->overland.ov_depth_start, &s->overland.ov_flux_x, &s->overland.ov_flux_y,
              &s->overland.ov_depth_change, &s->soil.ga_pulse_infil_depth, &s->soil.ga_pulse_infil_prev,
              &s->soil.infil_depth, &s->soil.infil_rate, &s->overland.max_ov_depth})
            a->assign_zero(grid_cells);
        start = zorva::date_to_julian(2020, 6, 1, 0, 0, 0.0);
    }
    void TearDown() override { zorva::free_time_series_list(); }

    // One channel link of two nodes, 100 m apart.
    void one_link_network() {
        s->channel.chan_explic = 1;
        s->channel.nlinks = 1;
        s->channel.node_dim = 3;
        for (auto* a : {&s->channel.nx1, &s->channel.link_type}) a->assign_zero(1);
        s->channel.link_dx.assign_zero(1);
        for (auto* a : {&s->channel.qp, &s->channel.yp, &s->channel.bel, &s->channel.area, &s->channel.chan_depth})
            a->assign_zero(2, 1);
        s->channel.nx1[1] = 2;
        s->channel.link_type[1] = 1;
        s->channel.link_dx[1] = 100.0;
    }

    // One uniform-rain event of tot_time minutes.
    void uniform_rain_run(int tot_time) {
        s->precip.precip_unif = 1;
        s->clock.start_julian = start;
        s->clock.year = 2020;
        s->run.tot_time = tot_time;
        s->run.rain_parameters.rain_intensity = script().rain_mm_per_hour;
        s->run.rain_parameters.rain_duration = static_cast<int>(script().rain_minutes);  // whole minutes, as the card
        s->precip.nevents = 1;
        s->precip.event_starts[1] = start;
        zorva::init_clocks(*s);
        s->precip.event_number = 0;  // the precipitation event step starts the event
        ASSERT_EQ(zorva::err_rec.fatal, 0);
    }

    // A long-term run with events at the given hours after the start of the hydro-met data.
    void long_term_run(const std::vector<double>& event_hours, int hmet_hours) {
        s->run.long_term = 1;
        s->et.hmet_start_year = 2020;
        s->et.hmet_start_month = 6;
        s->et.hmet_start_day = 1;
        s->et.hmet_start_hour = 0;
        s->precip.nevents = static_cast<int>(event_hours.size());
        for (std::size_t e = 0; e < event_hours.size(); ++e)
            s->precip.event_starts[e + 1] = start + event_hours[e] / 24.0;
        script().hmet_records = hmet_hours;
        zorva::init_clocks(*s);
        ASSERT_EQ(zorva::err_rec.fatal, 0);
    }

    zorva::loop_end run(std::int64_t pass_limit) {
        zorva::physics_override use(recording_physics());
        return zorva::run_time_loop(*s, pass_limit);
    }

    std::unique_ptr<model_state> s;
    double start = 0.0;
};

}  // namespace loop_testing
