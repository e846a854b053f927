// The one place where the time-loop steps book water volumes and constituent
// masses into the run's totals, so the end-of-run balances read exactly what
// the steps booked. Volumes in m3; step masses in g, totals in kg. The
// report writers call the final-mass functions and read the totals. Defined
// in books.cpp (water), books_constituents.cpp, books_channel.cpp and
// books_groundwater.cpp.
#pragma once

#include "model/core/checked_array.h"
#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;
namespace ov_kernels {
struct ov_interval_masses;
}
namespace chan_sed {
struct tally;
}

// Water that left through the outlet in one step: event and run totals.
void book_outlet_volume(model_state& s, double volume);
// Water that left through the overland outlet cell: the outlet totals and the overland's share of them.
void book_ov_outlet_volume(model_state& s, double volume);
// Sediment of size class k (m3) that left the watershed through the outlet
// cell: taken from its pool (suspended or deposited) and added to the class's
// outlet total of the event.
void book_outlet_sediment(model_state& s, int k, double* pool, double volume);
// Soil the detachment of one overland step took into the classes' eroded
// pools (the kernels' step tally) into the run's totals; the tally is cleared.
void book_soil_erosion(model_state& s);
// Outlet water of the overland plane still to be given its constituent mass.
void book_ov_outlet_water(model_state& s, double volume);
// Water the overland point sources added.
void book_point_source_volume(model_state& s, double volume);
// Water a channel point-source series added to a node (positive) or took
// from it (negative) over one routing sub-step.
void book_stream_point_volume(model_state& s, double volume);
// Water the first-order inflow brought to the channel heads over one routing sub-step.
void book_first_order_volume(model_state& s, double volume);
// Water moved from the stream cells into the channels.
void book_lateral_inflow(model_state& s, double volume);
// Depth d (m) infiltrated in cell i since the last step.
void book_infiltrated_depth(model_state& s, int cell, double depth);
// Water of depth e (m, positive upward) exchanged between the water table and
// the surface of cell i, with the constituent mass it carries: the surface
// water's concentration going down, the groundwater's coming up.
void book_exfil_constituents(model_state& s, int cell, double e);
// Evapotranspired depth (m) of one step over every cell; `event` books the event total too.
void book_et_depth(model_state& s, double depth, bool event);
// Rain the canopy caught in one interval.
void book_interception_volume(model_state& s, double volume);
// Empties a cell's canopy store at an event start: its water evaporates
// (the balances count intercepted water as lost when it is caught).
void book_interception_emptied(model_state& s, int cell);
// Volumes the overland boundaries moved in one step.
void book_ov_boundary_volumes(model_state& s, double slope_out, double head_in, double head_out);
// Water an overland router added to raise negative depths to zero.
void book_ov_cleanup_volume(model_state& s, double volume);
// Moves the per-lake volumes of the step into the lake inflow and outflow totals.
void book_lake_exchange(model_state& s);
// The same after an overland step: what the overland routing moved between the cells and the lakes.
void book_ov_lake_exchange(model_state& s);
// Surface water of the cells a channel lake took as it rose, moved into the lake.
void book_lake_taken_cell_water(model_state& s, double volume);
// Water evaporated from channel-network lake `lake`: lake and run totals.
void book_lake_evaporation(model_state& s, int lake, double volume);
// Stream-aquifer water of one cell: gains of the channel when >= 0, losses otherwise.
void book_stream_aquifer_volume(model_state& s, double volume);
// The same for the aquifer water of a channel-network lake cell.
void book_lake_aquifer_volume(model_state& s, double volume);
// Tile-drain water of grid cell `cell` over one pipe step: left for the
// aquifer's next solve to take as a sink of the cell when groundwater is
// simulated, otherwise booked as boundary inflow.
void book_tile_drain_volume(model_state& s, int cell, double volume);

// Water a cell exchanged with the water table at the surface: depth e (m,
// positive upward) into the cell's exfiltration depth and the run total.
void book_exfil_volume(model_state& s, int cell, double e);
// Infiltrated water (m3) a long-term Richards run caught up at an event start.
void book_infiltrated_volume(model_state& s, double volume);
// Sacramento water of one step: what goes in before the step (rain and
// infiltration of r mm, the potential ET of the step) and what comes out after it.
void book_sac_input(model_state& s, double rain_mm);
void book_sac_output(model_state& s);

// Recharge cell i handed down since the last solve: its depth (cm) into the
// event's recharge depth sum.
void book_recharge_depth_sum(model_state& s, int cell);
// Root-zone extraction of a Richards column since the event start.
void book_root_extraction_event(model_state& s, int cell);
// Soil water the Richards columns pushed up onto ponded surfaces (m3); the
// evapotranspiration total counts it as negative evaporation.
void book_richards_return(model_state& s, double volume);
// The same depth moved into the run's recharge (and, when `to_gw`, the
// groundwater recharge) total and cleared.
void book_recharge_to_run(model_state& s, int cell, bool to_gw);
// Ponded-water evaporation of cell i since the last event start into the run's direct evaporation.
void book_direct_evap_depth(model_state& s, int cell);
// The event's direct evaporation (formed at its end) into the run total.
void book_direct_evap_event(model_state& s);
// Direct evaporation of the cells still held at the end of the run.
void book_direct_evap_run_end(model_state& s);
// The aquifer's source volume of one solve, and the water its head equations stored.
void book_gw_solve_volume(model_state& s, double volume);
// Water moved toward the aquifer after its last solve, booked at the end of
// the run: among its inputs and in its final volume.
void book_gw_pending_volume(model_state& s, double volume);
// Recharge cell i handed down since the last solve into the event's sum
// (after the event's first step) and the run's totals; nothing without an
// infiltration method that hands recharge down.
void book_cell_recharge(model_state& s, int cell, bool to_gw);
// Leakage and pumping of every cell over a solve of dt seconds.
void book_gw_fluxes(model_state& s, double dt);
// The stream exchange of the previous groundwater step (the lakes book theirs as it moves).
void book_previous_aquifer_exchange(model_state& s);
// Water moved between the water table and the soil column (m3, into the aquifer).
void book_gw_trickle_volume(model_state& s, double volume);
// Leakage and pumping of one cell over one solve, and the water a head
// boundary cell gave (its store is cleared).
void book_gw_cell_fluxes(model_state& s, int cell, double leakage, double pumping, bool head_boundary);
// Aquifer water w (m3) of channel-network lake `lake` through its cell `cell`.
void book_lake_seepage_volume(model_state& s, int lake, int cell, double w);
// The per-lake inflow of the event moved into the lake inflow total.
void book_lake_inflow_close(model_state& s);
// The overland step accumulators of constituent k (g) into its run, event and,
// where they exist, whole-watershed totals (kg); the accumulators are cleared.
void book_overland_step_masses(model_state& s, int k);
// Constituent mass the rain and the water table brought to the cells, into
// the overland, event and global totals of constituent k; the per-cell stores are cleared.
void book_cell_masses(model_state& s, int k);
// Lateral mass of constituent k (kg) that the channels gained from the plane
// and that waits in the nodes' lateral pools: what the pools hold, less what
// the plane's water still holds until its next transport interval takes it.
// Part of the channels' mass at an event's start and end.
double chan_lateral_mass_pending(const model_state& s, int k);
// Outlet mass of the overland plane: its outlet water at the outlet cell's concentration.
void book_ov_outlet_mass(model_state& s);
// Constituent mass of the rain on the channel lakes.
void book_lake_precip_mass(model_state& s);
// Masses (g) one overland transport interval released from the pending
// tallies of constituent k, into its step accumulators.
void book_ov_interval_masses(model_state& s, int k, const ov_kernels::ov_interval_masses& moved);
// The channel step accumulators of constituent k (g) that the water-quality
// routing filled as it released its pools and added the point inputs, into
// the channels' run and event totals and the whole watershed's (kg); cleared.
void book_channel_step_masses(model_state& s, int k);
// The same for the lakes' step accumulators of constituent k.
void book_lake_step_masses(model_state& s, int k);
// The mass the plane and the channel nodes gave the lakes that still waits in
// the lakes' pools goes into the lakes and their books now (at an event's and
// the run's end, so that every block holds what crossed).
void book_lake_pools_in(model_state& s);

// Constituent c is a sediment size class carried as a constituent (erosion mode 2).
bool size_class_constituent(const model_state& s, int c);
// The mass of constituent c in the overland water of cell i is the
// overland's: cell i is no channel-lake cell, or c is a size class, which the
// overland transport carries over lake cells as over any other.
bool overland_holds(const model_state& s, int c, int i);
// The mass (kg) of constituent c that the plane holds: in its water (the
// transport's cell masses where the overland holds them) and on its land.
// With `global` the whole watershed's share of both (the load of a size
// class is held in no store) is added to *global cell by cell.
struct plane_mass {
    double water = 0.0, land = 0.0;
};
plane_mass overland_plane_mass(const model_state& s, int c, double* global = nullptr);
// The plane's mass of constituent c at the start of an event into the event's initial overland totals.
void book_plane_mass_event_start(model_state& s, int c);
// The plane's mass at the end of an event into its final overland totals.
void book_plane_mass_event_end(model_state& s);
// The plane's mass at the end of the run into its final overland totals and
// the whole watershed's final mass (started from 0 without channel transport).
void book_plane_mass_run_end(model_state& s);

// Event totals: cleared, and the run totals the event end subtracts copied, at the event start.
void book_start_event(model_state& s);
// The event's ET total cleared after the catch-up of a long-term Richards run.
void book_clear_event_et(model_state& s);
// The event's Sacramento volumes cleared.
void book_start_sacramento_event(model_state& s);
// The event's overland constituent masses of constituent k cleared.
void book_start_overland_event_masses(model_state& s, int k);
// The event's channel totals: stream-aquifer volumes and the lateral inflow copy.
void book_start_channel_event(model_state& s);
// The event's channel and lake constituent masses cleared.
void book_start_channel_event_masses(model_state& s);
// The run's exfiltration totals cleared when the clocks start.
void book_start_run(model_state& s);
// With Sacramento the run's ET, channel inflow and deep recharge come from its stores (W m3 per mm).
void book_sacramento_run_totals(model_state& s, double w);

// The bottom node of each cell's Richards column: the saturated water-table
// node when a water table is given (the nodes below it belong to the
// aquifer), otherwise the last node of the soil layers.
const int* richards_bottom_nodes(const model_state& s);
// Nodes of cell i's Richards column that hold soil water: those above its
// bottom node.
int richards_soil_nodes(const model_state& s, int cell);
// Water held by those nodes (m3).
double richards_soil_volume(const model_state& s, int cell);

// Rain that reached the surface of the cells: event and run totals.
void book_cell_rain(model_state& s, double volume);
// Rain on channel-network lake `lake`: the lake, the lake inflow and the event's and run's rain.
void book_lake_rain(model_state& s, int lake, double volume);
// Rain on overland lake `lake`: the lake's volume of the interval and the event's and run's rain.
void book_olake_rain(model_state& s, int lake, double volume);
void book_olake_cell_water(model_state& s, int lake, double volume);
void book_lake_cell_water(model_state& s, int lake, double volume);

// Books the step accumulator of constituent k (g) into each given total (kg)
// and clears it. Totals may be null.
void book_mass_step(checked_array<double>& step, int k, checked_array<double>* run, checked_array<double>* event,
                    checked_array<double>* global);

// The pipe-network solver's water of the run so far (m3): stored at its first
// interval, taken in from the surface and the drains, let out at the outfalls
// and stored now.
void book_superlink_volumes(model_state& s, double start, double in, double out, double stored);
// What the pipe network exchanged over one of its steps (m3): taken in at the
// inlets and from the drains, given back to the surface through surcharged
// inlets, and let out at the outfalls onto the surface or into the channels.
struct pipe_step_exchange {
    double inlets = 0.0, tiles = 0.0, surcharge = 0.0, to_surface = 0.0, to_channels = 0.0;
};
// One pipe-network step: the water the network now holds at its depths and
// heads (m3) and what it exchanged over the step; the change beyond what came
// in less what went out is water its solver created (booked as such).
void book_pipe_water(model_state& s, double held, const pipe_step_exchange& moved);
// The channels take the water the channel outfalls let out since they last did.
void book_pipe_outfalls_into_channels(model_state& s);
// The water the pipe network holds (m3): 0 without one, and before its first
// step; water let out at a channel outfall counts until the channels take it.
double pipe_network_volume(const model_state& s);
// Tile-drain water of the run so far (m3), from the aquifer or across the boundary.
double tile_drain_volume_run(const model_state& s);

// Sediment (m3) the cells delivered laterally to the channel nodes, class k:
// into the channels' inflow totals (the wash-load total too for classes of
// `fine_diameter` mm or less).
void book_sediment_into_channel(model_state& s, int k, double volume);
// What one channel sediment step moved, into the run's per-class totals.
void book_chan_sediment(model_state& s, const chan_sed::tally& moved);
// The sediment of the outlet rates over a channel step of dt seconds: every
// sand class and the unclassified bed sand into the outlet sand volume, every
// wash class into the outlet wash volume.
void book_chan_sediment_outlet(model_state& s, double dt);
// The sand and the wash-load volumes (m3) the channels hold now.
void channel_sediment_held(const model_state& s, double& sand, double& wash);
// The nodes 1..n of link l that hold channel sediment (0 for lakes and
// structures): the walk of every sediment measure.
int sediment_nodes(const model_state& s, int l);

// Water in the channel nodes (m3), skipping lake, structure and lake-structure
// links and the nodes a lake took over. With `mass` given, adds each
// constituent's node mass and the lateral mass still on its way to the nodes
// (kg) to mass[c] and, when `global` is given, to it too.
double channel_water_and_mass(const model_state& s, array1d<double>* mass, checked_array<double>* global);
// The channels' constituent mass at the end of an event into their final totals.
void book_chan_mass_event_end(model_state& s);
// The lakes' constituent mass at the end of the run into their final totals
// and, from 0, the whole watershed's final mass.
void book_lake_mass_run_end(model_state& s);

// Water the channel router added to raise negative node areas to zero.
void book_chan_cleanup_volume(model_state& s, double volume);
// Water a lake link's point-source series added to its lake (positive) or
// took from it (negative) over one routing sub-step.
void book_lake_point_volume(model_state& s, double volume);
// Stream-aquifer water of a channel step when no groundwater model books it:
// the cells' stream and lake exchange stores into the totals, then cleared.
void book_stream_exchange(model_state& s);
// Lake-bed seepage into and out of the lakes over one routing sub-step (m3,
// both positive), booked against the aquifer as it moves.
void book_lake_bed_seepage(model_state& s, double into_lakes, double out_of_lakes);

// The run's final storages and water balance errors (books_run_end.cpp),
// called by write_run_balance in this order: the lakes' final volume (and
// mass); the aquifer's final volume and its balance error; the surface, soil,
// channel and snow storages, the storage totals and the global, surface and
// soil-layer errors; with Sacramento, its storages and errors.
void book_run_end_lakes(model_state& s);
void book_run_end_groundwater(model_state& s);
void book_run_end_stores(model_state& s);
void book_run_end_sacramento(model_state& s);

}  // namespace zorva
