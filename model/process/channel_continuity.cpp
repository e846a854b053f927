// Continuity update of the channel nodes over one sub-step: upstream and
// lateral inflow, node outflow, point inputs, pipe-network outfalls and the
// stream-bed exchange, which a node can never feed with more than it holds.
// Called by the router's predictor and corrector passes.
#include <cmath>

#include "model/core/time_series.h"
#include "model/process/channel_kernels.h"
#include "model/process/channel_route_kernels.h"
#include "model/process/channel_work.h"

namespace zorva {

namespace {

// Discharge arriving at node 1 of a link.
double upstream_inflow(const channel_view& s, int link) {
    if (s.nuslinks[link] < 1) return s.first_order_chan_q;
    double q = 0.0;
    for (int k = 1; k <= s.nuslinks[link]; ++k) {
        const int u = s.uslinks[link][k];
        if (s.nx1[u] >= 1) q += s.qp[s.nx1[u]][u];
    }
    return q;
}

// Point inputs of a node: constituent point flows, pipe outfalls, point-source
// series. Every outfall flow arrives, however small: the pipe network has
// given it up.
double point_inputs(const channel_view& s, int j, int l, double now) {
    double q = 0.0;
    if (s.chan_con_trans) q += s.chan_point_Q[j][l];
    if (s.storm_sewer) {
        for (int k = 1; k <= s.nsuperjunctions; ++k)
            if (s.sjunc_outlet_node[k] == j && s.sjunc_outlet_link[k] == l) q += s.sjunc_outlet_q[k];
    }
    if (s.stream_pointsource) {
        time_series* ts = s.stream_pointsource[j][l];
        if (ts) q += time_series_value(ts, now);
    }
    return q;
}

}  // namespace

namespace {

// The discharges and inflows of node row j.
struct balance_row {
    const double *q_out, *q_above, *lateral, *dx;
    balance_row(const channel_view& s, int j)
        : q_out(s.qp[j]), q_above(s.qp[j - 1]), lateral(s.qlat[j]), dx(s.link_dx) {}
};

// Rows below the first without point inputs or stream-bed exchange: the
// volume balance of every node of the run from the discharges alone.
void plain_run(const channel_view& s, const double* from, double* to, int j, int first, int last, double h) {
    const balance_row row(s, j);
    for (int l = first; l <= last; ++l) {
        const double dx = row.dx[l];
        to[l] = (from[l] * dx + h * (row.q_above[l] + row.lateral[l] * dx - row.q_out[l])) / dx;
    }
}

// Every other run, node by node.
void full_run(const channel_view& s, const double* from, double* to, int j, int first, int last, double h, double now) {
    const bool points = s.chan_con_trans || s.storm_sewer || s.stream_pointsource;
    const int held_link = s.head_bound == 1 ? s.nlinks : 0;  // its last node holds a fixed head
    const balance_row row(s, j);
    for (int l = first; l <= last; ++l) {
        const double dx = row.dx[l];
        const double v = from[l] * dx;
        const bool fixed = l == held_link && j == s.nx1[l] && j > 1;
        const double q_in = j == 1 ? upstream_inflow(s, l) : row.q_above[l];
        double dv = fixed ? 0.0 : h * (q_in + row.lateral[l] * dx - row.q_out[l]);
        if (points) dv += h * point_inputs(s, j, l, now);
        if (!s.stream_loss) {
            to[l] = (v + dv) / dx;
            continue;
        }
        double r = s.qriv[j][l];
        if (v + dv + r * h * dx < 0.0 && r < 0.0) {
            r = dv >= 0.0 ? -v / (dx * h) : -(v + dv) / (dx * h);
            s.qriv[j][l] = r;
        }
        if (fixed) {
            to[l] = from[l];
            continue;
        }
        dv += r * h * dx;
        to[l] = (v + dv) / dx;
    }
}

}  // namespace

void chan_continuity(const channel_view& s, const channel_work& w, const double* const* from, double* const* to,
                     double h, double now, bool clip) {
    const bool plain = !(s.chan_con_trans || s.storm_sewer || s.stream_pointsource || s.stream_loss);
    const int held_link = s.head_bound == 1 ? s.nlinks : 0;
    // Node rows in memory order; node 1 takes the upstream links' outflow.
    for_routed_runs(w, [&](int j, int first, int last) {
        const double* a = from[j];
        double* b = to[j];
        if (plain && j > 1) {
            plain_run(s, a, b, j, first, last, h);
            // The held node of the outlet keeps its volume.
            if (held_link >= first && held_link <= last && j == s.nx1[held_link])
                b[held_link] = (a[held_link] * s.link_dx[held_link] + 0.0) / s.link_dx[held_link];
        } else {
            full_run(s, a, b, j, first, last, h, now);
        }
        if (clip)
            for (int l = first; l <= last; ++l) b[l] = b[l] < 0.0 ? 0.0 : b[l];
    });
}

}  // namespace zorva
