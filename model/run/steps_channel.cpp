// The channel step and the outlet peak tracker of the time loop.
#include <algorithm>
#include <cmath>

#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/link_kinds.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/core/sediment_pools.h"
#include "model/process/channel_kernels.h"
#include "model/process/channel_routing.h"
#include "model/process/channel_section.h"
#include "model/run/channel_neighbours.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"
#include "model/run/sediment_args.h"
#include "model/core/step_support.h"

namespace zorva {

namespace {

constexpr double near_step_days = 1e-6;  // a channel step this close to the last one uses the interval
constexpr double shortest_dry_interval = 60.0;

void keep_lakes(model_state& s) {
    book_lake_exchange(s);
    physics().update_lake_extent(s, channel_neighbours_of(s));
    if (s.channel.lake_init_pending) {
        for (int i = 1; i <= s.grid.ncells; ++i)
            if (s.channel.lake_cell[i] > 0) s.channel.lake_cell_flag[i] = 1;
        s.channel.lake_init_pending = 0;
    }
    book_lake_exchange(s);
}

void route_network(model_state& s, double dt) {
    s.channel.chan_exchange_state = physics().ex_flow_route(s, channel_route_args_for(s, dt));
    s.run.outlet_q = s.channel.qp[s.channel.nx1[s.channel.nlinks]][s.channel.nlinks];
}

constexpr double wettest_dry_cell = 1e-6;  // m: a stream cell shallower than this delivers no sediment

// Share p of stream cell g's suspended and deposited sediment (erosion mode
// 1) into node n of link l. False when a delivered volume is not a number.
bool deliver_cell_sediment(model_state& s, int g, int l, int n, double p) {
    const int nclasses = s.transport.sed_options.nsed_classes;
    double* const* pools = s.transport.sediments.mass_sed[g];
    double* lateral = s.transport.qlat_sed[n][l];
    double eroded = 0.0;
    for (int c = 1; c <= nclasses; ++c) eroded += pools[c][eroded_pool];
    // A cell the overland erosion emptied on this pass delivers nothing.
    if (eroded < -0.001 && s.transport.sed_exhausted_step == s.clock.event_steps) {
        for (int c = 1; c <= nclasses; ++c) lateral[c] = 0.0;
        return true;
    }
    for (int c = 1; c <= nclasses; ++c) {
        const double m = (pools[c][suspended_pool] + pools[c][deposited_pool]) * p;
        book_sediment_into_channel(s, c, m);
        lateral[c] += m;
        s.transport.qlat_tot_sed[n][l][c] += m;
        if (std::isnan(lateral[c])) return false;
    }
    for (int c = 1; c <= nclasses; ++c) {
        pools[c][suspended_pool] -= pools[c][suspended_pool] * p;
        pools[c][deposited_pool] -= pools[c][deposited_pool] * p;
    }
    return true;
}

// Sediment the stream cells hand to the channel nodes over the step; false
// after a fatal stop.
bool lateral_sediment(model_state& s) {
    const int nclasses = s.transport.sed_options.nsed_classes;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        // Nodes a lake has taken receive too: their sediment settles in the lake.
        const int last =
            s.channel.lakes_on && s.channel.nx1_og ? std::max(s.channel.nx1[l], s.channel.nx1_og[l]) : s.channel.nx1[l];
        for (int n = 1; n <= last; ++n) std::fill_n(s.transport.qlat_sed[n][l] + 1, nclasses, 0.0);
    }
    if (s.channel.non_ortho_channels == 0) return true;
    for (int i = 1; i <= s.channel.nstream_cells; ++i)
        for (int e = 1; e <= s.channel.stream_cell_nnodes[i]; ++e) {
            const int g = s.channel.gst_gnum[i][e], l = s.channel.gst_link[i][e];
            if (s.overland.ov_depth[g] < wettest_dry_cell || !erodible_link(s.channel.link_type[l])) continue;
            if (deliver_cell_sediment(s, g, l, s.channel.gst_node[i][e], s.channel.gst_pct[i][e])) continue;
            refuse_input("qlat_sed is not a number, exiting.\n");
            return false;
        }
    return true;
}

// The channel nodes' bed sand above its first filling and their wash load,
// into the cells' sediment map values.
void channel_sediment_maps(model_state& s) {
    const sediment_options& o = s.transport.sed_options;
    sediment_set& sed = s.transport.sediments;
    const bool net = o.net_sed_volume_on && sed.ov_qsvol, suspended = o.vol_sed_susp_on && sed.ov_qsconc;
    if (!net && !suspended) return;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        if (s.channel.link_type[l] != link_code::erodible_trapezoid) continue;
        for (int n = 1; n < s.channel.nx1[l]; ++n) {
            const int g = s.channel.con_vect[n][l];
            if (net)
                sed.ov_qsvol[g][class_sum] = s.transport.ch_sand_vol[n][l][class_sum] -
                                             (1.0 - s.transport.sed_porosity_value) * s.channel.bottom[n][l] *
                                                 s.channel.link_dx[l] * s.channel.max_eros[n][l];
            if (suspended) sed.ov_qsconc[g][class_sum] = s.transport.ch_wash_vol[n][l][class_sum];
        }
    }
}

constexpr double shallowest_outlet = 1e-4;  // m: the outlet carries no wash load below this depth

// Flow area of the outlet node from its section as the routing computes it,
// for an outlet link of a kind the sediment step has no section for.
double routed_outlet_area(model_state& s) {
    const int j = s.channel.nlinks, i = s.channel.nx1[j];
    if (erodible_link(s.channel.link_type[j])) return 0.0;
    const double h = s.channel.yp[i][j] - s.channel.bel[i][j];
    if (h < shallowest_outlet) return 0.0;
    channel_flags flags;
    node_section section;
    if (!section_at_depth(channel_view_of(s, flags), j, i, h, section)) return 0.0;
    return section.area;
}

// Channel sediment of erosion mode 1; with size classes carried as
// constituents the channel constituents carry them. False after a fatal stop.
bool channel_sediment(model_state& s, double dt) {
    if (s.transport.erosion_mode != erosion_code::cell_soil) return true;
    if (s.transport.qlat_sed && s.transport.sediments.mass_sed && !lateral_sediment(s)) return false;
    physics().chan_sediment_transport(s, chan_sediment_args_for(s, dt));
    if (err_rec.fatal) return false;
    book_chan_sediment_outlet(s, dt);
    channel_sediment_maps(s);
    return true;
}

// Highest water level reached at each node of the erodible break-point links.
void keep_break_link_maxima(model_state& s) {
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        if (s.channel.link_type[l] != link_code::erodible_breakpoint) continue;
        double* highest = s.channel.max_yp[s.channel.break_erode_index[l]];
        for (int n = 1; n <= s.channel.nx1[l]; ++n)
            if (s.channel.yp[n][l] > highest[n]) highest[n] = s.channel.yp[n][l];
    }
}

double channel_volume(const model_state& s) {
    double v = 0.0;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        if (!routable_link(s.channel.link_type[l])) continue;
        const int last = s.channel.lakes_on ? s.channel.nx1_og[l] : s.channel.nx1[l];
        for (int n = 1; n <= last; ++n) v += s.channel.area[n][l] * s.channel.link_dx[l];
    }
    return v;
}

double halved_to_a_minute(double interval) {
    while (interval > shortest_dry_interval) interval /= 2.0;
    return interval;
}

void lengthen_dry_interval(model_state& s) {
    process_clock& c = s.channel.chan_clock;
    if (s.channel.lake_above_min == 1) {
        // A lake above its minimum drains through its outlet for hours: the
        // channels stay at the base step, so that every hydrograph row is a
        // discharge routed on its own pass. Each row of a longer interval
        // would repeat the end of the last channel step and miss what the
        // lake let out within it.
        c.interval = s.run.dt;
        c.interval_days = c.interval / clock_seconds_per_day;
        c.next_time = s.clock.now + c.interval_days;
    } else if (s.channel.chan_exchange_state == exchange_code::channels_gain) {
        c.interval = halved_to_a_minute(s.groundwater.gw_clock.interval);
        c.interval_days = s.groundwater.gw_clock.interval / clock_seconds_per_day;
        c.next_time = s.clock.now + c.interval_days;
    } else if (s.run.outlet_q < 1e-6) {
        c.interval_days = s.overland.ov_clock.interval_days;
        c.next_time = s.overland.ov_clock.next_time;
        s.channel.chan_event_clock = 0;
    }
}

// Between the events of a long-term run the channel clock slows down while
// the channels are nearly empty.
void dry_period_rule(model_state& s) {
    if (s.precip.rain_this_event > 0) {
        s.channel.dry_chan_steps = 0;
        return;
    }
    if (!s.run.long_term || s.clock.event_mode != 0 || s.overland.ov_flux_nonzero != 0) return;
    if (s.channel.lakes_on == 1) {
        s.channel.lake_above_min = 0;
        for (int l = 1; l <= s.channel.nlakes; ++l)
            if (s.channel.lake_minwse[l] < s.channel.lake_elev[l]) s.channel.lake_above_min = 1;
    }
    if (s.channel.dry_chan_steps != 0 &&
        (s.channel.lake_above_min != 0 || s.channel.chan_exchange_state != exchange_code::none))
        return;
    s.books.final_chan_volume = channel_volume(s);
    if (!(0.01 * s.run.rain_volume > s.books.final_chan_volume || s.run.rain_volume == 0.0)) return;
    ++s.channel.dry_chan_steps;
    lengthen_dry_interval(s);
}

double channel_step_length(const model_state& s) {
    const double since = s.clock.now - s.channel.chan_clock.last_time;
    return since > near_step_days ? since * clock_seconds_per_day : s.channel.chan_clock.interval;
}

// The channels take what the channel outfalls let out since their last step,
// spread over this one: the outfalls' flow stands when one pipe interval of
// the same length gave it, else it becomes the volume over the step.
void take_pipe_outfalls(model_state& s, double dt) {
    if (!s.run.options.storm_sewer_given || s.channel.sjunc_outlet_pending.empty()) return;
    const bool one_interval = s.pipes.pipe_outfall_pending_intervals == 1 &&
                              std::fabs(s.pipes.pipe_outfall_pending_seconds - dt) <= 1e-6 * dt;
    for (int j = 1; j <= s.pipes.nsuperjunctions; ++j) {
        if (!one_interval) s.channel.sjunc_outlet_q[j] = dt > 0.0 ? s.channel.sjunc_outlet_pending[j] / dt : 0.0;
        s.channel.sjunc_outlet_pending[j] = 0.0;
    }
    s.pipes.pipe_outfall_pending_seconds = 0.0;
    s.pipes.pipe_outfall_pending_intervals = 0;
    book_pipe_outfalls_into_channels(s);
}

}  // namespace

channel_neighbours channel_neighbours_of(model_state& s) {
    channel_neighbours o;
    state_groundwater& gw = s.groundwater;
    o.gw_simulation = gw.gw_simulation;
    o.water_table = plain(gw.water_table);
    o.aquifer_bottom = plain(gw.aquifer_bottom);
    o.gw_storage_coef = plain(gw.gw_storage_coef);
    o.gw_boundary = plain(gw.gw_boundary);
    o.stream_gw_work = plain(gw.stream_gw_work);
    o.hmet_temperature = s.et.hmet_temperature;
    o.hmet_wind_speed = s.et.hmet_wind_speed;
    o.hmet_rel_humidity = s.et.hmet_rel_humidity;
    o.ov_depth = plain(s.overland.ov_depth);
    o.sac_channel_q = s.soil.sac_channel_q;
    o.nsuperjunctions = s.pipes.nsuperjunctions;
    transport_state& t = s.transport;
    o.chan_con_on = t.chan_con_on;
    o.ov_con_on = t.ov_con_on;
    o.nconstituents = t.nconstituents;
    o.chan_point_Q = plain(t.chan_point_Q);
    o.lake_mass = plain(t.lake_mass);
    o.chan_node_mass = plain(t.chan_node_mass);
    o.chan_node_conc = plain(t.chan_node_conc);
    o.lake_conc = plain(t.lake_conc);
    o.lake_chan_exchange_mass = plain(t.lake_chan_exchange_mass);
    o.lake_ov_inflow_mass = plain(t.lake_ov_inflow_mass);
    o.ov_mass_cells = &t.ov_mass_cells;
    o.ov_conc_cells = &t.ov_conc_cells;
    return o;
}

channel_route_args channel_route_args_for(model_state& s, double dt) {
    return {dt, routed_aquifer_exchange, channel_neighbours_of(s)};
}

void channel_step(model_state& s) {
    if (!s.channel.chan_clock.due(s.clock.now)) return;
    const bool network = s.channel.chan_explic == 1 || s.channel.chan_mesh == 1;
    const double dt = channel_step_length(s);
    if (network) book_lateral_inflow(s, physics().lateral_inflow(s, channel_route_args_for(s, dt)));
    if (network && s.channel.lakes_on == 1) keep_lakes(s);
    if (err_rec.fatal) return;
    if (s.channel.chan_explic == 1) {
        take_pipe_outfalls(s, dt);
        route_network(s, dt);
    }
    if (s.channel.nbreak_erode_links > 0) keep_break_link_maxima(s);
    if (s.channel.lakes_on) book_lake_exchange(s);
    if (s.transport.chan_sed_routing == 1 && !channel_sediment(s, dt)) return;
    if (s.groundwater.gw_simulation == 0 && (s.run.options.water_table_given || s.channel.stream_loss))
        book_stream_exchange(s);
    if (s.run.options.flood_stream_given)
        update_node_maxima(s.channel.nx1, s.channel.yp, s.channel.yp_max_flood, s.channel.nlinks);
    book_outlet_volume(s, s.channel.chan_explic ? s.channel.chan_outlet_volume_step : dt * s.run.outlet_q);
    s.channel.chan_clock.advance(s.clock.now);
    ++s.clock.event_steps2;
    dry_period_rule(s);
}

channel_transport_args chan_sediment_args_for(model_state& s, double dt) {
    channel_transport_args args{dt, 0};
    args.channel = &s.channel;
    args.routed_outlet_area = routed_outlet_area(s);
    return args;
}

void track_peaks(model_state& s) {
    if (s.run.outlet_q > s.run.outlet_peak_q) {
        s.run.outlet_peak_q = s.run.outlet_q;
        s.run.peak_time = s.clock.now;
        s.run.peak_year = s.clock.year;
        s.run.peak_month = s.clock.month;
        s.run.peak_day = s.clock.day;
        s.run.peak_hour = s.clock.hour;
        s.run.peak_minute = s.clock.minute;
        s.run.peak_second = s.clock.second;
    }
    calib_results* r = s.run.run_results;
    if (!s.run.optimize || !s.run.options.in_hyd_location_given || !s.channel.chan_explic || !r) return;
    // The tracker runs on every pass: each pass adds the discharge over one base step.
    for (int h = 1; h <= s.channel.nhyd_locations; ++h) {
        const double q = s.channel.qp[s.channel.hyd_location_node[h]][s.channel.hyd_location_link[h]];
        const auto j = static_cast<std::size_t>(h);
        r->running_volume[j] += q * s.run.dt;
        if (q >= r->running_peak[j]) r->running_peak[j] = q;
    }
}

}  // namespace zorva
