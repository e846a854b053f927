// Booking of the time-loop steps' water volumes (see books.h); the
// constituent masses, the channel sediment and the aquifer's water are booked
// in books_constituents.cpp, books_channel.cpp and books_groundwater.cpp.
#include "model/core/books.h"

#include <algorithm>

#include "model/core/model_state.h"
#include "model/core/sediment_pools.h"
#include "model/core/step_support.h"

namespace zorva {

// Adds the volumes moved by the model's steps to the running totals kept in model_state; nothing
// is stored outside that record. Run totals carry on through the events, while event totals are
// either zeroed at an event's start or found as a run total less its "event_start" copy, so the
// start functions must run before the event's first booking. Signed volumes are often split by
// direction into two totals that both grow. Some functions also move the water itself, emptying a
// store or filling a lake, and so must be called once for each movement.
void book_outlet_volume(model_state& s, double volume) {
    s.books.discharge_volume_sum += volume;
    s.books.outlet_volume_run += volume;
}

// The volume leaves the caller's pool and enters the outlet totals in the same call, so the
// sediment balance stays closed. The pool pointer must not be null.
void book_outlet_sediment(model_state& s, int k, double* pool, double volume) {
    *pool -= volume;
    s.transport.sediments.tot_sed[k][through_outlet] += volume;
    if (static_cast<std::size_t>(k) < s.transport.sed_outlet_volume_run.extent())
        s.transport.sed_outlet_volume_run[k] += volume;
}

void book_soil_erosion(model_state& s) {
    transport_sediment& t = s.transport;
    // The shorter of the two arrays sets the range, so if either has no elements the loop does not
    // run.
    const auto n =
        static_cast<std::ptrdiff_t>(std::min(t.sed_soil_eroded_step.extent(), t.sed_soil_eroded_run.extent()));
    for (std::ptrdiff_t k = 1; k < n; ++k) {
        t.sed_soil_eroded_run[k] += t.sed_soil_eroded_step[k];
        // Clearing the step amount after adding it makes a second call in the same step add
        // nothing.
        t.sed_soil_eroded_step[k] = 0.0;
    }
}

void book_ov_outlet_water(model_state& s, double volume) { s.books.ov_outlet_water_volume += volume; }

// Passes through book_outlet_volume, so the outlet's run total already contains this water; a
// caller that also booked it there would count it twice.
void book_ov_outlet_volume(model_state& s, double volume) {
    book_outlet_volume(s, volume);
    s.books.ov_outlet_volume_run += volume;
}

void book_point_source_volume(model_state& s, double volume) {
    s.books.ov_point_volume_event += volume;
    s.books.ov_point_volume_run += volume;
}

// The run's channel point-source total is the net water the series added.
void book_stream_point_volume(model_state& s, double volume) {
    // Volumes of 5 and then -2 add 3 to the net total, 5 to the sources and 2 to the sinks, which
    // are kept as a positive amount.
    s.channel.chan_point_volume_run += volume;
    if (volume >= 0.0)
        s.channel.stream_point_source_volume_run += volume;
    else
        s.channel.stream_point_sink_volume_run -= volume;
}

void book_first_order_volume(model_state& s, double volume) { s.channel.first_order_volume_run += volume; }

void book_lateral_inflow(model_state& s, double volume) { s.books.lateral_inflow_volume_run += volume; }

void book_interception_volume(model_state& s, double volume) { s.overland.interception_volume += volume; }

void book_interception_emptied(model_state& s, int cell) {
    // Dividing by 1000 turns millimetres into metres: 2 mm on a cell of 100 m2 is 0.2 m3. The
    // store is emptied only after it has been booked.
    s.overland.interception_emptied_volume_run += s.overland.interception_store[cell] * cell_area(s) / 1000.0;
    s.overland.interception_store[cell] = 0.0;
}

void book_exfil_constituents(model_state& s, int cell, double e) {
    if (s.transport.exfil_volume_cells.empty()) return;
    const double v = e * s.grid.gridsize * s.grid.gridsize;
    s.transport.exfil_volume_cells[cell] += v;
    for (int k = 1; k <= s.transport.nconstituents; ++k) {
        double* mass = s.transport.exfil_mass_cells.row(k);
        // The sign of e picks the source: water going down carries the overland concentration,
        // water coming up that of the groundwater. With e = -0.01, a grid size of 10 and an
        // overland concentration of 4, v is -1 and the cell's mass changes by -4.
        const double* conc = e < 0.0 ? s.transport.ov_conc_cells.row(k) : s.transport.gw_conc.row(k);
        if (mass && conc) mass[cell] += v * conc[cell];
    }
}

// Adds to the same infil_volume_run as book_infiltrated_volume, so one infiltration must go
// through only one of the two. infil_depth_sum adds up depths over cells and is no volume until
// multiplied by the cell area.
void book_infiltrated_depth(model_state& s, int cell, double depth) {
    s.books.infil_volume_run += depth * s.grid.gridsize * s.grid.gridsize;
    if (s.transport.ov_con_on && !s.transport.infil_volume.empty())
        s.transport.infil_volume[cell] += depth * s.grid.gridsize * s.grid.gridsize;
    s.soil.infil_depth[cell] += depth;
    s.books.infil_depth_sum += depth;
}

void book_et_depth(model_state& s, double depth, bool event) {
    // This is overwritten and not summed, so it holds the depth of the latest call only.
    s.books.et_depth_step = depth;
    const double volume = depth * s.grid.gridsize * s.grid.gridsize;
    s.books.et_volume_run += volume;
    if (event) s.books.et_volume_event += volume;
}

void book_ov_boundary_volumes(model_state& s, double slope_out, double head_in, double head_out) {
    s.overland.slope_bound_volume_out += slope_out;
    s.overland.head_bound_volume_in += head_in;
    s.overland.head_bound_volume_out += head_out;
}

void book_ov_cleanup_volume(model_state& s, double volume) { s.overland.ov_cleanup_volume += volume; }

void book_lake_exchange(model_state& s) {
    for (int l = 1; l <= s.channel.nlakes; ++l) {
        s.books.lake_inflow_volume += s.channel.lake_inflow_event[l];
        s.books.lake_outflow_volume += s.channel.lake_outflow_event[l];
        // The event amounts are handed over, not copied: once zeroed, they cannot enter the totals
        // again at the next call.
        s.channel.lake_inflow_event[l] = 0.0;
        s.channel.lake_outflow_event[l] = 0.0;
    }
}

void book_ov_lake_exchange(model_state& s) {
    for (int l = 1; l <= s.channel.nlakes; ++l) {
        s.books.ov_lake_inflow_volume_run += s.channel.lake_inflow_event[l];
        s.books.ov_lake_outflow_volume_run += s.channel.lake_outflow_event[l];
    }
    // Must come after the loop, because it zeroes the amounts that the loop reads.
    book_lake_exchange(s);
}

// Goes straight to the totals and leaves lake_inflow_event alone, so a later book_ov_lake_exchange
// does not count this water again.
void book_lake_taken_cell_water(model_state& s, double volume) {
    s.books.ov_lake_inflow_volume_run += volume;
    s.books.lake_inflow_volume += volume;
}

// Only books the loss; lake_volume is not lowered here, whereas book_lake_rain does raise it.
void book_lake_evaporation(model_state& s, int lake, double volume) {
    s.channel.lake_evap[lake] += volume;
    s.books.lake_evap_volume += volume;
}

void book_cell_rain(model_state& s, double volume) {
    s.run.rain_volume += volume;
    s.books.precip_volume_total += volume;
}

// Rain on a lake is rain of the event too: the event balance weighs the
// lakes' water at its start and end.
void book_lake_rain(model_state& s, int lake, double volume) {
    s.run.rain_volume += volume;
    s.channel.lake_volume[lake] += volume;
    // The rain is added to the inflow total directly and not through lake_inflow_event, which
    // book_lake_exchange would add a second time.
    s.books.lake_inflow_volume += volume;
    s.books.precip_volume_total += volume;
    s.books.lake_rain_volume_run += volume;
    if (s.transport.chan_con_on) s.transport.lake_precip_volume[lake] += volume;
}

// Surface water routed onto a lake cell that the router took for an ordinary
// cell: the overland lake spreads it when it next updates; the channel lake
// takes it as inflow from the surface.
void book_olake_cell_water(model_state& s, int lake, double volume) {
    s.overland.overland_lakes[static_cast<std::size_t>(lake)].added_volume += volume;
}

void book_lake_cell_water(model_state& s, int lake, double volume) {
    s.channel.lake_volume[lake] += volume;
    // The inflow reaches lake_inflow_volume only when book_lake_exchange hands the event amounts
    // over.
    s.channel.lake_inflow_event[lake] += volume;
}

void book_olake_rain(model_state& s, int lake, double volume) {
    // The lake's own volume is not changed here; the rain waits in added_volume.
    s.overland.overland_lakes[static_cast<std::size_t>(lake)].added_volume += volume;
    s.run.rain_volume += volume;
    s.books.precip_volume_total += volume;
}

void book_stream_aquifer_volume(model_state& s, double volume) {
    // Positive means from the aquifer into the channel. A volume of -3 adds 3 to both
    // channel-to-aquifer totals, of which book_start_channel_event clears only the event one.
    if (volume >= 0.0) {
        s.books.gw_to_chan_volume += volume;
        s.books.gw_to_chan_volume_run += volume;
    } else {
        s.books.chan_to_gw_volume -= volume;
        s.books.chan_to_gw_volume_run -= volume;
    }
}

void book_lake_aquifer_volume(model_state& s, double volume) {
    if (volume >= 0.0) {
        s.books.gw_to_lake_volume += volume;
        s.books.gw_to_lake_volume_run += volume;
    } else {
        s.books.lake_to_gw_volume -= volume;
        s.books.lake_to_gw_volume_run -= volume;
    }
}

void book_tile_drain_volume(model_state& s, int cell, double volume) {
    // Without a groundwater model no aquifer can give up the water, so it counts as crossing the
    // model's boundary. tile_drain_volume_run adds the two totals together.
    if (!s.groundwater.gw_simulation) {
        s.pipes.tile_boundary_volume_run += volume;
        return;
    }
    // The aquifer gives the water up at its next solve, as a sink of the cell.
    s.pipes.tile_cell_work[cell] += volume;
    s.pipes.tile_aquifer_volume_run += volume;
}

void book_exfil_volume(model_state& s, int cell, double e) {
    s.overland.exfil_depth[cell] += e;
    s.groundwater.exfil_volume_run += e * cell_area(s);
}

void book_infiltrated_volume(model_state& s, double volume) { s.books.infil_volume_run += volume; }

void book_sac_input(model_state& s, double rain_mm) {
    s.books.sac_rain_total_mm += rain_mm;
    s.soil.sac_rain_total_vol += rain_mm;
    s.books.sac_infil_volume += rain_mm * s.grid.watershed_area / 1000.0;
    // Both this function and book_sac_output read sac_evap_mm, here for sac_pet_total_mm and there
    // for sac_aet_total_mm, so the two totals differ only if the field changes between the calls.
    s.books.sac_pet_total_mm += s.soil.sac_evap_mm;
}

void book_sac_output(model_state& s) {
    s.books.sac_et_volume += s.grid.watershed_area * s.soil.sac_evap_mm / 1000.0;
    s.books.sac_aet_total_mm += s.soil.sac_evap_mm;
    s.soil.sac_et_total_vol += s.soil.sac_evap_mm;
    s.books.sac_runoff_total_mm += s.soil.sac_channel_inflow_mm;
    s.books.sac_deep_recharge_total_mm += s.soil.sac_deep_recharge_mm;
    // A depth of 5 mm over 2,000,000 m2 gives 10,000 m3. The same volume enters
    // sac_baseflow_volume, which is cleared for each Sacramento event, and
    // sac_runoff_volume_total, which that start leaves alone.
    const double runoff = s.soil.sac_channel_inflow_mm * s.grid.watershed_area / 1000.0;
    s.books.sac_baseflow_volume += runoff;
    s.books.sac_runoff_volume_total += runoff;
}

void book_direct_evap_depth(model_state& s, int cell) {
    // Dividing by 100 turns centimetres into metres: 0.5 cm on a cell of 100 m2 is 0.5 m3.
    s.books.direct_evap_volume_run += s.et.cum_et_depth[cell] / 100.0 * cell_area(s);
    s.et.cum_et_depth[cell] = 0.0;
}

// The event's volume is not cleared here but in book_start_event, so this must run once for each
// event, before the next one starts.
void book_direct_evap_event(model_state& s) { s.books.direct_evap_volume_run += s.books.direct_evap_volume; }

// The per-cell depths are moved, so that the ledger counts them once.
void book_direct_evap_run_end(model_state& s) {
    for (int i = 1; i <= s.grid.ncells; ++i) book_direct_evap_depth(s, i);
}

void book_start_event(model_state& s) {
    // If one cell already holds a recharge of 0.02, the sum starts at -0.02, and a first solve
    // that brings the cell's depth to 0.05 leaves 0.03 for the event.
    s.books.recharge_depth_sum = 0.0;
    // Recharge the Richards columns handed down before the event (the
    // catch-up over the dry period) is the aquifer's, not the event's: the
    // event's sum starts below it by that much, so that the event's first
    // solve adds only what came after the start.
    if (s.soil.inf_richards && s.groundwater.gw_simulation && s.soil.recharge_depth)
        for (int i = 1; i <= s.grid.ncells; ++i) s.books.recharge_depth_sum -= s.soil.recharge_depth[i];
    s.run.rain_volume = s.books.discharge_volume_sum = s.run.discharge_volume = 0.0;
    s.books.direct_evap_volume = s.books.net_infil_volume = s.groundwater.exfil_volume = 0.0;
    s.books.gw_to_unsat_volume = 0.0;
    s.books.ov_point_volume_event = 0.0;
    s.pipes.pipe_volume_event_start = pipe_network_volume(s);
    s.pipes.tile_volume_event_start = tile_drain_volume_run(s);
    s.pipes.pipe_created_event_start = s.pipes.pipe_created_volume_run;
    // The run total is copied and not cleared: with 120 at the start and 150 at the end, the
    // event's share is 30.
    s.groundwater.exfil_volume_event_start = s.groundwater.exfil_volume_run;
    s.overland.slope_bound_volume_out_event_start = s.overland.slope_bound_volume_out;
    s.overland.head_bound_volume_out_event_start = s.overland.head_bound_volume_out;
    s.overland.head_bound_volume_in_event_start = s.overland.head_bound_volume_in;
    s.channel.lake_evap_volume_event_start = s.books.lake_evap_volume;
    s.channel.lake_point_source_volume_event_start = s.channel.lake_point_source_volume_run;
    s.channel.lake_point_sink_volume_event_start = s.channel.lake_point_sink_volume_run;
    s.channel.stream_point_source_volume_event_start = s.channel.stream_point_source_volume_run;
    s.channel.stream_point_sink_volume_event_start = s.channel.stream_point_sink_volume_run;
    s.channel.first_order_volume_event_start = s.channel.first_order_volume_run;
    s.overland.interception_volume_event_start = s.overland.interception_volume;
    s.overland.ov_cleanup_volume_event_start = s.overland.ov_cleanup_volume;
    s.channel.chan_cleanup_volume_event_start = s.channel.chan_cleanup_volume;
}

// book_start_event does not touch this total, so it needs its own call.
void book_clear_event_et(model_state& s) { s.books.et_volume_event = 0.0; }

void book_start_sacramento_event(model_state& s) {
    s.books.sac_baseflow_volume = s.books.sac_et_volume = s.books.sac_infil_volume = 0.0;
}

void book_start_channel_event(model_state& s) {
    s.books.lateral_inflow_volume_event_start = s.books.lateral_inflow_volume_run;
    s.books.gw_to_chan_volume = s.books.chan_to_gw_volume = 0.0;
    s.books.gw_to_lake_volume = s.books.lake_to_gw_volume = 0.0;
}

void book_start_run(model_state& s) {
    // Total and start copy are zeroed together, so their difference also begins at zero.
    s.groundwater.exfil_volume = s.groundwater.exfil_volume_event_start = s.groundwater.exfil_volume_run = 0.0;
}

void book_sacramento_run_totals(model_state& s, double w) {
    s.books.et_volume_run = s.books.sac_aet_total_mm * w;
    s.books.chan_to_gw_volume_run = s.books.sac_runoff_volume_total;
    // Scaled in place, so after this call the field no longer holds millimetres. The function must
    // run once, after the last book_sac_output; a second call would apply w again.
    s.books.sac_deep_recharge_total_mm *= w;
}

// The result points into the arrays of s and is indexed by cell; it must not be kept past a
// reallocation of them.
const int* richards_bottom_nodes(const model_state& s) {
    return s.run.options.water_table_given ? s.soil.cell_wt_node.data() : s.soil.cell_soil_nodes.data();
}

int richards_soil_nodes(const model_state& s, int cell) {
    const int bottom = richards_bottom_nodes(s)[cell];
    // The bottom node itself is left out: a bottom at node 12 gives 11 soil nodes, and one at 1 or
    // below gives none.
    return bottom > 1 ? bottom - 1 : 0;
}

double richards_soil_volume(const model_state& s, int cell) {
    const richards_node_arrays& r = s.soil.richards_nodes;
    double cm = 0.0;
    // Water content times node thickness adds up to a depth of water in centimetres. Two nodes of
    // 10 cm at 0.3 give 6 cm, which on a grid of 10 m is 6 m3.
    for (int j = 1, n = richards_soil_nodes(s, cell); j <= n; ++j) cm += r.THETA[cell][j] * r.DZ[cell][j];
    return cm / 100.0 * s.grid.gridsize * s.grid.gridsize;
}

// Each call replaces the four values; nothing accumulates here.
void book_superlink_volumes(model_state& s, double start, double in, double out, double stored) {
    s.pipes.slink_volume_start = start;
    s.pipes.slink_volume_in = in;
    s.pipes.slink_volume_out = out;
    s.pipes.slink_volume_end = stored;
}

void book_pipe_water(model_state& s, double held, const pipe_step_exchange& moved) {
    const double in = moved.inlets + moved.tiles;
    const double out = moved.surcharge + moved.to_surface + moved.to_channels;
    // Water that the exchanges do not explain: with 10 before, 4 in, 3 out and 11.5 held now, 0.5
    // was created. This must precede the next line, which overwrites the earlier volume.
    s.pipes.pipe_created_volume_run += held - s.pipes.pipe_water_volume - in + out;
    s.pipes.pipe_water_volume = held;
    s.pipes.pipe_inlet_volume_run += moved.inlets;
    s.pipes.pipe_surcharge_volume_run += moved.surcharge;
    s.pipes.pipe_outfall_surface_volume_run += moved.to_surface;
    // The channel outfalls' water stays the network's until the channels take it.
    s.pipes.pipe_outfall_pending_volume += moved.to_channels;
}

void book_pipe_outfalls_into_channels(model_state& s) {
    // Only now does this water leave what pipe_network_volume reports, since pending water still
    // counts there.
    s.pipes.pipe_outfall_channel_volume_run += s.pipes.pipe_outfall_pending_volume;
    s.pipes.pipe_outfall_pending_volume = 0.0;
}

double pipe_network_volume(const model_state& s) {
    return s.run.options.storm_sewer_given ? s.pipes.pipe_water_volume + s.pipes.pipe_outfall_pending_volume : 0.0;
}

double tile_drain_volume_run(const model_state& s) {
    return s.pipes.tile_aquifer_volume_run + s.pipes.tile_boundary_volume_run;
}

void book_chan_cleanup_volume(model_state& s, double volume) { s.channel.chan_cleanup_volume += volume; }

// The lake-bed seepage of a routing sub-step, booked as it moves: with a
// groundwater model it waits for the solver in the cells' lake term, without
// one it crosses the boundary.
void book_lake_bed_seepage(model_state& s, double into_lakes, double out_of_lakes) {
    // The two directions are booked apart: 5 in and 3 out raise both totals, where a net booking
    // would show only 2 in.
    if (into_lakes > 0.0) book_lake_aquifer_volume(s, into_lakes);
    if (out_of_lakes > 0.0) book_lake_aquifer_volume(s, -out_of_lakes);
}

// Sinks arrive as negative volumes and are kept as a positive amount in their own total.
void book_lake_point_volume(model_state& s, double volume) {
    if (volume >= 0.0)
        s.channel.lake_point_source_volume_run += volume;
    else
        s.channel.lake_point_sink_volume_run -= volume;
}

}  // namespace zorva
