// Start-up routines of the model's input side: the input sequence that reads
// every map, table and data file a project names, the cell connectivity, the
// precipitation events and the initial water and channel state.
#pragma once

namespace zorva {

struct model_state;

void read_inputs(model_state& state);
void build_connectivity(model_state& state);
void compute_cell_slopes(model_state& state);
void init_precip_events(model_state& state);
void check_lake_levels(model_state& state);
void init_channel_depths(model_state& state);
void read_tulp_exchange(model_state& state);
void init_surface_volume(model_state& state);

}  // namespace zorva
