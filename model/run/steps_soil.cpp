// The point-source, infiltration, Sacramento and evapotranspiration steps.
#include "model/core/books.h"
#include "model/core/model_state.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"
#include "model/core/step_support.h"

namespace zorva {

namespace {

// Pulls a clock forward so that it falls due within one overland interval.
void pull_forward(process_clock& c, double t, double now) {
    if (t >= c.next_time) return;
    c.next_time = t;
    if (now < c.last_time) c.last_time = now;
}

// Depth exchanged in one step between a water table at the surface and the
// surface water of cell i (positive: water rises to the surface).
double surface_exchange_depth(const model_state& s, int i, double dt) {
    const double h = s.elevation[i] + s.ov_depth[i];
    const double wt = s.water_table[i];
    const double column_m = s.soil_moist_depth_cm / 100.0;
    if (s.inf_redist && !s.gw_simulation) {
        const double e = (wt - h) * s.conductivity[i] / column_m * dt;
        return e < 0.0 ? 0.0 : e;
    }
    if (s.gw_simulation && wt <= h) return -s.gw_leakage_rate / 360000.0 * dt;
    if (s.inf_redist) return (wt - h) * s.conductivity[i] / column_m * dt;
    if (s.gw_simulation) return (wt - h) * dt / s.gw_clock.interval * s.gw_storage_coef[i];
    return (wt - h) * s.soil_mean_ks[i] / s.soil_column_depth[i] * dt / 3600.0;
}

// Redistribution exchanges on every marked cell, Richards on cells marked exactly 1.
void exchange_with_water_table(model_state& s, double dt, bool exactly_one) {
    if (s.gw_surface_any != 1) return;
    for (int i = 1; i <= s.ncells; ++i) {
        const int mark = s.gw_surface_cell[i];
        if (!takes_part(s, i) || mark < 1 || (exactly_one && mark != 1)) continue;
        double e = surface_exchange_depth(s, i, dt);
        if (-e > s.ov_depth[i]) {
            e = -s.ov_depth[i];
            s.ov_depth[i] = 0.0;
        } else {
            s.ov_depth[i] += e;
        }
        book_exfil_volume(s, i, e);
        if (s.transport.ov_con_on) book_exfil_constituents(s, i, e);
    }
}

void run_infiltration_method(model_state& s, double dt) {
    const infiltration_args args{dt};
    if (s.inf_redist == 1) {
        physics().green_ampt_redist(s, args);
        ++s.ga_step_counter;
        exchange_with_water_table(s, dt, false);
    } else if (s.green_ampt_on == 1) {
        physics().green_ampt_infil(s, args);
    } else if (s.inf_layered_soil == 1) {
        physics().layered_green_ampt(s, args);
    } else if (s.inf_richards == 1) {
        exchange_with_water_table(s, dt, true);
        book_et_depth(s, physics().richards_solve(s, args), true);
        for (int i = 1; i <= s.ncells; ++i)
            if (!is_olake_cell(s, i)) s.surf_moisture[i] = s.richards_nodes.THETA[i][1];
    }
}

void book_infiltration(model_state& s) {
    if (s.ga_pulse_infil_depth.empty()) return;
    for (int i = 1; i <= s.ncells; ++i) {
        const double d = s.ga_pulse_infil_depth[i] - s.ga_pulse_infil_prev[i];
        book_infiltrated_depth(s, i, d);
        if (s.inf_redist) s.infil_since_et[i] += d;
        s.ga_pulse_infil_prev[i] = s.ga_pulse_infil_depth[i];
    }
}

}  // namespace

void ov_point_source_step(model_state& s) {
    if (!s.transport.ov_con_on || !s.options.transport.ov_point_source_given ||
        !s.transport.con_clock.due_or_past(s.now))
        return;
    const double dt = s.transport.con_clock.seconds_since_last(s.now);
    // The constituent set-up creates the flux; no input fills it, so the
    // sources add nothing while they keep the clocks short.
    const array1d<double>& flux = s.transport.source_flux;
    if (!flux.empty()) {
        for (int i = 1; i <= s.ncells; ++i) {
            s.ov_depth[i] += flux[i] * dt / cell_area(s);
            book_point_source_volume(s, flux[i] * dt);
        }
    }
    const double t = s.now + s.ov_clock.interval_days;
    pull_forward(s.ov_clock, t, s.now);
    pull_forward(s.infil_clock, t, s.now);
}

void infiltration_step(model_state& s) {
    if (!s.infil_clock.due(s.now)) return;
    const double dt = s.infil_clock.seconds_since_last(s.now);
    run_infiltration_method(s, dt);
    book_infiltration(s);
    s.infil_clock.advance(s.now);
    if (s.inf_redist && !s.event_mode && !s.ov_routing_active && !s.gw_surface_any && !s.event_continue)
        s.infil_clock.next_time = next_event_start(s) + s.ov_clock.interval_days;
}

void sacramento_step(model_state& s) {
    if (!s.options.sacramento_given || !s.sac_clock.due(s.now)) return;
    if (++s.sac_call_count == 1) {
        s.sac_storage_init_mm = s.sac.uzfwc + s.sac.uztwc + s.sac.lztwc + s.sac.lzfsc + s.sac.lzfpc;
        s.sac_storage_init_vol = s.sac_storage_init_mm;
        s.infil_depth_sum_at_sac = 0.0;
    }
    s.sac_clock.last_time = s.now;
    s.sac_clock.next_time = s.now + s.sac_clock.interval_days;
    s.sac_evap_mm = s.hmet_aet_cm * 10.0;
    const double r = s.ncells > 0 ? (s.infil_depth_sum - s.infil_depth_sum_at_sac) / s.ncells * 1000.0 : 0.0;
    book_sac_input(s, r);
    physics().sac_sma_step(s, {r, &s.sac_evap_mm, &s.sac_deep_recharge_mm, &s.sac_channel_inflow_mm});
    book_sac_output(s);
    s.sac_channel_q = s.sac_channel_inflow_mm * s.watershed_area / 3600000.0;
    s.infil_depth_sum_at_sac = s.infil_depth_sum;
}

void et_step(model_state& s) {
    if (!s.inf_redist || !s.et_clock.due(s.now)) return;
    const double dt = s.et_clock.seconds_since_last(s.now);
    book_et_depth(s, physics().et_soil_moisture_update(s, {dt, s.top_layer_depth_cm}), false);
    s.et_clock.advance(s.now);
}

}  // namespace zorva
