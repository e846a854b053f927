// The channel sediment entry point of the physics table: fills the kernel's
// views from the transport member and from the channel member and outlet flow
// area the args carry, runs one channel sediment step (chan_sediment_kernels.h),
// books what it moved and stops the run on its faults. Called by the channel
// step (model/run/steps_channel.cpp), which fills the args.
#include <algorithm>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/transport/chan_sediment_kernels.h"
#include "model/transport/channel_transport.h"

namespace zorva {

namespace {

using chan_sed::network_view;
using chan_sed::sediment_view;

// Gives the kernel a read-only row table over a channel array. Nothing is copied here, so a view
// filled from it must not outlive the array or a resize of it.
template <class T>
const T* const* plain_const(const array2d<T>& a) {
    return a.rows_table();
}

// The channel network, its water after the routing, its sections and lakes.
network_view network_of(const state_channel& c, double routed_outlet_area) {
    network_view v;
    v.nlinks = c.nlinks;
    v.node_dim = c.node_dim;
    v.nx1 = c.nx1.data();
    v.dslink = c.dslink.data();
    v.link_type = c.link_type.data();
    v.link_dx = c.link_dx.data();
    v.yp = plain_const(c.yp);
    v.bel = plain_const(c.bel);
    v.qp = plain_const(c.qp);
    v.bottom = plain_const(c.bottom);
    v.sslope = plain_const(c.sslope);
    v.max_eros = plain_const(c.max_eros);
    v.table_num = plain_const(c.table_num);
    v.table_dy = c.table_dy.data();
    v.table_npts = c.table_npts.data();
    v.xarea = plain_const(c.xarea);
    v.xtw = plain_const(c.xtw);
    v.xp = plain_const(c.xp);
    v.outlet_area = routed_outlet_area;
    // The three lake pointers are set together or all stay null, which is how the kernel's view
    // tells a network without lakes; a partly filled set would break that rule.
    if (c.lakes_on && c.nx1_og && c.link_lake && c.lake_elev) {
        v.nx1_og = c.nx1_og.data();
        v.link_lake = c.link_lake.data();
        v.lake_elev = c.lake_elev.data();
    }
    return v;
}

// Class tables are indexed in two ways: qlat_sed by class number, the channel volumes by position
// within sand or wash. class_order links them, wash first: with nwash 2, sand class 1 has the
// class number in class_order[3].
sediment_view sediment_of(model_state& s, const state_channel& c) {
    transport_state& t = s.transport;
    sediment_view v;
    v.nsand = t.nsand_classes;
    v.nwash = t.nwash_classes;
    v.class_order = t.sediments.class_order.data();
    v.qlat_sed = t.qlat_sed.table();
    v.ch_sand_vol = t.ch_sand_vol.table();
    v.ch_wash_vol = t.ch_wash_vol.table();
    // The new bed goes to a table of its own, because the slopes and depths of the step, and
    // bed_elevation itself, start from bel, which the view holds read-only.
    v.new_bel = plain(t.new_bel);
    v.outlet_sand_rate = t.outlet_sand_rate.data();
    v.outlet_wash_rate = t.outlet_wash_rate.data();
    // The kernel writes qsmax without testing it whenever this is set, so a requested output
    // counts only once the table has been sized.
    v.recording = (t.sed_options.max_sed_flux_on != 0 || t.in_sed_loc_on != 0) && !t.qsmax.empty();
    v.qsmax = plain(t.qsmax);
    v.cell_lookup = c.con_vect.rows_table();
    v.non_ortho_channels = c.non_ortho_channels;
    v.gridsize = s.grid.gridsize;
    v.sand_threshold = t.sand_threshold;
    v.viscosity = t.sed_options.water_kin_viscosity;
    v.porosity = t.sed_porosity_value;
    v.event_steps = s.clock.event_steps;
    return v;
}

// The per-class tally of the step, sized once per run.
chan_sed::tally tally_of(transport_state& t) {
    // Classes run 1..n, so each array needs n + 1 elements; a different extent triggers sizing.
    // The run totals are zeroed only then and keep their sums between steps.
    const auto n = static_cast<std::size_t>(t.sed_options.nsed_classes);
    for (auto* a : {&t.chan_sed_in_run, &t.chan_sed_out_run, &t.chan_sed_to_bed_run, &t.chan_sed_to_lake_run,
                    &t.chan_sed_step_in, &t.chan_sed_step_out, &t.chan_sed_step_to_bed, &t.chan_sed_step_to_lake})
        if (a->extent() != n + 1) a->assign_zero(n);
    // The kernel adds to these with +=, so last step's amounts must be cleared first or they would
    // be booked again.
    for (auto* a : {&t.chan_sed_step_in, &t.chan_sed_step_out, &t.chan_sed_step_to_bed, &t.chan_sed_step_to_lake})
        std::fill_n(a->data(), n + 1, 0.0);
    chan_sed::tally moved;
    moved.inflow = t.chan_sed_step_in.data();
    moved.outflow = t.chan_sed_step_out.data();
    moved.to_bed = t.chan_sed_step_to_bed.data();
    moved.to_lake = t.chan_sed_step_to_lake.data();
    return moved;
}

// The arrays the channel set-up sizes for channel sediment routing.
bool arrays_ready(const model_state& s) {
    // Outlet sand needs one slot beyond its classes, for unclassified sand: with 3 sand classes
    // index 4 is written, so the extent must be at least 5.
    const transport_state& t = s.transport;
    const auto held = [](const array1d<double>& a, int n) { return a.extent() >= static_cast<std::size_t>(n) + 1; };
    return t.ch_sand_vol && t.ch_wash_vol && t.qlat_sed && t.new_bel &&
           held(t.outlet_sand_rate, t.nsand_classes + 1) && held(t.outlet_wash_rate, t.nwash_classes) &&
           t.sediments.class_order.extent() >= static_cast<std::size_t>(t.sed_options.nsed_classes) + 1;
}

// Returns without stopping when there is no fault. Otherwise the message is printed here, and
// stop_run is told so.
void stop_on(const chan_sed::outcome& out, int event_steps) {
    switch (out.kind) {
        case chan_sed::fault::none:
            return;
        case chan_sed::fault::wash_not_a_number:
            rt::print("entry point wash_vol=NaN at node %d link %d itime %d\n", out.node, out.link, event_steps);
            break;
        case chan_sed::fault::outlet_sand_short:
            rt::print("Error: total volume of sand-size particles in channel is less than volume of sand-size "
                      "particles entering into channel at node %d link %d itime %d (size class %d)\n",
                      out.node, out.link, event_steps, out.size_class);
            break;
    }
    stop_run(error_already_printed);
}

}  // namespace

void chan_sediment_transport(model_state& s, const channel_transport_args& args) {
    // The channel pointer is tested here because it is dereferenced below; on refusal no sediment
    // has moved and nothing is booked.
    if (!args.channel || !arrays_ready(s)) {
        refuse_input("Channel sediment routing is on but its channel arrays were not set up.\n");
        return;
    }
    chan_sed::tally moved = tally_of(s.transport);
    const chan_sed::outcome out = chan_sed::chan_sediment_transport(
        network_of(*args.channel, args.routed_outlet_area), sediment_of(s, *args.channel), args.dt, moved);
    // Booked before the fault is looked at: a faulted step has already changed the pools, and the
    // tally holds what moved up to that point.
    book_chan_sediment(s, moved);
    stop_on(out, s.clock.event_steps);
}

}  // namespace zorva
