// The explicit channel router's kernel (route_channel_interval): a stable
// sub-step from the Courant and diffusion numbers, predictor and corrector
// continuity passes around the node discharges, and the volumes of every
// accepted sub-step, handed to the entry adapter's hooks for the books.
// Called by ex_flow_route (channel_entry.cpp) once per channel interval.
#include <algorithm>
#include <cmath>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/link_kinds.h"
#include "model/core/time_series.h"
#include "model/process/channel_kernels.h"
#include "model/process/channel_route_kernels.h"
#include "model/process/channel_section.h"
#include "model/process/channel_work.h"

namespace zorva {

namespace {

constexpr double gravity = 9.81;
constexpr double no_time = 1e-16;
constexpr double shortest_substep = 0.001;  // s
constexpr double settled_change = 0.01;     // m2: largest area change between passes that ends them
constexpr int max_passes = 2;
constexpr double rejected_area = -1e-08;
// The diffusive wave spreads a node's water over its neighbours with the
// coefficient D = |Q| / (2 B S); the explicit passes stay stable while
// D h / dx^2 stays below about a half. S is the node's water-surface slope,
// taken no flatter than least_diffusion_slope: on a flatter surface the flow,
// and with it any overshoot, is small.
constexpr double max_diffusion_number = 0.4;
constexpr double least_diffusion_slope = 1e-4;
// A node's top width is taken at no less than this depth (m): a node all but
// dry has next to no width, and its spreading coefficient would be without
// bound while the water it can spread is next to none.
constexpr double least_diffusion_depth = 1e-3;

// The message of a node whose area is not a number or whose depth is negative.
bool report_bad_node(bool nan_area, int link, int node) {
    if (nan_area) {
        rt::print("In ex_flow_route 1:  cross-sectional area is not a number at link %d node %d\n", link, node);
    } else {
        rt::print("in ex_flow_route 2, negative depth at link %d node %d\n", link, node);
        rt::print("program stopped.\n");
    }
    rt::print("Error: the channel routing (CHAN_EXPLIC) stopped: node %d of link %d %s.\n", node, link,
              nan_area ? "has a cross-sectional area that is not a number" : "has a negative depth");
    return false;
}

int fail_route() {
    stop_run(error_already_printed);
    return -1;
}

// Largest Courant number of the network for the sub-step h; false after a fatal stop.
bool courant_number(const channel_view& s, const channel_work& w, double h, double& cmax) {
    double largest = 0.0;  // of depth / dx^2
    for (int j = 1; j <= w.deepest; ++j) {
        const double* a = s.area[j];
        const double* yp = s.yp[j];
        const double* bel = s.bel[j];
        for (int r = w.row_first[static_cast<std::size_t>(j)]; r < w.row_first[static_cast<std::size_t>(j) + 1]; ++r) {
            const node_run run = w.runs[static_cast<std::size_t>(r)];
            for (int l = run.first; l <= run.last; ++l) {
                const double depth = yp[l] - bel[l];
                if (std::isnan(a[l]) || depth < 0.0) return report_bad_node(std::isnan(a[l]), l, j);
                const double dx = s.link_dx[l];
                const double c = depth / (dx * dx);
                if (c > largest) largest = c;
            }
        }
    }
    cmax = std::sqrt(gravity * largest) * h;
    return true;
}

// Top width of a routed node at depth y; 0 for a node of neither section family.
double top_width(const channel_view& s, const channel_work& w, int j, int l, double y) {
    switch (w.kind[static_cast<std::size_t>(l)]) {
        case section_kind::trapezoid: return w.trap_b[j][l] + 0.5 * w.trap_4z[j][l] * y;
        case section_kind::table: return table_top_width(s, s.table_num[j][l], y);
        default: return 0.0;
    }
}

// Largest D / dx^2 of the routed nodes from their discharges, depths and
// water surfaces; a node's slope is the one to its downstream neighbour in
// the link (to its upstream one at the link's last node).
double diffusion_ratio(const channel_view& s, const channel_work& w) {
    double largest = 0.0;
    for_routed_runs(w, [&](int j, int first, int last) {
        const double* q = s.qp[j];
        const double* yp = s.yp[j];
        const double* depth = s.chan_depth[j];
        for (int l = first; l <= last; ++l) {
            if (q[l] == 0.0) continue;
            const int k = j < s.nx1[l] ? j + 1 : j - 1;
            const double dx = s.link_dx[l];
            const double fall = k >= 1 ? std::fabs(yp[l] - s.yp[k][l]) : 0.0;
            const double slope = fall > least_diffusion_slope * dx ? fall / dx : least_diffusion_slope;
            const double b = top_width(s, w, j, l, std::max(depth[l], least_diffusion_depth));
            if (!(b > 0.0)) continue;
            const double d = std::fabs(q[l]) / (2.0 * b * slope * dx * dx);
            largest = d > largest ? d : largest;
        }
    });
    return largest;
}

// Copies `from` into `to` over the routable nodes.
void copy_nodes(const channel_work& w, const double* const* from, double* const* to) {
    for_routed_runs(w, [&](int j, int first, int last) {
        const double* src = from[j];
        double* a = to[j];
        for (int l = first; l <= last; ++l) a[l] = src[l];
    });
}

// The start geometry of the sub-step back in place for the corrector.
void restore_start_geometry(const channel_view& s, channel_work& w) {
    copy_nodes(w, rows(w.start_depth), s.chan_depth);
    copy_nodes(w, rows(w.start_yp), s.yp);
    for_routed_runs(w, [&](int j, int first, int last) {
        if (w.kind[static_cast<std::size_t>(first)] == section_kind::trapezoid) return;
        const double* from = w.start_conv[j];
        double* k = s.conv[j];
        for (int l = first; l <= last; ++l) k[l] = from[l];
    });
    finish_conveyances(s, w, rows(w.substep_area), rows(w.start_depth));
}

// The discharges of every link but the lakes: the average of the predictor's and the last ones.
void average_discharges(const channel_view& s, const channel_work& w, const double* const* q_new) {
    for_routed_runs(w, [&](int j, int first, int last) {
        const double* q = q_new[j];
        double* qp = s.qp[j];
        for (int l = first; l <= last; ++l) qp[l] = (q[l] + qp[l]) * 0.5;
    });
    for (int l : w.structure_links)
        for (int j = 1; j <= s.nx1[l]; ++j) s.qp[j][l] = (q_new[j][l] + s.qp[j][l]) * 0.5;
}

// Water a structure link can draw on over the sub-step from the side of
// link `from` (its upstream link, or its downstream one for reverse flow), m3.
double water_beside(const channel_view& s, const channel_work& w, int from, int node) {
    if (from < 1) return 0.0;
    const int type = s.link_type[from];
    if (lake_link(type)) {
        const int lake = s.link_lake ? s.link_lake[from] : 0;
        return lake >= 1 && s.lake_volume[lake] > 0.0 ? s.lake_volume[lake] : 0.0;
    }
    if (!routable_link(type) || node < 1) return 0.0;
    const double a = w.substep_area[node][from];
    return a > 0.0 ? a * s.link_dx[from] : 0.0;
}

// What node 1 of routed link `link` gains per second besides the flow of
// structure link `skip`: the other upstream links and its lateral inflow, less
// its own outflow. Reverse flow through the structure takes no more than the
// node holds after these, or the node runs dry however short the sub-step.
double node_one_gain(const channel_view& s, int link, int skip) {
    if (link < 1 || !routable_link(s.link_type[link]) || s.nx1[link] < 1) return 0.0;
    double q = s.qlat[1][link] * s.link_dx[link] - s.qp[1][link];
    for (int k = 1; k <= s.nuslinks[link]; ++k) {
        const int u = s.uslinks[link][k];
        if (u != skip && s.nx1[u] >= 1) q += s.qp[s.nx1[u]][u];
    }
    return q;
}

// Node 1 of routed link `link`, emptied by the reverse draw of a structure,
// would still lose `short_by` m3/s (negative) through its own outflow: the
// outflow averaged with that of the sub-step's start, when the node held
// water. It passes on no more than it holds, or its area goes below zero by a
// share of the sub-step however short that is.
void keep_node_one(const channel_view& s, int link, double short_by) {
    if (link < 1 || !routable_link(s.link_type[link]) || s.nx1[link] < 1) return;
    double& out = s.qp[1][link];
    if (out > 0.0) out = std::max(out + short_by, 0.0);
}

// A structure passes no more in a sub-step of h seconds than the water held at
// the start of it on the side it draws from; the upstream link's last node
// gives up what the structure takes.
void limit_structure_flows(const channel_view& s, const channel_work& w, double h) {
    for (int l : w.structure_links) {
        const int up = s.nuslinks[l] >= 1 ? s.uslinks[l][1] : 0;
        const int down = s.dslink[l];
        double q = s.qp[1][l];
        if (q > 0.0) {
            const double most = water_beside(s, w, up, up >= 1 ? s.nx1[up] : 0) / h;
            q = q < most ? q : most;
        } else if (q < 0.0) {
            const double held = water_beside(s, w, down, 1) + node_one_gain(s, down, l) * h;
            const double most = std::max(held, 0.0) / h;
            q = -q < most ? q : -most;
            if (held < 0.0) keep_node_one(s, down, held / h);
        }
        s.qp[1][l] = s.qp[2][l] = q;
        if (up >= 1 && routable_link(s.link_type[up]) && s.nx1[up] >= 1) s.qp[s.nx1[up]][up] = q;
    }
}

// The discharges of the routed nodes and the structure links, kept at the
// start of a sub-step and put back when it is rejected: a halved sub-step
// starts from the flows its start state gave, not from those of the passes
// that failed.
void save_discharges(const channel_view& s, channel_work& w) {
    copy_nodes(w, s.qp, rows(w.qp_start));
    for (int l : w.structure_links)
        for (int j = 1; j <= s.nx1[l]; ++j) w.qp_start[j][l] = s.qp[j][l];
}

void restore_discharges(const channel_view& s, channel_work& w) {
    copy_nodes(w, rows(w.qp_start), s.qp);
    for (int l : w.structure_links)
        for (int j = 1; j <= s.nx1[l]; ++j) s.qp[j][l] = w.qp_start[j][l];
}

void restore_exchange(const channel_view& s, channel_work& w) {
    if (s.stream_loss) copy_nodes(w, rows(w.qriv_old), s.qriv);
}

// Largest area change between predictor and corrector; false when an area fell below the rejection level.
bool pass_change(const channel_view& s, const channel_work& w, double& change) {
    bool accepted = true;
    double largest = change;
    for_routed_runs(w, [&](int j, int first, int last) {
        const double* a = s.area[j];
        const double* p = w.area_iter[j];
        for (int l = first; l <= last; ++l) {
            const double d = std::fabs(a[l] - p[l]);
            largest = d > largest ? d : largest;
            accepted = accepted && !(a[l] < rejected_area);
        }
    });
    change = largest;
    return accepted;
}

enum class pass_result { accepted, rejected, failed };

// The predictor/corrector passes of one sub-step of h seconds from the areas
// substep_area, which s.area holds on entry. With start_geometry the work
// holds the node geometry of those areas for the second pass.
pass_result run_passes(const channel_view& s, channel_work& w, double h) {
    double change = 1.0;
    for (int p = 1; change > settled_change && p <= max_passes; ++p) {
        change = 0.0;
        ++w.passes;
        if (p == 2) copy_nodes(w, rows(w.substep_area), s.area);
        restore_exchange(s, w);
        if (p == 2 && w.start_geometry) {
            restore_start_geometry(s, w);
        } else if (p == 2) {
            copy_nodes(w, rows(w.substep_area), rows(w.area_iter));
            if (!route_sections(s, w, rows(w.area_iter))) return pass_result::failed;
        }
        chan_continuity(s, w, rows(w.substep_area), rows(w.area_iter), h, s.now, true);
        if (!route_sections(s, w, rows(w.area_iter))) return pass_result::failed;
        if (chan_flows(s, w, rows(w.qp_iter), s.now) == -1) return pass_result::failed;
        average_discharges(s, w, rows(w.qp_iter));
        limit_structure_flows(s, w, h);
        restore_exchange(s, w);
        chan_continuity(s, w, rows(w.substep_area), s.area, h, s.now, false);
        if (!pass_change(s, w, change)) return pass_result::rejected;
    }
    return pass_result::accepted;
}

void add_lake_inflow(const channel_view& s, int lake, double v) {
    s.lake_volume[lake] += v;
    if (v >= 0.0)
        s.lake_inflow_event[lake] += v;
    else
        s.lake_outflow_event[lake] -= v;
}

// Inflow of the upstream links into the lake of `link` over h seconds.
void add_lake_inflows(const channel_view& s, int link, int lake, double h, bool skip_lake_links) {
    for (int k = 1; k <= s.nuslinks[link]; ++k) {
        const int u = s.uslinks[link][k];
        const int type = s.link_type[u];
        if (type == link_code::lake_taken || (skip_lake_links && type == link_code::lake) || s.nx1[u] < 1) continue;
        add_lake_inflow(s, lake, s.qp[s.nx1[u]][u] * h);
    }
}

// The point-source series of lake link `link` (kept at its node 1) over h
// seconds: added to the lake, a sink taking no more than the lake holds.
void add_lake_point_source(const channel_view& s, channel_work& w, int link, int lake, double h) {
    time_series* ts = s.stream_pointsource[1][link];
    if (!ts) return;
    double v = h * time_series_value(ts, s.now);
    if (v < 0.0 && s.lake_volume[lake] + v < 0.0) v = s.lake_volume[lake] > 0.0 ? -s.lake_volume[lake] : 0.0;
    add_lake_inflow(s, lake, v);
    w.volumes.lake_point.push_back(v);
}

// The exchange of the lakes with the links around them and their point
// sources over h seconds.
void move_lake_water(const channel_view& s, channel_work& w, double h) {
    for (int l = 1; l <= s.nlinks; ++l) {
        const int lake = s.link_lake ? s.link_lake[l] : 0;
        if (lake < 1) continue;
        if (s.link_type[l] == link_code::lake_taken) {
            add_lake_inflows(s, l, lake, h, true);
        } else if (s.link_type[l] == link_code::lake) {
            const int d = s.dslink[l];
            const double v = d >= 1 ? s.qp[1][d] * h : 0.0;
            s.lake_volume[lake] -= v;
            if (v > 0.0)
                s.lake_outflow_event[lake] += v;
            else
                s.lake_inflow_event[lake] -= v;
            add_lake_inflows(s, l, lake, h, false);
            if (s.stream_pointsource) add_lake_point_source(s, w, l, lake, h);
        }
    }
}

// Water (m3) the aquifer under a lake cell can still give the lake before
// its next solve: what it holds above its least saturated thickness, at the
// solver's storage coefficient, less what the lake took since that solve.
double aquifer_can_give(const channel_view& s, int cell) {
    constexpr double least_thickness = 0.001;  // m, as the solver keeps
    const double thickness = s.water_table[cell] - s.aquifer_bottom[cell] - least_thickness;
    const double held = std::max(thickness, 0.0) * s.gw_storage_coef[cell] * s.gridsize * s.gridsize;
    return std::max(held - std::max(s.lake_aquifer_work[cell], 0.0), 0.0);
}

// The lake-bed seepage of the lake cells over h seconds. A lake loses no
// more through its bed than it holds, and gains no more than the aquifer
// gives; with the aquifer simulated each volume waits for the solver in the
// cell's lake term. The volumes go to the books.
void move_lake_seepage(const channel_view& s, channel_work& w, double h) {
    if (!s.lake_losses || !s.lake_seepage_rate) return;
    for (int lake = 1; lake <= s.nlakes; ++lake) {
        if (!s.lake_losses[lake]) continue;
        for (int k = 1; k <= s.lake_ncells[lake]; ++k) {
            const int cell = s.cell_number[s.lake_search[lake][1][k]][s.lake_search[lake][2][k]];
            double v = s.lake_seepage_rate[cell] * h * s.gridsize;
            if (v < 0.0) v = std::max(v, -std::max(s.lake_volume[lake], 0.0));
            if (v > 0.0 && s.lake_aquifer_work) v = std::min(v, aquifer_can_give(s, cell));
            if (s.lake_aquifer_work) s.lake_aquifer_work[cell] += v;
            s.lake_volume[lake] += v;
            if (v > 0.0) {
                s.lake_inflow_event[lake] += v;
                w.volumes.lake_seepage_in += v;
            } else {
                s.lake_outflow_event[lake] -= v;
                w.volumes.lake_seepage_out -= v;
            }
            if (s.chan_con_trans == 1) s.lake_seepage_cell_volume[cell] += v;
        }
    }
}

// The stream-bed exchange of the stream cells over h seconds, for the aquifer.
void move_stream_bed(const channel_view& s, const channel_work& w, double h) {
    for (int c = s.nstream_cells; c >= 1; --c) {
        for (int k = s.stream_cell_nnodes[c]; k >= 1; --k) {
            const int l = s.gst_link[c][k];
            const int j = s.gst_node[c][k];
            if (!routable_link(s.link_type[l])) continue;
            double& rate = s.gst_qriv[c][k];
            if (j > s.nx1[l])
                rate = 0.0;
            else if (std::fabs(w.qriv_old[j][l]) >= no_time)
                rate *= s.qriv[j][l] / w.qriv_old[j][l];
            else
                rate = 0.0;
            const double v = s.link_dx[l] * rate * h * s.gst_pct[c][k];
            s.stream_gw_work[s.gst_gnum[c][k]] += v;
            if (s.chan_con_trans) s.gst_qriv_vol[c][k] += v;
        }
    }
}

// The water the point inputs of the routed nodes moved in the sub-step (the
// continuity passes add it to the nodes at the same time `now`): the
// point-source series and the constituent point inflows, node by node.
void list_stream_points(const channel_view& s, channel_work& w, double h) {
    for_routed_runs(w, [&](int j, int first, int last) {
        for (int l = first; l <= last; ++l) {
            if (s.stream_pointsource)
                if (time_series* ts = s.stream_pointsource[j][l])
                    w.volumes.point.push_back(h * time_series_value(ts, s.now));
            if (s.chan_con_trans && s.chan_point_Q[j][l] != 0.0) w.volumes.point.push_back(h * s.chan_point_Q[j][l]);
        }
    });
}

// The first-order inflow the continuity passes gave node 1 of every routed
// link without upstream links in the sub-step.
void count_first_order_inflow(const channel_view& s, channel_work& w, double h) {
    w.volumes.first_order = h * s.first_order_chan_q;
    if (w.deepest < 1) return;
    for (int r = w.row_first[1]; r < w.row_first[2]; ++r) {
        const node_run run = w.runs[static_cast<std::size_t>(r)];
        for (int l = run.first; l <= run.last; ++l)
            if (s.nuslinks[l] < 1) ++w.volumes.first_order_links;
    }
}

// The volumes of an accepted sub-step of h seconds: the lakes' and the
// aquifer's shares moved, the outlet's added to `outlet`, those for the books
// handed to the adapter.
void settle_substep(const channel_view& s, channel_work& w, double h, double& outlet) {
    channel_substep_volumes& v = w.volumes;
    v.point.clear();
    v.first_order = 0.0;
    v.first_order_links = 0;
    v.lake_point.clear();
    v.lake_seepage_in = v.lake_seepage_out = 0.0;
    if (s.stream_pointsource || s.chan_con_trans) list_stream_points(s, w, h);
    if (s.first_order_chan_q != 0.0) count_first_order_inflow(s, w, h);
    if (s.lakes_on) move_lake_water(s, w, h);
    if (s.lakes_on && s.chan_gw_exchange == 1 && s.nlakes > 0) move_lake_seepage(s, w, h);
    if (s.stream_loss == 1) move_stream_bed(s, w, h);
    if (s.chan_con_trans) {
        for (int l = 1; l <= s.nlinks; ++l) {
            if (lake_link(s.link_type[l])) continue;
            for (int j = 1; j <= s.nx1[l]; ++j) s.qp_vol[j][l] += s.qp[j][l] * h;
        }
    }
    outlet += s.qp[s.nx1[s.nlinks]][s.nlinks] * h;
    if (s.optimize && s.hyd_location_volume)
        for (int i = 1; i <= s.nhyd_locations; ++i)
            s.hyd_location_volume[i] += s.qp[s.hyd_location_node[i]][s.hyd_location_link[i]] * h;
    s.hooks.book_substep(s.hooks.context, v);
}

bool too_short(double h) {
    if (h >= shortest_substep) return false;
    rt::print("The channel routing time step is getting really small\n");
    rt::print("less than 1/1000 of a second\n");
    rt::print("Reduce the model time step by a factor of 2 and try again.\n");
    rt::print("Program stopped.\n");
    rt::print("Error: the channel routing (CHAN_EXPLIC) stopped: its sub-step fell below 1/1000 of a second "
              "without the channel network settling; reduce TIMESTEP or check the channel input file.\n");
    return true;
}

// The Courant number of the sub-step h from the figures of the last accepted
// sub-step, or from the nodes themselves at the interval's start and to report a bad node.
bool substep_courant(const channel_view& s, const channel_work& w, bool figures_current, double h, double& cmax) {
    if (!figures_current || w.courant_bad) return courant_number(s, w, h, cmax);
    cmax = std::sqrt(gravity * w.courant_ratio) * h;
    return true;
}

// Sub-steps over dt seconds; -1 after a fatal stop, else the last exchange status.
int substeps(const channel_view& s, channel_work& w, double dt, double& outlet) {
    int status = 0;
    bool geometry_current = false;  // the node geometry and Courant figures are those of s.area
    double remaining = dt;
    double h = dt;
    while (remaining > no_time) {
        double cmax = 0.0;
        if (!substep_courant(s, w, geometry_current, h, cmax)) return fail_route();
        if (cmax >= s.max_courant_number) h /= std::trunc(cmax / s.max_courant_number + 1.0);
        const double diffusion = diffusion_ratio(s, w) * h;
        if (diffusion >= max_diffusion_number) h /= std::trunc(diffusion / max_diffusion_number + 1.0);
        if (s.stream_loss == 1 || s.chan_gw_exchange == 1) {
            // The exchange reads the node depths, not their conveyances.
            status = s.hooks.exchange(s.hooks.context, h);
            if (err_rec.fatal) return -1;
        }
        copy_nodes(w, s.area, rows(w.substep_area));
        save_discharges(s, w);
        if (s.stream_loss) copy_nodes(w, s.qriv, rows(w.qriv_old));
        w.start_geometry = geometry_current;
        for (;;) {
            if (too_short(h)) return fail_route();
            remaining -= h;
            if (remaining <= shortest_substep) {
                h += remaining;
                remaining = 0.0;
            }
            const pass_result r = run_passes(s, w, h);
            if (r == pass_result::failed) return -1;
            if (r == pass_result::accepted) break;
            remaining += h;
            h *= 0.5;
            copy_nodes(w, rows(w.substep_area), s.area);
            restore_discharges(s, w);
            restore_exchange(s, w);
            if (!route_sections(s, w, rows(w.area_iter))) return -1;
        }
        ++w.substeps;
        if (!accept_sections(s, w, s.area)) return -1;
        geometry_current = true;
        settle_substep(s, w, h, outlet);
    }
    return status;
}

}  // namespace

// The sub-steps, leaving every node's conveyance that of its area.
int route_channel_interval(const channel_view& s, channel_work& w, double dt, double& outlet) {
    const int status = substeps(s, w, dt, outlet);
    if (w.conveyance_due) finish_conveyances(s, w, s.area, s.chan_depth);
    return status;
}

}  // namespace zorva
