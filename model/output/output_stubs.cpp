// Writers whose full bodies come with the output files they write; until
// then each leaves the state as it is.
#include "model/core/model_state.h"
#include "model/output/run_outputs.h"

namespace zorva {

void end_event(model_state&) {}
void write_final_summaries(model_state&) {}

}  // namespace zorva
