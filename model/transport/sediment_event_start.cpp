// The sediment part of the event start (see transport_lifecycle.h): the
// watershed pool sums the event's amounts count from, and the event's
// sediment totals. Called by the event start step.
#include "model/core/books.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/core/sediment_pools.h"
#include "model/transport/transport_lifecycle.h"

namespace zorva {

namespace {

// The watershed sums of each class's overland pools and of what the
// channels took from the cells, from which the event's amounts are counted.
void mark_sediment_pools(model_state& s, const sediment_event_args& a) {
    transport_state& t = s.transport;
    const sediment_set& sed = t.sediments;
    if (!t.sed_pools_event_start || !sed.mass_sed) return;
    for (int k = 1; k <= t.sed_options.nsed_classes; ++k) {
        double* start = t.sed_pools_event_start[k];
        for (int j = 1; j <= pool_slots; ++j) {
            start[j] = 0.0;
            for (int i = 1; i <= s.grid.ncells; ++i) start[j] += sed.mass_sed[i][k][j];
        }
        start[0] = 0.0;
        if (!t.qlat_tot_sed || !a.nx1) continue;
        for (int l = 1; l <= a.nlinks; ++l)
            for (int n = 1; n <= a.nx1[l]; ++n) start[0] += t.qlat_tot_sed[n][l][k];
    }
}

// The event's channel sediment totals start again from what the channels
// hold now.
void restart_channel_sediment(model_state& s, const sediment_event_args& a) {
    transport_state& t = s.transport;
    t.sed_into_chan.fill(0.0);
    t.outlet_sand_volume = 0.0;
    t.outlet_wash_volume = 0.0;
    t.lake_sand_volume = t.lake_wash_volume = 0.0;
    t.chan_wash_to_bed_event = 0.0;
    if (t.ch_sand_vol && a.nx1) channel_sediment_held(s, t.chan_sand_volume_init, t.chan_wash_volume_init);
}

// The event's sediment amounts count from here: the pool sums, the eroded
// (outlet) totals without channel sediment routing, the channel totals with it.
void restart_sediment_totals(model_state& s, const sediment_event_args& a) {
    transport_state& t = s.transport;
    mark_sediment_pools(s, a);
    if (t.chan_sed_routing == 1) {
        restart_channel_sediment(s, a);
        return;
    }
    sediment_set& set = t.sediments;
    const int held = static_cast<int>(set.tot_sed.rows());
    for (int c = 1; c <= t.sed_options.nsed_classes && c <= held; ++c) set.tot_sed[c][through_outlet] = 0.0;
}

}  // namespace

// Sediment totals at the event start: the event counts from what is there
// now, and at the first event the erodible links' bed elevations start with
// the run. In a long-term run each later event counts from where the last
// one ended (see carry_sediment_event), so what moved between the storms is
// booked in it.
void start_sediment_event(model_state& s, const sediment_event_args& a) {
    transport_state& t = s.transport;
    if (s.run.long_term && a.event_number > 1) return;
    restart_sediment_totals(s, a);
    if (t.chan_sed_routing != 1 || a.event_number != 1 || !t.new_bel) return;
    for (int l = 1; l <= a.nlinks; ++l) {
        if (a.link_type[l] != link_code::erodible_trapezoid) continue;
        for (int n = 1; n <= a.nx1[l]; ++n) t.new_bel[n][l] = a.bel[n][l];
    }
}

void carry_sediment_event(model_state& s, const sediment_event_args& a) {
    if (s.run.long_term && s.run.options.transport.soil_erosion_given == 1) restart_sediment_totals(s, a);
}

}  // namespace zorva
