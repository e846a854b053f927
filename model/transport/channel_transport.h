// Channel sediment transport and channel water quality, called by the channel
// and constituent steps through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: the channel transport cards of options.transport
//            (model/core/transport_options.h); chan_con_on and
//            chan_sed_routing (model/core/transport_state.h), derived as
//            model/transport/transport_lifecycle.h tells; the stream-aquifer
//            exchange reads water_table_given (model/core/project_options.h)
//            through the run's options;
//   state:   member transport: its channel and lake members, of
//            transport_state (model/core/transport_state.h); it reads the
//            channel network of member channel, a state_channel
//            (model/core/model_state.h); the water-quality entries take
//            what they use of member channel and member groundwater from
//            their channel_transport_args: the network, the lakes and the
//            grid-stream entries, gw_simulation and gw_boundary, and the
//            lake_seepage_cell_volume they clear
//            (model/transport/channel_transport.h), filled by
//            chan_constituent_args (model/run/steps_constituents.cpp); the
//            sediment entry takes all of the channel state through its args, filled
//            by chan_sediment_args_for (model/run/sediment_args.h);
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
template <class T>
class array3d;
struct state_channel;

struct channel_transport_args {
    double dt = 0.0;  // seconds of the step
    int k = 0;        // constituent, where the routine works on one
    // Constituents: what the water-quality routing and kinetics use of the
    // other members, filled by the constituent steps.
    // Read from the channel member: the network, [node][link] tables as the
    // channel routing keeps them.
    int nlinks = 0;
    int link_dim = 0;
    int node_dim = 0;
    const int* nx1 = nullptr;
    const int* link_type = nullptr;
    const int* const* uslinks = nullptr;
    const int* nuslinks = nullptr;
    const int* dslink = nullptr;
    const int* link_lake = nullptr;
    const double* link_dx = nullptr;
    const double* const* area = nullptr;
    const double* const* area_old = nullptr;
    const double* const* qp_vol = nullptr;
    // Read from the channel member: its lakes (nx1_og, the links' node counts
    // before the lakes cut them, null when the network was never cut).
    bool lakes_on = false;
    int nlakes = 0;
    const double* lake_volume = nullptr;
    const double* lake_volume_old = nullptr;
    const int* nx1_og = nullptr;
    const int* lake_losses = nullptr;
    const int* lake_ncells = nullptr;
    const array3d<int>* lake_search = nullptr;
    // Read from the channel member: the stream-aquifer exchange and its grid-stream entries.
    bool stream_loss = false;
    bool chan_gw_exchange = false;
    const double* const* qriv = nullptr;
    int nstream_cells = 0;
    const int* stream_cell_nnodes = nullptr;
    const int* const* gst_link = nullptr;
    const int* const* gst_node = nullptr;
    const int* const* gst_gnum = nullptr;
    const double* const* gst_qriv_vol = nullptr;
    // Written into the channel member: the lakes' seepage volume by cell,
    // cleared after the last constituent took its share (null without it).
    double* lake_seepage_cell_volume = nullptr;
    // Read from the groundwater member.
    bool gw_simulation = false;
    const int* gw_boundary = nullptr;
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
