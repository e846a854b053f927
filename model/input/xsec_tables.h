// Break-point cross-section tables: the depth tables (area, top width, wetted
// perimeter, conveyance) of the break-point links, built link by link by the
// channel reader's cross-section pass, and the erodible links' per-node tables
// rebuilt after each bed update (xsec_update, called by the TULP exchange step).
#pragma once

#include <vector>

#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

// The sections of one completed break-point link, as the cross-section pass
// collected them. Per-section vectors are 1-based (element 0 unused).
struct breakpoint_link {
    int link = 0;
    int nodes = 0;      // link_nodes of the link
    int type = 0;       // 20 BREAKPOINT or 21 BREAK_ERODE
    int nsections = 0;  // sections of the link, in increasing node order
    int first_node = 0, last_node = 0;
    double mannings_n = 0.0;  // as given on the MANNINGS_N card
    std::vector<int> section_node, section_npairs, section_num_interp;
};

// Builds the tables of one link from its sections (pair k of section s at
// xbp[k][s], ybp[k][s]); `table_counter` is the last table number used and is
// carried from link to link. Fills table_num of the link's nodes and, for an
// erodible link, the nodes' point lists. False, with the run stopped, on a
// refused section.
bool read_breakpoint_xsecs(model_state& s, const breakpoint_link& bp, const array2d<double>& xbp,
                           const array2d<double>& ybp, int& table_counter);

// Rebuilds the table of one node of an erodible link from the node's point list.
bool xsec_properties(model_state& s, int link, int node, double inv_n);

// Moves the points of every erodible break-point link after erosion or
// deposition and rebuilds their tables. False, with the run stopped, on failure.
bool xsec_update(model_state& s);

}  // namespace zorva
