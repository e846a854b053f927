// Start-up routines of water-movement processes whose bodies come with their
// own work: a project that needs one is refused, naming its card.
#include "model/core/unbuilt.h"
#include "model/process/richards_column.h"
#include "model/process/superlink_reader.h"

namespace zorva {

// The Richards column solver and the pipe-network
// reader come with the water movement processes: a project that needs them
// is refused at start-up, naming its card.
void init_richards_column(const richards_column_inputs&, richards_node_arrays&, const richards_column_outputs&) {
    refuse_unbuilt("INF_RICHARDS", "the Richards-equation soil column solver");
}
int read_superlink_file(std::FILE*, std::FILE*, model_state&) {
    refuse_unbuilt("STORM_SEWER", "the pipe network");
    return 0;
}

}  // namespace zorva
