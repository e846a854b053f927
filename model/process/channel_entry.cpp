// The explicit channel entry points of the physics table and the steps: they
// fill the channel view (channel_kernels.h) from the channel member and what
// the caller passes of the other members (channel_neighbours), call the
// kernels and book what the kernels return. Called through the physics table
// by the channel step (model/run/steps_channel.cpp), the end of an event
// (model/run/steps_event_end.cpp), the hourly step (lake evaporation,
// model/run/steps_hmet.cpp) and the groundwater step
// (model/run/steps_groundwater.cpp); directly by the pipe-network step
// (gather_lake_cell_water, model/run/steps_pipe_transport.cpp), the channel
// start-up (model/input/channel_initial.cpp) and the TULP exchange
// (model/output/tulp_exchange.cpp).
#include <cstddef>

#include "model/core/allocators.h"
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/process/channel_kernels.h"
#include "model/process/channel_route_kernels.h"
#include "model/process/channel_routing.h"
#include "model/process/channel_section.h"
#include "model/process/channel_work.h"

namespace zorva {

namespace {

// Connects the model state to channel kernels that see only a flat view of pointers and values.
// Each entry point builds a filled_view for its own call, runs a kernel on it and books the water
// the kernel reports through its return value, an output argument, the flags or a call-back.
// Routing is the longest path: the work arrays are prepared, lakes capture or release nodes, the
// routed nodes are planned, the interval is routed and the lateral inflow is cleared. Views are
// not kept between calls, so counts and array addresses are taken afresh each time.
constexpr double no_time = 1e-16;

// The overland constituents need the water each cell gave the channels as
// much as the channel constituents do.
int books_lateral_volumes(const channel_neighbours& o) { return o.chan_con_on != 0 || o.ov_con_on != 0 ? 1 : 0; }

// Arrays go into the view as pointers, so that what a kernel changes, such as nx1 or link_type
// during capture, is changed in the channel member itself. Plain counts are copied and stay as
// they were when the view was filled.
void fill_network(model_state& s, channel_view& v) {
    v.nlinks = s.channel.nlinks;
    v.node_dim = s.channel.node_dim;
    v.nx1 = plain(s.channel.nx1);
    v.nx1_og = plain(s.channel.nx1_og);
    v.link_type = plain(s.channel.link_type);
    v.link_type_og = plain(s.channel.link_type_og);
    v.link_ref = plain(s.channel.link_ref);
    v.nuslinks = plain(s.channel.nuslinks);
    v.uslinks = plain(s.channel.uslinks);
    v.dslink = plain(s.channel.dslink);
    v.link_lake = plain(s.channel.link_lake);
    v.link_dx = plain(s.channel.link_dx);
    v.inv_mannings_n = plain(s.channel.inv_mannings_n);
}

// Node arrays come from the channel member except the point flows, which belong to another member
// and arrive through the neighbours.
void fill_nodes(model_state& s, const channel_neighbours& o, channel_view& v) {
    v.area = plain(s.channel.area);
    v.chan_depth = plain(s.channel.chan_depth);
    v.yp = plain(s.channel.yp);
    v.bel = plain(s.channel.bel);
    v.conv = plain(s.channel.conv);
    v.topw = plain(s.channel.topw);
    v.qp = plain(s.channel.qp);
    v.qlat = plain(s.channel.qlat);
    v.qriv = plain(s.channel.qriv);
    v.qp_vol = plain(s.channel.qp_vol);
    v.bankfull_dep = plain(s.channel.bankfull_dep);
    v.pct_flooded = plain(s.channel.pct_flooded);
    v.chan_point_Q = o.chan_point_Q;
    v.stream_pointsource = plain(s.channel.stream_pointsource);
}

void fill_sections(model_state& s, channel_view& v) {
    v.bottom = plain(s.channel.bottom);
    v.sslope = plain(s.channel.sslope);
    v.table_num = plain(s.channel.table_num);
    v.nxsec_tables = s.channel.nxsec_tables;
    v.table_npts = plain(s.channel.table_npts);
    v.table_dy = plain(s.channel.table_dy);
    v.xarea = plain(s.channel.xarea);
    v.xtw = plain(s.channel.xtw);
    v.xk = plain(s.channel.xk);
    // The data pointer of an empty vector need not be null, so null is set explicitly to let a
    // kernel test for it.
    v.structures = s.channel.structures.empty() ? nullptr : s.channel.structures.data();
    v.link_structs = s.channel.link_structs.empty() ? nullptr : s.channel.link_structs.data();
    v.nlink_structs = s.channel.link_structs.size();
}

void fill_lakes(model_state& s, const channel_neighbours& o, channel_view& v) {
    v.lakes_on = s.channel.lakes_on;
    v.nlakes = s.channel.nlakes;
    v.lake_volume = plain(s.channel.lake_volume);
    v.lake_volume_start = plain(s.channel.lake_volume_start);
    v.lake_volume_prev = plain(s.channel.lake_volume_prev);
    v.lake_elev = plain(s.channel.lake_elev);
    v.lake_area = plain(s.channel.lake_area);
    v.lake_inflow_event = plain(s.channel.lake_inflow_event);
    v.lake_outflow_event = plain(s.channel.lake_outflow_event);
    v.lake_losses = plain(s.channel.lake_losses);
    v.lake_ncells = plain(s.channel.lake_ncells);
    v.lake_search = s.channel.lake_search.table();
    v.lake_search_npts = plain(s.channel.lake_search_npts);
    v.lake_seepage_rate = plain(s.channel.lake_seepage_rate);
    v.lake_seepage_cell_volume = plain(s.channel.lake_seepage_cell_volume);
    // The lake-aquifer arrays are handed over together or not at all: one absent array or
    // switched-off option leaves all four at the view's defaults, so a kernel never gets a partial
    // set.
    if (o.gw_simulation == 1 && s.channel.lakes_on && s.channel.chan_gw_exchange == 1 &&
        !s.channel.lake_stream_loss_work.empty() && o.water_table && o.aquifer_bottom && o.gw_storage_coef) {
        v.lake_aquifer_work = plain(s.channel.lake_stream_loss_work);
        v.water_table = o.water_table;
        v.aquifer_bottom = o.aquifer_bottom;
        v.gw_storage_coef = o.gw_storage_coef;
    }
    v.lake_cell = plain(s.channel.lake_cell);
    v.lake_cell_flag = plain(s.channel.lake_cell_flag);
    v.gw_simulation = o.gw_simulation;
    v.gw_boundary = o.gw_boundary;
    v.gw_boundary_og = plain(s.channel.gw_boundary_og);
    v.hmet_temperature = o.hmet_temperature;
    v.hmet_wind_speed = o.hmet_wind_speed;
    v.hmet_rel_humidity = o.hmet_rel_humidity;
}

void fill_cells(model_state& s, const channel_neighbours& o, channel_view& v) {
    v.ncells = s.grid.ncells;
    v.gridsize = s.grid.gridsize;
    v.cell_number = plain(s.grid.cell_number);
    v.nstream_cells = s.channel.nstream_cells;
    v.stream_cell_nnodes = plain(s.channel.stream_cell_nnodes);
    v.gst_gnum = plain(s.channel.gst_gnum);
    v.gst_link = plain(s.channel.gst_link);
    v.gst_node = plain(s.channel.gst_node);
    v.gst_pct = plain(s.channel.gst_pct);
    v.gst_sac_weight = plain(s.channel.gst_sac_weight);
    v.gst_qriv = plain(s.channel.gst_qriv);
    v.gst_qriv_vol = plain(s.channel.gst_qriv_vol);
    v.gst_Vlat = plain(s.channel.gst_Vlat);
    v.stream_gw_work = o.stream_gw_work;
    v.ov_depth = o.ov_depth;
    v.elevation = plain(s.grid.elevation);
    v.cell_lateral_volume = plain(s.channel.cell_lateral_volume);
}

void fill_rest(model_state& s, const channel_neighbours& o, channel_view& v) {
    v.storm_sewer = s.run.options.storm_sewer_given;
    v.nsuperjunctions = o.nsuperjunctions;
    v.sjunc_outlet_node = plain(s.channel.sjunc_outlet_node);
    v.sjunc_outlet_link = plain(s.channel.sjunc_outlet_link);
    v.sjunc_outlet_q = plain(s.channel.sjunc_outlet_q);
    v.chan_con_trans = o.chan_con_on;
    // Set from channel or overland constituents, unlike chan_con_trans just above, which follows
    // the channel constituents alone.
    v.lateral_volumes_booked = books_lateral_volumes(o);
    v.nconstituents = o.nconstituents;
    v.chan_node_mass = o.chan_node_mass;
    v.chan_node_conc = o.chan_node_conc;
    v.lake_conc = o.lake_conc;
    v.lake_mass = o.lake_mass;
    v.lake_chan_exchange_mass = o.lake_chan_exchange_mass;
    v.lake_ov_inflow_mass = o.lake_ov_inflow_mass;
    v.ov_mass_cells = o.ov_mass_cells;
    v.ov_conc_cells = o.ov_conc_cells;
    v.optimize = s.run.optimize;
    v.nhyd_locations = s.channel.nhyd_locations;
    v.hyd_location_node = plain(s.channel.hyd_location_node);
    v.hyd_location_link = plain(s.channel.hyd_location_link);
    v.hyd_location_volume = plain(s.channel.hyd_location_volume);
    // The clock is read once here; a view that outlived a time step would carry the old time.
    v.now = s.clock.now;
    v.max_courant_number = s.run.options.max_courant_number;
    v.first_order_chan_q = s.channel.first_order_chan_q;
    v.stream_loss = s.channel.stream_loss;
    v.chan_gw_exchange = s.channel.chan_gw_exchange;
    // Reached through the options pointer, which therefore has to be set before any view is
    // filled, even for calls that do not route.
    v.head_bound = s.channel.options->head_bound;
    v.overbank_flow = s.channel.overbank_flow;
    v.sacramento = s.run.options.sacramento_given;
    v.sac_channel_q = o.sac_channel_q;
}

// The volumes of an accepted routing sub-step, in the order they moved.
void book_substep_hook(void* context, const channel_substep_volumes& v) {
    // The context must be the model_state itself, as channel_view_of sets it; routing wraps the
    // state in a route_context and comes here through routed_book_hook.
    model_state& s = *static_cast<model_state*>(context);
    for (double volume : v.point) book_stream_point_volume(s, volume);
    // The same volume is booked once per first-order link: 3 links of 2.0 make three bookings of
    // 2.0, not one of 6.0.
    for (int k = 0; k < v.first_order_links; ++k) book_first_order_volume(s, v.first_order);
    if (v.clip != 0.0) book_chan_cleanup_volume(s, v.clip);
    for (double volume : v.lake_point) book_lake_point_volume(s, volume);
    book_lake_bed_seepage(s, v.lake_seepage_in, v.lake_seepage_out);
}

// What the router's call-backs reach during one routing interval: the state
// and the aquifer exchange the caller chose.
struct route_context {
    // Lives on the stack of ex_flow_route, so the hooks that point to it may be called only while
    // that function is routing.
    model_state* state;
    int (*aquifer_exchange)(model_state&, const gw_solve_args&);
};

// Passes on only h and the state, so anything else the chosen exchange needs has to be found from
// the state.
int routed_exchange_hook(void* context, double h) {
    const route_context& c = *static_cast<route_context*>(context);
    return c.aquifer_exchange(*c.state, {h});
}

// Unwraps the state first: book_substep_hook casts its context to model_state, and handing it the
// route_context would be undefined behaviour.
void routed_book_hook(void* context, const channel_substep_volumes& v) {
    book_substep_hook(static_cast<route_context*>(context)->state, v);
}

// A view and its flags; the flags reach the run record when it goes.
struct filled_view {
    // Members are initialised in the order declared. The view stores the address of flags, so
    // flags has to stand before view.
    model_state& s;
    channel_flags flags;
    channel_view view;

    filled_view(model_state& state, const channel_neighbours& others)
        : s(state), view(channel_view_of(state, others, flags)) {}
    // Only ever sets the record, so a later call that stays within its tables does not erase an
    // earlier excess. Being a destructor, it also runs on the early returns of ex_flow_route.
    ~filled_view() {
        if (flags.table_exceeded) s.channel.xsec_table_exceeded = 1;
    }
    // A copy's view would still point to the flags of the original, so copying is ruled out.
    filled_view(const filled_view&) = delete;
    filled_view& operator=(const filled_view&) = delete;
};

// Goes row by row through the node-first array, down to the longest link. With links of 3 and 5
// nodes, deepest is 5, and the test against nx1 leaves rows 4 and 5 of the shorter link alone.
void clear_lateral_inflow(model_state& s) {
    int deepest = 0;
    for (int l = 1; l <= s.channel.nlinks; ++l) deepest = s.channel.nx1[l] > deepest ? s.channel.nx1[l] : deepest;
    for (int j = 1; j <= deepest; ++j) {
        double* q = s.channel.qlat[j];
        for (int l = 1; l <= s.channel.nlinks; ++l)
            if (j <= s.channel.nx1[l]) q[l] = 0.0;
    }
}

}  // namespace

// The view keeps a pointer to flags and to s, so both have to outlive it. The booking hook and its
// context are set as a pair, because the hook casts the context back to model_state.
channel_view channel_view_of(model_state& s, const channel_neighbours& others, channel_flags& flags) {
    channel_view v;
    fill_network(s, v);
    fill_nodes(s, others, v);
    fill_sections(s, v);
    fill_lakes(s, others, v);
    fill_cells(s, others, v);
    fill_rest(s, others, v);
    v.flags = &flags;
    v.hooks.context = &s;
    v.hooks.exchange = nullptr;  // handed over by ex_flow_route
    v.hooks.book_substep = book_substep_hook;
    return v;
}

// For callers with nothing to pass of the other members: the neighbours take their default values.
channel_view channel_view_of(model_state& s, channel_flags& flags) { return channel_view_of(s, {}, flags); }

// Returns -1 on a failure and otherwise the router's status. An interval of no length still
// captures, releases and clears the lateral inflow, with status 0 and an outlet volume of 0.
int ex_flow_route(model_state& s, const channel_route_args& args) {
    // Has to succeed before route_work() is used, as the view and the kernels below rely on the
    // prepared arrays.
    if (!prepare_route_work(s, args.others)) return -1;
    channel_work& w = route_work();
    int status = 0;
    double outlet = 0.0;
    {
        filled_view f(s, args.others);
        // The exchange hook calls this pointer without a test, so a missing one is refused here,
        // before any node is captured or routed.
        if ((s.channel.stream_loss == 1 || s.channel.chan_gw_exchange == 1) && !args.aquifer_exchange) {
            refuse_input("Error: the channel routing was called without the stream-aquifer exchange it needs.\n");
            return -1;
        }
        route_context context{&s, args.aquifer_exchange};
        // Replaces the hooks channel_view_of had set, all at once: the new context is a
        // route_context, which the plain booking hook could not read.
        f.view.hooks = {&context, routed_exchange_hook, routed_book_hook};
        // Capture and release change nx1 and link types, so they come before the plan of routed
        // nodes. The fatal flag is tested as well, for an error recorded although the kernel
        // returned true.
        if (s.channel.lakes_on && (!capture_release_nodes(f.view, w, args.dt) || err_rec.fatal)) return -1;
        plan_routed_nodes(f.view, w);
        if (args.dt > no_time) {
            status = route_channel_interval(f.view, w, args.dt, outlet);
            if (status == -1) return -1;
        }
    }
    // Reached only when the interval succeeded; after a failure the previous step's outlet volume
    // stays in place.
    s.channel.chan_outlet_volume_step = outlet;
    // The routing has used this inflow up. Left in qlat, it would enter the continuity balance
    // again if the next interval were routed without a fresh lateral exchange.
    clear_lateral_inflow(s);
    return status;
}

// Runs capture and release without routing, on the same route_work() arrays that ex_flow_route
// uses, so node status and capturing lake are shared by both.
void capture_and_release(model_state& s, const channel_neighbours& others) {
    if (!prepare_route_work(s, others)) return;
    const filled_view f(s, others);
    capture_release_nodes(f.view, route_work());
}

double lateral_inflow(model_state& s, const channel_route_args& args) {
    // Allocated on first need, and before the view is built: the view takes the array's address
    // when it is filled and would miss a later allocation.
    if (books_lateral_volumes(args.others) && s.channel.cell_lateral_volume.empty())
        alloc_1d_double(s.grid.ncells, s.channel.cell_lateral_volume);
    const filled_view f(s, args.others);
    return lateral_exchange(f.view, args.dt);
}

// The kernel writes the discharges straight into the caller's q through its row table; nothing is
// booked here.
int chan_flows(model_state& s, const channel_neighbours& others, array2d<double>& q, double now) {
    const filled_view f(s, others);
    return chan_flows(f.view, q.rows_table(), now);
}

// The water taken from newly covered cells comes back in the flags, which start afresh with each
// view, so one call books only its own water.
void update_lake_extent(model_state& s, const channel_neighbours& others) {
    const filled_view f(s, others);
    update_lake_extent(f.view);
    book_lake_taken_cell_water(s, f.flags.lake_taken_water);
}

// Booked like update_lake_extent, through the flags of this call's own view.
void gather_lake_cell_water(model_state& s, const channel_neighbours& others) {
    const filled_view f(s, others);
    gather_lake_cell_water(f.view);
    book_lake_taken_cell_water(s, f.flags.lake_taken_water);
}

// The hour's evaporation of every lake, lake by lake, then the lakes' extent.
void lake_evaporation(model_state& s, const channel_neighbours& others) {
    const filled_view f(s, others);
    for (int lake = 1; lake <= s.channel.nlakes; ++lake)
        book_lake_evaporation(s, lake, evaporate_lake(f.view, lake));
    // The extent follows once all lakes have evaporated, on the same view, so that it works from
    // the reduced volumes.
    update_lake_extent(f.view);
    book_lake_taken_cell_water(s, f.flags.lake_taken_water);
}

// Mode 1 books the water it adds where it raises small negative areas to zero.
void ex_section(model_state& s, int mode) {
    // Built without neighbours, as the section kernels are called here on the channel's own
    // arrays. Mode 1 goes from areas to the section values; any other mode goes from depths to
    // areas and books nothing.
    const filled_view f(s, {});
    if (mode == 1) {
        double raised = 0.0;
        section_from_areas(f.view, f.view.area, raised);
        // Raising an area of -0.001 to zero creates water that came from nowhere in the model, so
        // it is booked to keep the volume balance closed.
        if (raised != 0.0) book_chan_cleanup_volume(s, raised);
    } else {
        areas_from_depths(f.view, f.view.area);
    }
}

}  // namespace zorva
