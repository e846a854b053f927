// Channel sediment transport and channel water quality, called by the channel
// and constituent steps through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: the channel transport cards of options.transport
//            (model/core/transport_options.h); chan_con_on and
//            chan_sed_routing (model/core/transport_state.h), derived as
//            model/transport/transport_lifecycle.h tells;
//   state:   member transport: its channel and lake members, of
//            transport_state (model/core/transport_state.h); it reads the
//            channel network of member channel, a state_channel
//            (model/core/model_state.h): the sediment entry through its args,
//            filled by chan_sediment_args_for (model/run/sediment_args.h);
//   set-up:  setup_transport (model/transport/transport_lifecycle.h) and
//            setup_channel_network (model/input/later_setups.h);
//   steps:   channel_step (model/run/run_steps.h) calls
//            chan_sediment_transport (model/run/physics_table.h);
//            chan_constituent_step and chan_quality_step
//            (model/run/run_steps.h) call chan_constituent_decay,
//            stream_gw_constituent_exchange, lake_gw_constituent_exchange
//            and chan_wq_route (model/run/physics_table.h);
//   booking: book_chan_sediment, book_chan_sediment_outlet,
//            book_sediment_into_channel, book_channel_step_masses,
//            book_lake_step_masses, book_lake_precip_mass
//            (model/core/books.h);
//   close:   close_transport and release_transport
//            (model/transport/transport_lifecycle.h).
#pragma once

namespace zorva {

struct model_state;
struct state_channel;

struct channel_transport_args {
    double dt = 0.0;  // seconds of the step
    int k = 0;        // constituent, where the routine works on one
    // Channel sediment. Read from the channel member: the network, its water
    // after the routing, its sections and lakes, the cell of each node (many
    // fields, so the member itself); and the flow area of the outlet node as
    // the channel routing computes it, for an outlet link of a kind the
    // sediment step has no section for (0: none).
    const state_channel* channel = nullptr;
    double routed_outlet_area = 0.0;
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
