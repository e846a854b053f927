// The run's writers and closing routines: dataset and link/node files opened at
// start-up, per-pass hydrograph and map writers, end-of-run
// summaries, and the release of every file and array.
#pragma once

namespace zorva {

struct model_state;

void open_dataset_files(model_state& state);
void write_linknode_headers(model_state& state);
void tulp_exchange_step(model_state& state);
void write_hydrograph_outputs(model_state& state);
void write_maps(model_state& state);
void write_final_summaries(model_state& state);
void close_all_files(model_state& state);
void free_all_arrays(model_state& state);

}  // namespace zorva
