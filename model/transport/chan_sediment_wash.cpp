// The wash-load passes of the channel sediment step: lateral wash load into
// the water of each node of the erodible links (into its bed sand where the
// node is dry, where the wash load it held settles as well), then the
// wash load carried with the discharge to the next node, into a lake (where
// it settles) or out at the outlet; and the settling of what the nodes under
// a lake hold or receive.
#include <cmath>

#include "common/print_format.h"
#include "model/core/link_kinds.h"
#include "model/core/sediment_pools.h"
#include "model/transport/chan_sediment_kernels.h"

namespace zorva::chan_sed {

namespace {

constexpr double shallowest_carrier = 1e-4;  // m of water below which a node carries no wash load
constexpr double slowest_carrier = 1e-5;     // m3/s

double depth_at(const network_view& net, int i, int j) { return net.yp[i][j] - net.bel[i][j]; }

// Wash load that leaves through the outlet node in the step.
void wash_out_at_outlet(const network_view& net, const sediment_view& sed, int i, int j, double dt,
                        tally& moved) {
    const double h = depth_at(net, i, j);
    if (h < shallowest_carrier) return;
    double area = net.outlet_area, perimeter = 0.0;
    if (erodible_link(net.link_type[j])) erodible_section(net, i, j, h, area, perimeter);
    if (!(area > 0.0)) return;
    const double f = net.qp[i][j] * dt / (net.link_dx[j] * area);
    double* wash = sed.ch_wash_vol[i][j];
    const int key = j * net.node_dim + i;
    double total = 0.0;
    for (int c = 1; c <= sed.nwash; ++c) {
        double v = wash[c] * f < wash[c] ? wash[c] * f : wash[c];
        if (!(v > 0.0)) v = 0.0;  // water flowing in at the outlet brings no wash load
        sed.outlet_wash_rate[c] = v / dt;
        wash[c] -= v;
        total += v;
        moved.outflow[sed.class_order[c]] += v;
        if (sed.recording) sed.qsmax[key][c] = v / dt;
    }
    sed.outlet_wash_rate[class_sum] = total / dt;
    if (sed.recording) sed.qsmax[total_row(sed, net, i, j)][class_sum] += total / dt;
}

void carry_wash(const network_view& net, const sediment_view& sed, int i, int j, double dt, tally& moved) {
    const double h = depth_at(net, i, j);
    if (h < shallowest_carrier || std::fabs(net.qp[i][j]) < slowest_carrier) return;
    const node_pair p = source_and_receiver(net, i, j);
    // Nothing follows, or the source's section is not known here.
    if (p.to_j < 1 || !erodible_link(net.link_type[p.src_j])) return;
    double area = 0.0, perimeter = 0.0;
    erodible_section(net, p.src_i, p.src_j, h, area, perimeter);
    if (!(area > 0.0)) return;
    const double f = net.qp[p.src_i][p.src_j] * dt / (net.link_dx[p.src_j] * area);
    double* src = sed.ch_wash_vol[p.src_i][p.src_j];
    // A lake takes the wash load in, where it settles.
    double* rcv = p.into_lake ? nullptr : sed.ch_wash_vol[p.to_i][p.to_j];
    const bool received = p.into_lake || depth_at(net, p.to_i, p.to_j) >= shallowest_carrier;
    const int key = j * net.node_dim + i;
    for (int c = 1; c <= sed.nwash; ++c) {
        const double share = src[c] * f;
        if (std::isnan(share)) {
            rt::print("1- sed_vol=NaN, node= %d link= %d itime=%ld\n", i, j, static_cast<long>(sed.event_steps));
            continue;
        }
        const double v = std::fabs(share) < src[c] ? std::fabs(share) : src[c];
        if (sed.recording) {
            if (sed.non_ortho_channels == 0) {
                sed.qsmax[sed.cell_lookup[i][j]][class_sum] += v / dt;
            } else {
                sed.qsmax[key][c] = v / dt;
                sed.qsmax[key][class_sum] += v / dt;
            }
        }
        if (!received) continue;
        src[c] -= v;
        if (rcv) rcv[c] += v;
        else moved.to_lake[sed.class_order[c]] += v;
    }
}

}  // namespace

void wash_settling_pass(const network_view& net, const sediment_view& sed, tally& moved) {
    for (int j = 1; j <= net.nlinks; ++j) {
        if (!erodible_link(net.link_type[j])) continue;
        for (int i = 1; i <= net.nx1[j]; ++i) {
            double* wash = sed.ch_wash_vol[i][j];
            double* sand = sed.ch_sand_vol[i][j];
            const double* lateral = sed.qlat_sed[i][j];
            const bool dry = depth_at(net, i, j) <= 0.0;
            for (int c = 1; c <= sed.nwash; ++c) {
                const int k = sed.class_order[c];
                moved.inflow[k] += lateral[k];
                if (!dry) {
                    wash[c] += lateral[k];
                    continue;
                }
                // A dry node turns its wash load, and what reaches it, into bed sand.
                const double settled = wash[c] + lateral[k];
                sand[0] += settled;
                moved.to_bed[k] += settled;
                wash[c] = 0.0;
            }
            if (dry) wash[0] = 0.0;
        }
    }
}

void settle_taken_nodes(const network_view& net, const sediment_view& sed, tally& moved) {
    if (!net.nx1_og) return;
    for (int j = 1; j <= net.nlinks; ++j) {
        if (net.link_type[j] == link_code::lake) continue;
        for (int i = net.nx1[j] + 1; i <= net.nx1_og[j]; ++i) {
            double* wash = sed.ch_wash_vol[i][j];
            for (int c = 1; c <= sed.nwash; ++c) {
                moved.to_lake[sed.class_order[c]] += wash[c];
                wash[c] = 0.0;
            }
            wash[0] = 0.0;
            // What the stream cells hand to a taken node goes into the lake.
            const double* lateral = sed.qlat_sed[i][j];
            for (int k = 1; k <= sed.nwash + sed.nsand; ++k) {
                moved.inflow[k] += lateral[k];
                moved.to_lake[k] += lateral[k];
            }
        }
    }
}

void wash_transport_pass(const network_view& net, const sediment_view& sed, double dt, tally& moved) {
    for (int j = 1; j <= net.nlinks; ++j) {
        for (int i = 1; i <= net.nx1[j]; ++i) {
            if (j == net.nlinks && i == net.nx1[j]) {
                wash_out_at_outlet(net, sed, i, j, dt, moved);
            } else if (erodible_link(net.link_type[j])) {
                carry_wash(net, sed, i, j, dt, moved);
            }
        }
    }
}

}  // namespace zorva::chan_sed
