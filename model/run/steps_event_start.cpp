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
#include "model/run/run_steps.h"
#include "model/core/step_support.h"
#include "model/transport/transport_lifecycle.h"

namespace zorva {

namespace {

void summary_line(const model_state& s, const char* fmt, double value) {
    if (s.summary_fp) rt::fprint(s.summary_fp.get(), fmt, value);
}

// Pulls a clock's next due time back to `t` when that is earlier.
void pull_back(double& next, double t) {
    if (t < next) next = t;
}

double pulse_growth(const model_state& s) {
    double sum = 0.0;
    for (int i = 1; i <= s.ncells; ++i) sum += s.ga_pulse_infil_depth[i] - s.ga_pulse_infil_prev[i];
    return sum;
}

// A long-term Richards run brings its soil columns over the dry period that ends here.
void richards_catch_up(model_state& s, double dt) {
    book_et_depth(s, physics().richards_solve(s, {dt}), false);
    summary_line(s, "Total evaporation at beginning of event %lf \n", s.et_volume_run);
    book_clear_event_et(s);
    book_infiltrated_volume(s, cell_area(s) * pulse_growth(s));
    if (s.now + s.ov_clock.interval_days < s.infil_clock.next_time) {
        s.infil_clock.last_time = s.now;
        s.infil_clock.next_time = s.now + s.ov_clock.interval_days;
        if (s.transport.ov_con_on) s.transport.src_mass_clock.next_time = s.infil_clock.next_time;
    }
}

void start_overland_constituents(model_state& s) {
    s.transport.con_clock.next_time = s.transport.ntr_clock.next_time = s.transport.ov_outlet_mass_clock.next_time =
        s.ov_clock.next_time;
    // The rain loading rested since the last event's rain ended: it starts
    // where the rain it loads does, at the overland clock's last pass.
    s.transport.ntr_clock.last_time = s.ov_clock.last_time;
    // The transport's interval is the overland one from the event's first
    // pass on, not the time since the last event's last interval: mass that
    // lay on dry ground in between did not move.
    s.transport.con_clock.last_time = s.ov_clock.last_time;
    s.transport.src_mass_clock.next_time = s.infil_clock.next_time;
    if (s.mt_contaminant_transport)
        s.transport.con_source_clock.next_time = s.transport.con_exchange_clock.next_time = s.ov_clock.next_time;
    for (int k = 1; k <= s.transport.nconstituents; ++k) {
        book_start_overland_event_masses(s, k);
        book_plane_mass_event_start(s, k);
    }
}

// Clocks of the event: the infiltration, groundwater and ET clocks take the
// overland interval again.
void start_event_clocks(model_state& s) {
    pull_back(s.ov_clock.last_time, s.now);
    s.infil_clock.set_interval(s.ov_clock.interval);
    pull_back(s.infil_clock.next_time, s.ov_clock.next_time + s.ov_clock.interval_days);
    if (s.transport.ov_con_on) start_overland_constituents(s);
    if (s.gw_simulation) {
        s.gw_clock.set_interval(s.ov_clock.interval);
        pull_back(s.gw_clock.next_time, s.ov_clock.next_time + s.ov_clock.interval_days);
    }
    if (s.inf_redist && s.long_term) {
        s.et_clock.set_interval(s.infil_clock.interval);
        pull_back(s.et_clock.next_time, s.infil_clock.next_time);
    }
}

// Start of a cell's wetland: its depth and, once per run, its ground lowered
// by the wetland's depth below the surrounding land.
void start_wetland(model_state& s, int i, bool lower_ground) {
    const int w = s.wetland_id.empty() ? 0 : s.wetland_id[i];
    const bool known = w > 0 && static_cast<std::size_t>(w) < s.wetland_props.size();
    s.ov_depth[i] = known ? s.wetland_props[static_cast<std::size_t>(w)].values[0] : 0.0;
    if (known && lower_ground) s.elevation[i] -= s.wetland_props[static_cast<std::size_t>(w)].values[1];
}

// Surface start of a cell when no soil or groundwater process carries the
// surface over from the last event.
void start_surface(model_state& s, int i, bool lower_ground) {
    const bool depth_given = s.options.ov_init_depth_given || s.options.init_elev_head_given;
    if (!depth_given && s.wetlands_on) {
        start_wetland(s, i, lower_ground);
        return;
    }
    s.ov_depth_change[i] = 0.0;
    if (depth_given && s.wetlands_on && !s.wetland_id.empty() && s.wetland_id[i] > 0)
        start_wetland(s, i, lower_ground);
}

// Mean relative saturation of a Richards column over the soil-moisture
// accounting depth.
double column_saturation(const model_state& s, int i) {
    const richards_node_arrays& r = s.richards_nodes;
    double water = 0.0, depth = 0.0;
    for (int j = 1; j < s.cell_soil_nodes[i]; ++j) {
        water += r.THETA[i][j] / r.THETAS[i][j] * r.DZ[i][j];
        depth += r.DZ[i][j + 1];
        if (depth >= s.soil_moist_depth_cm) break;
    }
    return depth > 0.0 ? water / depth : 0.0;
}

void move_recharge_to_run(model_state& s, int i) { book_recharge_to_run(s, i, false); }

// The evaporation a cell took from ponded water since the last event start
// joins the run's direct evaporation (long-term runs only keep it).
void move_direct_evap_to_run(model_state& s, int i) {
    if (s.cum_et_depth) book_direct_evap_depth(s, i);
}

void start_richards_cell(model_state& s, int i) {
    move_direct_evap_to_run(s, i);
    s.net_infil_depth[i] = 0.0;
    if (!s.root_extraction_depth.empty()) s.root_extraction_depth[i] = 0.0;
    if (!s.richards_step_count.empty()) s.richards_step_count[i] = 1;
    s.soil_volume_event_start += richards_soil_volume(s, i);
    s.soil_nodes_start += richards_soil_nodes(s, i);
    if (s.long_term) s.basin_soil_water_init += column_saturation(s, i);
    const double cap_hours = s.infil_clock.interval / 3600.0;
    if (s.richards_dt_hours[i] > cap_hours) s.richards_dt_hours[i] = cap_hours;
    if (!s.gw_simulation) move_recharge_to_run(s, i);
}

void reset_cell(model_state& s, int i, bool lower_ground) {
    if (!s.inf_richards && !s.gw_simulation && !s.options.transport.ov_point_source_given && !s.inf_redist)
        start_surface(s, i, lower_ground);
    if (s.green_ampt_on == 1 || s.inf_layered_soil == 1 || s.inf_richards == 1)
        s.ga_pulse_infil_depth[i] = s.ga_pulse_infil_prev[i] = 0.0;
    if (s.inf_layered_soil == 1 || s.inf_richards == 1) s.infil_rate[i] = 0.0;
    if (s.inf_layered_soil == 1) s.layered_ga_state[i] = 0.0;
    if (s.inf_richards == 1) start_richards_cell(s, i);
    if (s.options.interception_coeff_given == 1) book_interception_emptied(s, i);
}

void reset_cells(model_state& s) {
    if (s.inf_richards) {
        s.basin_soil_water_init = s.soil_volume_event_start = 0.0;
        s.soil_nodes_start = 0;
    }
    // Wetland cells sit below the land by the wetland depth: the ground is
    // lowered once per run, not again at every later event.
    const bool lower_ground = !s.wetland_ground_lowered;
    for (int i = 1; i <= s.ncells; ++i) reset_cell(s, i, lower_ground);
    if (s.wetlands_on) s.wetland_ground_lowered = 1;
}

void start_sacramento(model_state& s) {
    book_start_sacramento_event(s);
    s.sac_subsurface_volume_start =
        (s.sac.uzfwc + s.sac.uztwc + s.sac.lztwc + s.sac.lzfsc + s.sac.lzfpc) * s.watershed_area / 1000.0;
}

void write_run_totals(model_state& s) {
    summary_line(s, "Total direct evaporation at beginning of event %lf \n", s.direct_evap_volume_run);
    summary_line(s, "Total flux from unsat to gw at beginning of event %lf \n", s.recharge_volume_run);
    summary_line(s, "Total trickery into gw at beginning of event %lf \n", s.gw_trickle_volume_run);
    summary_line(s, "Total infiltration into soil %lf \n", s.infil_volume_run);
    summary_line(s, "Total groundwater recharge %lf \n", s.recharge_volume_run);
    if (s.inf_richards && s.long_term && s.ncells > 0) s.basin_soil_water_init /= s.ncells;
}

void clear_event_totals(model_state& s) {
    book_start_event(s);
    if (s.steps_started != 1) s.event_steps = 1;
    s.ga_step_counter = 1;
    s.outlet_peak_q = s.initial_ov_volume = s.event_peak_q = 0.0;
    s.first_rain_pending = 1;
    s.precip_record = 1;
    s.rain_rate_sum = 0.0;
    calib_results* r = s.run_results;
    if (s.options.in_hyd_location_given != 1 || s.optimize != 1 || !r) return;
    // Every location is cleared, however many the run has.
    for (std::size_t h = 1; h < r->running_peak.size() && h < r->running_volume.size(); ++h)
        r->running_peak[h] = r->running_volume[h] = 0.0;
}

bool surface_starts_wet(const model_state& s) {
    return s.inf_richards || s.gw_simulation || s.inf_redist || s.options.overland_lake_map_given || s.wetlands_on ||
           s.options.ov_init_depth_given || s.options.init_elev_head_given;
}

void set_initial_surface_volume(model_state& s) {
    if (surface_starts_wet(s)) {
        double depth = 0.0;
        for (int i = 1; i <= s.ncells; ++i) {
            const int lake = s.options.overland_lake_map_given ? s.olake_cell[i] : 0;
            depth += lake > 0 ? s.overland_lakes[static_cast<std::size_t>(lake)].stage - s.elevation[i]
                              : s.ov_depth[i];
        }
        s.initial_ov_volume = cell_area(s) * depth;
        // Water already on the surface counts as the event's first rain.
        if (s.initial_ov_volume > 1e-6) s.first_rain_pending = 0;
    }
    s.infil_volume = 0.0;
    s.first_rain_time = s.rain_rate_sum = 0.0;
    s.rain_steps = 0;
    s.precip_record = 1;
    if (!s.options.super_quiet) rt::print("Initialized Arrays\n");
}

void set_single_event_end(model_state& s) {
    if (s.long_term || s.options.pvk) return;
    if (!s.options.super_quiet) rt::print("simulation duration %d minutes\n", s.tot_time);
    s.end_time = s.start_julian + s.tot_time / 1440.0;
}

// Moisture of a redistribution cell from its soil-moisture store, held inside
// the residual-porosity range.
double start_moisture(model_state& s, int i) {
    const double d = s.soil_column_depth_cm[i];
    double theta = s.porosity[i];
    if (d > 1e-16) theta = s.top_layer_water_cm[i] / (d < s.top_layer_depth_cm ? d : s.top_layer_depth_cm);
    const double thr = s.residual_sat[i], phi = s.porosity[i];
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
    s.redist_active = 1;
    s.basin_soil_water_init = 0.0;
    for (int i = 1; i <= s.ncells; ++i) {
        s.ga_dry_mark[i] = s.ga_redist_start_mark[i] = s.ga_redist_state[i] = s.ga_last_wet_mark[i] = 0;
        s.ga_front_depth[i] = s.ga_pulse_infil_depth[i] = s.ga_pulse_infil_prev[i] = 0.0;
        if (s.long_term) {
            s.moisture[i] = start_moisture(s, i);
            s.basin_soil_water_init += s.moisture[i] / s.porosity[i];
            if (std::isnan(s.basin_soil_water_init)) rt::print("bad initial value of soil moisture cell %d\n", i);
        }
        if (!s.gw_simulation) move_recharge_to_run(s, i);
        move_direct_evap_to_run(s, i);
    }
    if (s.long_term && s.ncells > 0) s.basin_soil_water_init /= s.ncells;
}

void start_channel_clocks(model_state& s) {
    s.initial_chan_volume = 0.0;
    s.chan_clock = s.ov_clock;
    if (s.transport.ov_con_on) s.transport.chan_ov_exchange_clock = s.ov_clock;
    if (s.transport.chan_con_on) {
        s.transport.chan_wq_clock = s.transport.chan_outlet_mass_clock = s.chan_clock;
        if (s.mt_contaminant_transport) s.transport.chan_decay_clock = s.chan_clock;
        if (s.stream_loss) s.transport.stream_gw_con_clock = s.chan_clock;
    }
    s.chan_event_clock = 1;
    book_start_channel_event(s);
    s.xsec_table_exceeded = 0;
}


// The channels start empty of flow (their areas keep the water they hold).
void reset_channel_flow(model_state& s) {
    const bool every_event = !s.inf_richards && !s.gw_simulation && !s.inf_redist;
    if (!(s.steps_started == 1 || every_event) || s.explic_hotstart || s.read_chan_hotstart) return;
    for (int l = 1; l <= s.nlinks; ++l)
        for (int n = 1; n <= s.nx1[l]; ++n) {
            s.qp[n][l] = 0.0;
            s.yp[n][l] = s.bel[n][l];
        }
    if (s.head_bound && s.nlinks > 0) {
        const int n = s.nx1[s.nlinks];
        s.yp[n][s.nlinks] = s.bel[n][s.nlinks] + s.bound_depth;
        s.chan_depth[n][s.nlinks] = s.bound_depth;
    }
}

// Start volume of the channels; false (reported, fatal) for an area that is
// not a number or negative.
bool sum_channel_volume(model_state& s) {
    for (int l = 1; l <= s.nlinks; ++l) {
        if (!routable_link(s.link_type[l])) continue;
        for (int n = 1; n <= s.nx1[l]; ++n) {
            const double a = s.area[n][l];
            if (std::isnan(a) || a < 0.0) {
                rt::print("Negative Area Computed At Startup for [Node][Link]: [%d][%d] ltype: %d\n", n, l,
                          s.link_type[l]);
                stop_run(error_already_printed, "channel area at event start", {}, n, l);
                return false;
            }
            s.initial_chan_volume += a * s.link_dx[l];
            if (!s.transport.chan_con_on) continue;
            const int f = s.node_dim * l + n;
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
    s.lake_volume_init_event = 0.0;
    for (int l = 1; l <= s.nlakes; ++l) s.lake_volume_init_event += s.lake_volume[l];
    if (!s.transport.chan_con_on) return;
    for (int k = 1; k <= s.transport.nconstituents; ++k) {
        s.transport.lake_mass_init_event[k] = 0.0;
        for (int l = 1; l <= s.nlakes; ++l) s.transport.lake_mass_init_event[k] += s.transport.lake_mass[k][l] / 1000.0;
    }
}

void start_snow(model_state& s) {
    s.snow_volume_final = s.snow_volume_init = 0.0;
    if (!s.snow_present || s.snow_water_equiv.empty()) return;
    for (int i = 1; i <= s.ncells; ++i)
        if (!is_lake_cell(s, i)) s.snow_volume_init += s.snow_water_equiv[i];
    s.snow_volume_init *= cell_area(s);
}

}  // namespace

void event_start_step(model_state& s) {
    if (!(std::fabs(s.now - s.event_start) < s.time_tolerance)) return;
    const double dt = s.infil_clock.seconds_since_last(s.now);
    s.event_mode = 1;
    // What crossed into the lakes before the event is theirs when it starts.
    book_lake_pools_in(s);
    if (s.long_term == 1 && s.steps_started != 1 && s.inf_richards) richards_catch_up(s, dt);
    start_event_clocks(s);
    if (s.options.sacramento_given) start_sacramento(s);
    reset_cells(s);
    write_run_totals(s);
    clear_event_totals(s);
    set_initial_surface_volume(s);
    if (s.transport.sed_options.erosion_on == 1) start_sediment_event(s);
    set_single_event_end(s);
    if (s.inf_redist) start_redistribution(s);
    if (s.chan_explic == 1) {
        start_channel_clocks(s);
        if (s.transport.chan_con_on) book_start_channel_event_masses(s);
        reset_channel_flow(s);
    }
    if (s.lakes_on) sum_lake_volumes(s);
    if (s.chan_explic == 1 && !sum_channel_volume(s)) return;
    start_snow(s);
    s.olake_update_due = 0;
    s.ledger_event_start = take_water_snapshot(s);
}

}  // namespace zorva
