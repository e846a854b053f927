// Writers whose full bodies come with the output files they write; until
// then each leaves the state as it is.
#include <string>

#include "model/core/model_state.h"
#include "model/core/unbuilt.h"
#include "model/output/q5_exchange.h"
#include "model/output/run_outputs.h"

namespace zorva {

void q5_open_inflow_file(model_state&, const std::string&) {
    refuse_unbuilt("Q5_INPUT", "the Q5 water-quality exchange");
}

void open_dataset_files(model_state&) {}
void write_linknode_headers(model_state&) {}
void tulp_exchange_step(model_state& state) {
    if (state.tulp) stop_unbuilt_routine("tulp_exchange_step");
}
void write_hydrograph_outputs(model_state&) {}
void write_maps(model_state&) {}

}  // namespace zorva
