// Work storage of the explicit channel router (see channel_work.h).
#include "model/process/channel_work.h"

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"

namespace zorva {

namespace {

bool grow(model_state& s, channel_work& w) {
    if (w.rows >= s.node_dim && w.cols >= s.link_dim) return true;
    const int rows = w.rows > s.node_dim ? w.rows : s.node_dim;
    const int cols = w.cols > s.link_dim ? w.cols : s.link_dim;
    bool ok = alloc_2d_double_named(rows, cols, w.substep_area, "area_old");
    ok = ok && alloc_2d_double_named(rows, cols, w.area_iter, "area_iter");
    ok = ok && alloc_2d_double_named(rows, cols, w.qp_iter, "qp_iter");
    w.status_node.release();  // made again at the new size by complete() when lakes are on
    w.capture_lake.release();
    w.qriv_old.release();
    if (!ok) {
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
    if (s.stream_loss && w.qriv_old.empty() && !alloc_2d_double_named(w.rows, w.cols, w.qriv_old, "qriv_old"))
        return false;
    if (s.lakes_on && w.status_node.empty()) {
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
    for (std::size_t j = 0; j <= w.status_node.rows(); ++j)
        for (std::size_t l = 0; l <= w.status_node.cols(); ++l) {
            const auto jj = static_cast<std::ptrdiff_t>(j);
            w.status_node[jj][l] = w.capture_lake[jj][l] = 0;
        }
}

void run_arrays(model_state& s) {
    if (s.optimize && s.nhyd_locations > 0 && s.hyd_location_volume.empty())
        alloc_1d_double(s.nhyd_locations, s.hyd_location_volume);
    if (s.lakes_on && s.chan_con_trans && s.lake_volume_start.empty()) alloc_1d_double(s.nlakes, s.lake_volume_start);
    if (s.lakes_on && s.chan_gw_exchange == 1 && s.lake_seepage_rate.empty()) {
        alloc_1d_double(s.ncells, s.lake_seepage_rate);
        alloc_1d_double(s.ncells, s.lake_seepage_cell_volume);
    }
}

}  // namespace

channel_work& route_work() {
    static channel_work work;
    return work;
}

bool prepare_route_work(model_state& s) {
    if (s.chan_route_ready) return true;
    channel_work& w = route_work();
    if (!grow(s, w) || !complete(s, w)) return false;
    clear_status(w);
    run_arrays(s);
    s.chan_route_ready = 1;
    return true;
}

}  // namespace zorva
