// Sizing of the pipe-network solver's work storage.
#include "model/process/superlink_work.h"

#include <algorithm>


namespace zorva {

namespace {

// Replaces the whole contents with n zeros, but only when the vector is shorter than n. One
// already long enough keeps its size and values, so a repeated fit leaves carried state alone.
template <class... V>
void grow(std::size_t n, V&... v) {
    ((v.size() < n ? v.assign(n, 0.0) : void()), ...);
}

// Clearing drops the size to 0 but not the capacity, so the next grow finds the vector too short
// and zeroes it.
template <class... V>
void empty(V&... v) {
    (v.clear(), ...);
}

}  // namespace

void start_new_run(superlink_work& w) {
    // fit only ever raises stride, so without this a longer row from an earlier run would stay.
    w.stride = 0;
    empty(w.Q, w.A, w.U, w.V, w.W, w.X, w.Y, w.Z, w.top_width, w.hyd_R, w.l_veloc, w.n_veloc, w.a, w.b, w.c, w.P, w.E,
          w.D, w.sec_mean, w.sec, w.slink_q_up, w.slink_q_down, w.us_gam, w.us_mu, w.us_kap, w.ds_gam, w.ds_mu,
          w.ds_kap, w.us_alpha, w.us_beta, w.us_chi, w.ds_alpha, w.ds_beta, w.ds_chi, w.Dstar, w.area_up, w.area_down,
          w.yc_up, w.yn_up, w.yc_down, w.yn_down, w.leave_alpha, w.leave_beta, w.leave_chi, w.enter_alpha, w.enter_beta,
          w.enter_chi, w.q_enter, w.sjunc_rhs, w.sjunc_fixed_head, w.F.a, w.F.perm, w.F.scale, w.F.rhs, w.F.row_start,
          w.F.col_start);
    empty(w.pipe_held, w.node_held, w.pipe_surface, w.unbooked, w.y_start, w.Q_start, w.dy, w.next_surface, w.q_leave,
          w.q_up_start, w.q_down_start, w.lin_q_up, w.lin_q_down, w.sjunc_held, w.H_start, w.closed_down,
          w.closed_slope, w.closed_base, w.lake_cell_depths);
    w.F.m = -1;  // sized afresh by fit
    w.F.parity = 1;
    w.inlet_volume = w.tile_volume = w.surcharge_volume = w.outfall_volume = w.channel_outfall_volume = 0.0;
    w.start_volume = w.stored_volume = 0.0;
    w.available_volume = w.taken_volume = 0.0;
    w.dried_cells = w.surcharge_count = 0;
    w.created_unpaid = w.created_paid = 0.0;
    w.given_cells.clear();
}

void superlink_work::fit(const pipe_view& v) {
    // Indexes 0 to superlink_max_nodes + 1 fit in a row: with 10 nodes and 3 superlinks, stride is
    // 12 and 48 elements are held, (3, 11) being the last at 47.
    const auto nodes = static_cast<std::size_t>(v.superlink_max_nodes + 2);
    const auto links = static_cast<std::size_t>(v.nsuperlinks + 1);
    if (nodes > stride) stride = nodes;
    // The size of Q stands for its whole group, which is emptied and assigned together with it.
    if (Q.size() < stride * links) {
        for (auto* vec : {&Q, &A, &U, &V, &W, &X, &Y, &Z, &pipe_held, &node_held, &pipe_surface, &unbooked, &y_start,
                          &Q_start, &dy, &next_surface})
            vec->assign(stride * links, 0.0);
        // A mean depth of -1 marks a pipe whose section has not been worked out; 0 could pass for
        // a real depth.
        sec_mean.assign(stride * links, -1.0);
        sec.assign(stride * links, pipe_section{});
    }
    grow(stride, top_width, hyd_R, l_veloc, n_veloc, a, b, c, P, E, D);
    grow(links, slink_q_up, slink_q_down, us_gam, us_mu, us_kap, ds_gam, ds_mu, ds_kap, us_alpha, us_beta, us_chi,
         ds_alpha, ds_beta, ds_chi, Dstar, area_up, area_down, yc_up, yn_up, yc_down, yn_down, leave_alpha, leave_beta,
         leave_chi, enter_alpha, enter_beta, enter_chi, q_enter, q_leave, q_up_start, q_down_start, lin_q_up,
         lin_q_down, closed_down, closed_slope, closed_base);
    const auto junctions = static_cast<std::size_t>(v.nsuperjunctions + 1);
    grow(junctions, sjunc_rhs, sjunc_fixed_head, sjunc_held, H_start);
    // Unlike the vectors, the system is resized for a smaller count too.
    if (F.m != v.nsuperjunctions) F.resize(v.nsuperjunctions);
}

}  // namespace zorva
