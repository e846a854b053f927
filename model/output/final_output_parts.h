// The steps of the run's last outputs, in the files that write them; called
// in turn by write_final_outputs.
#pragma once

namespace zorva {

struct model_state;

// The last step of the flood grid dataset (largest depths of the run) and its
// end card, and the single step of the flood stream file.
void write_flood_outputs(model_state& state);

// The end cards of the gridded dataset files that are switched on.
void write_dataset_end_cards(model_state& state);

// The groundwater hotstart map; false (the run stopped) when it cannot be opened.
bool write_gw_hotstart_map(model_state& state);

// The overland hotstart map named on its card; skipped with a message when
// it cannot be opened.
void write_ov_hotstart_map(model_state& state);

// The front end's hydrograph file, built from the outlet hydrograph and the
// location series read back from the files the run wrote.
void write_front_end_hydrograph(model_state& state);

// Closes the Q5 inflow file (unless the map type keeps it) and the overland
// initial-depth input.
void close_exchange_inputs(model_state& state);

}  // namespace zorva
