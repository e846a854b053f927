// Depth tables of the break-point links: table numbers, one table per
// section, tables of the nodes between sections, and the per-node tables of
// erodible links. Called by the channel reader's cross-section pass, link by
// link, and by xsec_update.
#include "model/core/link_kinds.h"
#include "model/input/xsec_tables.h"

#include <cmath>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/xsec_tables_rows.h"

namespace zorva {

namespace {

// Turns the surveyed points of break-point sections into tables of hydraulic columns, where row j
// stands for depth j x table_dy. read_breakpoint_xsecs checks the input and branches on the link
// type. An ordinary link gets tables for its sections, and the nodes between are interpolated from
// those tables. An erodible link gets a point list per node first, and xsec_properties then
// derives each node's table from its own list. table_counter holds the last table used and runs on
// from link to link, so links must be read one after another. A false return means the caller must
// give up.
constexpr int max_interp_rows = 30000;
// The error text in build_section_table spells out both depth-step limits, and the one in
// check_interp_count the row limit, so a changed limit needs its message changed too.
constexpr double min_depth_step = 0.0001;
constexpr double max_depth_step = 1.0;

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// Returns false so that a check can report and leave in one statement.
bool refuse_sizes(int link, const char* what) {
    refuse_input("Error: the break-point cross-sections of link %d do not fit the tables made for the channel "
                 "input file (%s).\n",
                 link, what);
    return false;
}

// Section counts and nodes: at least one section, nodes increasing within the link.
bool check_sections(const model_state& s, const breakpoint_link& bp, const array2d<double>& xbp) {
    // Sections are counted from 1, so the vectors need nsections + 1 entries, with slot 0 unused.
    if (bp.nsections < 1 || bp.section_node.size() <= at(bp.nsections) ||
        bp.section_npairs.size() <= at(bp.nsections) || bp.section_num_interp.size() <= at(bp.nsections))
        return refuse_sizes(bp.link, "no sections");
    if (bp.link < 1 || bp.link > s.channel.nlinks || bp.nodes < 1 || bp.nodes >= s.channel.node_dim ||
        static_cast<std::size_t>(bp.nodes) > s.channel.table_num.rows() ||
        static_cast<std::size_t>(bp.link) > s.channel.table_num.cols())
        return refuse_sizes(bp.link, "link or node count");
    for (int k = 1; k <= bp.nsections; ++k) {
        const int node = bp.section_node[at(k)];
        // Strictly increasing nodes keep l - u from being zero where nodes are interpolated
        // between two sections.
        if (node < 1 || node > bp.nodes || (k > 1 && node <= bp.section_node[at(k - 1)])) {
            refuse_input("Error: break-point section %d of link %d stands at node %d; each section needs a node of "
                         "its own, in increasing order, within the link's %d nodes.\n",
                         k, bp.link, node, bp.nodes);
            return false;
        }
        // Point rows 1 to NPAIRS are read from xbp later, so the count must fit its rows.
        if (bp.section_npairs[at(k)] < 1 || static_cast<std::size_t>(bp.section_npairs[at(k)]) > xbp.rows())
            return refuse_sizes(bp.link, "NPAIRS");
    }
    // The table numbering relies on first_node and last_node, while the loops over sections use
    // section_node; the two must agree.
    if (bp.first_node != bp.section_node[1] || bp.last_node != bp.section_node[at(bp.nsections)])
        return refuse_sizes(bp.link, "first and last section nodes");
    // Both build paths divide 1 by this value.
    if (bp.mannings_n <= 0.0) {
        refuse_input("Error: link %d has break-point cross-sections but no MANNINGS_N card.\n", bp.link);
        return false;
    }
    return true;
}

// Must run before the depth range is divided by npts, since a count of 0 would divide by zero.
bool check_interp_count(int npts, int section, int link) {
    if (npts >= 1 && npts <= max_interp_rows) return true;
    rt::print("\n\nError: The number of interpolation points [%d] for table %d in link %d is invalid. (Range is "
              "1-30000.) \n",
              npts, section, link);
    stop_run(error_already_printed);
    return false;
}

// A section shorter than the link's pair count would leave its table with pairs of another section.
bool check_later_sections(const breakpoint_link& bp, int npairs, int from) {
    // from is the first section not yet covered by npairs: 3 for an ordinary link, whose count is
    // already the smaller of the first two, and 2 for an erodible link, whose count comes from
    // section 1.
    for (int k = from; k <= bp.nsections; ++k) {
        if (bp.section_npairs[at(k)] >= npairs) continue;
        refuse_input("Error: break-point section %d of link %d has %d pairs; the link's tables use %d pairs, so "
                     "every section needs at least that many.\n",
                     k, bp.link, bp.section_npairs[at(k)], npairs);
        return false;
    }
    return true;
}

// Called before table_num and the counter are changed, with the highest table number the link will
// use, so a refusal leaves both untouched.
bool check_table_room(const model_state& s, int link, int last_table, int npts) {
    if (last_table > s.channel.nxsec_tables || static_cast<std::size_t>(last_table) > s.channel.xarea.cols() ||
        s.channel.table_npts.extent() <= at(last_table))
        return refuse_sizes(link, "number of tables");
    if (static_cast<std::size_t>(npts) > s.channel.xarea.rows()) return refuse_sizes(link, "NUM_INTERP");
    // With the mesh on, two more columns are filled, so their arrays are checked against xarea.
    if (s.channel.chan_mesh &&
        (s.channel.xi1.cols() < s.channel.xarea.cols() || s.channel.xdkda.rows() < s.channel.xarea.rows()))
        return refuse_sizes(link, "mesh columns");
    return true;
}

// Gives the link's tables the same row count, which lets interpolate_node_table read both source
// tables with the count of the target.
void set_table_counts(model_state& s, int first, int last, int npts, int npairs) {
    for (int t = first; t <= last; ++t) {
        s.channel.table_npts[t] = npts;
        s.channel.table_npairs[t] = npairs;
    }
}

// Takes the first npairs points, so a longer section loses its last ones. p is reused between
// sections and refitted here.
void copy_section(const array2d<double>& xbp, const array2d<double>& ybp, int section, int npairs,
                  section_points& p) {
    p.fit(npairs);
    for (int k = 1; k <= npairs; ++k) {
        p.x[at(k)] = xbp[k][section];
        p.z[at(k)] = ybp[k][section];
    }
}

// Common pair and row counts of a BREAKPOINT link, with the two-section warnings.
void breakpoint_counts(const breakpoint_link& bp, int& npairs, int& npts) {
    // Sections of 12 and 10 pairs with 50 and 80 rows give 10 pairs and 80 rows. Row counts of a
    // third or later section are not consulted, and their pair counts are left to
    // check_later_sections.
    npairs = bp.section_npairs[1];
    npts = bp.section_num_interp[1];
    if (bp.nsections < 2) return;
    const int p2 = bp.section_npairs[2];
    const int n2 = bp.section_num_interp[2];
    if (p2 != npairs) {
        rt::print("\n\nWARNING!!!! When using two break-point cross-sections the number of pairs \n            must be "
                  "equal, which they are not for link %d.\n\n",
                  bp.link);
        if (p2 > npairs)
            rt::print("  ---> Disregarding the last %d pairs of the second cross-section. <---\n\n", p2 - npairs);
        else
            rt::print("  ---> Disregarding the last %d pairs of the first cross-section. <---\n\n", npairs - p2);
    }
    if (n2 != npts)
        rt::print("\nUsing the greater of the two number of interpolation points \nfor both cross-section in link "
                  "%d.\n",
                  bp.link);
    if (p2 < npairs) npairs = p2;
    if (n2 > npts) npts = n2;
}

// One section's table of a BREAKPOINT link, with the row-count and depth-step checks.
bool build_section_table(model_state& s, const breakpoint_link& bp, const array2d<double>& xbp,
                         const array2d<double>& ybp, int section, section_points& p) {
    // Reads the table number and counts back from the state, so table_num and set_table_counts
    // must be done first.
    const int t = s.channel.table_num[bp.section_node[at(section)]][bp.link];
    const int npairs = s.channel.table_npairs[t];
    const int npts = s.channel.table_npts[t];
    copy_section(xbp, ybp, section, npairs, p);
    const section_extremes e = find_extremes(p);
    if (!check_interp_count(npts, section, bp.link)) return false;
    // The section's full height over the row count: 100 to 104 m in 80 rows gives steps of 0.05 m.
    const double dy = (e.z_max - e.z_min) / npts;
    if (dy < min_depth_step || dy > max_depth_step) {
        rt::print("\n\nError: The interpolation distance [%6.5lf] produced by the number of interpolation points "
                  "[%d]\nfor table %d in link %d is invalid. (Range is 0.0001 to 1.0)\n",
                  dy, npts, section, bp.link);
        stop_run(error_already_printed);
        return false;
    }
    s.channel.table_dy[t] = dy;
    return fill_table_rows(s, t, p, e.z_min, dy, 1.0 / bp.mannings_n, bp.link, true);
}

// Value of one column of table t at depth h: within the table by linear
// interpolation of its rows, above it by extrapolation from its last two rows.
double value_at_depth(const array2d<double>& column, int t, int npts, double dy, double h) {
    if (dy <= 0.0) return 0.0;
    // There is no stored row for depth 0; below the first row the value falls linearly to 0.
    if (h < dy) return column[1][t] * h / dy;
    if (h <= npts * dy) {
        const int r = static_cast<int>(std::floor(h / dy));
        // At the very top of the table r can reach npts, and the interpolation below would then
        // read row npts + 1.
        if (r >= npts) return column[npts][t];
        // With dy 0.5 and h 1.2, r is 2 and f is 0.4, so the result lies 40 percent of the way
        // from row 2 to row 3.
        const double f = (h - r * dy) / dy;
        return column[r][t] + (column[r + 1][t] - column[r][t]) * f;
    }
    const double lo = column[npts - 1][t];
    const double hi = column[npts][t];
    // Continues the slope of the last step: with 18 and 20 in the last two rows and dy 0.5, a
    // depth 1 m above the table gives 20 + 2 x 1 / 0.5 = 24.
    return hi + (hi - lo) * (h - npts * dy) / dy;
}

// Table of node i from the tables of the section nodes l (below) and u (above).
void interpolate_node_table(model_state& s, int link, int i, int l, int u) {
    const int ti = s.channel.table_num[i][link];
    const int tl = s.channel.table_num[l][link];
    const int tu = s.channel.table_num[u][link];
    // Weight of the l table, 1 at l and 0 at u: node 4 between sections at 3 and 7 gives -3 / -4 =
    // 0.75.
    const double w = static_cast<double>(i - u) / static_cast<double>(l - u);
    const int npts = s.channel.table_npts[ti];
    const double dyl = s.channel.table_dy[tl];
    const double dyu = s.channel.table_dy[tu];
    // The same weighting applied to the step: with 0.04 at node 3 and 0.08 at node 7, node 4 gets
    // 0.05.
    s.channel.table_dy[ti] = dyl + (dyu - dyl) * static_cast<double>(i - l) / static_cast<double>(u - l);
    array2d<double>* columns[] = {&s.channel.xarea, &s.channel.xtw, &s.channel.xp,
                                  &s.channel.xk,    &s.channel.xi1, &s.channel.xdkda};
    const int ncolumns = s.channel.chan_mesh ? 6 : 4;
    for (int j = 1; j <= npts; ++j) {
        // Both source tables are read at the same depth, not the same row, because their steps may
        // differ. The one with the smaller step may have to extrapolate for the top rows.
        const double h = j * s.channel.table_dy[ti];
        for (int c = 0; c < ncolumns; ++c) {
            array2d<double>& col = *columns[c];
            const double vl = value_at_depth(col, tl, npts, dyl, h);
            const double vu = value_at_depth(col, tu, npts, dyu, h);
            // Safe to write into the column being read, since i lies strictly between l and u and
            // so has a table of its own.
            col[j][ti] = vu + (vl - vu) * w;
        }
    }
}

bool build_breakpoint(model_state& s, const breakpoint_link& bp, const array2d<double>& xbp,
                      const array2d<double>& ybp, int& table_counter) {
    int npairs = 0;
    int npts = 0;
    breakpoint_counts(bp, npairs, npts);
    if (!check_later_sections(bp, npairs, 3)) return false;
    const int t = table_counter + 1;
    // One table per node from the first to the last section node. With table_counter 10 and
    // sections at nodes 3 and 7, t is 11 and last_table 15.
    const int last_table = t + bp.last_node - bp.first_node;
    if (!check_table_room(s, bp.link, last_table, npts)) return false;
    for (int i = 1; i <= bp.nodes; ++i) {
        // Nodes outside the sections share the end tables: in that example nodes 1 to 3 point to
        // table 11, node 5 to 13 and node 9 to 15.
        const int clamped = i < bp.first_node ? bp.first_node : (i > bp.last_node ? bp.last_node : i);
        s.channel.table_num[i][bp.link] = t + clamped - bp.first_node;
    }
    table_counter = last_table;
    set_table_counts(s, t, last_table, npts, npairs);
    section_points p;
    // The section tables must all stand before the loop below, which reads the tables at both ends
    // of each gap.
    for (int k = 1; k <= bp.nsections; ++k)
        if (!build_section_table(s, bp, xbp, ybp, k, p)) return false;
    for (int k = 1; k < bp.nsections; ++k) {
        const int l = bp.section_node[at(k)];
        const int u = bp.section_node[at(k + 1)];
        for (int i = l + 1; i < u; ++i) interpolate_node_table(s, bp.link, i, l, u);
    }
    return true;
}

// z of the section at station x: linear between the surrounding points.
double elevation_at(const section_points& p, double x) {
    for (int k = 1; k < p.n; ++k) {
        const double x0 = p.x[at(k)];
        const double x1 = p.x[at(k + 1)];
        // Points at the same station are skipped, which avoids dividing by zero at a vertical
        // wall. Between (0, 5) and (4, 1), x = 1 gives 4. A station that no segment covers takes
        // the last point's z.
        if (x1 > x0 && x >= x0 && x <= x1) return p.z[at(k)] + (p.z[at(k + 1)] - p.z[at(k)]) * (x - x0) / (x1 - x0);
    }
    return p.z[at(p.n)];
}

// The section resampled to its pair count, equally spaced in station, into the node's point list.
void resample_section(model_state& s, int b, int node, const section_points& p) {
    const section_extremes e = find_extremes(p);
    const int n = p.n;
    int first_at_min = 1;
    while (first_at_min < n && p.x[at(first_at_min)] < e.x_min) ++first_at_min;
    for (int k = 1; k <= n; ++k) {
        // Five points over stations 0 to 12 stand at 0, 3, 6, 9 and 12. The divisor needs n of at
        // least 2, which build_erodible ensures.
        const double x = e.x_min + (k - 1) * (e.x_max - e.x_min) / (n - 1);
        double z = elevation_at(p, x);
        // The ends come from the survey points themselves so that a wall there survives: for (0,
        // 5), (0, 1), (4, 1) elevation_at gives 1 at station 0, but the stored value is 5. The
        // last point is treated likewise.
        if (k == 1) z = p.z[at(first_at_min)];
        if (k == n) z = p.z[at(n)];
        s.channel.xbp_lnn[b][node][k] = x;
        s.channel.ybp_lnn[b][node][k] = z;
    }
}

void copy_node_points(model_state& s, int b, int from, int to, int npairs) {
    for (int k = 1; k <= npairs; ++k) {
        s.channel.xbp_lnn[b][to][k] = s.channel.xbp_lnn[b][from][k];
        s.channel.ybp_lnn[b][to][k] = s.channel.ybp_lnn[b][from][k];
    }
}

// Point lists of the nodes without a section: copies beyond the end sections,
// point-by-point interpolation between two section nodes.
void fill_erodible_nodes(model_state& s, const breakpoint_link& bp, int b, int npairs) {
    // Copies from the end section nodes, so resample_section must already have filled them.
    for (int i = 1; i < bp.first_node; ++i) copy_node_points(s, b, bp.first_node, i, npairs);
    for (int i = bp.last_node + 1; i <= bp.nodes; ++i) copy_node_points(s, b, bp.last_node, i, npairs);
    for (int k = 1; k < bp.nsections; ++k) {
        const int l = bp.section_node[at(k)];
        const int u = bp.section_node[at(k + 1)];
        for (int i = l + 1; i < u; ++i) {
            const double w = static_cast<double>(i - u) / static_cast<double>(l - u);
            // Point m of one section is paired with point m of the other, which works because
            // resampling gave both lists npairs evenly spaced points.
            for (int m = 1; m <= npairs; ++m) {
                const double xu = s.channel.xbp_lnn[b][u][m];
                const double zu = s.channel.ybp_lnn[b][u][m];
                s.channel.xbp_lnn[b][i][m] = xu + (s.channel.xbp_lnn[b][l][m] - xu) * w;
                s.channel.ybp_lnn[b][i][m] = zu + (s.channel.ybp_lnn[b][l][m] - zu) * w;
            }
        }
    }
}

// Takes the pair and row counts from section 1 alone; unlike an ordinary link, later sections
// neither lower the pair count nor raise the row count.
bool build_erodible(model_state& s, const breakpoint_link& bp, const array2d<double>& xbp,
                    const array2d<double>& ybp, int& table_counter) {
    const int npairs = bp.section_npairs[1];
    const int npts = bp.section_num_interp[1];
    if (!check_interp_count(npts, 1, bp.link) || !check_later_sections(bp, npairs, 2)) return false;
    if (npairs < 2) {
        refuse_input("Error: the erodible break-point section of link %d needs at least 2 pairs (NPAIRS %d).\n",
                     bp.link, npairs);
        return false;
    }
    // The link's place in the erodible point lists; a link beyond the index array counts as 0 and
    // is refused below.
    const int b =
        bp.link < static_cast<int>(s.channel.break_erode_index.extent()) ? s.channel.break_erode_index[bp.link] : 0;
    if (b < 1 || b > s.channel.nbreak_erode_links || s.channel.xbp_lnn.empty() || s.channel.ybp_lnn.empty() ||
        npairs > s.channel.max_npairs)
        return refuse_sizes(bp.link, "erodible point lists");
    const int t = table_counter + 1;
    // Here every node has its own table, also outside the sections: 9 nodes after table 10 use 11
    // to 19.
    const int last_table = t + bp.nodes - 1;
    if (!check_table_room(s, bp.link, last_table, npts)) return false;
    for (int i = 1; i <= bp.nodes; ++i) s.channel.table_num[i][bp.link] = t + i - 1;
    table_counter = last_table;
    set_table_counts(s, t, last_table, npts, npairs);
    section_points p;
    for (int k = 1; k <= bp.nsections; ++k) {
        copy_section(xbp, ybp, k, npairs, p);
        resample_section(s, b, bp.section_node[at(k)], p);
    }
    fill_erodible_nodes(s, bp, b, npairs);
    const double inv_n = 1.0 / bp.mannings_n;
    // Runs last, since xsec_properties needs the node's point list, table number and counts in
    // place.
    for (int i = 1; i <= bp.nodes; ++i)
        if (!xsec_properties(s, bp.link, i, inv_n)) return false;
    return true;
}

}  // namespace

// The checks come first because both builders index by section, node and pair without repeating
// them.
bool read_breakpoint_xsecs(model_state& s, const breakpoint_link& bp, const array2d<double>& xbp,
                           const array2d<double>& ybp, int& table_counter) {
    if (!check_sections(s, bp, xbp)) return false;
    if (bp.type == link_code::erodible_breakpoint) return build_erodible(s, bp, xbp, ybp, table_counter);
    return build_breakpoint(s, bp, xbp, ybp, table_counter);
}

// Rebuilds one node's table from its current point list, so it can be called again after the
// points change. The table number and counts must already be set, and they stay as they are.
bool xsec_properties(model_state& s, int link, int node, double inv_n) {
    const int t = s.channel.table_num[node][link];
    const int b = s.channel.break_erode_index[link];
    section_points p;
    p.fit(s.channel.table_npairs[t]);
    for (int k = 1; k <= p.n; ++k) {
        p.x[at(k)] = s.channel.xbp_lnn[b][node][k];
        p.z[at(k)] = s.channel.ybp_lnn[b][node][k];
    }
    const section_extremes e = find_extremes(p);
    // With a fixed row count the step follows the height of the section: if the range grows from 4
    // to 5 m over 80 rows, dy goes from 0.05 to 0.0625. The step limits of build_section_table are
    // not applied here.
    s.channel.table_dy[t] = (e.z_max - e.z_min) / s.channel.table_npts[t];
    return fill_table_rows(s, t, p, e.z_min, s.channel.table_dy[t], inv_n, link, false);
}

}  // namespace zorva
