// Sediment and constituent transport whose bodies come with their own work. A
// project that needs one is refused at start-up; a call all the same stops the
// run with an internal error naming the routine.
#include "model/core/unbuilt.h"
#include "model/transport/channel_transport.h"
#include "model/transport/overland_transport.h"

namespace zorva {

void chan_sediment_transport(model_state&, const channel_transport_args&) {
    stop_unbuilt_routine("chan_sediment_transport");
}

}  // namespace zorva
