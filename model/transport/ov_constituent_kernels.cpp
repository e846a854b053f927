// The overland constituent sources on plain arrays: rain and snowmelt
// loading, the pending masses of infiltration, uptake, decay and channel
// exchange, and their release into a transport interval. Called by the
// constituent steps' entry adapter.
#include "model/core/link_kinds.h"
#include "model/transport/ov_constituent_kernels.h"

#include <algorithm>
#include <cmath>

#include "model/core/process_clock.h"

namespace zorva::ov_kernels {

namespace {

constexpr double mm_per_hour_to_m_per_s = 1.0 / 3600000.0;

// Takes the interval's part of one pending tally, leaving the rest pending.
double release(double& pending, const ov_removal_clocks& c, double last) {
    const double part = mass_fraction_removed(c.dt, c.now, c.tolerance, last, pending);
    pending -= part;
    return part;
}

}  // namespace

double add_melt_mass(const ov_constituent_view& v) {
    if (v.melt_mass == nullptr) return 0.0;
    const double area = v.dx * v.dx;
    double added = 0.0;
    for (int i = 1; i <= v.ncells; ++i) {
        const double melt = v.melt_mass[i];
        if (melt == 0.0 || v.lake_covers(i)) continue;
        v.melt_mass[i] = 0.0;
        v.ov_mass[i] += melt;
        added += melt;
        if (v.ov_depth[i] > ov_dry_depth) v.ov_conc[i] = v.ov_mass[i] / (v.ov_depth[i] * area);
    }
    return added;
}

double rain_constituent_loading(const ov_constituent_view& v, double dt) {
    double added = add_melt_mass(v);
    const double* rate = v.interception_given ? v.net_rain_rate : v.rain_rate;
    const double area = v.dx * v.dx;
    for (int i = 1; i <= v.ncells; ++i) {
        if (v.lake_covers(i)) continue;
        const double r = rate[i] * mm_per_hour_to_m_per_s;
        const double depth = r * dt + v.ov_depth_start[i];
        const double rain = v.precip_conc * r * area * dt;
        v.ov_mass[i] += rain;
        v.precip_mass[i] += rain;
        added += rain;
        if (depth > ov_dry_depth) v.ov_conc[i] = v.ov_mass[i] / (depth * area);
    }
    return added;
}

void add_cell_source_mass(const ov_constituent_view& v, bool last_constituent) {
    for (int i = 1; i <= v.ncells; ++i) {
        if (v.lake_covers(i)) continue;
        const double volume = v.infil_volume[i];
        const bool drained = v.ov_mass[i] > ov_dry_depth && v.ov_depth[i] < ov_dry_depth && volume > ov_dry_depth;
        // What waits to leave with the soil's water is never more than the
        // cell holds: a cell that stays drained over many infiltration passes
        // (between the events of a long-term run) gives its mass once.
        const double held = std::max(v.ov_mass[i], 0.0);
        v.infil_mass[i] = std::min(v.infil_mass[i] + (drained ? held : v.ov_conc[i] * volume), held);
    }
    if (!last_constituent) return;
    for (int i = 1; i <= v.ncells; ++i) v.infil_volume[i] = 0.0;
}

double cell_constituent_exchange(const ov_constituent_view& v, double dt) {
    const double area = v.dx * v.dx;
    double taken = 0.0;
    for (int i = 1; i <= v.ncells; ++i) {
        if (v.lake_covers(i) || v.ov_depth[i] <= ov_dry_depth) continue;
        const double mean_depth = 0.5 * (v.ov_depth_start[i] + v.ov_depth[i]);
        double x = mean_depth * (v.ov_equil_conc[i] - v.ov_conc[i]) * v.ov_uptake_rate[i] * area * dt;
        x = std::min(std::max(x, 0.0), v.ov_mass_load[i]);
        v.uptake_mass[i] += x;
        v.ov_mass_load[i] -= x;
        taken += x;
    }
    return taken;
}

void cell_constituent_source(const ov_constituent_view& v, double dt) {
    const double area = v.dx * v.dx;
    for (int i = 1; i <= v.ncells; ++i) {
        if (v.lake_covers(i) || v.ov_depth[i] <= ov_dry_depth) continue;
        const double h0 = v.ov_depth_start[i];
        const double h1 = v.ov_depth[i];
        const double c = v.ov_conc[i];
        v.decay_mass[i] += 0.5 * (h0 + h1) * v.ov_decay_coef[i] * c * area * dt;
        v.decay_mass[i] = std::min(v.decay_mass[i], area * std::min(h0, h1) * c);
    }
}

void chan_ov_constituent_exchange(const ov_constituent_view& v) {
    for (int s = 1; s <= v.nstream_cells; ++s) {
        for (int e = 1; e <= v.stream_cell_nnodes[s]; ++e) {
            const int cell = v.gst_gnum[s][e];
            const int link = v.gst_link[s][e];
            if (!routable_link(v.link_type[link]) || v.lake_covers(cell)) continue;
            const int f = v.node_dim * link + v.gst_node[s][e];
            const double volume = v.gst_Vlat[s][e];
            // Channels that carry no constituents give their water back clean.
            const double from_node = v.chan_node_conc != nullptr ? v.chan_node_conc[f] : 0.0;
            double m = (volume < 0.0 ? from_node : v.ov_conc[cell]) * volume;
            // Water that ran through the cell over the interval carries no
            // more than the cell holds beside what it already gives.
            if (m > 0.0) m = std::min(m, std::max(v.ov_mass[cell] - v.chan_exchange_mass[cell], 0.0));
            if (v.chan_qlat_mass != nullptr) v.chan_qlat_mass[f] += m;
            v.chan_exchange_mass[cell] += m;
        }
    }
}

double mass_fraction_removed(double dt, double now, double tolerance, double last, double pending) {
    const double span = (now - last) * clock_seconds_per_day;
    if (dt - span < 0.0 && std::fabs(dt - span) > tolerance) return pending * dt / span;
    return pending;
}

double soil_constituent_removal(const ov_constituent_view& v, int i, const ov_removal_clocks& c,
                                ov_interval_masses& moved) {
    if (v.lake_covers(i)) return 0.0;
    // The rain tally's mass is already in the water: it goes to the books only.
    moved.precip += release(v.precip_mass[i], c, c.precip_last);
    const double y = release(v.infil_mass[i], c, c.infil_last);
    moved.infil += y;
    double u = 0.0;
    double d = 0.0;
    if (c.uptake_and_decay) {
        u = release(v.uptake_mass[i], c, c.uptake_last);
        d = release(v.decay_mass[i], c, c.decay_last);
        moved.uptake += u;
        moved.decay += d;
    }
    double o = 0.0;
    double ch = 0.0;
    if (!c.chan_explic) {
        if (i == c.outlet_cell) {
            o = release(*v.ov_exit_mass, c, c.outlet_last);
            moved.out += o;
        }
    } else {
        ch = release(v.chan_exchange_mass[i], c, c.chan_last);
        moved.qlat += ch;
    }
    // The interval removes no more than the cell holds with its uptake. The
    // channels' share is theirs already; the other tallies' excess is mass
    // no water carried, so it is dropped unbooked.
    const double left = std::max(std::max(v.ov_mass[i], 0.0) + u - ch, 0.0);
    const double removed = y + o + d;
    if (removed > left) {
        const double cut = 1.0 - left / removed;
        moved.infil -= y * cut;
        moved.out -= o * cut;
        moved.decay -= d * cut;
        return (u - left - ch) / c.dt;
    }
    return (u - removed - ch) / c.dt;
}

ov_advect_result transport_constituent(const ov_constituent_view& v, const ov_removal_clocks& c, int sweep,
                                       ov_interval_masses& moved) {
    for (int i = 1; i <= v.ncells; ++i) v.con_work_source[i] = soil_constituent_removal(v, i, c, moved);
    return ov_constituent_advect(v, sweep, c.dt);
}

}  // namespace zorva::ov_kernels
