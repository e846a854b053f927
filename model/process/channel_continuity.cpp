// Continuity update of the channel nodes over one sub-step: upstream and
// lateral inflow, node outflow, point inputs, pipe-network outfalls and the
// stream-bed exchange, which a node can never feed with more than it holds.
// Called by the router's predictor and corrector passes.
#include <cmath>

#include "model/core/model_state.h"
#include "model/core/time_series.h"
#include "model/process/channel_routing.h"
#include "model/process/channel_work.h"

namespace zorva {

namespace {

constexpr double least_outfall_q = 1e-06;

// Discharge arriving at node 1 of a link.
double upstream_inflow(const model_state& s, int link) {
    if (s.nuslinks[link] < 1) return s.first_order_chan_q;
    double q = 0.0;
    for (int k = 1; k <= s.nuslinks[link]; ++k) {
        const int u = s.uslinks[link][k];
        if (s.nx1[u] >= 1) q += s.qp[s.nx1[u]][u];
    }
    return q;
}

// Point inputs of a node: constituent point flows, pipe outfalls, point-source series.
double point_inputs(const model_state& s, int j, int l, double now) {
    double q = 0.0;
    if (s.chan_con_trans) q += s.chan_point_Q[j][l];
    if (s.storm_sewer) {
        for (int k = 1; k <= s.nsuperjunctions; ++k)
            if (s.sjunc_outlet_node[k] == j && s.sjunc_outlet_link[k] == l && std::fabs(s.sjunc_outlet_q[k]) > least_outfall_q)
                q += s.sjunc_outlet_q[k];
    }
    if (!s.stream_pointsource.empty()) {
        time_series* ts = s.stream_pointsource[j][l];
        if (ts) q += time_series_value(ts, now);
    }
    return q;
}

}  // namespace

void chan_continuity(model_state& s, const channel_work& w, array2d<double>& area, double h, double now) {
    const bool points = s.chan_con_trans || s.storm_sewer || !s.stream_pointsource.empty();
    const int held_link = s.head_bound == 1 ? s.nlinks : 0;  // its last node holds a fixed head
    // Node rows in memory order; node 1 takes the upstream links' outflow.
    for_routed_runs(w, [&](int j, int first, int last) {
        double* a = area[j];
        const double* q_out = s.qp[j];
        const double* q_above = s.qp[j - 1];
        const double* lateral = s.qlat[j];
        const double* dx_of = s.link_dx.data();
        for (int l = first; l <= last; ++l) {
            const double dx = dx_of[l];
            const double v = a[l] * dx;
            const bool fixed = l == held_link && j == s.nx1[l] && j > 1;
            const double q_in = j == 1 ? upstream_inflow(s, l) : q_above[l];
            double dv = fixed ? 0.0 : h * (q_in + lateral[l] * dx - q_out[l]);
            if (points) dv += h * point_inputs(s, j, l, now);
            if (!s.stream_loss) {
                a[l] = (v + dv) / dx;
                continue;
            }
            double r = s.qriv[j][l];
            if (v + dv + r * h * dx < 0.0 && r < 0.0) {
                r = dv >= 0.0 ? -v / (dx * h) : -(v + dv) / (dx * h);
                s.qriv[j][l] = r;
            }
            if (fixed) continue;
            dv += r * h * dx;
            a[l] = (v + dv) / dx;
        }
    });
}

}  // namespace zorva
