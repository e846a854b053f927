// Brooks-Corey and Havercamp soil-water relations of the Richards column,
// node by node from the stored arrays. Called by the column set-up and the
// groundwater step; the solver evaluates the same relations from constants
// it works out once per column.
#include "model/process/richards_props.h"

#include "model/core/method_codes.h"
#include "model/process/richards_soil_law.h"

namespace zorva {

namespace {

// Applies the soil-water relations to stored nodes: one group fills conductivity and capacity for
// a whole column, the other converts a single node between head and water content. Both build a
// node's law from the arrays on each call, so its soil properties must be stored first. Converting
// a node leaves KHEAD and WATCAP as they were, so soil_props has to follow once heads and contents
// are final.
void copy_top(richards_node_arrays& n, int c) {
    n.KHEAD[c][0] = n.KHEAD[c][1];
    n.WATCAP[c][0] = n.WATCAP[c][1];
}

void store_props(richards_node_arrays& n, int c, int k, soil_node_props p) {
    n.KHEAD[c][k] = p.k;
    n.WATCAP[c][k] = p.cap;
}

}  // namespace

void brooks_corey_props(richards_node_arrays& nodes, int cell, int last) {
    // Head and content are both read, so they must already agree. Node 0 is not computed but
    // copied from node 1 afterwards, which needs last to be at least 1.
    for (int k = 1; k <= last; ++k) {
        const soil_node_law law = make_soil_node_law(nodes, cell, k, 1);
        store_props(nodes, cell, k, bc_props(law, nodes.PHEAD[cell][k], nodes.THETA[cell][k]));
    }
    copy_top(nodes, cell);
}

void havercamp_props(richards_node_arrays& nodes, int cell, int last) {
    for (int k = 1; k <= last; ++k) {
        const soil_node_law law = make_soil_node_law(nodes, cell, k, 2);
        store_props(nodes, cell, k, hav_props(law, nodes.PHEAD[cell][k], nodes.THETA[cell][k]));
    }
    copy_top(nodes, cell);
}

void soil_props(richards_node_arrays& nodes, int cell, int last, int option) {
    // Any option other than Havercamp is treated as Brooks-Corey.
    if (option == richards_code::havercamp) {
        havercamp_props(nodes, cell, last);
    } else {
        brooks_corey_props(nodes, cell, last);
    }
}

void soil_head_from_theta(richards_node_arrays& nodes, int cell, int node, int option) {
    const soil_node_law law = make_soil_node_law(nodes, cell, node, option);
    // A local copy, so the stored THETA stays as it is while PHEAD is written in place.
    double theta = nodes.THETA[cell][node];
    if (option == richards_code::havercamp) {
        hav_head_from_theta(law, theta, nodes.PHEAD[cell][node]);
    } else {
        bc_head_from_theta(law, theta, nodes.PHEAD[cell][node]);
    }
}

void soil_theta_from_head(richards_node_arrays& nodes, int cell, int node, int option) {
    const soil_node_law law = make_soil_node_law(nodes, cell, node, option);
    const double h = nodes.PHEAD[cell][node];
    if (option == richards_code::havercamp) {
        hav_theta_from_head(law, h, nodes.THETA[cell][node]);
    } else {
        bc_theta_from_head(law, h, nodes.THETA[cell][node]);
    }
}

}  // namespace zorva
