// Sediment and constituent transport whose bodies come with their own work. A
// project that needs one is refused at start-up; a call all the same stops the
// run with an internal error naming the routine.
#include "model/core/unbuilt.h"
#include "model/transport/channel_transport.h"
#include "model/transport/overland_transport.h"

namespace zorva {

void overland_erosion(model_state&, const overland_transport_args&) { stop_unbuilt_routine("overland_erosion"); }
double ov_contaminant_transport(model_state&, const overland_transport_args&) {
    stop_unbuilt_routine("ov_contaminant_transport");
    return 0.0;
}
void chan_constituent_decay(model_state&, const channel_transport_args&) {
    stop_unbuilt_routine("chan_constituent_decay");
}
void stream_gw_constituent_exchange(model_state&, const channel_transport_args&) {
    stop_unbuilt_routine("stream_gw_constituent_exchange");
}
void gather_exchange_mass_to_nodes(model_state&, const channel_transport_args&) {
    stop_unbuilt_routine("gather_exchange_mass_to_nodes");
}
void chan_wq_route(model_state&, const channel_transport_args&) { stop_unbuilt_routine("chan_wq_route"); }

}  // namespace zorva
