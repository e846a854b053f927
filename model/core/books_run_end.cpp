// The run's final storages and water balance errors, formed at the end of a
// run from the stores and the run totals. Called by write_run_balance
// (model/output/run_balance.cpp) in order, between its blocks of lines.
#include <algorithm>

#include "model/core/books.h"
#include "model/core/ledger.h"
#include "model/core/model_state.h"
#include "model/core/step_support.h"

namespace zorva {

namespace {

// Error in percent of `denominator`, 0 when that is not positive.
double percent_of(double numerator, double denominator) {
    return denominator > 0.0 ? numerator * 100.0 / denominator : 0.0;
}

void final_surface_and_soil(model_state& s) {
    const double a = cell_area(s);
    s.run.surface_volume = s.soil.soil_volume_final = 0.0;
    if (s.run.options.overland_lake_map_given) s.overland.olake_volume_final = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        // An overland lake's water is the water above its cells' ground.
        if (is_olake_cell(s, i))
            s.overland.olake_volume_final +=
                (s.overland.overland_lakes[static_cast<std::size_t>(s.overland.olake_cell[i])].stage -
                 s.grid.elevation[i]) *
                a;
        else if (!is_lake_cell(s, i))
            s.run.surface_volume += s.overland.ov_depth[i] * a;
        if (s.soil.inf_richards) {
            s.soil.soil_volume_final += richards_soil_volume(s, i);
        } else if (s.soil.inf_redist) {
            // The water infiltrated since the column's last update is the
            // soil's already: the infiltration total counts it. The soil below
            // the accounting depth is measured where the aquifer is
            // simulated, as at the start of the run.
            s.soil.soil_volume_final += redist_soil_volume(s, i, a);
        }
    }
}

void final_channels_and_snow(model_state& s) {
    if (s.transport.chan_con_on && !s.transport.chan_mass_final.empty())
        for (int c = 1; c <= s.transport.nconstituents; ++c) s.transport.chan_mass_final[c] = 0.0;
    s.books.final_chan_volume = 0.0;
    if (s.channel.chan_explic) {
        const bool mass = s.transport.chan_con_on && !s.transport.chan_mass_final.empty();
        if (mass && !s.channel.lakes_on)
            for (int c = 1; c <= s.transport.nconstituents; ++c) s.transport.global_mass_final_run[c] = 0.0;
        s.books.final_chan_volume = channel_water_and_mass(s, mass ? &s.transport.chan_mass_final : nullptr,
                                                     mass ? &s.transport.global_mass_final_run : nullptr);
    }
    if (s.et.snow_present)
        for (int i = 1; i <= s.grid.ncells; ++i) s.et.snow_volume_final_run += s.et.snow_water_equiv[i] * cell_area(s);
    if (s.run.options.ov_boundary)
        s.run.bound_volume_net_out =
            s.overland.head_bound_volume_out + s.overland.slope_bound_volume_out - s.overland.head_bound_volume_in;
}

// The water of the overland lakes is stored apart from the surface water. The
// pipe network starts every run empty; what it holds at the end is the
// superlink volume.
void storage_totals(model_state& s) {
    s.pipes.superlink_volume = pipe_network_volume(s);
    s.run.storage_init_total = s.run.initial_surface_volume + s.overland.olake_volume_init +
                               s.channel.chan_volume_init + s.soil.soil_volume_init + s.groundwater.gw_volume_init +
                               s.channel.lake_volume_init_total;
    s.run.storage_final_total = s.run.surface_volume + s.overland.olake_volume_final + s.books.final_chan_volume +
                                s.soil.soil_volume_final + s.groundwater.gw_volume_final + s.et.snow_volume_final_run +
                                s.channel.lake_volume_final_run + s.pipes.superlink_volume;
}

// Rain and the inflows across the boundary, against which the overall error
// also reads: the aquifer's storage dwarfs them in the error against storage.
double water_came_in(const model_state& s) {
    return s.books.precip_volume_total + s.books.ov_point_volume_run + s.overland.head_bound_volume_in +
           s.channel.stream_point_source_volume_run + s.channel.first_order_volume_run +
           s.channel.lake_point_source_volume_run + std::max(s.books.gw_head_boundary_flux_run, 0.0);
}

// What crossed the boundary into the stores, as the overall percentage has
// always read against it: rain and the inflows, the exchanges with the
// aquifer netted where it is a store of the run.
double overall_inputs(const model_state& s) {
    const double channel_sources = s.channel.chan_point_volume_run + s.channel.first_order_volume_run +
                                   s.channel.chan_cleanup_volume + s.channel.lake_point_source_volume_run -
                                   s.channel.lake_point_sink_volume_run;
    double inputs = s.books.gw_head_boundary_flux_run + s.books.precip_volume_total + s.books.ov_point_volume_run +
                    s.pipes.tile_boundary_volume_run + channel_sources + s.pipes.pipe_created_volume_run;
    if (!s.groundwater.gw_simulation) inputs += s.books.gw_to_lake_volume_run + s.books.gw_to_chan_volume_run;
    return inputs;
}

// The run's balance over every store it keeps, from the ledger: what each
// store held at the start of the time loop and holds now, and every flux the
// books moved across the boundary (fluxes between two stores cancel). The
// soil and the aquifer are weighed as their printed lines give them: the soil
// down to the water table, the aquifer as its solves stored it.
water_balance_terms overall_terms(const model_state& s) {
    const water_scope scope = stored_scope(s);
    water_balance_terms b = balance_terms(s, s.run.ledger_run_start, scope);
    const auto soil = static_cast<std::size_t>(water_account::soil);
    const auto aquifer = static_cast<std::size_t>(water_account::aquifer);
    if (scope & scope_bit(water_account::soil)) {
        b.start[soil] = s.soil.soil_volume_init;
        b.end[soil] = s.soil.soil_volume_final;
    }
    if (scope & scope_bit(water_account::aquifer)) {
        b.start[aquifer] = s.groundwater.gw_volume_init;
        b.end[aquifer] = s.groundwater.gw_volume_final;
    }
    return b;
}

void global_balance(model_state& s) {
    storage_totals(s);
    s.run.overall_water_in = water_came_in(s);
    s.run.overall_error_volume = overall_terms(s).residual();
    s.run.overall_mass_error = percent_of(s.run.overall_error_volume, s.run.storage_init_total + overall_inputs(s));
    // The surface components: the surface, the channels, their lakes and the
    // pipe network, against the water put into them and what they hold.
    const water_balance_terms surface = balance_terms(s, s.run.ledger_run_start, surface_scope);
    s.run.surface_error_volume = surface.inputs <= 0.0 ? 0.0 : surface.residual();
    s.run.surface_mass_error =
        surface.inputs <= 0.0 ? 0.0 : percent_of(s.run.surface_error_volume, surface.inputs + surface.stored_end());
    // The single soil layer: its account in the ledger (the column, the
    // water infiltrated since its last update, the soil down to a simulated
    // water table and the recharge not yet handed down) against the water
    // infiltrated into it and what held it at the start.
    if (s.soil.inf_redist && s.soil.soil_volume_init > 0.0) {
        const water_balance_terms soil = balance_terms(s, s.run.ledger_run_start, scope_bit(water_account::soil));
        s.soil.soil_layer_error_volume = soil.residual();
        s.soil.soil_layer_mass_error = percent_of(s.soil.soil_layer_error_volume, soil.water_in());
    } else {
        s.soil.soil_layer_mass_error = s.soil.soil_layer_error_volume = 0.0;
    }
}

}  // namespace

void book_run_end_lakes(model_state& s) {
    if (!s.channel.lakes_on) return;
    s.channel.lake_volume_final_run = 0.0;
    for (int k = 1; k <= s.channel.nlakes; ++k) s.channel.lake_volume_final_run += s.channel.lake_volume[k];
    if (s.transport.chan_con_on) book_lake_mass_run_end(s);
}

void book_run_end_groundwater(model_state& s) {
    if (!s.groundwater.gw_simulation) return;
    // With the Richards columns and with redistribution the head equations
    // store by the soil's moisture where the water table lies in the soil,
    // not by the aquifer porosity: the aquifer holds what they stored.
    if (s.soil.inf_richards || s.soil.inf_redist) {
        s.groundwater.gw_volume_final += s.groundwater.gw_volume_init + s.books.gw_stored_volume_run;
    } else {
        for (int i = 1; i <= s.grid.ncells; ++i)
            s.groundwater.gw_volume_final += (s.groundwater.water_table[i] - s.groundwater.aquifer_bottom[i]) *
                                             s.groundwater.gw_porosity[i] * cell_area(s);
    }
    // Tile drains take their water out of the aquifer through its solves, as
    // pumping does: the inputs hold it.
    s.groundwater.gw_error_volume = s.groundwater.gw_volume_final - s.groundwater.gw_volume_init -
                                    s.books.gw_input_volume_run - s.books.gw_head_boundary_flux_run;
    s.groundwater.gw_mass_error = percent_of(s.groundwater.gw_error_volume, s.groundwater.gw_volume_init);
}

void book_run_end_stores(model_state& s) {
    final_surface_and_soil(s);
    final_channels_and_snow(s);
    global_balance(s);
}

// With Sacramento the soil and groundwater storages come from its stores (mm
// over the watershed), which stand for the ledger's soil and aquifer in the
// run's balances. Its outflow is booked as the channels' loss to the aquifer
// for its printed line; within the run it leaves the Sacramento stores for
// the channels: the overall balance holds it between two of its stores, and
// the surface components take it in.
void book_run_end_sacramento(model_state& s) {
    const sac_params& p = s.soil.sac;
    const double w = s.grid.watershed_area / 1000.0;
    s.soil.soil_volume_init = (s.soil.sac_lztwc_init + s.soil.sac_uztwc_init) * w;
    s.groundwater.gw_volume_init = (s.soil.sac_lzfpc_init + s.soil.sac_uzfwc_init + s.soil.sac_lzfsc_init) * w;
    s.soil.soil_volume_final = (p.lztwc + p.uztwc) * w;
    s.groundwater.gw_volume_final = (p.uzfwc + p.lzfsc + p.lzfpc) * w;
    book_sacramento_run_totals(s, w);
    storage_totals(s);
    const double sources = s.channel.stream_point_source_volume_run + s.channel.first_order_volume_run +
                           s.channel.chan_cleanup_volume + s.pipes.pipe_created_volume_run;
    const double outflow = s.books.sac_runoff_volume_total;
    s.run.overall_water_in = water_came_in(s);
    const auto soil = static_cast<std::size_t>(water_account::soil);
    const auto aquifer = static_cast<std::size_t>(water_account::aquifer);
    const water_scope stores = stored_scope(s) | scope_bit(water_account::soil) | scope_bit(water_account::aquifer);
    water_balance_terms overall = balance_terms(s, s.run.ledger_run_start, stores);
    overall.start[soil] = s.soil.soil_volume_init;
    overall.end[soil] = s.soil.soil_volume_final;
    overall.start[aquifer] = s.groundwater.gw_volume_init;
    overall.end[aquifer] = s.groundwater.gw_volume_final;
    overall.outputs -= outflow;
    s.run.overall_error_volume = -overall.residual();
    s.run.overall_mass_error =
        percent_of(s.run.overall_error_volume, s.run.storage_init_total + s.books.precip_volume_total + sources);
    water_balance_terms surface = balance_terms(s, s.run.ledger_run_start, surface_scope);
    surface.inputs += outflow;
    surface.outputs -= outflow;
    s.run.surface_error_volume = surface.residual();
    s.run.surface_mass_error = percent_of(s.run.surface_error_volume, s.books.precip_volume_total + sources);
}

}  // namespace zorva
