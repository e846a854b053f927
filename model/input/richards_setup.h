// Richards soil column set-up: reads the Richards soil table, sizes the node
// arrays and hands them to the column initialisation. Called by read_soils.
#pragma once

namespace zorva {

struct model_state;

void read_richards_soils(model_state& state);

}  // namespace zorva
