// Booking of the aquifer's water (see books.h): recharge, the solves' volumes,
// leakage and pumping, the water moved between the water table and the soil,
// and the stream and lake exchange of the last groundwater step.
#include "model/core/books.h"
#include "model/core/gw_boundary_codes.h"
#include "model/core/model_state.h"
#include "model/core/step_support.h"

namespace zorva {

// Adds the aquifer's water movements to running totals from which the run's balance is later
// formed. Per-cell recharge depths and fluxes become volumes here, while solve, seepage and
// trickle volumes arrive ready-made. Several sources are work arrays or step accumulators that are
// zeroed once booked, so anything else that needs their values must read them first.
void book_recharge_depth_sum(model_state& s, int cell) { s.books.recharge_depth_sum += s.soil.recharge_depth[cell]; }

void book_richards_return(model_state& s, double volume) { s.books.richards_return_volume_run += volume; }

void book_root_extraction_event(model_state& s, int cell) {
    if (!s.soil.root_extraction_depth.empty())
        s.books.root_extraction_volume += s.soil.root_extraction_depth[cell] * cell_area(s);
}

void book_recharge_to_run(model_state& s, int cell, bool to_gw) {
    // The depth is divided by 100 before the area is applied: a depth of 2 over a cell area of 900
    // books 18.
    const double v = s.soil.recharge_depth[cell] / 100.0 * cell_area(s);
    if (to_gw) s.books.gw_recharge_volume_run += v;
    s.books.recharge_volume_run += v;
    s.soil.recharge_depth[cell] = 0.0;
}

// Input and stored change are totalled separately, because the run-end error compares them.
void book_gw_solve_volume(model_state& s, double volume) {
    s.books.gw_input_volume_run += volume;
    s.books.gw_stored_volume_run += s.books.gw_stored_volume_step;
    s.books.gw_stored_volume_step = 0.0;
}

void book_gw_pending_volume(model_state& s, double volume) {
    s.books.gw_input_volume_run += volume;
    // Raising input and final volume alike leaves the run-end error unchanged. The run-end booking
    // adds to this final volume, so it must not be reset in between.
    s.groundwater.gw_volume_final += volume;
}

void book_gw_trickle_volume(model_state& s, double volume) {
    s.books.gw_to_unsat_volume -= volume;
    s.books.gw_trickle_volume_run += volume;
}

void book_gw_cell_fluxes(model_state& s, int cell, double leakage, double pumping, bool head_boundary) {
    s.books.gw_leakage_volume_run += leakage;
    s.books.gw_pumping_volume_run += pumping;
    if (head_boundary) s.books.gw_head_boundary_flux_run += s.groundwater.water_table_work[cell];
    // Cleared for every cell, whether or not its flux was booked.
    s.groundwater.water_table_work[cell] = 0.0;
}

void book_lake_seepage_volume(model_state& s, int lake, int cell, double w) {
    s.channel.lake_volume[lake] += w;
    if (w > 0.0) {
        s.channel.lake_inflow_event[lake] += w;
    } else {
        // Here w is zero or negative, so subtracting it makes the outflow grow: w = -5 lowers the
        // lake volume by 5 and adds 5 to outflow.
        s.channel.lake_outflow_event[lake] -= w;
    }
    s.channel.lake_stream_loss_work[cell] += w;
    book_lake_aquifer_volume(s, w);
}

void book_lake_inflow_close(model_state& s) {
    for (int k = 1; k <= s.channel.nlakes; ++k) {
        s.books.lake_inflow_volume += s.channel.lake_inflow_event[k];
        s.channel.lake_inflow_event[k] = 0.0;
    }
}

void book_cell_recharge(model_state& s, int cell, bool to_gw) {
    if (!s.soil.recharge_depth) return;
    // The depth sum must come first, since booking to the run zeroes the cell's depth.
    if (s.clock.event_steps != 1) book_recharge_depth_sum(s, cell);
    book_recharge_to_run(s, cell, to_gw);
}

void book_gw_fluxes(model_state& s, double dt) {
    for (int i = 1; i <= s.grid.ncells; ++i)
        book_gw_cell_fluxes(s, i, s.groundwater.gw_leak_rate[i] * dt * cell_area(s),
                            s.groundwater.gw_pump_rate[i] * dt * cell_area(s),
                            s.groundwater.gw_boundary[i] == gw_head_boundary ||
                                s.groundwater.gw_boundary[i] == gw_no_recharge_boundary);
}

// The lakes' exchange was booked as it moved. A river boundary cell carries a
// stream exchange only where channels are routed.
void book_previous_aquifer_exchange(model_state& s) {
    if (!s.channel.chan_explic) return;
    for (int i = 1; i <= s.grid.ncells; ++i)
        if (s.groundwater.gw_boundary[i] == gw_stream_boundary)
            book_stream_aquifer_volume(s, s.groundwater.stream_gw_work[i]);
}

}  // namespace zorva
