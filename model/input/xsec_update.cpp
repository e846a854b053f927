// Bed update of the erodible break-point links: the sand volume eroded or
// deposited at a node since the reference is spread over the wetted points of
// its section, the bed elevation follows the lowest point and the node's depth
// table is rebuilt. Called by the TULP exchange step at each event end.
#include <cmath>
#include <vector>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/input/xsec_tables.h"
#include "model/input/xsec_tables_rows.h"

namespace zorva {

namespace {

constexpr int max_update_iterations = 500;
// Relative to the wanted volume, so small and large bed changes settle to the same number of
// digits.
constexpr double volume_tolerance = 1e-5;

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// `second` is a format that must take the node and then the link, both as %d. The result is always
// false, so a caller can return the call itself.
bool stop_with(const char* first, const char* second, int node, int link) {
    rt::print("%s", first);
    rt::print(second, node, link);
    stop_run(error_already_printed);
    return false;
}

// The node's points moved so that the volume between the stored and the new
// bed equals dV (m3). False when the iteration does not settle.
bool spread_bed_change(const std::vector<wet_interval>& intervals, const std::vector<double>& stored_z, double z0,
                       double level, double dv, double dz, double dx, section_points& p) {
    // Each pass moves the points further from where the last one left them, with `dz` sized for
    // the volume still missing. On failure `p` is left partly moved; the caller then stores
    // nothing.
    for (int iteration = 1; iteration <= max_update_iterations; ++iteration) {
        double volume = 0.0;
        double length = 0.0;
        for (const wet_interval& w : intervals) {
            // The first point of an interval stays at its stored elevation, so the drop starts
            // from 0 at the edge.
            p.z[at(w.first)] = stored_z[at(w.first)];
            for (int k = w.first + 1; k <= w.last; ++k) {
                const double share = (stored_z[at(k)] - z0) / level;
                // The lowest point has share 0 and moves by the full `dz`; higher points move
                // less. The root makes deposition gather lower down: at share 0.25 erosion moves a
                // point by 0.75 dz and deposition by 0.5 dz. The share is never negative because
                // update_node admits only a positive level.
                const double f = dv >= 0.0 ? share : std::sqrt(share);
                p.z[at(k)] -= (1.0 - f) * dz;
                const double drop = stored_z[at(k)] - p.z[at(k)];
                const double drop_prev = stored_z[at(k - 1)] - p.z[at(k - 1)];
                // Trapezoid between two neighbouring drops times the reach length, positive for
                // erosion and negative for deposition, the same sign as `dv`.
                volume += 0.5 * (p.x[at(k)] - p.x[at(k - 1)]) * (drop + drop_prev) * dx;
                length += std::hypot(p.x[at(k)] - p.x[at(k - 1)], p.z[at(k)] - p.z[at(k - 1)]);
            }
        }
        // With `dv` = 0 the first pass has zero volume on both sides and returns with the points
        // unmoved.
        if (std::fabs(volume - dv) <= volume_tolerance * std::fabs(dv)) return true;
        // Without any wetted length there is nothing to spread the remainder over, and the
        // division below would fail.
        if (length <= 0.0) return false;
        dz = (dv - volume) / (dx * length);
    }
    return false;
}

bool update_node(model_state& s, int link, int node, int b) {
    const int t = s.channel.table_num[node][link];
    const int npts = s.channel.table_npts[t];
    const double dy = s.channel.table_dy[t];
    // Both values are elevations, so their difference is the greatest water depth at the node.
    const double depth = s.channel.max_yp[b][node] - s.channel.bel[node][link];
    if (depth < 0.0)
        return stop_with("In ex_section - 3\n", "program stopped for negative depth, node %d, link %d\n", node, link);
    section_points p;
    p.fit(s.channel.table_npairs[t]);
    for (int k = 1; k <= p.n; ++k) {
        p.x[at(k)] = s.channel.xbp_lnn[b][node][k];
        p.z[at(k)] = s.channel.ybp_lnn[b][node][k];
    }
    // Copied before any point moves: the iteration measures every drop against this bed.
    const std::vector<double> stored_z = p.z;
    const double z0 = find_extremes(p).z_min;
    int m = npts;
    // Takes the first table row above the depth, capped at the last row. With dy = 0.5 and depth
    // 1.2 the quotient is 2.4 and m = 3, a level 1.5 above the lowest point.
    if (dy > 0.0 && depth / dy + 1.0 < npts) m = static_cast<int>(std::floor(depth / dy)) + 1;
    const double level = z0 + m * dy;
    const double dx = s.channel.link_dx[link];
    // Positive when sand has left the node. Dividing by 1 - porosity turns grain volume into bed
    // volume: 0.6 m3 of grains at porosity 0.4 fill 1 m3 of bed.
    const double dv = (s.transport.ch_sand_vol0[b][node] - s.transport.ch_sand_vol[node][link][0]) /
                      (1.0 - s.transport.sed_porosity_value);
    const double wetted = s.channel.xp[m][t] * dx;
    // First guess: the volume spread evenly over the wetted bed, with the perimeter from the table
    // as it stood before this update.
    const double dz = wetted > 0.0 ? dv / wetted : 0.0;
    if (std::fabs(dz) > depth) {
        rt::print("In xsec_update - 3\n");
        rt::print("it is impossible that change of stream bed elevation is greater than maximum water depth\n");
        stop_run(error_already_printed);
        return false;
    }
    // `level` is an absolute elevation and the divisor of the shares in spread_bed_change, so zero
    // or less cannot be used.
    if (level <= 0.0) {
        refuse_input("Error: the cross-section of node %d, link %d lies at or below elevation 0; its bed update "
                     "needs positive elevations.\n",
                     node, link);
        return false;
    }
    std::vector<wet_interval> intervals;
    if (find_wet_intervals(p, level, true, intervals) == wet_scan::too_many) {
        print_too_many_intervals(link, false);
        stop_run(error_already_printed);
        return false;
    }
    if (!spread_bed_change(intervals, stored_z, z0, level, dv, dz, dx, p))
        return stop_with("In xsec_update- \n", "program stopped for difficulty in convergence, node %d, link %d\n",
                         node, link);
    // The node's own list is overwritten only after the iteration has settled.
    for (int k = 1; k <= p.n; ++k) s.channel.ybp_lnn[b][node][k] = p.z[at(k)];
    // Shifted by the change of the lowest point and not set to it, so any offset between `bel` and
    // the point list is kept.
    s.channel.bel[node][link] += find_extremes(p).z_min - z0;
    // Must follow the store above, since the table is rebuilt from the node's stored point list.
    return xsec_properties(s, link, node, s.channel.inv_mannings_n[link]);
}

}  // namespace

bool xsec_update(model_state& s) {
    for (int link = 1; link <= s.channel.nlinks; ++link) {
        if (s.channel.link_type[link] != link_code::erodible_breakpoint) continue;
        // The point lists, `max_yp` and `ch_sand_vol0` are indexed by `b`, while `bel`,
        // `table_num` and `ch_sand_vol` take the link number.
        const int b = s.channel.break_erode_index[link];
        // The first node that fails ends the whole update; nodes handled before it keep their new
        // beds and tables.
        for (int node = 1; node <= s.channel.nx1[link]; ++node)
            if (!update_node(s, link, node, b)) return false;
    }
    return true;
}

}  // namespace zorva
