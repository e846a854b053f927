// Start-up routines of water-movement processes whose bodies come with their
// own work: a project that needs one is refused, naming its card.
#include "model/core/unbuilt.h"
#include "model/process/superlink_reader.h"

namespace zorva {

// The pipe-network reader comes with the water movement processes: a project
// that needs it is refused at start-up, naming its card.
int read_superlink_file(std::FILE*, std::FILE*, model_state&) {
    refuse_unbuilt("STORM_SEWER", "the pipe network");
    return 0;
}

}  // namespace zorva
