// The point-source, infiltration, Sacramento and evapotranspiration steps.
#include "model/core/books.h"
#include "model/core/model_state.h"
#include "model/run/member_cells.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"
#include "model/run/steps_soil.h"
#include "model/core/step_support.h"

namespace zorva {

namespace {

// Pulls a clock forward so that it falls due within one overland interval.
void pull_forward(process_clock& c, double t, double now) {
    // A clock already due sooner is left alone, so this can only shorten a wait.
    if (t >= c.next_time) return;
    c.next_time = t;
    // A clock asleep until the next event has its last time in the future, which would make the
    // elapsed time negative. With now 10:00, last 11:59, next 12:00 and t 10:01, the clock becomes
    // last 10:00, next 10:01.
    if (now < c.last_time) c.last_time = now;
}

// Depth exchanged in one step between a water table at the surface and the
// surface water of cell i (positive: water rises to the surface).
double surface_exchange_depth(const model_state& s, int i, double dt) {
    // The exchange is driven by the water table against the surface water level, not against the
    // bare ground.
    const double h = s.grid.elevation[i] + s.overland.ov_depth[i];
    const double wt = s.groundwater.water_table[i];
    const double column_m = s.soil.soil_moist_depth_cm / 100.0;
    // Redistribution without a groundwater simulation lets water only rise; a table below the
    // surface water gives 0, not a loss.
    if (s.soil.inf_redist && !s.groundwater.gw_simulation) {
        const double e = (wt - h) * s.soil.conductivity[i] / column_m * dt;
        return e < 0.0 ? 0.0 : e;
    }
    // With the table at or below the surface water, the loss follows the leakage rate and not the
    // head difference: a rate of 3.6 over 100 seconds gives -0.001. This case must precede the
    // next two, which then see only a table above the surface water.
    if (s.groundwater.gw_simulation && wt <= h) return -s.groundwater.options->gw_leakage_rate / 360000.0 * dt;
    if (s.soil.inf_redist) return (wt - h) * s.soil.conductivity[i] / column_m * dt;
    // The share of the groundwater step that dt covers scales the rise: 0.2 of head, dt 60,
    // interval 300 and coefficient 0.3 give 0.012.
    if (s.groundwater.gw_simulation)
        return (wt - h) * dt / s.groundwater.gw_clock.interval * s.groundwater.gw_storage_coef[i];
    return (wt - h) * s.soil.soil_mean_ks[i] / s.soil.soil_column_depth[i] * dt / 3600.0;
}

// Redistribution exchanges on every marked cell, Richards on cells marked exactly 1.
void exchange_with_water_table(model_state& s, double dt, bool exactly_one) {
    if (s.groundwater.gw_surface_any != 1) return;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        const int mark = s.groundwater.gw_surface_cell[i];
        if (!takes_part(s, i) || mark < 1 || (exactly_one && mark != 1)) continue;
        double e = surface_exchange_depth(s, i, dt);
        // A cell cannot lose more than it holds: with depth 0.002 and e -0.005, e becomes -0.002.
        // The depth must be read into e before it is set to zero, because e is what gets booked
        // below.
        if (-e > s.overland.ov_depth[i]) {
            e = -s.overland.ov_depth[i];
            s.overland.ov_depth[i] = 0.0;
        } else {
            s.overland.ov_depth[i] += e;
        }
        book_exfil_volume(s, i, e);
        if (s.transport.ov_con_on) book_exfil_constituents(s, i, e);
    }
}

// The first method switched on wins, and with none on nothing infiltrates. Redistribution
// exchanges with the water table after its infiltration, Richards before its solve. The arguments
// hold pointers into the state, so the solve sees the depths the exchange has just changed.
void run_infiltration_method(model_state& s, double dt) {
    const infiltration_args args = infiltration_args_for(s, dt);
    if (s.soil.inf_redist == 1) {
        physics().green_ampt_redist(s, args);
        ++s.soil.ga_step_counter;
        exchange_with_water_table(s, dt, false);
    } else if (s.soil.green_ampt_on == 1) {
        physics().green_ampt_infil(s, args);
    } else if (s.soil.inf_layered_soil == 1) {
        physics().layered_green_ampt(s, args);
    } else if (s.soil.inf_richards == 1) {
        exchange_with_water_table(s, dt, true);
        // Evapotranspiration is booked here for Richards, while et_step serves redistribution
        // alone, so the two do not both book it.
        book_et_depth(s, physics().richards_solve(s, args), true);
        for (int i = 1; i <= s.grid.ncells; ++i)
            if (!is_olake_cell(s, i)) s.soil.surf_moisture[i] = s.soil.richards_nodes.THETA[i][1];
    }
}

// The soil-moisture update's arguments over dt seconds.
et_update_args et_update_args_for(model_state& s, double dt) {
    et_update_args args{dt, s.soil.top_layer_depth_cm};
    args.et_rate_wet = s.et.et_rate_wet.data();
    args.et_rate_dry = s.et.et_rate_dry.data();
    args.wilting_point = s.et.wilting_point.data();
    args.snow_water_equiv = s.et.snow_water_equiv.data();
    args.snow_present = s.et.snow_present;
    args.cum_et_depth = s.et.cum_et_depth.data();
    args.ov_depth = s.overland.ov_depth.data();
    args.rain_rate = s.overland.rain_rate.data();
    args.olake_cell = overland_lake_cells(s);
    args.lake_cell = channel_lake_cells(s);
    args.gw_surface_cell = s.groundwater.gw_surface_cell.data();
    return args;
}

// The method keeps running totals per cell, so the depth of this step is the total less the one
// stored last time: 0.012 after 0.010 books 0.002. Storing the new total afterwards keeps the same
// water from being booked twice.
void book_infiltration(model_state& s) {
    if (s.soil.ga_pulse_infil_depth.empty()) return;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        const double d = s.soil.ga_pulse_infil_depth[i] - s.soil.ga_pulse_infil_prev[i];
        book_infiltrated_depth(s, i, d);
        if (s.soil.inf_redist) s.soil.infil_since_et[i] += d;
        s.soil.ga_pulse_infil_prev[i] = s.soil.ga_pulse_infil_depth[i];
    }
}

}  // namespace

// Most members are raw pointers into the state: what the entries write through them changes the
// state directly, and resizing an array would leave them dangling.
infiltration_args infiltration_args_for(model_state& s, double dt) {
    infiltration_args args{dt};
    args.ov_depth = s.overland.ov_depth.data();
    args.rain_rate = s.overland.rain_rate.data();
    args.olake_cell = overland_lake_cells(s);
    args.root_depth = s.et.root_depth.data();
    args.et_rate_wet = s.et.et_rate_wet.data();
    args.et_rate_dry = s.et.et_rate_dry.data();
    args.frozen_ground_index = s.et.frozen_ground_index.data();
    args.cum_et_depth = s.et.cum_et_depth.data();
    args.lake_cell = channel_lake_cells(s);
    args.gw_surface_cell = s.groundwater.gw_surface_cell.data();
    args.gw_line_super = s.groundwater.gw_line_super.data();
    args.gw_line_diag = s.groundwater.gw_line_diag.data();
    args.gw_line_sub = s.groundwater.gw_line_sub.data();
    args.gw_line_rhs = s.groundwater.gw_line_rhs.data();
    return args;
}

// The loop calls this on every pass, so the clock is tested here. It precedes the infiltration and
// overland steps, which thus find the added water on the surface.
void ov_point_source_step(model_state& s) {
    if (!s.transport.ov_con_on || !s.run.options.transport.ov_point_source_given ||
        !s.transport.con_clock.due_or_past(s.clock.now))
        return;
    const double dt = s.transport.con_clock.seconds_since_last(s.clock.now);
    // The constituent set-up creates the flux; no input fills it, so the
    // sources add nothing while they keep the clocks short.
    const array1d<double>& flux = s.transport.source_flux;
    if (!flux.empty()) {
        for (int i = 1; i <= s.grid.ncells; ++i) {
            // A flux times dt is a volume, and the cell area turns it into depth: 0.03 over 10
            // seconds on an area of 100 adds 0.003.
            s.overland.ov_depth[i] += flux[i] * dt / cell_area(s);
            book_point_source_volume(s, flux[i] * dt);
        }
    }
    // Keeps overland flow and infiltration at short steps between events, when their clocks could
    // otherwise sleep until the next rain.
    const double t = s.clock.now + s.overland.ov_clock.interval_days;
    pull_forward(s.overland.ov_clock, t, s.clock.now);
    pull_forward(s.soil.infil_clock, t, s.clock.now);
}

void infiltration_step(model_state& s) {
    if (!s.soil.infil_clock.due(s.clock.now)) return;
    // The elapsed time must be taken before the clock advances below.
    const double dt = s.soil.infil_clock.seconds_since_last(s.clock.now);
    run_infiltration_method(s, dt);
    book_infiltration(s);
    s.soil.infil_clock.advance(s.clock.now);
    // Between events, with no routing and no water table at the surface, infiltration sleeps until
    // one overland interval after the next start. This comes after advance so that the later time
    // stands.
    if (s.soil.inf_redist && !s.clock.event_mode && !s.overland.ov_routing_active && !s.groundwater.gw_surface_any &&
        !s.clock.event_continue)
        s.soil.infil_clock.next_time = next_event_start(s) + s.overland.ov_clock.interval_days;
}

void sacramento_step(model_state& s) {
    if (!s.run.options.sacramento_given || !s.soil.sac_clock.due(s.clock.now)) return;
    // The first call records the opening storage before the model changes it, and starts the
    // infiltration mark at zero, so all infiltration booked so far enters the first input.
    if (++s.soil.sac_call_count == 1) {
        s.books.sac_storage_init_mm =
            s.soil.sac.uzfwc + s.soil.sac.uztwc + s.soil.sac.lztwc + s.soil.sac.lzfsc + s.soil.sac.lzfpc;
        s.books.sac_storage_init_vol = s.books.sac_storage_init_mm;
        s.soil.infil_depth_sum_at_sac = 0.0;
    }
    s.soil.sac_clock.last_time = s.clock.now;
    s.soil.sac_clock.next_time = s.clock.now + s.soil.sac_clock.interval_days;
    s.soil.sac_evap_mm = s.et.hmet_aet_cm * 10.0;
    // Mean infiltration per cell since the last call, in millimetres: a sum of 0.5 m over 100
    // cells gives 5 mm. A grid without cells gives 0 instead of a division by zero.
    const double r =
        s.grid.ncells > 0 ? (s.books.infil_depth_sum - s.soil.infil_depth_sum_at_sac) / s.grid.ncells * 1000.0 : 0.0;
    book_sac_input(s, r);
    // The step returns its results through these pointers, so the booking and the channel flow
    // below must follow it.
    physics().sac_sma_step(s, {r, &s.soil.sac_evap_mm, &s.soil.sac_deep_recharge_mm, &s.soil.sac_channel_inflow_mm});
    book_sac_output(s);
    // An inflow of 1.8 mm on an area of 2000000 gives 1.0. The divisor is fixed and does not
    // follow the clock's interval.
    s.soil.sac_channel_q = s.soil.sac_channel_inflow_mm * s.grid.watershed_area / 3600000.0;
    // Moves the mark up to what has now been used; otherwise the next call would feed the same
    // infiltration again.
    s.soil.infil_depth_sum_at_sac = s.books.infil_depth_sum;
}

// Comes after infiltration_step in the pass, so the moisture update works on soil that has already
// taken this pass's water.
void et_step(model_state& s) {
    if (!s.soil.inf_redist || !s.et.et_clock.due(s.clock.now)) return;
    const double dt = s.et.et_clock.seconds_since_last(s.clock.now);
    book_et_depth(s, physics().et_soil_moisture_update(s, et_update_args_for(s, dt)), false);
    s.et.et_clock.advance(s.clock.now);
}

}  // namespace zorva
