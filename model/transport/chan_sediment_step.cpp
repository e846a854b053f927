// The channel sediment step: its preparation (the fall velocity of the
// threshold diameter, the check of the wash load on entry), the geometry the
// passes share and the order of the passes.
#include <cmath>

#include "model/core/link_kinds.h"
#include "model/core/sediment_pools.h"
#include "model/transport/chan_sediment_kernels.h"

namespace zorva::chan_sed {

fall threshold_fall(double sand_threshold_mm, double viscosity) {
    fall f;
    f.d = sand_threshold_mm / 1000.0;
    const double dstar = f.d * std::pow(16.1865 / (viscosity * viscosity), 0.33333333);
    f.w = (8.0 * viscosity / f.d) * (std::sqrt(1.0 + 0.0139 * dstar * dstar * dstar) - 1.0);
    f.rw = f.w * f.d / viscosity;
    return f;
}

void chan_sed_interp(int table, const double* table_dy, const int* table_npts, const double* const* xarea,
                     const double* const* xtw, const double* const* xp, double h, double& area, double& perimeter) {
    const double dy = table_dy[table];
    const int n = table_npts[table];
    const auto wet = [&](int r) { return xtw[r][table] + xp[r][table]; };
    if (h < dy) {
        const double scale = std::pow(h / dy, 1.6666666666666667);
        area = xarea[1][table] * scale;
        perimeter = wet(1) * scale;
        return;
    }
    if (h >= n * dy) {
        const double f = (h - n * dy) / dy;
        area = xarea[n][table] + (xarea[n][table] - xarea[n - 1][table]) * f;
        perimeter = wet(n) + (wet(n) - wet(n - 1)) * f;
        return;
    }
    int r = static_cast<int>(h / dy);
    if (r >= n) r = n - 1;  // h / dy rounded up to n just below the last row
    const double f = (h - r * dy) / dy;
    area = xarea[r][table] + (xarea[r + 1][table] - xarea[r][table]) * f;
    perimeter = wet(r) + (wet(r + 1) - wet(r)) * f;
}

void erodible_section(const network_view& net, int i, int j, double h, double& area, double& perimeter) {
    if (net.link_type[j] == link_code::erodible_trapezoid) {
        const double b = net.bottom[i][j];
        const double z = net.sslope[i][j];
        area = b * h + z * h * h;
        perimeter = b + 2.0 * h * std::sqrt(1.0 + z * z);
        return;
    }
    chan_sed_interp(net.table_num[i][j], net.table_dy, net.table_npts, net.xarea, net.xtw, net.xp, h, area,
                    perimeter);
}

namespace {

// Nodes of link j past its last routed node are under a lake.
bool taken_below(const network_view& net, int j) { return net.nx1_og && net.nx1[j] < net.nx1_og[j]; }

// Where sediment passed downstream to node 1 of link d ends: past the
// structure links, which hold no sediment, in a lake or at a routed node.
void deliver_downstream(const network_view& net, int d, bool lake_below, node_pair& p) {
    for (int hops = 0; d >= 1 && net.link_type[d] == link_code::structure && hops < net.nlinks; ++hops)
        d = net.dslink[d];
    if (d < 1 || net.link_type[d] == link_code::structure) return;  // nothing follows: nothing passes on
    p.to_i = 1;
    p.to_j = d;
    p.into_lake = lake_below || lake_link(net.link_type[d]);
}

}  // namespace

node_pair source_and_receiver(const network_view& net, int i, int j) {
    node_pair p;
    p.src_i = i;
    p.src_j = j;
    if (j == net.nlinks && i == net.nx1[j]) {
        p.outlet = true;
        return p;
    }
    int ni = i + 1, nj = j;
    if (i == net.nx1[j]) {
        ni = 1;
        nj = net.dslink[j];
        if (nj < 1) return p;  // a link that drains nowhere passes nothing on
    }
    if (net.qp[i][j] >= 0.0) {
        p.rcv_i = ni;
        p.rcv_j = nj;
        if (nj == j) {
            p.to_i = ni;
            p.to_j = nj;
        } else {
            deliver_downstream(net, nj, taken_below(net, j), p);
        }
    } else {
        p.src_i = ni;
        p.src_j = nj;
        p.rcv_i = p.to_i = i;
        p.rcv_j = p.to_j = j;
    }
    return p;
}

double receiver_level(const network_view& net, const node_pair& p) {
    if (p.into_lake && net.link_lake && net.lake_elev) {
        // The lake that takes the sediment, or the one below the taken nodes.
        const int lake_link_of = lake_link(net.link_type[p.rcv_j]) ? p.rcv_j : p.to_j;
        const int lake = net.link_lake[lake_link_of];
        if (lake >= 1) return net.lake_elev[lake];
    }
    return net.yp[p.rcv_i][p.rcv_j];
}

int total_row(const sediment_view& sed, const network_view& net, int i, int j) {
    return sed.non_ortho_channels == 0 ? sed.cell_lookup[i][j] : j * net.node_dim + i;
}

void close_wash_sums(const network_view& net, const sediment_view& sed) {
    for (int j = 1; j <= net.nlinks; ++j)
        for (int i = 1; i <= net.nx1[j]; ++i) {
            double* w = sed.ch_wash_vol[i][j];
            double sum = 0.0;
            for (int c = 1; c <= sed.nwash; ++c) sum += w[c];
            w[0] = sum;
        }
}

namespace {

bool wash_readable(const network_view& net, const sediment_view& sed, outcome& out) {
    for (int j = 1; j <= net.nlinks; ++j)
        for (int i = 1; i <= net.nx1[j]; ++i)
            if (std::isnan(sed.ch_wash_vol[i][j][class_sum])) {
                out = {fault::wash_not_a_number, i, j};
                return false;
            }
    return true;
}

}  // namespace

outcome chan_sediment_transport(const network_view& net, const sediment_view& sed, double dt, tally& moved) {
    // Rates of an earlier step never stand for this one, the outlet's included.
    for (int c = 0; c <= sed.nsand + 1; ++c) sed.outlet_sand_rate[c] = 0.0;
    for (int c = 0; c <= sed.nwash; ++c) sed.outlet_wash_rate[c] = 0.0;
    outcome out;
    if (!wash_readable(net, sed, out)) return out;
    const fall f = threshold_fall(sed.sand_threshold, sed.viscosity);
    sand_pass(net, sed, f, dt, moved, out);
    if (out.kind != fault::none) return out;
    settle_taken_nodes(net, sed, moved);
    wash_settling_pass(net, sed, moved);
    wash_transport_pass(net, sed, dt, moved);
    close_wash_sums(net, sed);
    update_beds(net, sed);
    return out;
}

}  // namespace zorva::chan_sed
