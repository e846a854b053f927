// Cross-section geometry of the explicit channel nodes: trapezoids by formula,
// break-point sections by their depth tables, from areas to depths (mode 1)
// and from depths to areas (mode 2), on the channel view. Called by the entry points (channel_entry.cpp), the
// routing and the steps that set channel depths directly.
#include "model/core/link_kinds.h"
#include "model/process/channel_section.h"

#include <cmath>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/process/channel_kernels.h"
#include "model/process/channel_work.h"

namespace zorva {

namespace {

constexpr double area_clip = 0.0001;    // a negative area or depth above -area_clip counts as 0
constexpr double five_thirds = 1.6666666666666667;
// The reciprocal of five_thirds, so that table_from_area undoes the 5/3 power which row_value
// applies below the first table row.
constexpr double first_row_area_exponent = 0.6;

int deepest_node(const channel_view& s) {
    int m = 0;
    for (int l = 1; l <= s.nlinks; ++l)
        if (s.nx1[l] > m) m = s.nx1[l];
    return m;
}

bool stop_node(const char* first, const char* second, int node, int link) {
    rt::print("%s", first);
    rt::print(second, node, link);
    stop_run(error_already_printed);
    return false;
}

// Table numbers count from 1. Callers ask this before they read table_npts or table_dy, since the
// number indexes those arrays directly.
bool table_held(const channel_view& s, int t) {
    if (t >= 1 && t <= s.nxsec_tables) return true;
    rt::fprint(stderr, "Error in section: Request for table beyond max. table number.\n");
    stop_run(error_already_printed);
    return false;
}

// Depth and conveyance of a break-point node holding area a > 0.
void table_from_area(const channel_view& s, int t, double a, double& y, double& k) {
    const int n = s.table_npts[t];
    const double dy = s.table_dy[t];
    const double a1 = s.xarea[1][t];
    // Below the first row the area is taken to grow with depth to the power 5/3, so the depth goes
    // with area to the 0.6. With dy = 0.5, a1 = 2 and a = 1, y = 0.5 * 0.5^0.6 = 0.33.
    if (a < a1) {
        y = dy * std::pow(a / a1, first_row_area_exponent);
        k = s.xk[1][t] * std::pow(y, five_thirds) / std::pow(a1, five_thirds);
        return;
    }
    // From the last row up, the slope of the last interval is carried on, which needs two rows at
    // least. With n = 4, dy = 0.5 and areas 7 and 10 in rows 3 and 4, a = 13 gives y = 2 + 3 * 0.5
    // / 3 = 2.5. An area equal to the last row sets no flag.
    if (a >= s.xarea[n][t]) {
        if (a > s.xarea[n][t]) s.flags->table_exceeded = true;
        y = n * dy + (a - s.xarea[n][t]) * dy / (s.xarea[n][t] - s.xarea[n - 1][t]);
        k = s.xk[n][t] + (s.xk[n][t] - s.xk[n - 1][t]) * (y - n * dy) / dy;
        return;
    }
    // Row r stands for the depth r * dy. Growing areas leave one interval that holds a: with dy =
    // 0.5 and areas 4 and 7 in rows 2 and 3, a = 5 gives i = 2 and y = 1 + 1 / 6 = 1.17.
    int i = 1;
    for (int r = 1; r < n; ++r)
        if (s.xarea[r][t] <= a && a < s.xarea[r + 1][t]) i = r;
    y = i * dy + (a - s.xarea[i][t]) / ((s.xarea[i + 1][t] - s.xarea[i][t]) / dy);
    k = s.xk[i][t] + (s.xk[i + 1][t] - s.xk[i][t]) / dy * (y - i * dy);
}

// Mode 1 at one node; false after a fatal stop.
bool node_from_area(const channel_view& s, double* const* area, int link, int node, int type) {
    // A reference into the caller's array, so the clip to 0 below also changes the stored area.
    double& a = area[node][link];
    double y = 0.0;
    double k = 0.0;
    if (trapezoid_section_link(type)) {
        if (a <= -area_clip)
            return stop_node("In ex_section - 1\n", "program stopped for negative area, node %d, link %d\n", node,
                             link);
        if (a < 0.0) a = 0.0;
        if (a > 0.0) {
            // Bottom width and side slope come from the reference link, the roughness from the
            // link itself.
            const int r = s.link_ref[link];
            const double b = s.bottom[node][r];
            const double z = s.sslope[node][r];
            y = trapezoid_depth(a, b, z);
            if (y < 0.0 && y > -area_clip) y = 0.0;
            k = y <= 0.0 ? 0.0 : trapezoid_conveyance(a, y, b, z, s.inv_mannings_n[link]);
        }
    } else {
        if (a < 0.0)
            return stop_node("In ex_section - 4\n", "program stopped for negative area, node %d, link %d\n", node,
                             link);
        const int t = s.table_num[node][link];
        // The table number is checked at a dry node too, so a wrong one stops the run before water
        // arrives.
        if (!table_held(s, t)) return false;
        if (a > 0.0) table_from_area(s, t, a, y, k);
    }
    s.chan_depth[node][link] = y;
    s.yp[node][link] = s.bel[node][link] + y;
    s.conv[node][link] = k;
    return true;
}

// Reads one table column at depth y: a 5/3 power below the first row, linear between rows, the
// last interval's slope beyond row n. y must not be negative, as the fractional power would give
// NaN. With dy = 0.5 and y = 1.2, i = 2 and the value lies 0.2 / 0.5 = 0.4 of the way from row 2
// to row 3.
double row_value(const double* const* column, int t, int n, double dy, double y) {
    if (y < dy) return column[1][t] * std::pow(y / dy, five_thirds);
    const int i = static_cast<int>(y / dy);
    if (i >= n) return column[n][t] + (column[n][t] - column[n - 1][t]) * (y - n * dy) / dy;
    return column[i][t] + (column[i + 1][t] - column[i][t]) * (y - i * dy) / dy;
}

}  // namespace

// Mode 2 at one node. Results go to `out`, which a link of neither family leaves as it came; of
// the view only the table_exceeded flag can change.
bool section_at_depth(const channel_view& s, int link, int node, double y, node_section& out) {
    const int type = s.link_type[link];
    if (trapezoid_section_link(type)) {
        if (y < 0.0)
            return stop_node(type == link_code::erodible_trapezoid ? "In ex_section - 2\n" : "In ex_section - 1\n",
                             "program stopped for negative depth, node %d, link %d\n", node, link);
        const int r = s.link_ref[link];
        const double b = s.bottom[node][r];
        const double z = s.sslope[node][r];
        // With b = 2, z = 1.5 and y = 1 the top width is 5 and the area 3.5. trapezoid_depth
        // inverts this area: 2 * 3.5 / (sqrt(6 * 3.5 + 4) + 2) = 1.
        out.top_width = b + 2.0 * z * y;
        out.area = (b + z * y) * y;
        out.conveyance = y <= 0.0 ? 0.0 : trapezoid_conveyance(out.area, y, b, z, s.inv_mannings_n[link]);
        return true;
    }
    if (!table_section_link(type)) return true;
    if (y < 0.0)
        return stop_node("In ex_section - 3\n", "program stopped for negative depth, node %d, link %d\n", node, link);
    const int t = s.table_num[node][link];
    if (!table_held(s, t)) return false;
    const int n = s.table_npts[t];
    const double dy = s.table_dy[t];
    if (y > n * dy) s.flags->table_exceeded = true;
    out.area = row_value(s.xarea, t, n, dy, y);
    out.top_width = row_value(s.xtw, t, n, dy, y);
    out.conveyance = row_value(s.xk, t, n, dy, y);
    return true;
}

double table_top_width(const channel_view& s, int t, double y) {
    return row_value(s.xtw, t, s.table_npts[t], s.table_dy[t], y);
}

// `raised` is added to and not reset, so the caller sets its start value. After a false return the
// nodes before the failing one already hold new values.
bool section_from_areas(const channel_view& s, double* const* area, double& raised) {
    const int deepest = deepest_node(s);
    for (int j = 1; j <= deepest; ++j) {
        // Row pointers of node j; a trapezoid holding water whose section is its own link's takes the short path.
        const double* a = area[j];
        const double* b = s.bottom[j];
        const double* z = s.sslope[j];
        const double* bel = s.bel[j];
        double* depth = s.chan_depth[j];
        double* yp = s.yp[j];
        double* k = s.conv[j];
        for (int l = 1; l <= s.nlinks; ++l) {
            const int type = s.link_type[l];
            if (j > s.nx1[l]) continue;
            // link_ref[l] == l lets b[l] and z[l] be read directly; a trapezoid that borrows
            // another link's section, or holds no water, goes through node_from_area.
            if (trapezoid_section_link(type) && a[l] > 0.0 && s.link_ref[l] == l) {
                const double y = trapezoid_depth(a[l], b[l], z[l]);
                depth[l] = y;
                yp[l] = bel[l] + y;
                k[l] = y <= 0.0 ? 0.0 : trapezoid_conveyance(a[l], y, b[l], z[l], s.inv_mannings_n[l]);
                continue;
            }
            if (!section_link(type)) continue;
            // Counted before node_from_area sets the area to 0, or the amount would be lost. An
            // area of -0.00005 m2 over dx = 100 m adds 0.005 m3.
            if (trapezoid_section_link(type) && a[l] < 0.0 && a[l] > -area_clip) raised -= a[l] * s.link_dx[l];
            if (!node_from_area(s, area, l, j, type)) return false;
        }
    }
    return true;
}

namespace {

// Row j of the run's trapezoid constants and node geometry.
struct trapezoid_row {
    const double *b, *four_z, *bb, *wet, *inv_n, *bel;
    double *depth, *yp, *conv;

    trapezoid_row(const channel_view& s, channel_work& w, int j)
        : b(w.trap_b[j]), four_z(w.trap_4z[j]), bb(w.trap_bb[j]), wet(w.trap_wet[j]), inv_n(s.inv_mannings_n),
          bel(s.bel[j]), depth(s.chan_depth[j]), yp(s.yp[j]), conv(s.conv[j]) {}
};

// Depths and hydraulic radii of trapezoid nodes first..first + n - 1 of a
// row, whatever their areas; only those of positive areas are used.
void trapezoid_depths(const trapezoid_row& t, const double* a, int first, int n, double* y, double* radius) {
    for (int i = 0; i < n; ++i) {
        const int l = first + i;
        const double area = a[l] > 0.0 ? a[l] : 0.0;
        const double d = trapezoid_depth_of(area, t.b[l], t.four_z[l], t.bb[l]);
        y[i] = d;
        // For area 0 and bottom width 0 this is 0 / 0, a NaN that trapezoid_run does not read.
        radius[i] = area / (t.b[l] + d * t.wet[l]);
    }
}

// Mode 1 over a run of trapezoid nodes, a block at a time: the depths first,
// then the conveyances with their cube roots, each a short chain of work.
bool trapezoid_run(const channel_view& s, channel_work& w, double* const* area, int j, node_run run) {
    const trapezoid_row t(s, w, j);
    double* a = area[j];
    // Scratch arrays of the work, indexed by position in the block (0 to n - 1) and not by link;
    // the next block overwrites them.
    double* y = w.block_depth.data();
    double* radius = w.block_radius.data();
    for (int first = run.first; first <= run.last; first += section_block) {
        const int n = run.last - first + 1 < section_block ? run.last - first + 1 : section_block;
        trapezoid_depths(t, a, first, n, y, radius);
        for (int i = 0; i < n; ++i) {
            const int l = first + i;
            // Written as "not above 0" so that a NaN takes this path too. node_from_area then
            // clips the area, stops the run or sets a dry node.
            if (!(a[l] > 0.0)) {
                if (!node_from_area(s, area, l, j, s.link_type[l])) return false;
                continue;
            }
            t.depth[l] = y[i];
            t.yp[l] = t.bel[l] + y[i];
            t.conv[l] = y[i] <= 0.0 ? 0.0 : t.inv_n[l] * a[l] * two_thirds_power(radius[i]);
        }
    }
    return true;
}

// Mode 1 over a run of break-point nodes (nodes of neither family are left alone).
bool mixed_run(const channel_view& s, const channel_work& w, double* const* area, int j, node_run run) {
    for (int l = run.first; l <= run.last; ++l)
        if (w.kind[static_cast<std::size_t>(l)] != section_kind::none && !node_from_area(s, area, l, j, s.link_type[l]))
            return false;
    return true;
}

// Depths and water surfaces of a run of trapezoid nodes whose areas are
// clipped at 0 first; they are also the start geometry of the next sub-step.
void trapezoid_depth_run(const channel_view& s, channel_work& w, double* a, int j, node_run run) {
    const trapezoid_row t(s, w, j);
    double* start_depth = w.start_depth[j];
    double* start_yp = w.start_yp[j];
    double clip = 0.0;
    for (int l = run.first; l <= run.last; ++l) {
        // A negative area of any size is raised here and none stops the run, unlike in
        // node_from_area.
        if (a[l] < 0.0) clip -= a[l] * s.link_dx[l];
        const double area = a[l] < 0.0 ? 0.0 : a[l];
        a[l] = area;
        const double y = area > 0.0 ? trapezoid_depth_of(area, t.b[l], t.four_z[l], t.bb[l]) : 0.0;
        // One depth goes to both the current and the start arrays. No conveyance is worked out,
        // which is why accept_sections marks it as due.
        t.depth[l] = start_depth[l] = y;
        t.yp[l] = start_yp[l] = t.bel[l] + y;
    }
    w.volumes.clip += clip;
}

// The deepest node of each link of a run so far, for the Courant test, and
// whether an area is not a number or a depth negative.
void courant_figures(const channel_view& s, channel_work& w, const double* a, int j, node_run run) {
    const double* yp = s.yp[j];
    const double* bel = s.bel[j];
    double* deepest = w.link_deepest.data();
    bool bad = false;
    for (int l = run.first; l <= run.last; ++l) {
        const double depth = yp[l] - bel[l];
        // Row 1 restarts the maximum, so it must come before the other rows; accept_sections
        // counts them upward. Depths 0.4, 1.1 and 0.9 in rows 1 to 3 leave 1.1.
        const double before = j == 1 ? 0.0 : deepest[l];
        deepest[l] = depth > before ? depth : before;
        // A NaN area has to be tested itself: trapezoid_depth_run gives it depth 0, which the
        // depth test would let pass.
        bad = bad || std::isnan(a[l]) || depth < 0.0;
    }
    w.courant_bad = w.courant_bad || bad;
}

// Largest depth / dx^2 of the network: per link its deepest node's, the division being monotone.
double courant_ratio(const channel_view& s, const channel_work& w) {
    double largest = 0.0;
    if (w.deepest < 1) return largest;
    const double* dx = s.link_dx;
    // Row 1 alone is walked, since link_deepest already covers the later rows of its links. A
    // depth of 2 m with dx = 100 m gives 0.0002.
    for (int r = w.row_first[1]; r < w.row_first[2]; ++r) {
        const node_run run = w.runs[static_cast<std::size_t>(r)];
        for (int l = run.first; l <= run.last; ++l) {
            const double c = w.link_deepest[static_cast<std::size_t>(l)] / (dx[l] * dx[l]);
            largest = c > largest ? c : largest;
        }
    }
    return largest;
}

// Mode 1 over a run of break-point nodes after clipping, keeping the start geometry.
bool mixed_depth_run(const channel_view& s, channel_work& w, double* const* area, int j, node_run run) {
    double* a = area[j];
    for (int l = run.first; l <= run.last; ++l) {
        if (a[l] < 0.0) w.volumes.clip -= a[l] * s.link_dx[l];
        a[l] = a[l] < 0.0 ? 0.0 : a[l];
        // A node of neither family has its area clipped above, but no depth, surface or conveyance
        // set.
        if (w.kind[static_cast<std::size_t>(l)] == section_kind::none) continue;
        if (!node_from_area(s, area, l, j, s.link_type[l])) return false;
        // Copied after node_from_area has written the current values. The conveyance is kept as
        // well, because table nodes get it together with the depth, while trapezoids wait for
        // finish_conveyances.
        w.start_depth[j][l] = s.chan_depth[j][l];
        w.start_yp[j][l] = s.yp[j][l];
        w.start_conv[j][l] = s.conv[j][l];
    }
    return true;
}

}  // namespace

bool route_sections(const channel_view& s, channel_work& w, double* const* area) {
    ++w.full_sweeps;
    w.conveyance_due = false;
    for (int j = 1; j <= w.deepest; ++j) {
        // The runs of row j go from row_first[j] up to, but not including, row_first[j + 1]:
        // entries 7 and 9 mean runs 7 and 8.
        for (int r = w.row_first[static_cast<std::size_t>(j)]; r < w.row_first[static_cast<std::size_t>(j) + 1]; ++r) {
            const node_run run = w.runs[static_cast<std::size_t>(r)];
            if (!(run.trapezoid ? trapezoid_run(s, w, area, j, run) : mixed_run(s, w, area, j, run))) return false;
        }
    }
    return true;
}

bool accept_sections(const channel_view& s, channel_work& w, double* const* area) {
    ++w.depth_sweeps;
    w.conveyance_due = true;
    // The runs below add to these figures, so they start afresh for each accepted sub-step.
    w.volumes.clip = 0.0;
    w.courant_bad = false;
    for (int j = 1; j <= w.deepest; ++j) {
        double* a = area[j];
        for (int r = w.row_first[static_cast<std::size_t>(j)]; r < w.row_first[static_cast<std::size_t>(j) + 1]; ++r) {
            const node_run run = w.runs[static_cast<std::size_t>(r)];
            if (run.trapezoid)
                trapezoid_depth_run(s, w, a, j, run);
            else if (!mixed_depth_run(s, w, area, j, run))
                return false;
            courant_figures(s, w, a, j, run);
        }
    }
    w.courant_ratio = courant_ratio(s, w);
    return true;
}

// Does not test conveyance_due; when to call it is the caller's decision. Each depth must belong
// to the area at the same node, as the hydraulic radius is made from both.
void finish_conveyances(const channel_view& s, channel_work& w, const double* const* area, const double* const* depth) {
    ++w.conveyance_sweeps;
    for (int j = 1; j <= w.deepest; ++j) {
        const trapezoid_row t(s, w, j);
        const double* a = area[j];
        const double* y = depth[j];
        for (int r = w.row_first[static_cast<std::size_t>(j)]; r < w.row_first[static_cast<std::size_t>(j) + 1]; ++r) {
            const node_run run = w.runs[static_cast<std::size_t>(r)];
            if (!run.trapezoid) continue;
            for (int l = run.first; l <= run.last; ++l) {
                // A dry node gets 0 outright; with bottom width 0 its hydraulic radius would be 0
                // / 0.
                const bool wet = a[l] > 0.0 && !(y[l] <= 0.0);
                t.conv[l] = wet ? trapezoid_conveyance_of(a[l], y[l], t.b[l], t.wet[l], t.inv_n[l]) : 0.0;
            }
        }
    }
    w.conveyance_due = false;
}

bool areas_from_depths(const channel_view& s, double* const* area) {
    for (int l = 1; l <= s.nlinks; ++l) {
        const int type = s.link_type[l];
        if (!section_link(type)) continue;
        for (int j = 1; j <= s.nx1[l]; ++j) {
            node_section g;
            // The depth is taken from the water surface and not from chan_depth, which this
            // function neither reads nor updates.
            if (!section_at_depth(s, l, j, s.yp[j][l] - s.bel[j][l], g)) return false;
            area[j][l] = g.area;
            s.topw[j][l] = g.top_width;
            s.conv[j][l] = g.conveyance;
        }
    }
    return true;
}

}  // namespace zorva
