// Node properties of one cell's soil column from the run record: the column
// ends at the water-table node when a water table is given.
#include <algorithm>

#include "model/core/model_state.h"
#include "model/process/infiltration.h"
#include "model/process/richards_props.h"

namespace zorva {

namespace {

int column_last_node(const model_state& s, int cell) {
    const int last = s.run.options.water_table_given ? s.soil.cell_wt_node[cell] : s.soil.cell_soil_nodes[cell];
    return std::max(last, 1);
}

}  // namespace

void brooks_corey_props(model_state& s, int cell) {
    brooks_corey_props(s.soil.richards_nodes, cell, column_last_node(s, cell));
}

void havercamp_props(model_state& s, int cell) {
    havercamp_props(s.soil.richards_nodes, cell, column_last_node(s, cell));
}

}  // namespace zorva
