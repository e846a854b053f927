// Writers and closing routines whose full bodies come with the output files
// they write. Closing and freeing already release what the state holds.
#include "model/core/model_state.h"
#include "model/output/run_outputs.h"

namespace zorva {

void open_dataset_files(model_state&) {}
void write_linknode_headers(model_state&) {}
void tulp_exchange_step(model_state&) {}
void end_event(model_state&) {}
void write_hydrograph_outputs(model_state&) {}
void write_maps(model_state&) {}
void write_final_summaries(model_state&) {}

void close_all_files(model_state& state) {
    state.summary_fp.reset();
    state.sed_options.sed_output_fp.reset();
}

void free_all_arrays(model_state& state) {
    state.cell_number.release();
}

}  // namespace zorva
