// The overland contaminant transport step of erosion runs and the pipe-network step.
#include <cmath>
#include <cstddef>

#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/run/channel_neighbours.h"
#include "model/run/member_cells.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"
#include "model/run/sediment_args.h"
#include "model/transport/nutrient_outlet_values.h"
#include "model/core/step_support.h"
#include "model/process/channel_routing.h"

namespace zorva {

namespace {

constexpr int channel_outfall_inlet = 999;
constexpr double shallowest_pipe_depth = 1e-4;

bool surface_inlet(int type) { return type >= 1 && type <= 9; }

double flux_magnitude(const model_state& s, int cell) {
    return std::sqrt(s.overland.ov_flux_x[cell] * s.overland.ov_flux_x[cell] +
                     s.overland.ov_flux_y[cell] * s.overland.ov_flux_y[cell]);
}

// Books the overland step accumulators of constituent k, the mass the rain
// and the water table brought, and clears its lateral mass.
void book_overland_masses(model_state& s, int k) {
    book_overland_step_masses(s, k);
    book_cell_masses(s, k);
    double* lateral = s.transport.chan_exchange_mass_cells.row(k);
    if (lateral)
        for (int i = 1; i <= s.grid.ncells; ++i) lateral[i] = 0.0;
}

// Volume (m3) of the size classes that left through the outlet cell over
// the interval; read before the accumulators are booked.
double size_class_volume_out(model_state& s) {
    transport_state& t = s.transport;
    double volume = 0.0;
    for (int k = 1; k <= t.sed_options.nsed_classes; ++k) {
        const int c = t.ncontaminants + k;
        if (c > t.nconstituents) break;
        volume += t.ov_outlet_mass_step[c] / (t.sediments.specific_gravity[k] * s.transport.water_density_gm3);
    }
    return volume;
}

// The water volumes of the interval start again from nothing: infiltrated,
// melted, exchanged with the water table and given to the channels.
void clear_interval_volumes(model_state& s) {
    transport_state& t = s.transport;
    for (array1d<double>* a : {&t.infil_volume, &s.et.melt_volume, &t.exfil_volume_cells, &t.gw_exchange_volume,
                               &t.chan_exchange_volume, &s.channel.cell_lateral_volume})
        if (a->extent() > static_cast<std::size_t>(s.grid.ncells))
            for (int i = 1; i <= s.grid.ncells; ++i) (*a)[i] = 0.0;
}

void set_inlet_inflow(model_state& s) {
    for (int j = 1; j <= s.pipes.nsuperjunctions; ++j) {
        if (surface_inlet(s.pipes.inlet_type[0][j]))
            s.pipes.flow_to_superlink[0][j] = flux_magnitude(s, s.pipes.sjunc_gnum[j]);
        if (s.channel.chan_explic && s.pipes.inlet_type[0][j] == channel_outfall_inlet) {
            const int n = s.channel.sjunc_outlet_node[j], l = s.channel.sjunc_outlet_link[j];
            s.channel.sjunc_outlet_stage[j] = s.channel.chan_depth[n][l] + s.channel.bel[n][l];
        }
        s.pipes.sjunc_inflow[j] = 0.0;
    }
    for (int l = 1; l <= s.pipes.nsuperlinks; ++l) {
        for (int k = 1; k <= s.pipes.superlink_nodes[l]; ++k) {
            if (surface_inlet(s.pipes.inlet_type[k][l]))
                s.pipes.flow_to_superlink[k][l] = flux_magnitude(s, s.pipes.superlink_node_gnum[k][l]);
            s.pipes.Q_node[k][l] = 0.0;
        }
        for (int k = 1; k <= s.pipes.superlink_nodes[l] + 1; ++k)
            if (s.pipes.slink_node_depth[k][l] < shallowest_pipe_depth)
                s.pipes.slink_node_depth[k][l] = shallowest_pipe_depth;
    }
}

// What the pipe solver reads and writes of the overland and channel members.
superlink_args superlink_args_for(model_state& s, double dt) {
    superlink_args args{dt, s.pipes.slink_call_count};
    args.ov_depth = s.overland.ov_depth.data();
    if (s.run.options.overland_lake_map_given == 1) {
        args.olake_cell = s.overland.olake_cell.data();
        args.overland_lakes = s.overland.overland_lakes.data();
    }
    args.sjunc_outlet_q = s.channel.sjunc_outlet_q.data();
    args.sjunc_outlet_pending = s.channel.sjunc_outlet_pending.data();
    return args;
}

// What the drains read of the groundwater member.
tile_drain_args tile_drain_args_for(const model_state& s) {
    tile_drain_args args;
    args.water_table = s.groundwater.water_table.data();
    if (s.groundwater.gw_simulation == 1) {
        args.aquifer_bottom = s.groundwater.aquifer_bottom.data();
        args.gw_storage_coef = s.groundwater.gw_storage_coef.data();
    }
    return args;
}

// The drain water of this interval, at the rates worked out after the last
// one: each pipe cell's water is taken from its water table (booked) as the
// pipes take it in.
void take_tile_water(model_state& s, double dt) {
    for (int c = 1; c <= s.pipes.npipe_cells; ++c) {
        const int g = s.pipes.gpi_gnum[c][1];
        const double volume = s.pipes.tile_flow_rate[g] * dt;
        s.pipes.tile_flow_rate[g] = 0.0;
        if (volume != 0.0) book_tile_drain_volume(s, g, volume);
    }
}

// Drain inflow for the next interval. The drains stay on when none takes
// water now (every drain's water surface at its water table): the water
// table moves on.
void drain_tiles(model_state& s) {
    for (int l = 1; l <= s.pipes.nsuperlinks; ++l)
        for (int k = 1; k <= s.pipes.superlink_nodes[l]; ++k) s.pipes.superlink_tile_flow[k][l] = 0.0;
    physics().tile_drain_inflow(s, tile_drain_args_for(s));
}

}  // namespace

overland_transport_args ov_contaminant_args_for(model_state& s, double dt) {
    overland_transport_args args{dt, 0};
    const auto cells = static_cast<std::size_t>(s.grid.ncells) + 1;
    state_overland& ov = s.overland;
    args.ov_depth = ov.ov_depth.data();
    args.ov_flux_x = ov.ov_flux_x.data();
    args.ov_flux_y = ov.ov_flux_y.data();
    args.ground_rain_rate = ground_rain_rate(s);
    args.ov_depth_start = ov.ov_depth_start.data();
    args.cell_work = ov.cell_work.data();
    args.con_sweep = ov.con_sweep;
    if (s.et.melt_volume.extent() >= cells) args.melt_volume = s.et.melt_volume.data();
    const array1d<double>& lateral = s.channel.cell_lateral_volume;
    if (lateral.extent() >= cells) args.chan_exchange_volume = lateral.data();
    args.chan_explic = s.channel.chan_explic != 0;
    args.lake_cell = channel_lake_cells(s);
    args.nlakes = s.channel.nlakes;
    return args;
}

void ov_transport_step(model_state& s) {
    if (!s.transport.ov_con_on || s.run.options.transport.soil_erosion_given != 1 ||
        !s.transport.con_clock.due(s.clock.now))
        return;
    const double dt = (s.transport.con_clock.next_time - s.transport.con_clock.last_time) * clock_seconds_per_day;
    // An interval of no length moves nothing (overland point sources start
    // the constituent clock at the run's first pass).
    if (!(dt > 0.0)) {
        s.transport.con_clock.advance(s.clock.now);
        return;
    }
    nutrient_masses_before_overland(s);
    physics().ov_contaminant_transport(s, ov_contaminant_args_for(s, dt));
    // In erosion mode 1 the overland step moves the eroded soil out itself.
    if (s.transport.erosion_mode == erosion_code::class_constituents) {
        s.run.outlet_sed_volume = size_class_volume_out(s);
        s.transport.sediments.outlet_sed_volume = s.run.outlet_sed_volume;
    }
    s.overland.con_sweep = s.overland.con_sweep == 1 ? 2 : 1;
    for (int k = 1; k <= s.transport.nconstituents; ++k) book_overland_masses(s, k);
    nutrient_values_from_overland(s, dt, s.channel.chan_explic != 0);
    clear_interval_volumes(s);
    for (int i = 1; i <= s.grid.ncells; ++i) s.overland.ov_depth_start[i] = s.overland.ov_depth[i];
    s.transport.con_clock.advance(s.clock.now);
}

// The pipe clock moves on from the current time, so rounding at Julian-date
// magnitudes cannot carry it past the due test.
void superlink_step(model_state& s) {
    if (!s.run.options.storm_sewer_given || !s.pipes.slink_clock.due(s.clock.now)) return;
    const double dt = s.pipes.slink_clock.seconds_since_last(s.clock.now);
    set_inlet_inflow(s);
    if (s.pipes.tile_drains_present) take_tile_water(s, dt);
    physics().superlink_solve(s, superlink_args_for(s, dt));
    if (s.channel.lakes_on == 1) gather_lake_cell_water(s, channel_neighbours_of(s));
    ++s.pipes.slink_call_count;
    s.pipes.slink_clock.advance(s.clock.now);
    if (s.pipes.tile_drains_present) drain_tiles(s);
}

}  // namespace zorva
