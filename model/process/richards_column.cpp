// Builds every cell's Richards soil column once per run: node spacing and
// soil properties by layer, aquifer nodes below the soil, the initial heads
// (hydrostatic above a water table) and the initial water volumes. Called by
// the Richards set-up.
#include "model/process/richards_column.h"

#include <algorithm>
#include <cmath>

#include "common/print_format.h"
#include "model/core/method_codes.h"
#include "model/core/soil_slots.h"
#include "model/process/richards_props.h"

namespace zorva {

namespace {

// Gives each cell's soil column its starting nodes, heads and water contents. The nodes first take
// the layer properties of their soil class and a head derived from its water content; a given
// water table can then replace those heads and contents, and ends the column at the node that
// holds it. Boundary conductivities, node 0 and the head-dependent properties come last, as they
// build on the nodes settled before. Elevations are in metres, node sizes and heads in
// centimetres.
double layer_value(const soil_type_rec& rec, int slot, int layer) {
    return rec.value[static_cast<std::size_t>(slot + layer)];
}

// Layer (0..2) of node k of a class.
int layer_of(const richards_column_inputs& in, int cls, int k) {
    if (k <= in.layer1_last_node[cls]) return 0;
    if (k <= in.layer2_last_node[cls]) return 1;
    return 2;
}

void set_node_soil(const richards_column_inputs& in, richards_node_arrays& n, int c, int k, int cls) {
    const soil_type_rec& rec = in.soil_types[static_cast<std::size_t>(cls)];
    const int l = layer_of(in, cls, k);
    n.KS[c][k] = layer_value(rec, soil_slot_ks, l);
    n.THETAS[c][k] = layer_value(rec, soil_slot_thetas, l);
    n.THETAR[c][k] = layer_value(rec, soil_slot_thetar, l);
    n.THETAWP[c][k] = layer_value(rec, soil_slot_thetawp, l);
    n.THETAFC[c][k] = layer_value(rec, soil_slot_thetafc, l);
    n.THETA[c][k] = layer_value(rec, soil_slot_theta, l);
    n.DZ[c][k] = layer_value(rec, soil_slot_dz, l);
    // Nodes below the soil keep the third layer's other properties; only their size changes, from
    // metres to centimetres.
    if (in.water_table_given && k > in.layer3_last_node[cls]) n.DZ[c][k] = in.aquifer_delta_z * 100.0;
    if (in.richards_c_option == richards_code::havercamp) {
        n.ALPHA[c][k] = layer_value(rec, soil_slot_alpha, l);
        n.BETA[c][k] = layer_value(rec, soil_slot_beta, l);
        n.AHAV[c][k] = layer_value(rec, soil_slot_ahav, l);
        n.BHAV[c][k] = layer_value(rec, soil_slot_bhav, l);
    } else {
        const double lam = layer_value(rec, soil_slot_lam, l);
        n.LAM[c][k] = lam;
        n.BP[c][k] = layer_value(rec, soil_slot_bp, l);
        // This pair is one point of the curve THETA / THETAS = (BP / head)^LAM. With lam 0.5 the
        // ratio is 2 / 2.5 = 0.8, so thehac is 0.8 THETAS and BChc is BP x 0.8^-2 = 1.5625 BP. lam
        // must not be zero.
        n.thehac[c][k] = n.THETAS[c][k] * 2.0 / (lam + 2.0);
        n.BChc[c][k] = n.BP[c][k] * std::pow(2.0 / (lam + 2.0), -1.0 / lam);
    }
}

// Low-conductivity aquifer nodes that hold the column's bottom when the
// groundwater is simulated; nodes are clamped to the column.
void set_aquifer_bottom(richards_node_arrays& n, int c, int bottom) {
    // With bottom 20 this covers nodes 10 to 18. The division acts on the stored conductivity, so
    // set_node_soil must have refilled the nodes first, or repeated calls would keep shrinking it.
    for (int k = std::max(1, bottom - 10); k <= bottom - 2; ++k) {
        n.KS[c][k] /= 100.0;
        n.THETAS[c][k] = 0.75;
    }
    if (bottom - 1 >= 1) {
        n.KS[c][bottom - 1] = 1e-5;
        n.THETAS[c][bottom - 1] = 0.8;
    }
    n.KS[c][bottom] = 1e-6;
    n.THETAS[c][bottom] = 1.0;
}

void hydrostatic_node(const richards_column_inputs& in, richards_node_arrays& n, int c, int j, double z) {
    // z is the node's lower face, so half the node size moves the head to its centre: a table at
    // 98 m, z at 99 m and a 10 cm node give -100 - 5 = -105 cm.
    n.PHEAD[c][j] = (in.water_table[c] - z) * 100.0 - 0.5 * n.DZ[c][j];
    soil_theta_from_head(n, c, j, in.richards_c_option);
}

// Heads of a column standing over a water table; returns its bottom node.
int place_water_table(const richards_column_inputs& in, richards_node_arrays& n, int c, int last,
                      double soil_depth_cm) {
    const double wt = in.water_table[c];
    const double ground = in.elevation[c];
    double z = ground;
    int j = 0;
    while (j < last) {
        ++j;
        z -= n.DZ[c][j] / 100.0;
        const bool in_soil = z >= ground - soil_depth_cm / 100.0;
        if (z >= wt - 1e-16) {
            // With gw_assign_theta set, soil nodes above the table keep the head and content of
            // their class; nodes below the soil become hydrostatic either way.
            if (!in.gw_assign_theta || !in_soil) hydrostatic_node(in, n, c, j, z);
            continue;
        }
        // The part of the node above the table, in cm. A 10 cm node reaching 4 cm below the table
        // is cut to 6 cm with a head of -3 cm, and the next node, at its full size, holds the
        // table. With a near zero the table is at this node's top and no cut is needed; the last
        // node is not cut, as none follows.
        const double a = n.DZ[c][j] - (wt - z) * 100.0;
        if (std::fabs(a) > 1e-5 && j < last) {
            n.DZ[c][j] = a;
            n.PHEAD[c][j] = -0.5 * a;
            soil_theta_from_head(n, c, j, in.richards_c_option);
            ++j;
        }
        break;
    }
    // Head at the centre of a node taken to have its top at the table. A table below the whole
    // column also ends here, with the last node saturated.
    n.PHEAD[c][j] = 0.5 * n.DZ[c][j];
    n.THETA[c][j] = n.THETAS[c][j];
    return j;
}

// Thickness-weighted water content of the nodes down to the root-zone bottom,
// and the water depth they hold (cm).
double root_zone_water(const richards_node_arrays& n, int c, int last, double root_cm, double& depth_cm) {
    double water = 0.0, thick = 0.0;
    // Whole nodes are counted: a 25 cm root zone over 10 cm nodes takes three, 30 cm in all.
    for (int k = 1; k <= last && thick < root_cm; ++k) {
        water += n.THETA[c][k] * n.DZ[c][k];
        thick += n.DZ[c][k];
    }
    depth_cm = water;
    return thick > 0.0 ? water / thick : 0.0;
}

}  // namespace

void init_richards_column(const richards_column_inputs& in, richards_node_arrays& nodes,
                          const richards_column_outputs& out) {
    richards_node_arrays& n = nodes;
    const int dim = static_cast<int>(n.PHEAD.cols());
    double root_total = 0.0, column_total = 0.0;
    for (int c = 1; c <= in.ncells; ++c) {
        const int cls = in.cell_soil_type[c];
        const soil_type_rec& rec = in.soil_types[static_cast<std::size_t>(cls)];
        const double t[3] = {layer_value(rec, soil_slot_thickness, 0), layer_value(rec, soil_slot_thickness, 1),
                             layer_value(rec, soil_slot_thickness, 2)};
        const double depth = t[0] + t[1] + t[2];
        out.soil_column_depth[c] = depth;
        out.soil_mean_ks[c] =
            depth > 0.0 ? (layer_value(rec, soil_slot_ks, 0) * t[0] + layer_value(rec, soil_slot_ks, 1) * t[1] +
                           layer_value(rec, soil_slot_ks, 2) * t[2]) /
                              depth
                        : 0.0;
        // With a water table given, cell_wt_node is the bottom node on entry and is overwritten
        // below with the node holding the table, so a second call would start from the shortened
        // column.
        int last = in.water_table_given ? out.cell_wt_node[c] : in.cell_soil_nodes[c];
        last = std::clamp(last, 1, dim);
        const int filled = std::clamp(std::max(last, in.cell_soil_nodes[c]), 1, dim);
        for (int k = 0; k <= filled; ++k) {
            set_node_soil(in, n, c, k, cls);
            soil_head_from_theta(n, c, k, in.richards_c_option);
        }
        // Done before the table is placed, because that step changes last and reads the THETAS set
        // here.
        if (in.water_table_given && in.gw_simulation) set_aquifer_bottom(n, c, last);
        if (in.water_table_given) {
            if (in.elevation[c] <= in.water_table[c]) {
                last = 1;
                // The one node left carries the water above the ground as well: a table 0.2 m
                // above it and a 1 cm node give 0.5 + 20 = 20.5 cm.
                n.PHEAD[c][1] = 0.5 * n.DZ[c][1] + (in.water_table[c] - in.elevation[c]) * 100.0;
                n.THETA[c][1] = n.THETAS[c][1];
                out.gw_surface_cell[c] = 1;
            } else {
                out.gw_surface_cell[c] = 0;
                last = place_water_table(in, n, c, last, depth);
            }
            out.cell_wt_node[c] = last;
        }
        for (int b : {in.layer1_last_node[cls] + 1, in.layer2_last_node[cls] + 1}) {
            if (b < 1 || b > filled) continue;
            const int up = layer_of(in, cls, b - 1), low = layer_of(in, cls, b);
            const double g1 = layer_value(rec, soil_slot_dz, up), g2 = layer_value(rec, soil_slot_dz, low);
            const double k1 = layer_value(rec, soil_slot_ks, up), k2 = layer_value(rec, soil_slot_ks, low);
            // Harmonic mean across the layer boundary, weighted by node size, so the tighter layer
            // governs: equal sizes with conductivities 4 and 1 give 2 / 1.25 = 1.6. If either is
            // zero the node keeps its own value.
            if (k1 > 0.0 && k2 > 0.0) n.KS[c][b] = (g1 + g2) / (g2 / k2 + g1 / k1);
        }
        n.DZ[c][0] = n.DZ[c][1];
        n.THETAS[c][0] = n.THETAS[c][1];
        n.WATFLUX[c][0] = 0.0;
        soil_props(n, c, last, in.richards_c_option);
        if (in.long_term) {
            double water = 0.0;
            const double mean = root_zone_water(n, c, last, in.root_depth[c] * 100.0, water);
            out.moisture[c] = mean > 0.0 ? mean : 0.0;
            root_total += water;
        }
        // The bottom node is left out, so a column of one node adds nothing.
        for (int k = 1; k <= last - 1; ++k) column_total += n.THETA[c][k] * n.DZ[c][k];
    }
    // Turns centimetres of water summed over cells into cubic metres: with 50 m cells, 1 cm
    // becomes 2500 / 100 = 25.
    const double scale = in.gridsize * in.gridsize / 100.0;
    if (in.summary) {
        rt::fprint(in.summary, "Inital volume of water in root zone= %lf \n \n", root_total * scale);
        rt::fprint(in.summary, "Inital volume of water in soil column= %lf \n \n", column_total * scale);
    }
}

}  // namespace zorva
