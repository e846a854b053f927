// Readers of the land-surface parameters of the input sequence: overland
// hotstart, dikes and low spots, wetlands, overland boundaries, interception,
// overland lakes, retention and roughness. Called by read_inputs.
#pragma once

namespace zorva {

struct model_state;

void read_overland_hotstart(model_state& state);
void read_dike_map(model_state& state);
void read_wetlands(model_state& state);
void read_overland_boundary(model_state& state);
void read_interception(model_state& state);
void read_overland_lakes(model_state& state);
void read_retention(model_state& state);
void read_roughness(model_state& state);

}  // namespace zorva
