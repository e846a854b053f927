// The end of an event: totals the event's water volumes, forms its water
// balance, has the event report written, counts the event and hands its peaks
// and volumes to the optimisation file and the calibration record. Called by
// the time loop on every pass and by the precipitation event step.
#include <cmath>
#include <cstdio>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/ledger.h"
#include "model/core/model_state.h"
#include "model/run/channel_neighbours.h"
#include "model/run/physics_table.h"
#include "model/run/sediment_args.h"
#include "model/run/run_steps.h"
#include "model/core/soil_methods.h"
#include "model/core/step_support.h"
#include "model/output/end_event_parts.h"
#include "model/output/end_of_run.h"
#include "model/output/run_outputs.h"
#include "model/process/infiltration.h"
#include "model/transport/transport_lifecycle.h"

namespace zorva {

namespace {

void total_infiltration(model_state& s) {
    s.soil.infil_volume = 0.0;
    if (!infiltration_on(s)) return;
    for (int i = 1; i <= s.grid.ncells; ++i) s.soil.infil_volume += s.soil.ga_pulse_infil_depth[i] * cell_area(s);
}

void close_lake_inflow(model_state& s) {
    if (s.channel.lakes_on != 1) return;
    physics().update_lake_extent(s, channel_neighbours_of(s));
    book_lake_inflow_close(s);
}

void total_surface(model_state& s) {
    s.run.surface_volume = s.overland.olake_volume_final = 0.0;
    const double a = cell_area(s);
    for (int i = 1; i <= s.grid.ncells; ++i) {
        // With both kinds of lakes the water is counted all the same, as the
        // run's balance counts it: an overland lake's below its stage (also
        // over a cell it took from a channel-network lake), a channel-network
        // lake's in that lake's volume.
        if (s.run.options.overland_lake_map_given && s.channel.lakes_on)
            rt::print("You are simulating overland lakes and perennial lakes, not recommended presently. "
                      "Contact your ZORVA developer for further advice\n\n");
        if (is_olake_cell(s, i)) {
            const double v = (s.overland.overland_lakes[static_cast<std::size_t>(s.overland.olake_cell[i])].stage -
                              s.grid.elevation[i]) *
                             a;
            s.run.surface_volume += v;
            s.overland.olake_volume_final += v;
        } else if (!is_lake_cell(s, i)) {
            s.run.surface_volume += s.overland.ov_depth[i] * a;
        }
    }
}

void total_soil(model_state& s) {
    if (!s.soil.inf_redist && !s.soil.inf_richards) return;
    const double a = cell_area(s);
    for (int i = 1; i <= s.grid.ncells; ++i) {
        book_recharge_depth_sum(s, i);
        if (!s.groundwater.gw_simulation) book_recharge_to_run(s, i, false);
    }
    s.soil.recharge_volume = s.books.recharge_depth_sum / 100.0 * a;
    s.soil.soil_nodes_end = 0;
    s.books.direct_evap_volume = s.books.net_infil_volume = s.soil.soil_volume_final = s.books.root_extraction_volume =
        0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        if (s.run.long_term) {
            s.books.direct_evap_volume += s.et.cum_et_depth[i] / 100.0 * a;
            s.et.cum_et_depth[i] = 0.0;
        }
        if (!s.soil.inf_richards) continue;
        s.books.net_infil_volume += s.soil.net_infil_depth[i] * a;
        book_root_extraction_event(s, i);
        s.soil.soil_volume_final += richards_soil_volume(s, i);
        s.soil.soil_nodes_end += richards_soil_nodes(s, i);
    }
    book_direct_evap_event(s);
    if (!s.soil.inf_richards) return;
    if (s.soil.soil_volume_event_start > 0.0) {
        // The soil columns' balance is the ledger's soil account over the
        // event: the infiltration in, the evapotranspiration (the roots' and
        // the top node's), the recharge and the water handed to the water
        // table out. Its sign: positive where the columns hold more than
        // their terms left them.
        s.soil.richards_error_volume =
            -balance_terms(s, s.run.ledger_event_start, scope_bit(water_account::soil)).residual();
        s.soil.richards_mass_error = s.soil.richards_error_volume / s.soil.soil_volume_event_start * 100.0;
    } else {
        s.soil.richards_mass_error = s.soil.richards_error_volume = 0.0;
        summary(s, "\n No Unsaturated Cells in Grid, No infiltration \n");
    }
}

void total_lakes_and_snow(model_state& s) {
    if (s.channel.lakes_on) {
        s.channel.lake_volume_final_event = 0.0;
        for (int k = 1; k <= s.channel.nlakes; ++k) s.channel.lake_volume_final_event += s.channel.lake_volume[k];
        if (s.transport.chan_con_on && s.transport.lake_mass) {
            for (int c = 1; c <= s.transport.nconstituents; ++c) {
                s.transport.lake_mass_final_event[c] = 0.0;
                for (int k = 1; k <= s.channel.nlakes; ++k)
                    s.transport.lake_mass_final_event[c] += s.transport.lake_mass[c][k] / 1000.0;
            }
        }
    }
    if (!s.et.snow_present) return;
    for (int i = 1; i <= s.grid.ncells; ++i)
        if (!is_lake_cell(s, i)) s.et.snow_volume_final += s.et.snow_water_equiv[i] * cell_area(s);
}

// Every event volume is its run total less the copy taken at the event start.
void event_differences(model_state& s) {
    s.groundwater.exfil_volume = s.groundwater.exfil_volume_run - s.groundwater.exfil_volume_event_start;
    s.run.discharge_volume = s.books.discharge_volume_sum;
    s.run.event_peak_q = s.run.outlet_peak_q;
    s.overland.ov_cleanup_volume_event = s.overland.ov_cleanup_volume - s.overland.ov_cleanup_volume_event_start;
    s.channel.chan_cleanup_volume_event = s.channel.chan_cleanup_volume - s.channel.chan_cleanup_volume_event_start;
    if (s.run.options.interception_coeff_given)
        s.overland.interception_volume_event =
            s.overland.interception_volume - s.overland.interception_volume_event_start;
    if (s.run.options.ov_boundary) {
        s.overland.slope_bound_volume_out_event =
            s.overland.slope_bound_volume_out - s.overland.slope_bound_volume_out_event_start;
        s.overland.head_bound_volume_out_event =
            s.overland.head_bound_volume_out - s.overland.head_bound_volume_out_event_start;
        s.overland.head_bound_volume_in_event =
            s.overland.head_bound_volume_in - s.overland.head_bound_volume_in_event_start;
    }
    // The channel point inputs of the constituent transport count with the series.
    if (s.channel.stream_pointsource || s.transport.chan_con_on) {
        s.channel.stream_point_source_volume_event =
            s.channel.stream_point_source_volume_run - s.channel.stream_point_source_volume_event_start;
        s.channel.stream_point_sink_volume_event =
            s.channel.stream_point_sink_volume_run - s.channel.stream_point_sink_volume_event_start;
        s.channel.lake_point_source_volume_event =
            s.channel.lake_point_source_volume_run - s.channel.lake_point_source_volume_event_start;
        s.channel.lake_point_sink_volume_event =
            s.channel.lake_point_sink_volume_run - s.channel.lake_point_sink_volume_event_start;
    }
    s.channel.first_order_volume_event = s.channel.first_order_volume_run - s.channel.first_order_volume_event_start;
    if (s.channel.lakes_on)
        s.channel.lake_evap_volume_event = s.books.lake_evap_volume - s.channel.lake_evap_volume_event_start;
}

}  // namespace

void end_event(model_state& s) {
    if (!s.clock.event_ended) return;
    s.clock.event_ended = 0;
    total_infiltration(s);
    close_lake_inflow(s);
    total_surface(s);
    total_soil(s);
    book_lake_pools_in(s);
    total_lakes_and_snow(s);
    event_differences(s);
    event_water_balance(s);
    total_event_sediment_and_mass(s);
    s.soil.basin_soil_water_final = final_basin_soil_water(s);
    write_event_summary(s);
    carry_sediment_event(s, sediment_event_args_for(s));
    report_richards_troubles(s, s.precip.event_number);
    if (s.run.summary_fp) std::fflush(s.run.summary_fp.get());
    ++s.run.event_limit;
    write_optimize_row(s);
    store_calib_results(s);
}

}  // namespace zorva
