// Inventories of the mapping-table and stream mapping-table files: which
// cards they hold in usable form. Called once per run by the run-parameter
// set-up when the MAPPING_TABLE / ST_MAPPING_TABLE card is given.
#pragma once

namespace zorva {

struct model_state;

// Sets the 21 mt_ flags of the state from the file at state.options.mapping_table.
void map_table_inventory(model_state& state);
// Sets the six stream-table flags from the file at state.options.st_mapping_table.
void st_map_table_inventory(model_state& state);

}  // namespace zorva
