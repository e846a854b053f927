// The sand pass of the channel sediment step: lateral sand into the bed of
// each node of the erodible links, Yang's transport capacity from the
// hydraulics of the node's source, the move of the sand the capacity carries
// (or all there is) to the receiver, past a structure, into a lake (where it
// settles) or out at the outlet; and the bed
// elevation a node's sand volume gives. Nodes are taken link by link in order, so sand passed
// downstream is seen by the nodes handled later in the same pass.
#include <cmath>

#include "common/print_format.h"
#include "model/core/sediment_pools.h"
#include "model/transport/chan_sediment_kernels.h"

namespace zorva::chan_sed {

namespace {

constexpr double shallowest_source = 1e-5;  // m of water below which the source moves no sand

// Unit weight of water (N/m3) and the conversion of a concentration in parts
// per million by weight to a volume rate of sand.
constexpr double water_weight = 9810.0;
constexpr double ppm_to_volume = 2.59965e10;

}  // namespace

double yang_sand_rate(const fall& f, double viscosity, double v, double r, double slope, double q) {
    const double ustar = std::sqrt(water_weight * r * slope / 1000.0);
    const double re = ustar * f.d / viscosity;
    if (re < 1.2) return 0.0;
    const double ratio = re >= 70.0 ? 2.05 : 2.5 / (std::log10(re) - 0.06);
    const double speed = std::fabs(v);
    if (speed / f.w < ratio) return 0.0;
    const double l1 = std::log10(f.rw);
    const double l2 = std::log10(ustar / f.w);
    const double l3 = std::log10(speed * slope / f.w - ratio * slope);
    const double log_ct = 5.435 - 0.286 * l1 - 0.457 * l2 + (1.799 - 0.409 * l1 - 0.314 * l2) * l3;
    return std::pow(10.0, log_ct) * water_weight * std::fabs(q) / ppm_to_volume;
}

double bed_elevation(double sand, double bel, double bottom, double side, double max_eros, double gridsize,
                     double porosity) {
    // Area of the cross-section the sand above (positive) or below (negative)
    // the full layer fills over the node's length.
    const double full = (1.0 - porosity) * max_eros * bottom * gridsize;
    const double x = (sand - full) / (gridsize * (1.0 - porosity));
    if (x >= 0.0) {
        // A deposit over the bottom width that widens with the side slopes.
        if (side > 0.0) return bel + (std::sqrt(bottom * bottom + 4.0 * side * x) - bottom) / (2.0 * side);
        return bottom > 0.0 ? bel + x / bottom : bel;
    }
    if (bottom <= 0.0) return bel - max_eros;
    const double lowered = bel + x / bottom;
    return lowered > bel - max_eros ? lowered : bel - max_eros;
}

namespace {

// The sand of one node's source that the step moves, per class, and the
// unclassified rest.
struct sand_move {
    double total_rate = 0.0;  // the node total recorded for the outputs
    double rest = 0.0;
};

void add_lateral_sand(const sediment_view& sed, int i, int j, tally& moved) {
    double* sand = sed.ch_sand_vol[i][j];
    const double* lateral = sed.qlat_sed[i][j];
    for (int c = 1; c <= sed.nsand; ++c) {
        const int k = sed.class_order[sed.nwash + c];
        sand[0] += lateral[k];
        sand[c] += lateral[k];
        moved.inflow[k] += lateral[k];
    }
}

// Slope of the water surface between source and receiver (down to the lake's
// level where a lake takes what the source passes on); at the outlet the
// bed slope of its last reach.
double energy_slope(const network_view& net, const node_pair& p, int i, int j) {
    if (p.outlet) return std::fabs(net.bel[i - 1][j] - net.bel[i][j]) / net.link_dx[j];
    return std::fabs(net.yp[p.src_i][p.src_j] - receiver_level(net, p)) / net.link_dx[j];
}

// The sand of the node that takes what the source passes on; none at the
// outlet or where a lake takes it.
double* receiving_sand(const sediment_view& sed, const node_pair& p) {
    return p.outlet || p.into_lake ? nullptr : sed.ch_sand_vol[p.to_i][p.to_j];
}

// Sand of class c (0: unclassified) that leaves the network: at the outlet,
// or settling in a lake.
void sand_leaves(const sediment_view& sed, const node_pair& p, int c, double v, double dt, tally& moved) {
    if (p.into_lake) {
        if (c == 0) moved.unclassified_to_lake += v;
        else moved.to_lake[sed.class_order[sed.nwash + c]] += v;
        return;
    }
    if (c == 0) {
        sed.outlet_sand_rate[sed.nsand + 1] = v / dt;
        moved.unclassified_out += v;
    } else {
        sed.outlet_sand_rate[c] = v / dt;
        moved.outflow[sed.class_order[sed.nwash + c]] += v;
    }
}

void record_class(const sediment_view& sed, int key, int c, double volume, double dt) {
    if (sed.recording) sed.qsmax[key][sed.nwash + c] = volume / dt;
}

// Capacity within the sand at the source: the classes move whole when they
// fall short of it (the rest of the capacity as unclassified sand), else
// share it in proportion.
void move_capacity(const sediment_view& sed, const node_pair& p, double cap, double dt,
                   int key, tally& moved, sand_move& m) {
    double* src = sed.ch_sand_vol[p.src_i][p.src_j];
    double* rcv = receiving_sand(sed, p);
    double sum = 0.0;
    for (int c = 1; c <= sed.nsand; ++c) sum += src[c];
    const bool whole = sum < cap || sum <= 0.0;
    for (int c = 1; c <= sed.nsand; ++c) {
        const double v = whole ? src[c] : cap * src[c] / sum;
        src[c] -= v;
        src[0] -= v;
        if (rcv) {
            rcv[c] += v;
            rcv[0] += v;
        } else {
            sand_leaves(sed, p, c, v, dt, moved);
        }
        record_class(sed, key, c, v, dt);
    }
    m.rest = whole ? cap - sum : 0.0;
    src[0] -= m.rest;
    if (rcv) rcv[0] += m.rest;
    else sand_leaves(sed, p, 0, m.rest, dt, moved);
}

// Relative difference within which the sand of a node and the sum of its
// classes are the same volume: the two are sums of the same volumes taken in
// different orders, and with several classes they part by rounding.
constexpr double rounding_slack = 1e-12;

// The first sand class (1..nsand) at which the classes of `src` add up to
// more than `avail` beyond rounding; 0 when they fit in it.
int class_beyond(const sediment_view& sed, const double* src, double avail) {
    double sum = 0.0;
    for (int c = 1; c <= sed.nsand; ++c) {
        sum += src[c];
        if (sum - avail > rounding_slack * sum) return c;
    }
    return 0;
}

// The capacity exceeds what the source holds: all of it moves. At the
// outlet, a node holding less sand than its classes stops the step: the sand
// class (1..nsand) at which they exceed it is returned, else 0.
int move_all(const sediment_view& sed, const node_pair& p, double avail, double dt, int key, tally& moved) {
    double* src = sed.ch_sand_vol[p.src_i][p.src_j];
    double* rcv = receiving_sand(sed, p);
    const int beyond = p.outlet ? class_beyond(sed, src, avail) : 0;
    double sum = 0.0;
    for (int c = 1; c <= sed.nsand; ++c) {
        const double v = src[c];
        sum += v;
        if (rcv) rcv[c] += v;
        else sand_leaves(sed, p, c, v, dt, moved);
        src[c] = 0.0;
        record_class(sed, key, c, v, dt);
    }
    if (rcv) {
        rcv[0] += src[0];
    } else {
        if (beyond != 0) return beyond;
        // The unclassified sand leaves with the classes (none where the two
        // sums part by rounding only).
        sand_leaves(sed, p, 0, avail > sum ? src[0] - sum : 0.0, dt, moved);
    }
    src[0] = 0.0;
    return 0;
}

// Transport out of the source of node (i, j); false on the outlet fault.
bool transport_node(const network_view& net, const sediment_view& sed, const fall& f, const node_pair& p, int i,
                    int j, double dt, tally& moved, int& short_class) {
    const int si = p.src_i, sj = p.src_j;
    const double h = net.yp[si][sj] - net.bel[si][sj];
    if (h < shallowest_source) return true;
    // The section of a source on a link of another type is not known here.
    if (!erodible_link(net.link_type[sj])) return true;
    if (!p.outlet && p.to_j < 1) return true;
    double area = 0.0, perimeter = 0.0;
    erodible_section(net, si, sj, h, area, perimeter);
    if (!(area > 0.0) || !(perimeter > 0.0)) return true;
    const double qs = yang_sand_rate(f, sed.viscosity, net.qp[si][sj] / area, area / perimeter,
                                     energy_slope(net, p, i, j), net.qp[i][j]);
    if (std::isnan(qs)) {
        rt::print("bed load NaN\n");
        return true;
    }
    const double cap = qs * dt;
    double* src = sed.ch_sand_vol[si][sj];
    const double avail = src[0] > 0.0 ? src[0] : 0.0;
    const int key = j * net.node_dim + i;
    sand_move m;
    if (cap <= avail) {
        move_capacity(sed, p, cap, dt, key, moved, m);
        m.total_rate = qs;
    } else {
        short_class = move_all(sed, p, avail, dt, key, moved);
        if (short_class != 0) return false;
        m.total_rate = avail / dt;
    }
    if (sed.recording) sed.qsmax[total_row(sed, net, i, j)][class_sum] = m.total_rate;
    return true;
}

}  // namespace

void sand_pass(const network_view& net, const sediment_view& sed, const fall& f, double dt, tally& moved,
               outcome& out) {
    for (int j = 1; j <= net.nlinks; ++j) {
        if (!erodible_link(net.link_type[j])) continue;
        for (int i = 1; i <= net.nx1[j]; ++i) {
            // Lateral sand reaches the bed whatever the water above it.
            add_lateral_sand(sed, i, j, moved);
            const node_pair p = source_and_receiver(net, i, j);
            int short_class = 0;
            if (!transport_node(net, sed, f, p, i, j, dt, moved, short_class)) {
                out = {fault::outlet_sand_short, i, j, sed.class_order[sed.nwash + short_class]};
                return;
            }
        }
    }
}

void update_beds(const network_view& net, const sediment_view& sed) {
    for (int j = 1; j <= net.nlinks; ++j) {
        if (!erodible_link(net.link_type[j])) continue;
        for (int i = 1; i <= net.nx1[j]; ++i)
            sed.new_bel[i][j] = bed_elevation(sed.ch_sand_vol[i][j][class_sum], net.bel[i][j], net.bottom[i][j],
                                              net.sslope[i][j], net.max_eros[i][j], sed.gridsize, sed.porosity);
    }
}

}  // namespace zorva::chan_sed
