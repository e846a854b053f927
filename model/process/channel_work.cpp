// Work storage of the explicit channel router (see channel_work.h).
#include "model/core/link_kinds.h"
#include "model/process/channel_work.h"

#include <cmath>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/process_memory.h"
#include "model/process/channel_routing.h"
#include "model/process/channel_section.h"

namespace zorva {

namespace {

// Sizes, clears and fills the storage the explicit channel router works in, then lists the nodes
// to be routed. On the first call of a run, prepare_route_work grows the arrays to the network,
// adds the stream-loss and lake arrays the run needs and stores the trapezoid constants;
// chan_route_ready then makes further calls return at once. plan_routed_nodes turns link types and
// node counts into runs of neighbouring links, row by row, which for_routed_runs walks. Everything
// lives in one channel_work object that outlasts a run, so start_new_run empties it but keeps its
// allocations.
bool grow(model_state& s, channel_work& w) {
    if (w.rows >= s.channel.node_dim && w.cols >= s.channel.link_dim) return true;
    // Each dimension keeps the larger of the old and new size: storage of 50 by 20 asked for 30 by
    // 40 becomes 50 by 40.
    const int rows = w.rows > s.channel.node_dim ? w.rows : s.channel.node_dim;
    const int cols = w.cols > s.channel.link_dim ? w.cols : s.channel.link_dim;
    bool ok = alloc_2d_double_named(rows, cols, w.substep_area, "area_old");
    ok = ok && alloc_2d_double_named(rows, cols, w.area_iter, "area_iter");
    ok = ok && alloc_2d_double_named(rows, cols, w.qp_iter, "qp_iter");
    ok = ok && alloc_2d_double_named(rows, cols, w.qp_start, "qp_start");
    for (array2d<double>* a :
         {&w.trap_b, &w.trap_4z, &w.trap_bb, &w.trap_wet, &w.start_depth, &w.start_yp, &w.start_conv})
        ok = ok && alloc_2d_double_named(rows, cols, *a, "route_geometry");
    w.status_node.release();  // made again at the new size by complete() when lakes are on
    w.capture_lake.release();
    w.qriv_old.release();
    if (!ok) {
        // Back to rows and cols of 0, so that a later call cannot take a half-grown set for one
        // that is large enough.
        w = channel_work{};
        stop_run(error_already_printed);
        return false;
    }
    w.rows = rows;
    w.cols = cols;
    return true;
}

// Arrays that grow after a first run without them (stream loss or lakes switched on later).
bool complete(model_state& s, channel_work& w) {
    // Relies on grow() having set rows and cols, and allocates only what is empty, so arrays kept
    // from an earlier run are reused.
    if (s.channel.stream_loss && w.qriv_old.empty() && !alloc_2d_double_named(w.rows, w.cols, w.qriv_old, "qriv_old"))
        return false;
    if (s.channel.lakes_on && w.status_node.empty()) {
        w.status_node = alloc_2d_int(w.rows, w.cols);
        w.capture_lake = alloc_2d_int(w.rows, w.cols);
        if (w.status_node.empty() || w.capture_lake.empty()) {
            rt::print("Error allocating memory for variable %s\n", "status_node");
            stop_run(error_already_printed);
            return false;
        }
    }
    return true;
}

void clear_status(channel_work& w) {
    if (w.status_node.empty()) return;
    // Both bounds are inclusive because nodes and links count from 1, with row and column 0 as
    // extra storage.
    for (std::size_t j = 0; j <= w.status_node.rows(); ++j)
        for (std::size_t l = 0; l <= w.status_node.cols(); ++l) {
            const auto jj = static_cast<std::ptrdiff_t>(j);
            w.status_node[jj][l] = w.capture_lake[jj][l] = 0;
        }
}

// Room for the node plan of any interval of the run: a row holds at most one run per link.
void reserve_plan(channel_work& w) {
    // Two spare entries: row_first is indexed from 1 and closes with an entry for the row after
    // the deepest one.
    const auto rows = static_cast<std::size_t>(w.rows) + 2;
    w.row_first.reserve(rows);
    w.runs.reserve(rows * (static_cast<std::size_t>(w.cols) + 1));
    w.kind.reserve(static_cast<std::size_t>(w.cols) + 1);
    w.structure_links.reserve(static_cast<std::size_t>(w.cols) + 1);
    // Sized rather than reserved, since start_new_run leaves these vectors with no elements to
    // index.
    w.link_deepest.resize(static_cast<std::size_t>(w.cols) + 1);
    w.block_depth.resize(section_block);
    w.block_radius.resize(section_block);
}

// The larger of the present node count and nx1_og: 4 nodes now and 10 in nx1_og give 10, so the
// constants also cover nodes that are routed again later.
int original_nodes(const model_state& s, int l) {
    const int n = s.channel.nx1[l];
    return !s.channel.nx1_og.empty() && s.channel.nx1_og[l] > n ? s.channel.nx1_og[l] : n;
}

// The trapezoid constants of the run, from the section each link refers to.
void trapezoid_constants(const model_state& s, channel_work& w) {
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        const int r = s.channel.link_ref[l];
        if (!trapezoid_section_link(s.channel.link_type[l]) || r < 1 || r > w.cols) continue;
        const int nodes = original_nodes(s, l);
        for (int j = 1; j <= nodes && j <= w.rows; ++j) {
            // Read by section r but stored by link l, so links that share a section each hold
            // their own copy. For b = 2 and z = 1.5 the four values are 2, 6, 4 and about 3.61.
            const double b = s.channel.bottom[j][r];
            const double z = s.channel.sslope[j][r];
            w.trap_b[j][l] = b;
            w.trap_4z[j][l] = 4.0 * z;
            w.trap_bb[j][l] = b * b;
            w.trap_wet[j][l] = 2.0 * std::sqrt(1.0 + z * z);
        }
    }
}

void run_arrays(model_state& s, int chan_con_on) {
    if (s.run.optimize && s.channel.nhyd_locations > 0 && s.channel.hyd_location_volume.empty())
        alloc_1d_double(s.channel.nhyd_locations, s.channel.hyd_location_volume);
    if (s.channel.lakes_on && chan_con_on && s.channel.lake_volume_start.empty())
        alloc_1d_double(s.channel.nlakes, s.channel.lake_volume_start);
    if (s.channel.lakes_on && s.channel.chan_gw_exchange == 1 && s.channel.lake_seepage_rate.empty()) {
        alloc_1d_double(s.grid.ncells, s.channel.lake_seepage_rate);
        alloc_1d_double(s.grid.ncells, s.channel.lake_seepage_cell_volume);
    }
}

}  // namespace

channel_work& route_work() { return kept<channel_work>(kept_store::channel_route); }

void start_new_run(channel_work& w) {
    clear_status(w);
    // Zeroed at their present size while rows and cols stay as they are, which lets grow() return
    // early when the next run fits.
    for (array2d<double>* a : {&w.substep_area, &w.area_iter, &w.qp_iter, &w.qp_start, &w.qriv_old, &w.trap_b,
                               &w.trap_4z, &w.trap_bb,
                               &w.trap_wet, &w.start_depth, &w.start_yp, &w.start_conv})
        if (!a->empty()) a->assign_zero(a->rows(), a->cols());
    w.start_geometry = w.conveyance_due = w.courant_bad = false;
    w.courant_ratio = 0.0;
    for (std::vector<double>* v : {&w.link_deepest, &w.block_depth, &w.block_radius}) v->clear();
    w.runs.clear();
    w.row_first.clear();
    w.kind.clear();
    w.structure_links.clear();
    w.deepest = 0;
    w.volumes.point.clear();
    w.substeps = w.passes = w.full_sweeps = w.depth_sweeps = w.conveyance_sweeps = 0;
}

// The ready flag is set last, so a failed allocation leaves it unset and the caller gets false.
bool prepare_route_work(model_state& s, const channel_neighbours& others) {
    if (s.channel.chan_route_ready) return true;
    channel_work& w = route_work();
    // grow() comes first because complete() and the steps below take their sizes from rows and
    // cols.
    if (!grow(s, w) || !complete(s, w)) return false;
    clear_status(w);
    reserve_plan(w);
    trapezoid_constants(s, w);
    run_arrays(s, others.chan_con_on);
    s.channel.chan_route_ready = 1;
    return true;
}

namespace {

// A link that is routable but has neither a trapezoid nor a table section also ends up as none.
section_kind kind_of(int type) {
    if (!routable_link(type)) return section_kind::none;
    if (trapezoid_section_link(type)) return section_kind::trapezoid;
    return table_section_link(type) ? section_kind::table : section_kind::none;
}

}  // namespace

// Rebuilds the whole plan from the current nx1, so it has to run again whenever a node count
// changes and before for_routed_runs is used.
void plan_routed_nodes(const channel_view& s, channel_work& w) {
    w.kind.assign(static_cast<std::size_t>(s.nlinks) + 1, section_kind::none);
    w.structure_links.clear();
    int deepest = 0;
    for (int l = 1; l <= s.nlinks; ++l) {
        w.kind[static_cast<std::size_t>(l)] = kind_of(s.link_type[l]);
        if (routable_link(s.link_type[l]) && s.nx1[l] > deepest) deepest = s.nx1[l];
        if (s.link_type[l] == link_code::structure && s.nx1[l] >= 1) w.structure_links.push_back(l);
    }
    w.deepest = deepest;
    w.runs.clear();
    w.row_first.assign(static_cast<std::size_t>(deepest) + 2, 0);
    // Runs of routed links, a new one wherever the section family changes.
    const auto routed = [&](int l, int j) { return j <= s.nx1[l] && routable_link(s.link_type[l]); };
    // Reads w.kind, which the loop above must have filled for every link.
    const auto trapezoid = [&](int l) { return w.kind[static_cast<std::size_t>(l)] == section_kind::trapezoid; };
    for (int j = 1; j <= deepest; ++j) {
        w.row_first[static_cast<std::size_t>(j)] = static_cast<int>(w.runs.size());
        int l = 1;
        while (l <= s.nlinks) {
            if (!routed(l, j)) {
                ++l;
                continue;
            }
            // Example: links 1 and 2 are trapezoids, link 3 a table link, with 3, 2 and 3 nodes.
            // Rows 1 and 2 each give the runs 1..2 and 3..3; in row 3 link 2 has no node, leaving
            // 1..1 and 3..3. row_first[1..4] is then 0, 2, 4, 6.
            node_run r{l, l, trapezoid(l)};
            while (r.last < s.nlinks && routed(r.last + 1, j) && trapezoid(r.last + 1) == r.trapezoid) ++r.last;
            w.runs.push_back(r);
            l = r.last + 1;
        }
    }
    // Closing entry that gives the deepest row an end; with nothing routed, deepest is 0 and the
    // walk over the rows does not start.
    w.row_first[static_cast<std::size_t>(deepest) + 1] = static_cast<int>(w.runs.size());
}

}  // namespace zorva
