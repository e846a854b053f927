// The water balance of one event: input plus initial storage against output
// plus final storage, with or without channels and Sacramento accounting.
#include "model/core/books.h"
#include "model/core/ledger.h"
#include "model/core/model_state.h"
#include "model/output/end_event_parts.h"
#include "model/output/end_of_run.h"

namespace zorva {

namespace {

constexpr double no_input = -1.0;

// The pipe network's part of the event: the water it held at the start, the
// tile-drain water it took in and the water its solver created (inputs), and
// the water it holds now (final storage).
double pipe_event_input(const model_state& s) {
    return s.pipes.pipe_volume_event_start + tile_drain_volume_run(s) - s.pipes.tile_volume_event_start +
           s.pipes.pipe_created_volume_run - s.pipes.pipe_created_event_start;
}

// The surface balances' stores since the event started, as the ledger has
// them: every flux it books into or out of the surface, the channels, their
// lakes and the pipes is a term, and every store they hold at the start and
// the end.
void surface_event_balance(model_state& s) {
    const water_balance_terms b = balance_terms(s, s.run.ledger_event_start, surface_scope);
    const double in = b.water_in();
    if (in <= 0.0) {
        s.run.mass_balance_error = no_input;
        return;
    }
    s.run.event_water_in = in;
    s.run.event_water_out = b.water_out();
    s.run.mass_balance_error = (in - s.run.event_water_out) / in;
}

bool channel_event_had_input(const model_state& s) {
    return s.groundwater.exfil_volume + s.run.rain_volume + s.books.initial_chan_volume + s.overland.initial_ov_volume +
               s.books.gw_to_chan_volume + s.et.snow_volume_init + s.books.ov_point_volume_event +
               s.books.sac_baseflow_volume + s.channel.lake_volume_init_total + s.overland.head_bound_volume_in_event +
               s.channel.lake_point_source_volume_event + s.channel.stream_point_source_volume_event +
               s.channel.first_order_volume_event + s.channel.chan_cleanup_volume_event + pipe_event_input(s) >
           0.0;
}

// With Sacramento the error is -N/D, a positive error meaning that output
// exceeded input; the printed input and output are D and D + N, so that
// (In - Out) / In gives the same figure. The channel point sources, the
// first-order inflow and the water the channel sections added to raise
// negative areas to zero are inputs, the point sinks outputs.
void sacramento_balance(model_state& s) {
    const double sources = s.channel.stream_point_source_volume_event + s.channel.first_order_volume_event +
                           s.channel.chan_cleanup_volume_event + pipe_event_input(s);
    const double d = s.run.rain_volume + s.groundwater.exfil_volume + s.books.initial_chan_volume +
                     s.overland.initial_ov_volume + s.et.snow_volume_init + s.books.ov_point_volume_event +
                     s.channel.lake_volume_init_event + s.books.sac_subsurface_volume_start +
                     s.overland.head_bound_volume_in_event + sources;
    const double n = sources - s.channel.stream_point_sink_volume_event + s.books.sac_subsurface_volume_start +
                     s.run.rain_volume + s.groundwater.exfil_volume + s.books.initial_chan_volume +
                     s.overland.initial_ov_volume + (s.books.gw_to_chan_volume - s.books.chan_to_gw_volume) +
                     (s.books.gw_to_lake_volume - s.books.lake_to_gw_volume) + s.channel.lake_volume_init_event +
                     s.et.snow_volume_init + s.books.ov_point_volume_event - s.run.surface_volume -
                     pipe_network_volume(s) - s.books.final_chan_volume - s.run.discharge_volume -
                     s.soil.sac_subsurface_volume_end - s.books.direct_evap_volume - s.et.snow_volume_final -
                     s.channel.lake_volume_final_event + s.overland.head_bound_volume_in_event -
                     (s.overland.head_bound_volume_out_event + s.overland.slope_bound_volume_out_event);
    s.run.event_water_in = d;
    s.run.event_water_out = d + n;
    s.run.mass_balance_error = d > 0.0 ? -n / d : 0.0;
}

// The event's totals and error; an event without input keeps the totals of the last.
// The Sacramento stores are no accounts of the ledger: their balance keeps its own terms.
void event_water_totals(model_state& s) {
    if (s.channel.chan_explic || s.channel.chan_mesh)
        s.books.final_chan_volume = channel_water_and_mass(s, nullptr, nullptr);
    if (!s.run.options.sacramento_given || (!s.channel.chan_explic && !s.channel.chan_mesh)) {
        surface_event_balance(s);
        return;
    }
    s.soil.sac_subsurface_volume_end =
        (s.soil.sac.uzfwc + s.soil.sac.uztwc + s.soil.sac.lztwc + s.soil.sac.lzfsc + s.soil.sac.lzfpc) *
        s.grid.watershed_area / 1000.0;
    s.books.direct_evap_volume = s.books.sac_et_volume;
    if (!channel_event_had_input(s)) {
        s.run.mass_balance_error = no_input;
        return;
    }
    sacramento_balance(s);
}

}  // namespace

void event_water_balance(model_state& s) {
    event_water_totals(s);
    s.run.mass_balance_error_volume =
        s.run.mass_balance_error == no_input ? 0.0 : s.run.event_water_in - s.run.event_water_out;
}

}  // namespace zorva
