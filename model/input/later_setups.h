// Set-up routines that the input sequence calls and whose bodies come with the
// transport, channel-network and Q5 work: sediments, contaminants, nutrients,
// the channel network and the Q5 segment fluxes. Called by read_inputs.
#pragma once

namespace zorva {

struct model_state;

void setup_sediments(model_state& state);
void setup_contaminants(model_state& state);

// Nutrients: the aquatic-environment file of the nutrient record, the overland
// species set, their initial values and the constituent arrays.
void read_aquatic_env_file(model_state& state);
void alloc_ov_species_set(model_state& state);
void assign_ov_nutrient_init(model_state& state);
void alloc_constituent_arrays(model_state& state, int nconstituents, int ncells, int kind);

void setup_channel_network(model_state& state);

// Creates the Q5 segment flux record and initialises it from the segment map.
void setup_q5_segment_fluxes(model_state& state);

}  // namespace zorva
