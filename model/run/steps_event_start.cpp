// The event start step: on the pass at the start of each event it brings the
// soil up to date, writes the run totals so far, clears the event totals,
// switches the clocks back to their event intervals and resets the channels.
#include <cmath>
#include <cstdio>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/run/physics_table.h"
#include "model/run/sediment_args.h"
#include "model/run/run_steps.h"
#include "model/run/steps_soil.h"
#include "model/core/step_support.h"
#include "model/transport/transport_lifecycle.h"

namespace zorva {

namespace {

void summary_line(const model_state& s, const char* fmt, double value) {
    if (s.run.summary_fp) rt::fprint(s.run.summary_fp.get(), fmt, value);
}

// Pulls a clock's next due time back to `t` when that is earlier.
void pull_back(double& next, double t) {
    if (t < next) next = t;
}

double pulse_growth(const model_state& s) {
    double sum = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) sum += s.soil.ga_pulse_infil_depth[i] - s.soil.ga_pulse_infil_prev[i];
    return sum;
}

// A long-term Richards run brings its soil columns over the dry period that ends here.
void richards_catch_up(model_state& s, double dt) {
    book_et_depth(s, physics().richards_solve(s, infiltration_args_for(s, dt)), false);
    summary_line(s, "Total evaporation at beginning of event %lf \n", s.books.et_volume_run);
    book_clear_event_et(s);
    book_infiltrated_volume(s, cell_area(s) * pulse_growth(s));
    if (s.clock.now + s.overland.ov_clock.interval_days < s.soil.infil_clock.next_time) {
        s.soil.infil_clock.last_time = s.clock.now;
        s.soil.infil_clock.next_time = s.clock.now + s.overland.ov_clock.interval_days;
        if (s.transport.ov_con_on) s.transport.src_mass_clock.next_time = s.soil.infil_clock.next_time;
    }
}

void start_overland_constituents(model_state& s) {
    s.transport.con_clock.next_time = s.transport.ntr_clock.next_time = s.transport.ov_outlet_mass_clock.next_time =
        s.overland.ov_clock.next_time;
    // The rain loading rested since the last event's rain ended: it starts
    // where the rain it loads does, at the overland clock's last pass.
    s.transport.ntr_clock.last_time = s.overland.ov_clock.last_time;
    // The transport's interval is the overland one from the event's first
    // pass on, not the time since the last event's last interval: mass that
    // lay on dry ground in between did not move.
    s.transport.con_clock.last_time = s.overland.ov_clock.last_time;
    s.transport.src_mass_clock.next_time = s.soil.infil_clock.next_time;
    if (s.run.mt_contaminant_transport)
        s.transport.con_source_clock.next_time = s.transport.con_exchange_clock.next_time =
            s.overland.ov_clock.next_time;
    for (int k = 1; k <= s.transport.nconstituents; ++k) {
        book_start_overland_event_masses(s, k);
        book_plane_mass_event_start(s, k);
    }
}

// Clocks of the event: the infiltration, groundwater and ET clocks take the
// overland interval again.
void start_event_clocks(model_state& s) {
    pull_back(s.overland.ov_clock.last_time, s.clock.now);
    s.soil.infil_clock.set_interval(s.overland.ov_clock.interval);
    pull_back(s.soil.infil_clock.next_time, s.overland.ov_clock.next_time + s.overland.ov_clock.interval_days);
    if (s.transport.ov_con_on) start_overland_constituents(s);
    if (s.groundwater.gw_simulation) {
        s.groundwater.gw_clock.set_interval(s.overland.ov_clock.interval);
        pull_back(s.groundwater.gw_clock.next_time, s.overland.ov_clock.next_time + s.overland.ov_clock.interval_days);
    }
    if (s.soil.inf_redist && s.run.long_term) {
        s.et.et_clock.set_interval(s.soil.infil_clock.interval);
        pull_back(s.et.et_clock.next_time, s.soil.infil_clock.next_time);
    }
}

// Start of a cell's wetland: its depth and, once per run, its ground lowered
// by the wetland's depth below the surrounding land.
void start_wetland(model_state& s, int i, bool lower_ground) {
    const int w = s.overland.wetland_id.empty() ? 0 : s.overland.wetland_id[i];
    const bool known = w > 0 && static_cast<std::size_t>(w) < s.overland.wetland_props.size();
    s.overland.ov_depth[i] = known ? s.overland.wetland_props[static_cast<std::size_t>(w)].values[0] : 0.0;
    if (known && lower_ground) s.grid.elevation[i] -= s.overland.wetland_props[static_cast<std::size_t>(w)].values[1];
}

// Surface start of a cell when no soil or groundwater process carries the
// surface over from the last event.
void start_surface(model_state& s, int i, bool lower_ground) {
    const bool depth_given = s.run.options.ov_init_depth_given || s.run.options.init_elev_head_given;
    if (!depth_given && s.run.mt_wetland_properties) {
        start_wetland(s, i, lower_ground);
        return;
    }
    s.overland.ov_depth_change[i] = 0.0;
    if (depth_given && s.run.mt_wetland_properties && !s.overland.wetland_id.empty() && s.overland.wetland_id[i] > 0)
        start_wetland(s, i, lower_ground);
}

// Mean relative saturation of a Richards column over the soil-moisture
// accounting depth.
double column_saturation(const model_state& s, int i) {
    const richards_node_arrays& r = s.soil.richards_nodes;
    double water = 0.0, depth = 0.0;
    for (int j = 1; j < s.soil.cell_soil_nodes[i]; ++j) {
        water += r.THETA[i][j] / r.THETAS[i][j] * r.DZ[i][j];
        depth += r.DZ[i][j + 1];
        if (depth >= s.soil.soil_moist_depth_cm) break;
    }
    return depth > 0.0 ? water / depth : 0.0;
}

void move_recharge_to_run(model_state& s, int i) { book_recharge_to_run(s, i, false); }

// The evaporation a cell took from ponded water since the last event start
// joins the run's direct evaporation (long-term runs only keep it).
void move_direct_evap_to_run(model_state& s, int i) {
    if (s.et.cum_et_depth) book_direct_evap_depth(s, i);
}

void start_richards_cell(model_state& s, int i) {
    move_direct_evap_to_run(s, i);
    s.soil.net_infil_depth[i] = 0.0;
    if (!s.soil.root_extraction_depth.empty()) s.soil.root_extraction_depth[i] = 0.0;
    if (!s.soil.richards_step_count.empty()) s.soil.richards_step_count[i] = 1;
    s.soil.soil_volume_event_start += richards_soil_volume(s, i);
    s.soil.soil_nodes_start += richards_soil_nodes(s, i);
    if (s.run.long_term) s.books.basin_soil_water_init += column_saturation(s, i);
    const double cap_hours = s.soil.infil_clock.interval / 3600.0;
    if (s.soil.richards_dt_hours[i] > cap_hours) s.soil.richards_dt_hours[i] = cap_hours;
    if (!s.groundwater.gw_simulation) move_recharge_to_run(s, i);
}

void reset_cell(model_state& s, int i, bool lower_ground) {
    if (!s.soil.inf_richards && !s.groundwater.gw_simulation && !s.run.options.transport.ov_point_source_given &&
        !s.soil.inf_redist)
        start_surface(s, i, lower_ground);
    if (s.soil.green_ampt_on == 1 || s.soil.inf_layered_soil == 1 || s.soil.inf_richards == 1)
        s.soil.ga_pulse_infil_depth[i] = s.soil.ga_pulse_infil_prev[i] = 0.0;
    if (s.soil.inf_layered_soil == 1 || s.soil.inf_richards == 1) s.soil.infil_rate[i] = 0.0;
    if (s.soil.inf_layered_soil == 1) s.soil.layered_ga_state[i] = 0.0;
    if (s.soil.inf_richards == 1) start_richards_cell(s, i);
    if (s.run.options.interception_coeff_given == 1) book_interception_emptied(s, i);
}

void reset_cells(model_state& s) {
    if (s.soil.inf_richards) {
        s.books.basin_soil_water_init = s.soil.soil_volume_event_start = 0.0;
        s.soil.soil_nodes_start = 0;
    }
    // Wetland cells sit below the land by the wetland depth: the ground is
    // lowered once per run, not again at every later event.
    const bool lower_ground = !s.overland.wetland_ground_lowered;
    for (int i = 1; i <= s.grid.ncells; ++i) reset_cell(s, i, lower_ground);
    if (s.run.mt_wetland_properties) s.overland.wetland_ground_lowered = 1;
}

void start_sacramento(model_state& s) {
    book_start_sacramento_event(s);
    s.books.sac_subsurface_volume_start =
        (s.soil.sac.uzfwc + s.soil.sac.uztwc + s.soil.sac.lztwc + s.soil.sac.lzfsc + s.soil.sac.lzfpc) *
        s.grid.watershed_area / 1000.0;
}

void write_run_totals(model_state& s) {
    summary_line(s, "Total direct evaporation at beginning of event %lf \n", s.books.direct_evap_volume_run);
    summary_line(s, "Total flux from unsat to gw at beginning of event %lf \n", s.books.recharge_volume_run);
    summary_line(s, "Total trickery into gw at beginning of event %lf \n", s.books.gw_trickle_volume_run);
    summary_line(s, "Total infiltration into soil %lf \n", s.books.infil_volume_run);
    summary_line(s, "Total groundwater recharge %lf \n", s.books.recharge_volume_run);
    if (s.soil.inf_richards && s.run.long_term && s.grid.ncells > 0) s.books.basin_soil_water_init /= s.grid.ncells;
}

void clear_event_totals(model_state& s) {
    book_start_event(s);
    if (s.clock.steps_started != 1) s.clock.event_steps = 1;
    s.soil.ga_step_counter = 1;
    s.run.outlet_peak_q = s.overland.initial_ov_volume = s.run.event_peak_q = 0.0;
    s.precip.first_rain_pending = 1;
    s.precip.precip_record = 1;
    s.precip.rain_rate_sum = 0.0;
    calib_results* r = s.run.run_results;
    if (s.run.options.in_hyd_location_given != 1 || s.run.optimize != 1 || !r) return;
    // Every location is cleared, however many the run has.
    for (std::size_t h = 1; h < r->running_peak.size() && h < r->running_volume.size(); ++h)
        r->running_peak[h] = r->running_volume[h] = 0.0;
}

bool surface_starts_wet(const model_state& s) {
    return s.soil.inf_richards || s.groundwater.gw_simulation || s.soil.inf_redist ||
           s.run.options.overland_lake_map_given || s.run.mt_wetland_properties || s.run.options.ov_init_depth_given ||
           s.run.options.init_elev_head_given;
}

void set_initial_surface_volume(model_state& s) {
    if (surface_starts_wet(s)) {
        double depth = 0.0;
        for (int i = 1; i <= s.grid.ncells; ++i) {
            const int lake = s.run.options.overland_lake_map_given ? s.overland.olake_cell[i] : 0;
            depth += lake > 0 ? s.overland.overland_lakes[static_cast<std::size_t>(lake)].stage - s.grid.elevation[i]
                              : s.overland.ov_depth[i];
        }
        s.overland.initial_ov_volume = cell_area(s) * depth;
        // Water already on the surface counts as the event's first rain.
        if (s.overland.initial_ov_volume > 1e-6) s.precip.first_rain_pending = 0;
    }
    s.soil.infil_volume = 0.0;
    s.precip.first_rain_time = s.precip.rain_rate_sum = 0.0;
    s.precip.rain_steps = 0;
    s.precip.precip_record = 1;
    if (!s.run.options.super_quiet) rt::print("Initialized Arrays\n");
}

void set_single_event_end(model_state& s) {
    if (s.run.long_term || s.run.options.pvk) return;
    if (!s.run.options.super_quiet) rt::print("simulation duration %d minutes\n", s.run.tot_time);
    s.clock.end_time = s.clock.start_julian + s.run.tot_time / 1440.0;
}

// Moisture of a redistribution cell from its soil-moisture store, held inside
// the residual-porosity range.
double start_moisture(model_state& s, int i) {
    const double d = s.soil.soil_column_depth_cm[i];
    double theta = s.soil.porosity[i];
    if (d > 1e-16)
        theta = s.soil.top_layer_water_cm[i] / (d < s.soil.top_layer_depth_cm ? d : s.soil.top_layer_depth_cm);
    const double thr = s.soil.residual_sat[i], phi = s.soil.porosity[i];
    if (theta < thr || theta > phi) rt::print("cell: %d  thi: %lf  thr: %lf   phi: %lf\n", i, theta, thr, phi);
    if (theta < thr) {
        theta = thr + 0.01;
        rt::print("Problem initializing inf_redist in main loop, thi<thr at grid cell %d, increasing it to %lf\n", i,
                  theta);
    } else if (theta > phi) {
        theta = phi - 0.01;
        rt::print("Problem initializing inf_redist in main loop, thi>phi at grid cell %d, decreasing it to %lf\n", i,
                  theta);
    }
    return theta;
}

void start_redistribution(model_state& s) {
    s.soil.redist_active = 1;
    s.books.basin_soil_water_init = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        s.soil.ga_dry_mark[i] = s.soil.ga_redist_start_mark[i] = s.soil.ga_redist_state[i] =
            s.soil.ga_last_wet_mark[i] = 0;
        s.soil.ga_front_depth[i] = s.soil.ga_pulse_infil_depth[i] = s.soil.ga_pulse_infil_prev[i] = 0.0;
        if (s.run.long_term) {
            s.soil.moisture[i] = start_moisture(s, i);
            s.books.basin_soil_water_init += s.soil.moisture[i] / s.soil.porosity[i];
            if (std::isnan(s.books.basin_soil_water_init)) rt::print("bad initial value of soil moisture cell %d\n", i);
        }
        if (!s.groundwater.gw_simulation) move_recharge_to_run(s, i);
        move_direct_evap_to_run(s, i);
    }
    if (s.run.long_term && s.grid.ncells > 0) s.books.basin_soil_water_init /= s.grid.ncells;
}

void start_channel_clocks(model_state& s) {
    s.books.initial_chan_volume = 0.0;
    s.channel.chan_clock = s.overland.ov_clock;
    if (s.transport.ov_con_on) s.transport.chan_ov_exchange_clock = s.overland.ov_clock;
    if (s.transport.chan_con_on) {
        s.transport.chan_wq_clock = s.transport.chan_outlet_mass_clock = s.channel.chan_clock;
        if (s.run.mt_contaminant_transport) s.transport.chan_decay_clock = s.channel.chan_clock;
        if (s.channel.stream_loss) s.transport.stream_gw_con_clock = s.channel.chan_clock;
    }
    s.channel.chan_event_clock = 1;
    book_start_channel_event(s);
    s.channel.xsec_table_exceeded = 0;
}


// The channels start empty of flow (their areas keep the water they hold).
void reset_channel_flow(model_state& s) {
    const bool every_event = !s.soil.inf_richards && !s.groundwater.gw_simulation && !s.soil.inf_redist;
    if (!(s.clock.steps_started == 1 || every_event) || s.channel.explic_hotstart ||
        s.channel.options->read_chan_hotstart_given)
        return;
    for (int l = 1; l <= s.channel.nlinks; ++l)
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            s.channel.qp[n][l] = 0.0;
            s.channel.yp[n][l] = s.channel.bel[n][l];
        }
    if (s.channel.options->head_bound && s.channel.nlinks > 0) {
        const int n = s.channel.nx1[s.channel.nlinks];
        s.channel.yp[n][s.channel.nlinks] = s.channel.bel[n][s.channel.nlinks] + s.channel.options->bound_depth;
        s.channel.chan_depth[n][s.channel.nlinks] = s.channel.options->bound_depth;
    }
}

// Start volume of the channels; false (reported, fatal) for an area that is
// not a number or negative.
bool sum_channel_volume(model_state& s) {
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        if (!routable_link(s.channel.link_type[l])) continue;
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            const double a = s.channel.area[n][l];
            if (std::isnan(a) || a < 0.0) {
                rt::print("Negative Area Computed At Startup for [Node][Link]: [%d][%d] ltype: %d\n", n, l,
                          s.channel.link_type[l]);
                stop_run(error_already_printed, "channel area at event start", {}, n, l);
                return false;
            }
            s.books.initial_chan_volume += a * s.channel.link_dx[l];
            if (!s.transport.chan_con_on) continue;
            const int f = s.channel.node_dim * l + n;
            for (int k = 1; k <= s.transport.nconstituents; ++k)
                s.transport.chan_mass_init_event[k] += s.transport.chan_node_mass[k][f] / 1000.0;
        }
    }
    // The lateral mass still on its way to the nodes, as the last event's end counted it.
    if (s.transport.chan_con_on)
        for (int k = 1; k <= s.transport.nconstituents; ++k)
            s.transport.chan_mass_init_event[k] += chan_lateral_mass_pending(s, k);
    return true;
}

void sum_lake_volumes(model_state& s) {
    s.channel.lake_volume_init_event = 0.0;
    for (int l = 1; l <= s.channel.nlakes; ++l) s.channel.lake_volume_init_event += s.channel.lake_volume[l];
    if (!s.transport.chan_con_on) return;
    for (int k = 1; k <= s.transport.nconstituents; ++k) {
        s.transport.lake_mass_init_event[k] = 0.0;
        for (int l = 1; l <= s.channel.nlakes; ++l)
            s.transport.lake_mass_init_event[k] += s.transport.lake_mass[k][l] / 1000.0;
    }
}

void start_snow(model_state& s) {
    s.et.snow_volume_final = s.et.snow_volume_init = 0.0;
    if (!s.et.snow_present || s.et.snow_water_equiv.empty()) return;
    for (int i = 1; i <= s.grid.ncells; ++i)
        if (!is_lake_cell(s, i)) s.et.snow_volume_init += s.et.snow_water_equiv[i];
    s.et.snow_volume_init *= cell_area(s);
}

}  // namespace

void event_start_step(model_state& s) {
    if (!(std::fabs(s.clock.now - s.clock.event_start) < s.clock.time_tolerance)) return;
    const double dt = s.soil.infil_clock.seconds_since_last(s.clock.now);
    s.clock.event_mode = 1;
    // What crossed into the lakes before the event is theirs when it starts.
    book_lake_pools_in(s);
    if (s.run.long_term == 1 && s.clock.steps_started != 1 && s.soil.inf_richards) richards_catch_up(s, dt);
    start_event_clocks(s);
    if (s.run.options.sacramento_given) start_sacramento(s);
    reset_cells(s);
    write_run_totals(s);
    clear_event_totals(s);
    set_initial_surface_volume(s);
    if (s.run.options.transport.soil_erosion_given == 1) start_sediment_event(s, sediment_event_args_for(s));
    set_single_event_end(s);
    if (s.soil.inf_redist) start_redistribution(s);
    if (s.channel.chan_explic == 1) {
        start_channel_clocks(s);
        if (s.transport.chan_con_on) book_start_channel_event_masses(s);
        reset_channel_flow(s);
    }
    if (s.channel.lakes_on) sum_lake_volumes(s);
    if (s.channel.chan_explic == 1 && !sum_channel_volume(s)) return;
    start_snow(s);
    s.overland.olake_update_due = 0;
    s.run.ledger_event_start = take_water_snapshot(s);
}

sediment_event_args sediment_event_args_for(model_state& s) {
    sediment_event_args a;
    a.event_number = s.precip.event_number;
    const state_channel& c = s.channel;
    if (c.nx1.empty()) return a;
    a.nlinks = c.nlinks;
    a.nx1 = c.nx1.data();
    a.link_type = c.link_type.empty() ? nullptr : c.link_type.data();
    a.bel = c.bel.rows_table();
    return a;
}

}  // namespace zorva
