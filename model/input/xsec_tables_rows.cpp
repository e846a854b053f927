// One depth row of a break-point cross-section and the channel mesh columns
// of a depth table; used by read_breakpoint_xsecs, xsec_properties and
// xsec_update.
#include "model/input/xsec_tables_rows.h"

#include <cmath>
#include <cstdio>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/process_memory.h"

namespace zorva {

// Two more slots than points are kept: element 0, which is unused, and one spare past n. Only `x`
// is tested because both vectors grow here together. Values left from a longer earlier list stay
// beyond n, so readers must stop at n.
void section_points::fit(int count) {
    const auto need = static_cast<std::size_t>(count) + 2;
    if (x.size() < need) {
        x.resize(need, 0.0);
        z.resize(need, 0.0);
    }
    n = count;
}

section_extremes find_extremes(const section_points& p) {
    section_extremes e;
    // An empty list gives all zeros, which cannot be told from a real section at station 0 and
    // elevation 0.
    if (p.n < 1) return e;
    // The search is seeded from point 1 and not from 0.0, so a section lying wholly above or below
    // elevation 0 keeps its true extremes.
    e.x_min = e.x_max = p.x[1];
    e.z_min = e.z_max = p.z[1];
    for (std::size_t k = 2; k <= static_cast<std::size_t>(p.n); ++k) {
        e.x_min = std::fmin(e.x_min, p.x[k]);
        e.x_max = std::fmax(e.x_max, p.x[k]);
        e.z_min = std::fmin(e.z_min, p.z[k]);
        e.z_max = std::fmax(e.z_max, p.z[k]);
    }
    return e;
}

namespace {

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// Station where the segment from point k - 1 to point k reaches level y; the
// station of point k - 1 when the segment is level.
double crossing(const section_points& p, int k, double y) {
    const double z0 = p.z[at(k - 1)];
    const double z1 = p.z[at(k)];
    // A level segment has no single crossing and would divide by zero.
    if (z1 == z0) return p.x[at(k - 1)];
    return p.x[at(k - 1)] + (y - z0) * (p.x[at(k)] - p.x[at(k - 1)]) / (z1 - z0);
}

}  // namespace

wet_scan find_wet_intervals(const section_points& p, double y, bool start_at_or_below,
                            std::vector<wet_interval>& out) {
    out.clear();
    if (p.n < 1) return wet_scan::ok;
    wet_interval cur;
    // The two forms differ only in how a first point exactly at y starts. With the strict test the
    // walk starts dry, and the k == 1 branch below then opens the same interval.
    bool in_water = start_at_or_below ? p.z[1] <= y : p.z[1] < y;
    int opener = 0;
    if (in_water) {
        cur.left = p.x[1];
        cur.first = 1;
        opener = 1;
    }
    for (int k = 1; k <= p.n; ++k) {
        const double z = p.z[at(k)];
        if (!in_water) {
            if (z > y) continue;
            // Tested on opening, when `out` holds only closed intervals: with 49 closed, the next
            // opening is refused and `out` keeps those 49.
            if (static_cast<int>(out.size()) >= max_wet_intervals) return wet_scan::too_many;
            if (k == 1) {
                cur.left = p.x[1];
                cur.first = 1;
            } else {
                // A dry previous point lies at or above y and this one at or below it, so equal
                // elevations mean that both lie exactly at y and the previous one has just closed
                // an interval.
                if (p.z[at(k - 1)] == z) return wet_scan::flat_edge;
                cur.left = crossing(p, k, y);
                cur.first = k - 1;
            }
            in_water = true;
            // The opener matters when the walk began in water with point 1 exactly at y: without
            // it that point would close its own interval at once.
            opener = k;
        } else if (k != opener && z >= y) {
            // A point exactly at y closes the interval, and a lower next point opens another at
            // the same station. With z = 2, 0, 1, 0, 2 and y = 1 there are two intervals that meet
            // at point 3, and both count towards the limit.
            cur.right = crossing(p, k, y);
            cur.last = k;
            out.push_back(cur);
            in_water = false;
        }
    }
    // Water still open after the last point ends at that point's station, as there is no further
    // segment to cross.
    if (in_water) {
        cur.right = p.x[at(p.n)];
        cur.last = p.n;
        out.push_back(cur);
    }
    return wet_scan::ok;
}

row_geometry interval_geometry(const section_points& p, double y, const std::vector<wet_interval>& intervals) {
    row_geometry g;
    for (const wet_interval& w : intervals) {
        g.top_width += w.right - w.left;
        // Walk the wetted outline: (left, y), the points inside, (right, y).
        double px = w.left;
        double pd = 0.0;  // depth below the level at the previous vertex
        double pz = y;
        // The first and last points are not vertices themselves: the edges at level y stand in for
        // them. For points (0,2), (2,0), (4,2) and y = 1 the edges are 1 and 3, and the two steps
        // give area 0.5 + 0.5 = 1, top width 2 and perimeter 2.83.
        for (int m = w.first + 1; m <= w.last; ++m) {
            const bool edge = m == w.last;
            const double x = edge ? w.right : p.x[at(m)];
            const double z = edge ? y : p.z[at(m)];
            const double d = y - z;
            g.area += 0.5 * (x - px) * (d + pd);
            g.perimeter += std::hypot(x - px, z - pz);
            px = x;
            pz = z;
            pd = d;
        }
    }
    return g;
}

double conveyance(double area, double perimeter, double inv_n) {
    // A row without wet intervals has area and perimeter 0, and the division below would give NaN.
    // For area 1, perimeter 2.83 and inv_n 20 the result is 1 x 20 x 0.5 = 10.
    if (perimeter <= 0.0) return 0.0;
    return area * inv_n * std::pow(area / perimeter, 2.0 / 3.0);
}

void print_too_many_intervals(int link, bool leading_breaks) {
    if (leading_breaks) rt::print("\n\n");
    rt::print("There is a serious problem with a channel cross-section in\n");
    rt::print("link %d.  The cross-section interpolation routine has found\n", link);
    rt::print("that this cross-section is very jagged, with over 50 'islands'\n");
    rt::print("for certain depths.  Calculating cross-section properties in\n");
    rt::print("this case is very dubious.  Check your cross section, smooth\n");
    rt::print("it if necessary and try again.\n");
}

namespace {

void refuse_flat_edge(int link) {
    rt::print("Error in your channel (%d). Each Z values must be different from it's neighbor\n", link);
    // With `pause_on_exit` the process blocks on standard input here, before the stop is recorded.
    if (pause_on_exit) {
        rt::fprint(stderr, "Program terminated.  Hit any key to continue.\n");
        std::getchar();
    }
    stop_run(error_already_printed);
}

}  // namespace

bool fill_table_rows(model_state& s, int t, const section_points& p, double z_min, double dy, double inv_n,
                     int link, bool table_builder_form) {
    std::vector<wet_interval> intervals;
    intervals.reserve(max_wet_intervals);
    const int npts = s.channel.table_npts[t];
    for (int j = 1; j <= npts; ++j) {
        // Row 1 lies one step above the lowest point, so depth 0 has no row: z_min = 10 and dy =
        // 0.5 give 10.5 for row 1 and 12 for row 4. Multiplying by j keeps rounding from building
        // up over the rows.
        const double y = z_min + j * dy;
        const wet_scan scan = find_wet_intervals(p, y, !table_builder_form, intervals);
        if (scan == wet_scan::too_many) {
            print_too_many_intervals(link, table_builder_form);
            stop_run(error_already_printed);
            // Rows below j are already written when a section is refused, and the mesh columns are
            // not refilled, so the table must not be used after a false return.
            return false;
        }
        if (scan == wet_scan::flat_edge && table_builder_form) {
            refuse_flat_edge(link);
            return false;
        }
        const row_geometry g = interval_geometry(p, y, intervals);
        s.channel.xarea[j][t] = g.area;
        s.channel.xtw[j][t] = g.top_width;
        s.channel.xp[j][t] = g.perimeter;
        s.channel.xk[j][t] = conveyance(g.area, g.perimeter, inv_n);
    }
    // The mesh columns are differences and sums over neighbouring rows, so they can be filled only
    // once all rows stand.
    if (s.channel.chan_mesh) fill_mesh_columns(s, t);
    return true;
}

namespace {

// Two rows of equal area have no slope; 0 is stored in place of a division by zero.
double quotient(double dk, double da) { return da != 0.0 ? dk / da : 0.0; }

}  // namespace

void fill_mesh_columns(model_state& s, int t) {
    const int npts = s.channel.table_npts[t];
    const double dy = s.channel.table_dy[t];
    if (npts < 1) return;
    // xi1[j] = sum over m < j of xtw[m] dy (j - m) dy, kept as running sums.
    s.channel.xi1[1][t] = 0.5 * dy * dy * s.channel.xtw[1][t];
    double width_sum = 0.0;
    double moment_sum = 0.0;
    for (int j = 2; j <= npts; ++j) {
        width_sum += s.channel.xtw[j - 1][t];
        moment_sum += (j - 1) * s.channel.xtw[j - 1][t];
        // Each row costs one step because j is factored out of the sum. For widths 2, 4 and dy =
        // 1, row 3 has width_sum 6 and moment_sum 2 + 8 = 10, so 3 x 6 - 10 = 8, the same as 2 x 2
        // + 4 x 1.
        s.channel.xi1[j][t] = dy * dy * (j * width_sum - moment_sum);
    }
    if (npts == 1) {
        // A single row has no neighbour to difference with, so the slope is taken from zero
        // conveyance and zero area at the bottom.
        s.channel.xdkda[1][t] = quotient(s.channel.xk[1][t], s.channel.xarea[1][t]);
        return;
    }
    auto step = [&](int j) {
        return quotient(s.channel.xk[j + 1][t] - s.channel.xk[j][t], s.channel.xarea[j + 1][t] - s.channel.xarea[j][t]);
    };
    s.channel.xdkda[1][t] = step(1);
    s.channel.xdkda[npts][t] = step(npts - 1);
    // Inner rows take the mean of the slopes on both sides, while the two end rows have one side
    // only. With two rows this loop is empty and both hold step(1).
    for (int j = 2; j < npts; ++j) s.channel.xdkda[j][t] = 0.5 * (step(j) + step(j - 1));
}

}  // namespace zorva
