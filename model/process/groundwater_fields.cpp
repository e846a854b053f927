// The groundwater solver's view of the model state (gw_solve unpacks it once
// per call; nothing is allocated).
#include "model/core/model_state.h"
#include "model/process/groundwater.h"
#include "model/process/groundwater_fields.h"

namespace zorva {

namespace {

// The conductances, diagonal and right-hand side are the same arrays gw_fields_from_state binds
// for writing: fill_row fills them through gw_fields and gather_line reads them here, so both
// bindings must name the same members.
gw_line_system line_system(model_state& s) {
    gw_line_system q;
    q.rows = s.grid.rows;
    q.cols = s.grid.cols;
    q.cell_number = s.grid.cell_number.rows_table();
    // Neighbour 0 means none. gather_line still reads h[0] for it and relies on the zero
    // conductance from fill_row to cancel the term, so the head array needs a finite element 0.
    q.up = s.grid.cell_up.data();
    q.down = s.grid.cell_down.data();
    q.left = s.grid.cell_left.data();
    q.right = s.grid.cell_right.data();
    q.c_up = s.groundwater.gw_cond_up.data();
    q.c_down = s.groundwater.gw_cond_down.data();
    q.c_left = s.groundwater.gw_cond_left.data();
    q.c_right = s.groundwater.gw_cond_right.data();
    q.diag = s.groundwater.gw_diag.data();
    q.rhs = s.groundwater.gw_rhs.data();
    q.line_super = s.groundwater.gw_line_super.data();
    q.line_diag = s.groundwater.gw_line_diag.data();
    q.line_sub = s.groundwater.gw_line_sub.data();
    q.line_rhs = s.groundwater.gw_line_rhs.data();
    q.line_prev = s.groundwater.gw_line_prev.data();
    q.sweep_order = s.groundwater.gw_sweep;
    q.lsor_dir = s.groundwater.options->gw_lsor_dir;
    // With old head 10.0 m, line solution 10.2 m and coefficient 1.5, the head moves to 10.3 m,
    // while convergence is judged on the unrelaxed 0.2 m.
    q.relax = s.groundwater.options->gw_relax_coeff;
    q.tolerance = s.groundwater.options->gw_lsor_con;
    return q;
}

gw_soil_columns soil_columns(const gw_solve_args& a) {
    gw_soil_columns c;
    // Returning first lets richards_nodes stay null when there are no soil columns.
    if (!a.inf_richards) return c;
    c.theta = a.richards_nodes->THETA.rows_table();
    c.thetas = a.richards_nodes->THETAS.rows_table();
    c.dz = a.richards_nodes->DZ.rows_table();
    c.wt_node = a.cell_wt_node;
    c.soil_type = a.cell_soil_type;
    c.soil_types = a.soil_types;
    c.last_node = a.richards_node_dim;
    return c;
}

}  // namespace

// gw_solve keeps this view through all its sub-steps, so the arrays must not be reallocated before
// it returns.
gw_fields gw_fields_from_state(model_state& s, const gw_solve_args& a) {
    gw_fields f;
    f.ncells = s.grid.ncells;
    f.line = line_system(s);
    f.soil = soil_columns(a);
    f.head = s.groundwater.water_table.data();
    f.bottom = s.groundwater.aquifer_bottom.data();
    f.elevation = s.grid.elevation.data();
    f.boundary = s.groundwater.gw_boundary.data();
    f.hycond = s.groundwater.gw_hycond.data();
    f.hycond_row = s.groundwater.gw_hycond_row.data();
    f.dist_col = s.groundwater.gw_dist_col.data();
    f.dist_row = s.groundwater.gw_dist_row.data();
    f.storage = s.groundwater.gw_storage_coef.data();
    f.recharge_cm = a.recharge_depth;
    // With soil columns, the depth left by the last sub-step stays here and enters the next call's
    // sources.
    f.coupling_cm = s.groundwater.gw_coupling_depth.data();
    f.exfil = a.exfil_depth;
    f.river_seep = s.groundwater.stream_gw_work.data();
    f.lake_seep = a.lake_stream_loss_work;
    f.tile_seep = a.tile_cell_work;
    // Copied into pump at each solve without wells, because cutting sinks lowers pump and must
    // leave this rate intact.
    f.static_flux = s.groundwater.gw_static_flux.data();
    f.sat_thick = s.groundwater.gw_sat_thickness.data();
    f.trans_col = s.groundwater.gw_trans_col.data();
    f.trans_row = s.groundwater.gw_trans_row.data();
    f.c_up = s.groundwater.gw_cond_up.data();
    f.c_down = s.groundwater.gw_cond_down.data();
    f.c_left = s.groundwater.gw_cond_left.data();
    f.c_right = s.groundwater.gw_cond_right.data();
    f.diag = s.groundwater.gw_diag.data();
    f.rhs = s.groundwater.gw_rhs.data();
    f.source = s.groundwater.gw_source.data();
    f.leakage = s.groundwater.gw_leak_rate.data();
    f.pump = s.groundwater.gw_pump_rate.data();
    f.fixed_flux = s.groundwater.water_table_work.data();
    // Pointers into the books, so each sub-step's addition outlives this view; slack adds
    // magnitudes, so opposite remainders do not cancel.
    f.stored = &s.books.gw_stored_volume_step;
    f.slack = &s.books.gw_solve_slack_run;
    // cell_source converts this to m/s: 0.36 cm/h becomes 1e-6.
    f.leakage_rate_cmh = s.groundwater.options->gw_leakage_rate;
    f.delta_z = s.groundwater.aquifer_delta_z;
    f.inf_richards = a.inf_richards;
    f.wells = s.groundwater.wells_on;
    f.chan_explic = a.chan_explic;
    // When this is false, cell_source neither reads nor clears lake_seep.
    f.lake_exchange = a.lakes_on && a.chan_gw_exchange == 1;
    f.now = s.clock.now;
    f.gridsize = s.grid.gridsize;
    return f;
}

}  // namespace zorva
