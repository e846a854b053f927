// Node discharges of the channel network (chan_flows): Manning flow between
// the nodes of a link with upwind conveyance, flow across junctions and into
// lakes, the structure links and the outlet. Called by the router on every
// predictor pass.
#include <cmath>

#include "common/print_format.h"
#include "model/core/elev_series.h"
#include "model/core/error_record.h"
#include "model/core/link_kinds.h"
#include "model/core/time_series.h"
#include "model/process/channel_kernels.h"
#include "model/process/channel_route_kernels.h"
#include "model/process/channel_structures.h"
#include "model/process/channel_work.h"

namespace zorva {

namespace {

constexpr double inlet_coeff_start = 1.07;
constexpr double inlet_coeff_cap = 0.99;
constexpr double probe_full_head = 1.5;   // barrel rises of headwater of the inlet probes
constexpr double probe_below_full = 1.49;
constexpr double two_g = 19.62;

double wse(const channel_view& s, int node, int link) { return s.bel[node][link] + s.chan_depth[node][link]; }

// Manning discharge for the slope s_f, with the conveyance of the node upstream in the flow direction.
double manning(double slope, double conv_up, double conv_down) {
    return slope >= 0.0 ? std::sqrt(slope) * conv_up : -std::sqrt(-slope) * conv_down;
}

// The inlet coefficient of a culvert from its own geometry, probed at two
// headwaters with the tailwater at the outlet invert.
bool set_inlet_coefficient(structure_element& e, int element, int link) {
    e.culvert_coeff = inlet_coeff_start;
    const double tail = culvert_outlet_invert(e);
    const double d = e.width;
    const culvert_flow full = culv_flow(e, e.upinvert + probe_full_head * d, tail, element, link);
    const culvert_flow near = culv_flow(e, e.upinvert + probe_below_full * d, tail, element, link);
    if (full.failed || near.failed) return false;
    const double denominator = near.area * std::sqrt(two_g * (probe_below_full * d - near.depth));
    double ratio = denominator > 0.0 ? full.q / denominator : inlet_coeff_cap;
    if (!(ratio <= 1.0)) ratio = inlet_coeff_cap;
    e.culvert_coeff = ratio;
    return true;
}

// Discharge of one structure element between the levels h1 and h2.
bool element_flow(const channel_view& s, int k, int link, double h1, double h2, double now, double& q) {
    structure_element& e = s.structures[k];
    q = 0.0;
    switch (e.type) {
        case structure_type::weir:
            q = weir_flow(e, h1, h2);
            return true;
        case structure_type::round_culvert:
        case structure_type::oval_culvert:
        case structure_type::rect_culvert: {
            if (!set_inlet_coefficient(e, k, link)) return false;
            const culvert_flow r = culv_flow(e, h1, h2, k, link);
            q = r.q;
            return !r.failed;
        }
        case structure_type::rating_curve:
            q = elev_series_value(e.elev_curve, h1);
            return true;
        case structure_type::scheduled_release:
            q = time_series_value(e.release_series, now);
            return true;
        case structure_type::rule_curve:
            q = elev_series_step_value(e.elev_curve, h1);
            return true;
        default:
            return true;
    }
}

bool structure_link_flow(const channel_view& s, double* const* q, int link, double now) {
    const int u = s.nuslinks[link] >= 1 ? s.uslinks[link][1] : 0;
    double h1 = 0.0;
    if (u >= 1) h1 = s.link_type[u] == link_code::lake ? s.lake_elev[s.link_lake[u]] : s.yp[s.nx1[u]][u];
    const int d = s.dslink[link];
    const double h2 = d >= 1 ? s.yp[1][d] : 0.0;
    double sum = 0.0;
    if (s.nlink_structs <= static_cast<std::size_t>(link)) {
        q[1][link] = q[2][link] = 0.0;
        return true;
    }
    const link_struct_range& range = s.link_structs[link];
    for (int k = range.first; k <= range.last; ++k) {
        double qk = 0.0;
        if (!element_flow(s, k, link, h1, h2, now, qk)) return false;
        sum += qk;
    }
    q[1][link] = sum;
    q[2][link] = sum;
    return true;
}

// Discharge out of the last node of a link into its downstream link.
void junction_flow(const channel_view& s, double* const* q, int link) {
    const int n = s.nx1[link];
    const int d = s.dslink[link];
    double flow = 0.0;
    if (d >= 1 && section_link(s.link_type[d])) {
        const double slope = (wse(s, n, link) - wse(s, 1, d)) / ((s.link_dx[link] + s.link_dx[d]) * 0.5);
        flow = manning(slope, s.conv[n][link], s.conv[1][d]);
    } else if (d >= 1 && s.link_type[d] == link_code::structure) {
        flow = q[1][d];
    } else if (d >= 1 && lake_link(s.link_type[d])) {
        const double slope = (wse(s, n, link) - s.lake_elev[s.link_lake[d]]) / (2.0 * s.link_dx[link]);
        flow = slope > 0.0 ? std::sqrt(slope) * s.conv[n][link] : 0.0;
    }
    q[n][link] = flow;
}

bool outlet_flow(const channel_view& s, double* const* q) {
    const int l = s.nlinks;
    const int n = s.nx1[l];
    const double dx = s.link_dx[l];
    if (s.head_bound) {
        double flow = s.qlat[n][l] * dx + q[n - 1][l];
        if (s.stream_loss) flow += s.qriv[n][l] * dx;
        if (s.chan_con_trans) flow += s.chan_point_Q[n][l];
        q[n][l] = flow;
        return true;
    }
    const double s0 = (s.bel[n - 1][l] - s.bel[n][l]) / dx;
    if (s0 < 0.0) {
        rt::print("The Outlet slope is negative.  Make sure that the bed\n");
        rt::print("elevation of the most downstream node is lower than\n");
        rt::print("the bed elevation of the node just upstream from it.\n");
        rt::print("Program stopped.\n");
        stop_run(error_already_printed);
        return false;
    }
    q[n][l] = std::sqrt(s0) * s.conv[n][l];
    return true;
}

// Discharges between nodes j and j + 1 of links first..last: the Manning
// flow for the water-surface slope with the conveyance of the node upstream
// in the flow direction, as a select rather than a branch.
void between_nodes(const channel_view& s, double* const* q, int j, int first, int last) {
    const double* bel_j = s.bel[j];
    const double* bel_n = s.bel[j + 1];
    const double* dep_j = s.chan_depth[j];
    const double* dep_n = s.chan_depth[j + 1];
    const double* k_j = s.conv[j];
    const double* k_n = s.conv[j + 1];
    const double* dx = s.link_dx;
    double* q_j = q[j];
    for (int l = first; l <= last; ++l) {
        const double slope = (bel_j[l] + dep_j[l] - bel_n[l] - dep_n[l]) / dx[l];
        const bool down = slope >= 0.0;
        q_j[l] = std::sqrt(down ? slope : -slope) * (down ? k_j[l] : -k_n[l]);
    }
}

// Structure links, junctions, the flows inside the links (between_links(q)) and the outlet; -1 after a fatal stop.
template <class F>
int node_flows(const channel_view& s, double* const* q, double now, F&& inside_links) {
    for (int l = s.nlinks; l >= 1; --l)
        if (s.link_type[l] == link_code::structure && !structure_link_flow(s, q, l, now)) return -1;
    for (int l = s.nlinks - 1; l >= 1; --l)
        if (routable_link(s.link_type[l]) && s.nx1[l] >= 1) junction_flow(s, q, l);
    inside_links();
    if (s.nlinks >= 1 && routable_link(s.link_type[s.nlinks]) && !outlet_flow(s, q)) return -1;
    return err_rec.fatal ? -1 : 0;
}

}  // namespace

int chan_flows(const channel_view& s, double* const* q, double now) {
    return node_flows(s, q, now, [&] {
        int deepest = 0;
        for (int l = 1; l <= s.nlinks; ++l)
            if (routable_link(s.link_type[l]) && s.nx1[l] > deepest) deepest = s.nx1[l];
        // Node rows in memory order, each link's runs of neighbours.
        for (int j = 1; j < deepest; ++j) {
            int l = 1;
            while (l <= s.nlinks) {
                if (j >= s.nx1[l] || !routable_link(s.link_type[l])) {
                    ++l;
                    continue;
                }
                int last = l;
                while (last < s.nlinks && j < s.nx1[last + 1] && routable_link(s.link_type[last + 1])) ++last;
                between_nodes(s, q, j, l, last);
                l = last + 1;
            }
        }
    });
}

int chan_flows(const channel_view& s, const channel_work& w, double* const* q, double now) {
    return node_flows(s, q, now, [&] {
        // The links routed at node j + 1 are those with a flow between nodes j and j + 1.
        for_routed_runs(w, [&](int j, int first, int last) {
            if (j > 1) between_nodes(s, q, j - 1, first, last);
        });
    });
}

}  // namespace zorva
