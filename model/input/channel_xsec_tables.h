// Depth tables of break-point cross sections, built link by link from the
// sections that the channel input reader collected (called by its
// cross-section pass once all sections of a link are read).
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

// The sections of one break-point link, indexed by section 1..nsections.
struct breakpoint_link_sections {
    int link = 0;
    int link_nodes = 0;
    int link_type = 0;  // 20 or 21
    int nsections = 0;
    int first_node = 0;  // node of the first and of the last section
    int last_node = 0;
    double mannings_n = 0.0;            // as given, not inverted
    const array2d<double>* xbp = nullptr;  // [pair][section]
    const array2d<double>* ybp = nullptr;
    const array1d<int>* section_node = nullptr;
    const array1d<int>* section_npairs = nullptr;
    const array1d<int>* section_num_interp = nullptr;
};

// Builds the tables of the link into the state's table fields, numbering them
// on from `table_counter` (carried from link to link). Failures stop the run.
void read_breakpoint_xsecs(model_state& state, const breakpoint_link_sections& sections, int& table_counter);

}  // namespace zorva
