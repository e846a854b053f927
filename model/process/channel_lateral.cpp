// Lateral exchange between the stream cells' surface water and the channel
// nodes in them (lateral_exchange): weir inflow over both banks, or with the
// overbank option an exchange either way once the channel is above its bank.
// Called by lateral_inflow (channel_entry.cpp) once per channel interval before the routing.
#include <algorithm>
#include <cmath>

#include "common/print_format.h"
#include "model/process/channel_kernels.h"
#include "model/process/channel_route_kernels.h"
#include "model/process/channel_section.h"
#include "model/process/channel_work.h"

namespace zorva {

namespace {

constexpr double weir_head_factor = 6.54;  // 2g/3 of the bank weir formula, as it has always been used
constexpr double dry_depth = -1e-05;        // a surface depth above this and below 0 counts as 0
constexpr double submergence_start = 0.75;
constexpr double submergence_scale = 1024.0;

struct entry {
    int cell, link, node;
    double pct;
};

bool skipped(const channel_view& s, const entry& e) {
    if (!routable_link(s.link_type[e.link])) return true;
    return s.lakes_on && (s.lake_cell[e.cell] >= 1 || e.node > s.nx1[e.link]);
}

void warn_negative(const entry& e) {
    rt::print("overland flow depth is negative in lateral_inflow(), grid cell %d, link %d, node %d\n", e.cell, e.link,
              e.node);
}

// Weir inflow over both banks from the cell's surface water h > 0.
double weir_inflow(const channel_view& s, const entry& e, double h, double dt) {
    const double dx = s.link_dx[e.link];
    double q = (2.0 / 3.0) * (2.0 * dx * e.pct) * std::sqrt(weir_head_factor) * std::pow(h, 1.5);
    const double held = h * s.gridsize * s.gridsize;
    if (q * dt > held) q = held / dt;
    return q;
}

// Exchange of a channel above its bank with the cell (positive into the channel).
// False on a fatal geometry failure.
bool overbank_exchange(const channel_view& s, const entry& e, double dt, double& q) {
    const int l = e.link, j = e.node;
    const double yp = s.yp[j][l];
    const double bank = s.bel[j][l] + s.bankfull_dep[j][l];
    const double h = s.ov_depth[e.cell];
    const double ground = s.elevation[e.cell];
    const double w = h + ground;
    double head = 0.0, f = 1.0;
    bool to_channel = false;
    q = 0.0;
    if (w >= bank) {
        if (w == yp) return true;
        to_channel = w > yp;
        if (to_channel && h <= 0.0) return true;  // the ground stands above the channel, but holds no water
        head = to_channel ? w - yp : yp - w;
        const double r = to_channel ? (yp - ground) / h : h / (yp - ground);
        if (r >= submergence_start) f = 1.0 - submergence_scale * std::pow(r - submergence_start, 5.0);
    } else {
        head = yp - bank;
    }
    q = (2.0 / 3.0) * e.pct * s.link_dx[l] * f * head * std::sqrt(weir_head_factor * head);
    const double g2 = s.gridsize * s.gridsize;
    if (to_channel) {
        // Never more than the cell holds, nor more than lies above the channel level.
        const double held = std::min(head, h) * g2;
        if (q * dt > held) q = held / dt;
        return true;
    }
    const double depth = yp - s.bel[j][l];
    node_section full, lowered;
    if (!section_at_depth(s, l, j, depth, full) || !section_at_depth(s, l, j, std::max(depth - head, 0.0), lowered))
        return false;
    const double available = (full.area - lowered.area) * s.link_dx[l];
    if (dt > 0.0 && q > available / dt) q = available / dt;
    q = -q;
    return true;
}

// Moves q over dt between the cell and the node, on every side of it.
void move_exchange(const channel_view& s, const entry& e, int c, int k, double q, double dt, double& total) {
    s.ov_depth[e.cell] -= q * dt / (s.gridsize * s.gridsize);
    s.qlat[e.node][e.link] += q / s.link_dx[e.link];
    total += q * dt;
    if (!s.lateral_volumes_booked) return;
    s.cell_lateral_volume[e.cell] += q * dt;
    s.gst_Vlat[c][k] += q * dt;
}

}  // namespace

double lateral_exchange(const channel_view& s, double dt) {
    double total = 0.0;
    for (int c = 1; c <= s.nstream_cells; ++c) {
        for (int k = 1; k <= s.stream_cell_nnodes[c]; ++k) {
            const entry e{s.gst_gnum[c][k], s.gst_link[c][k], s.gst_node[c][k], s.gst_pct[c][k]};
            if (skipped(s, e)) continue;
            if (s.sacramento) {
                const double v = s.gst_sac_weight[c][k] * s.sac_channel_q;
                s.qlat[e.node][e.link] += v / s.link_dx[e.link];
                total += v * dt;
            }
            const double bank = s.bel[e.node][e.link] + s.bankfull_dep[e.node][e.link];
            double q = 0.0;
            if (!s.overbank_flow || s.yp[e.node][e.link] <= bank) {
                const double h = s.ov_depth[e.cell];
                if (h == 0.0) continue;
                if (h < 0.0) {
                    if (h >= dry_depth) {
                        s.ov_depth[e.cell] = 0.0;
                        continue;
                    }
                    warn_negative(e);
                    break;
                }
                q = weir_inflow(s, e, h, dt);
            } else if (!overbank_exchange(s, e, dt, q)) {
                return total;
            }
            move_exchange(s, e, c, k, q, dt, total);
            double& depth = s.ov_depth[e.cell];
            if (depth < dry_depth) {
                warn_negative(e);
                break;
            }
            if (depth < 0.0) depth = 0.0;
        }
    }
    return total;
}

}  // namespace zorva
