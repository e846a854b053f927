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
#include "model/run/physics_table.h"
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
    s.infil_volume = 0.0;
    if (!infiltration_on(s)) return;
    for (int i = 1; i <= s.ncells; ++i) s.infil_volume += s.ga_pulse_infil_depth[i] * cell_area(s);
}

void close_lake_inflow(model_state& s) {
    if (s.lakes_on != 1) return;
    physics().update_lake_extent(s);
    book_lake_inflow_close(s);
}

void total_surface(model_state& s) {
    s.surface_volume = s.olake_volume_final = 0.0;
    const double a = cell_area(s);
    for (int i = 1; i <= s.ncells; ++i) {
        // With both kinds of lakes the water is counted all the same, as the
        // run's balance counts it: an overland lake's below its stage (also
        // over a cell it took from a channel-network lake), a channel-network
        // lake's in that lake's volume.
        if (s.options.overland_lake_map_given && s.lakes_on)
            rt::print("You are simulating overland lakes and perennial lakes, not recommended presently. "
                      "Contact your ZORVA developer for further advice\n\n");
        if (is_olake_cell(s, i)) {
            const double v = (s.overland_lakes[static_cast<std::size_t>(s.olake_cell[i])].stage - s.elevation[i]) * a;
            s.surface_volume += v;
            s.olake_volume_final += v;
        } else if (!is_lake_cell(s, i)) {
            s.surface_volume += s.ov_depth[i] * a;
        }
    }
}

void total_soil(model_state& s) {
    if (!s.inf_redist && !s.inf_richards) return;
    const double a = cell_area(s);
    for (int i = 1; i <= s.ncells; ++i) {
        book_recharge_depth_sum(s, i);
        if (!s.gw_simulation) book_recharge_to_run(s, i, false);
    }
    s.recharge_volume = s.recharge_depth_sum / 100.0 * a;
    s.soil_nodes_end = 0;
    s.direct_evap_volume = s.net_infil_volume = s.soil_volume_final = s.root_extraction_volume = 0.0;
    for (int i = 1; i <= s.ncells; ++i) {
        if (s.long_term) {
            s.direct_evap_volume += s.cum_et_depth[i] / 100.0 * a;
            s.cum_et_depth[i] = 0.0;
        }
        if (!s.inf_richards) continue;
        s.net_infil_volume += s.net_infil_depth[i] * a;
        book_root_extraction_event(s, i);
        s.soil_volume_final += richards_soil_volume(s, i);
        s.soil_nodes_end += richards_soil_nodes(s, i);
    }
    book_direct_evap_event(s);
    if (!s.inf_richards) return;
    if (s.soil_volume_event_start > 0.0) {
        // The soil columns' balance is the ledger's soil account over the
        // event: the infiltration in, the evapotranspiration (the roots' and
        // the top node's), the recharge and the water handed to the water
        // table out. Its sign: positive where the columns hold more than
        // their terms left them.
        s.richards_error_volume = -balance_terms(s, s.ledger_event_start, scope_bit(water_account::soil)).residual();
        s.richards_mass_error = s.richards_error_volume / s.soil_volume_event_start * 100.0;
    } else {
        s.richards_mass_error = s.richards_error_volume = 0.0;
        summary(s, "\n No Unsaturated Cells in Grid, No infiltration \n");
    }
}

void total_lakes_and_snow(model_state& s) {
    if (s.lakes_on) {
        s.lake_volume_final_event = 0.0;
        for (int k = 1; k <= s.nlakes; ++k) s.lake_volume_final_event += s.lake_volume[k];
        if (s.transport.chan_con_on && s.transport.lake_mass) {
            for (int c = 1; c <= s.transport.nconstituents; ++c) {
                s.transport.lake_mass_final_event[c] = 0.0;
                for (int k = 1; k <= s.nlakes; ++k)
                    s.transport.lake_mass_final_event[c] += s.transport.lake_mass[c][k] / 1000.0;
            }
        }
    }
    if (!s.snow_present) return;
    for (int i = 1; i <= s.ncells; ++i)
        if (!is_lake_cell(s, i)) s.snow_volume_final += s.snow_water_equiv[i] * cell_area(s);
}

// Every event volume is its run total less the copy taken at the event start.
void event_differences(model_state& s) {
    s.exfil_volume = s.exfil_volume_run - s.exfil_volume_event_start;
    s.discharge_volume = s.discharge_volume_sum;
    s.event_peak_q = s.outlet_peak_q;
    s.ov_cleanup_volume_event = s.ov_cleanup_volume - s.ov_cleanup_volume_event_start;
    s.chan_cleanup_volume_event = s.chan_cleanup_volume - s.chan_cleanup_volume_event_start;
    if (s.options.interception_coeff_given)
        s.interception_volume_event = s.interception_volume - s.interception_volume_event_start;
    if (s.options.ov_boundary) {
        s.slope_bound_volume_out_event = s.slope_bound_volume_out - s.slope_bound_volume_out_event_start;
        s.head_bound_volume_out_event = s.head_bound_volume_out - s.head_bound_volume_out_event_start;
        s.head_bound_volume_in_event = s.head_bound_volume_in - s.head_bound_volume_in_event_start;
    }
    // The channel point inputs of the constituent transport count with the series.
    if (s.stream_pointsource || s.transport.chan_con_on) {
        s.stream_point_source_volume_event = s.stream_point_source_volume_run - s.stream_point_source_volume_event_start;
        s.stream_point_sink_volume_event = s.stream_point_sink_volume_run - s.stream_point_sink_volume_event_start;
        s.lake_point_source_volume_event = s.lake_point_source_volume_run - s.lake_point_source_volume_event_start;
        s.lake_point_sink_volume_event = s.lake_point_sink_volume_run - s.lake_point_sink_volume_event_start;
    }
    s.first_order_volume_event = s.first_order_volume_run - s.first_order_volume_event_start;
    if (s.lakes_on) s.lake_evap_volume_event = s.lake_evap_volume - s.lake_evap_volume_event_start;
}

}  // namespace

void end_event(model_state& s) {
    if (!s.event_ended) return;
    s.event_ended = 0;
    total_infiltration(s);
    close_lake_inflow(s);
    total_surface(s);
    total_soil(s);
    book_lake_pools_in(s);
    total_lakes_and_snow(s);
    event_differences(s);
    event_water_balance(s);
    total_event_sediment_and_mass(s);
    s.basin_soil_water_final = final_basin_soil_water(s);
    write_event_summary(s);
    carry_sediment_event(s);
    report_richards_troubles(s);
    if (s.summary_fp) std::fflush(s.summary_fp.get());
    ++s.event_limit;
    write_optimize_row(s);
    store_calib_results(s);
}

}  // namespace zorva
