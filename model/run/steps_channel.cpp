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
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"
#include "model/core/step_support.h"

namespace zorva {

namespace {

constexpr double near_step_days = 1e-6;  // a channel step this close to the last one uses the interval
constexpr double shortest_dry_interval = 60.0;

void keep_lakes(model_state& s) {
    book_lake_exchange(s);
    physics().update_lake_extent(s);
    if (s.lake_init_pending) {
        for (int i = 1; i <= s.ncells; ++i)
            if (s.lake_cell[i] > 0) s.lake_cell_flag[i] = 1;
        s.lake_init_pending = 0;
    }
    book_lake_exchange(s);
}

void route_network(model_state& s, double dt) {
    s.chan_exchange_state = physics().ex_flow_route(s, {dt, physics().river_aquifer_exchange});
    s.outlet_q = s.qp[s.nx1[s.nlinks]][s.nlinks];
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
    if (eroded < -0.001 && s.transport.sed_exhausted_step == s.event_steps) {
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
    for (int l = 1; l <= s.nlinks; ++l) {
        // Nodes a lake has taken receive too: their sediment settles in the lake.
        const int last = s.lakes_on && s.nx1_og ? std::max(s.nx1[l], s.nx1_og[l]) : s.nx1[l];
        for (int n = 1; n <= last; ++n) std::fill_n(s.transport.qlat_sed[n][l] + 1, nclasses, 0.0);
    }
    if (s.non_ortho_channels == 0) return true;
    for (int i = 1; i <= s.nstream_cells; ++i)
        for (int e = 1; e <= s.stream_cell_nnodes[i]; ++e) {
            const int g = s.gst_gnum[i][e], l = s.gst_link[i][e];
            if (s.ov_depth[g] < wettest_dry_cell || !erodible_link(s.link_type[l])) continue;
            if (deliver_cell_sediment(s, g, l, s.gst_node[i][e], s.gst_pct[i][e])) continue;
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
    for (int l = 1; l <= s.nlinks; ++l) {
        if (s.link_type[l] != link_code::erodible_trapezoid) continue;
        for (int n = 1; n < s.nx1[l]; ++n) {
            const int g = s.con_vect[n][l];
            if (net)
                sed.ov_qsvol[g][class_sum] = s.transport.ch_sand_vol[n][l][class_sum] -
                                             (1.0 - s.transport.sed_porosity_value) * s.bottom[n][l] * s.link_dx[l] *
                                                 s.max_eros[n][l];
            if (suspended) sed.ov_qsconc[g][class_sum] = s.transport.ch_wash_vol[n][l][class_sum];
        }
    }
}

// Channel sediment of erosion mode 1; with size classes carried as
// constituents the channel constituents carry them. False after a fatal stop.
bool channel_sediment(model_state& s, double dt) {
    if (s.transport.erosion_mode != erosion_code::cell_soil) return true;
    if (s.transport.qlat_sed && s.transport.sediments.mass_sed && !lateral_sediment(s)) return false;
    physics().chan_sediment_transport(s, {dt, 0});
    if (err_rec.fatal) return false;
    book_chan_sediment_outlet(s, dt);
    channel_sediment_maps(s);
    return true;
}

// Highest water level reached at each node of the erodible break-point links.
void keep_break_link_maxima(model_state& s) {
    for (int l = 1; l <= s.nlinks; ++l) {
        if (s.link_type[l] != link_code::erodible_breakpoint) continue;
        double* highest = s.max_yp[s.break_erode_index[l]];
        for (int n = 1; n <= s.nx1[l]; ++n)
            if (s.yp[n][l] > highest[n]) highest[n] = s.yp[n][l];
    }
}

double channel_volume(const model_state& s) {
    double v = 0.0;
    for (int l = 1; l <= s.nlinks; ++l) {
        if (!routable_link(s.link_type[l])) continue;
        const int last = s.lakes_on ? s.nx1_og[l] : s.nx1[l];
        for (int n = 1; n <= last; ++n) v += s.area[n][l] * s.link_dx[l];
    }
    return v;
}

double halved_to_a_minute(double interval) {
    while (interval > shortest_dry_interval) interval /= 2.0;
    return interval;
}

void lengthen_dry_interval(model_state& s) {
    process_clock& c = s.chan_clock;
    if (s.lake_above_min == 1) {
        // A lake above its minimum drains through its outlet for hours: the
        // channels stay at the base step, so that every hydrograph row is a
        // discharge routed on its own pass. Each row of a longer interval
        // would repeat the end of the last channel step and miss what the
        // lake let out within it.
        c.interval = s.dt;
        c.interval_days = c.interval / clock_seconds_per_day;
        c.next_time = s.now + c.interval_days;
    } else if (s.chan_exchange_state == exchange_code::channels_gain) {
        c.interval = halved_to_a_minute(s.gw_clock.interval);
        c.interval_days = s.gw_clock.interval / clock_seconds_per_day;
        c.next_time = s.now + c.interval_days;
    } else if (s.outlet_q < 1e-6) {
        c.interval_days = s.ov_clock.interval_days;
        c.next_time = s.ov_clock.next_time;
        s.chan_event_clock = 0;
    }
}

// Between the events of a long-term run the channel clock slows down while
// the channels are nearly empty.
void dry_period_rule(model_state& s) {
    if (s.rain_this_event > 0) {
        s.dry_chan_steps = 0;
        return;
    }
    if (!s.long_term || s.event_mode != 0 || s.ov_flux_nonzero != 0) return;
    if (s.lakes_on == 1) {
        s.lake_above_min = 0;
        for (int l = 1; l <= s.nlakes; ++l)
            if (s.lake_minwse[l] < s.lake_elev[l]) s.lake_above_min = 1;
    }
    if (s.dry_chan_steps != 0 && (s.lake_above_min != 0 || s.chan_exchange_state != exchange_code::none)) return;
    s.final_chan_volume = channel_volume(s);
    if (!(0.01 * s.rain_volume > s.final_chan_volume || s.rain_volume == 0.0)) return;
    ++s.dry_chan_steps;
    lengthen_dry_interval(s);
}

double channel_step_length(const model_state& s) {
    const double since = s.now - s.chan_clock.last_time;
    return since > near_step_days ? since * clock_seconds_per_day : s.chan_clock.interval;
}

// The channels take what the channel outfalls let out since their last step,
// spread over this one: the outfalls' flow stands when one pipe interval of
// the same length gave it, else it becomes the volume over the step.
void take_pipe_outfalls(model_state& s, double dt) {
    if (!s.options.storm_sewer_given || s.sjunc_outlet_pending.empty()) return;
    const bool one_interval = s.pipe_outfall_pending_intervals == 1 &&
                              std::fabs(s.pipe_outfall_pending_seconds - dt) <= 1e-6 * dt;
    for (int j = 1; j <= s.nsuperjunctions; ++j) {
        if (!one_interval) s.sjunc_outlet_q[j] = dt > 0.0 ? s.sjunc_outlet_pending[j] / dt : 0.0;
        s.sjunc_outlet_pending[j] = 0.0;
    }
    s.pipe_outfall_pending_seconds = 0.0;
    s.pipe_outfall_pending_intervals = 0;
    book_pipe_outfalls_into_channels(s);
}

}  // namespace

void channel_step(model_state& s) {
    if (!s.chan_clock.due(s.now)) return;
    const bool network = s.chan_explic == 1 || s.chan_mesh == 1;
    const double dt = channel_step_length(s);
    if (network) book_lateral_inflow(s, physics().lateral_inflow(s, {dt}));
    if (network && s.lakes_on == 1) keep_lakes(s);
    if (err_rec.fatal) return;
    if (s.chan_explic == 1) {
        take_pipe_outfalls(s, dt);
        route_network(s, dt);
    }
    if (s.nbreak_erode_links > 0) keep_break_link_maxima(s);
    if (s.lakes_on) book_lake_exchange(s);
    if (s.transport.chan_sed_routing == 1 && !channel_sediment(s, dt)) return;
    if (s.gw_simulation == 0 && (s.options.water_table_given || s.stream_loss)) book_stream_exchange(s);
    if (s.options.flood_stream_given) update_node_maxima(s.nx1, s.yp, s.yp_max_flood, s.nlinks);
    book_outlet_volume(s, s.chan_explic ? s.chan_outlet_volume_step : dt * s.outlet_q);
    s.chan_clock.advance(s.now);
    ++s.event_steps2;
    dry_period_rule(s);
}

void track_peaks(model_state& s) {
    if (s.outlet_q > s.outlet_peak_q) {
        s.outlet_peak_q = s.outlet_q;
        s.peak_time = s.now;
        s.peak_year = s.year;
        s.peak_month = s.month;
        s.peak_day = s.day;
        s.peak_hour = s.hour;
        s.peak_minute = s.minute;
        s.peak_second = s.second;
    }
    calib_results* r = s.run_results;
    if (!s.optimize || !s.options.in_hyd_location_given || !s.chan_explic || !r) return;
    // The tracker runs on every pass: each pass adds the discharge over one base step.
    for (int h = 1; h <= s.nhyd_locations; ++h) {
        const double q = s.qp[s.hyd_location_node[h]][s.hyd_location_link[h]];
        const auto j = static_cast<std::size_t>(h);
        r->running_volume[j] += q * s.dt;
        if (q >= r->running_peak[j]) r->running_peak[j] = q;
    }
}

}  // namespace zorva
