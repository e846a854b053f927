// The overland step and the overland lake step of the time loop.
#include <algorithm>
#include <cmath>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/core/sediment_pools.h"
#include "model/run/member_cells.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"
#include "model/run/sediment_args.h"
#include "model/core/step_support.h"

namespace zorva {

namespace {

void report_nan_depth(int cell) {
    rt::print("h NaN in main()- point 3, grid cell %d\n", cell);
    stop_run(error_already_printed);
}

// Cell by cell, for runs with lakes (whose cells the scan skips) and to find
// the cell where a depth is not a number.
bool scan_surface_cells(model_state& s) {
    for (int i = 1; i <= s.grid.ncells; ++i) {
        if (!takes_part(s, i)) continue;
        const double h = s.overland.ov_depth[i];
        if (std::isnan(h)) {
            report_nan_depth(i);
            return false;
        }
        if (h > wet_depth) s.overland.ov_routing_active = 1;
        if (std::fabs(s.overland.ov_flux_x[i]) > wet_depth || std::fabs(s.overland.ov_flux_y[i]) > wet_depth)
            s.overland.ov_flux_nonzero = 1;
    }
    return true;
}

// Sets the routable-water and face-flux flags from the cells taking part;
// false (reported, fatal) when a depth is not a number.
bool scan_surface(model_state& s) {
    if (s.channel.lakes_on || s.run.options.overland_lake_map_given) return scan_surface_cells(s);
    const double* depth = s.overland.ov_depth.data();
    const double* flux_x = s.overland.ov_flux_x.data();
    const double* flux_y = s.overland.ov_flux_y.data();
    bool wet = false, flowing = false, not_a_number = false;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        not_a_number |= std::isnan(depth[i]);
        wet |= depth[i] > wet_depth;
        flowing |= std::fabs(flux_x[i]) > wet_depth || std::fabs(flux_y[i]) > wet_depth;
    }
    if (not_a_number) return scan_surface_cells(s);
    if (wet) s.overland.ov_routing_active = 1;
    if (flowing) s.overland.ov_flux_nonzero = 1;
    return true;
}

// Water on the surface and in the channel lakes that feed it, m3: no cell
// can hold more after routing. Low spots can bring an overland lake's water
// onto a cell, which makes the figure no bound (infinity).
double surface_water(const model_state& s) {
    if (s.run.options.overland_lake_map_given && s.run.options.lowspot_file_given) return HUGE_VAL;
    const double* depth = s.overland.ov_depth.data();
    double held = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) held += std::max(depth[i], 0.0);
    held *= s.grid.gridsize * s.grid.gridsize;
    if (s.channel.lakes_on)
        for (int m = 1; m <= s.channel.nlakes; ++m) held += std::max(s.channel.lake_volume[m], 0.0);
    return held;
}

// After routing, before any output row takes the outlet discharge: a depth
// that is not a finite number, or a cell holding more water than the whole
// surface held before, means the router broke down (a step too long for
// it). The run stops naming the cell and the pass.
bool routed_surface_sound(model_state& s, double held) {
    const double* depth = s.overland.ov_depth.data();
    const double most = (held * (1.0 + 1e-6) + 1e-9) / (s.grid.gridsize * s.grid.gridsize);
    bool sound = true;
    // false for a depth that is not a number
    for (int i = 1; i <= s.grid.ncells; ++i) sound &= std::fabs(depth[i]) <= most;
    if (sound) return true;
    int cell = 1;
    while (std::fabs(depth[cell]) <= most) ++cell;
    rt::print("Error: the overland routing broke down at step %lld (minute %.2lf of the run): it left grid cell %d "
              "with a water depth of %lf m, ",
              static_cast<long long>(s.clock.step), s.clock.elapsed_minutes, cell, depth[cell]);
    if (std::isfinite(depth[cell]))
        rt::print("more water than the whole surface held before the step (%lf m3).\n", held);
    else
        rt::print("not a finite number.\n");
    rt::print("The time step (TIMESTEP) is too long for the overland routing method (OVERTYPE %s); shorten it or "
              "choose another method.\n",
              s.run.options.overtype == overland_code::explicit_router ? "explicit"
              : s.run.options.overtype == overland_code::ade_pc        ? "ade-pc"
                                                                   : "ade");
    stop_run(error_already_printed);
    return false;
}

void apply_boundaries(model_state& s, double dt) {
    if (s.run.options.ov_boundary) {
        physics().update_ov_boundary_heads(s, s.clock.now);
        physics().ov_boundary_flux(s, dt);
    }
    if (s.run.options.ov_pump_given) physics().apply_overland_pumps(s, dt);
}

// What a router reads of the channel member and writes into its lakes.
overland_route_args overland_route_args_for(model_state& s, double dt) {
    overland_route_args args{dt};
    args.chan_explic = s.channel.chan_explic;
    args.lakes_on = s.channel.lakes_on;
    args.nlakes = s.channel.nlakes;
    args.lake_ncells = s.channel.lake_ncells.data();
    args.lake_search = &s.channel.lake_search;
    args.lake_elev = s.channel.lake_elev.data();
    args.lake_cell = s.channel.lake_cell.data();
    args.lake_volume = s.channel.lake_volume.data();
    args.lake_inflow_event = s.channel.lake_inflow_event.data();
    args.lake_outflow_event = s.channel.lake_outflow_event.data();
    return args;
}

void route_surface(model_state& s, double dt) {
    const overland_route_args args = overland_route_args_for(s, dt);
    const double q =
        s.run.options.overtype == overland_code::explicit_router ? physics().explicit_overland_route(s, args)
                                                             : physics().ade_overland_route(s, args);
    // With channel routing the outlet discharge is the channel's: on the
    // passes between two channel steps it stays what the last one left.
    if (s.channel.chan_explic == 0 || q < 0.0) s.run.outlet_q = q;
    if (s.run.options.flood_grid_given) {
        for (int i = 1; i <= s.grid.ncells; ++i)
            if (s.overland.ov_depth[i] > s.overland.max_ov_depth[i])
                s.overland.max_ov_depth[i] = s.overland.ov_depth[i];
    }
    s.overland.ade_sweep = s.overland.ade_sweep == 1 ? 2 : 1;
}

// In a single-event run with channel routing the surface runoff is complete
// once the rain has stopped and the surface is dry; this is told once. The
// run goes on: the channels still carry water, and only the end rules of the
// pass close the event and write its report.
void tell_single_event_dry(model_state& s) {
    if (s.clock.dry_after_rain_told) return;
    s.clock.dry_after_rain_told = 1;
    rt::print("Rainfall for this event has ended.\n");
    if (s.run.summary_fp) {
        rt::fprint(s.run.summary_fp.get(), "Rainfall for this event ended. Runoff is complete\n");
        std::fflush(s.run.summary_fp.get());
    }
}

void sleep_groundwater_clocks(model_state& s) {
    const bool chan_idle = s.channel.chan_event_clock == 0;
    if (chan_idle) {
        s.groundwater.gw_clock.set_interval(s.groundwater.options->gw_timestep);
        s.groundwater.gw_clock.next_time = s.clock.now;
    }
    if (s.soil.infil_clock.interval <= s.groundwater.options->gw_timestep) return;
    if (chan_idle && s.et.hmet_clock.next_time < s.clock.now)
        s.groundwater.gw_clock.next_time = s.et.hmet_clock.next_time;
    s.soil.infil_clock.set_interval(s.groundwater.gw_clock.interval);
    s.soil.infil_clock.next_time = s.clock.now + s.groundwater.gw_clock.interval_days;
}

// Between the events of a long-term run the short clocks sleep until the next event.
void sleep_until_next_event(model_state& s) {
    s.clock.event_mode = 0;
    s.overland.ov_clock.next_time = next_event_start(s);
    s.overland.ov_clock.last_time = s.overland.ov_clock.next_time - s.overland.ov_clock.interval_days;
    // With channel routing the outlet discharge is the channel's, which goes
    // on draining while the surface sleeps.
    if (s.channel.chan_explic == 0) s.run.outlet_q = 0.0;
    if (s.soil.inf_richards || s.groundwater.gw_simulation || s.soil.inf_redist) {
        s.soil.infil_clock.set_interval(s.et.hmet_clock.interval);
        s.et.et_clock.set_interval(s.et.hmet_clock.interval);
        s.soil.infil_clock.next_time = s.et.et_clock.next_time = s.et.hmet_clock.next_time;
    }
    if (s.groundwater.gw_simulation) sleep_groundwater_clocks(s);
}

// The end rules that follow the event's rain.
// The flags keep what the scan before routing found.
void after_rain(model_state& s) {
    if (!scan_surface(s)) return;
    if (!s.run.long_term && !s.overland.ov_routing_active && !s.run.options.pvk && s.channel.chan_explic == 1 &&
        0.01 * s.run.rain_volume > 0.0) {
        tell_single_event_dry(s);
    } else if (s.run.long_term && !s.groundwater.gw_surface_any && !s.run.options.ov_pump_given &&
               !s.channel.overbank_flow && (!s.overland.ov_routing_active || !s.overland.ov_flux_nonzero)) {
        sleep_until_next_event(s);
    }
}

// Sediment that the outlet discharge of the step carries out of the outlet
// cell, suspended sediment first, then deposited; each class's volume is
// booked as it leaves.
void move_outlet_sediment(model_state& s, double dt) {
    sediment_set& sed = s.transport.sediments;
    const int n = s.transport.sed_options.nsed_classes;
    double* const* pools = s.transport.sediments.mass_sed[s.grid.outlet_cell];
    double suspended = 0.0, deposited = 0.0;
    for (int k = 1; k <= n; ++k) {
        suspended += pools[k][suspended_pool];
        deposited += pools[k][deposited_pool];
    }
    sed.outlet_suspended = suspended;
    sed.outlet_deposited = deposited;
    sed.outlet_available = suspended + deposited;
    if (s.transport.sed_options.capacity_method == capacity_code::kilinc_richardson)
        sed.outlet_capacity = 64150.94 * s.grid.gridsize * std::pow(std::fabs(s.grid.outslope), 1.6667) *
                              std::pow(s.run.outlet_q / s.grid.gridsize, 2.035) * dt *
                              sed.tc_factor[s.grid.outlet_cell];
    const double out = std::min(sed.outlet_available, sed.outlet_capacity);
    sed.outlet_sed_volume = sed.outlet_sed_volume_saved = out;
    if (s.transport.sed_options.max_sed_flux_on && !sed.ov_qsmax.empty()) {
        double& rate = sed.ov_qsmax[s.grid.outlet_cell][class_sum];
        rate = std::max(rate, out / dt);
    }
    if (suspended >= out) {
        if (suspended == 0.0) return;
        for (int k = 1; k <= n; ++k) {
            sed.outlet_class_share = pools[k][suspended_pool] / suspended;
            book_outlet_sediment(s, k, &pools[k][suspended_pool], sed.outlet_class_share * out);
        }
        return;
    }
    if (suspended > 0.0)
        for (int k = 1; k <= n; ++k) book_outlet_sediment(s, k, &pools[k][suspended_pool], pools[k][suspended_pool]);
    if (deposited <= 0.0) return;
    // Each class gives its own share of the rest, however small the pool.
    for (int k = 1; k <= n; ++k) {
        sed.outlet_class_share = pools[k][deposited_pool] / deposited;
        book_outlet_sediment(s, k, &pools[k][deposited_pool], sed.outlet_class_share * (out - suspended));
    }
}

// Without channel routing eroded sediment leaves the watershed through the
// outlet cell. A step without outlet discharge repeats the volume of the
// last step that had one.
void outlet_sediment(model_state& s, double dt) {
    sediment_set& sed = s.transport.sediments;
    if (sed.mass_sed.empty()) return;
    if (s.run.outlet_q != 0.0) move_outlet_sediment(s, dt);
    sed.outlet_sed_volume = sed.outlet_sed_volume_saved;
}

}  // namespace

overland_transport_args overland_erosion_args_for(model_state& s, double dt) {
    overland_transport_args args{dt, 0};
    args.ov_depth = s.overland.ov_depth.data();
    args.ov_flux_x = s.overland.ov_flux_x.data();
    args.ov_flux_y = s.overland.ov_flux_y.data();
    args.ground_rain_rate = ground_rain_rate(s);
    return args;
}

void overland_step(model_state& s) {
    if (!s.overland.ov_clock.due(s.clock.now)) return;
    const double dt = s.overland.ov_clock.seconds_since_last(s.clock.now);
    s.overland.ov_flux_nonzero = 0;
    s.overland.ov_routing_active = 0;
    apply_boundaries(s, dt);
    if (err_rec.fatal || !scan_surface(s)) return;
    // A dry surface moves no water: the outlet books no discharge left over
    // from the last routed step.
    if (s.overland.ov_routing_active) {
        const double held = surface_water(s);
        route_surface(s, dt);
        if (err_rec.fatal || !routed_surface_sound(s, held)) return;
    } else if (s.channel.chan_explic == 0) {
        s.run.outlet_q = 0.0;
    }
    if (s.run.options.overland_lake_map_given) s.overland.olake_update_due = 1;
    if (s.channel.lakes_on) book_ov_lake_exchange(s);
    if (s.run.options.transport.soil_erosion_given == 1 && s.transport.erosion_mode == erosion_code::cell_soil)
        physics().overland_erosion(s, overland_erosion_args_for(s, dt));
    if (s.channel.chan_explic == 0) {
        book_ov_outlet_volume(s, s.run.outlet_q * dt);
        if (s.transport.ov_con_on) book_ov_outlet_water(s, s.run.outlet_q * dt);
    }
    s.overland.ov_clock.advance(s.clock.now);
    if (s.precip.rain_this_event == 0) after_rain(s);
    if (!err_rec.fatal && s.channel.chan_explic == 0 && s.run.options.transport.soil_erosion_given &&
        s.transport.erosion_mode == erosion_code::cell_soil)
        outlet_sediment(s, dt);
}

void olake_step(model_state& s) {
    if (!s.run.options.overland_lake_map_given || !s.overland.olake_update_due) return;
    olake_extent_args args;
    if (s.channel.lakes_on && s.channel.lake_cell) args.lake_cell = &s.channel.lake_cell;
    physics().olake_extent(s, args);
    for (int l = 1; l <= s.overland.noverland_lakes; ++l)
        s.overland.overland_lakes[static_cast<std::size_t>(l)].added_volume = 0.0;
    s.overland.olake_update_due = 0;
}

}  // namespace zorva
