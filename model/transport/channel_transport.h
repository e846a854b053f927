// Channel sediment transport and channel water quality, called by the channel
// and constituent steps through the physics table (model/run/physics_table.h).
#pragma once

namespace zorva {

struct model_state;

struct channel_transport_args {
    double dt = 0.0;  // seconds of the step
    int k = 0;        // constituent, where the routine works on one
};

void chan_sediment_transport(model_state& state, const channel_transport_args& args);
void chan_constituent_decay(model_state& state, const channel_transport_args& args);
void stream_gw_constituent_exchange(model_state& state, const channel_transport_args& args);
// Seepage of the lakes with losses carries lake or groundwater mass into the lakes' pools.
void lake_gw_constituent_exchange(model_state& state, const channel_transport_args& args);
// Releases the nodes' and lakes' pending pools into the step accumulators and
// routes constituent k through the channels and lakes over the interval dt.
void chan_wq_route(model_state& state, const channel_transport_args& args);

}  // namespace zorva
