// The run's writers and closing routines: dataset and link/node files opened at
// start-up, per-pass hydrograph and map writers, end-of-run
// summaries, and the release of every file and array.
#pragma once

namespace zorva {

struct model_state;

// Stops the run when a folder that an output of the run goes into is missing,
// naming the card and the folder.
void check_output_folders(model_state& state);
// Lists again, on the console and in the summary file, the project file's
// card words the reader did not know.
void list_unknown_cards(model_state& state);
void open_dataset_files(model_state& state);
void write_linknode_headers(model_state& state);
void tulp_exchange_step(model_state& state);
void write_hydrograph_outputs(model_state& state);
void write_maps(model_state& state);
void write_final_summaries(model_state& state);
void close_all_files(model_state& state);
void free_all_arrays(model_state& state);

}  // namespace zorva
