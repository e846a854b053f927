// The groundwater solver's view of the model state (gw_solve unpacks it once
// per call; nothing is allocated).
#include "model/core/model_state.h"
#include "model/process/groundwater_fields.h"

namespace zorva {

namespace {

gw_line_system line_system(model_state& s) {
    gw_line_system q;
    q.rows = s.rows;
    q.cols = s.cols;
    q.cell_number = s.cell_number.rows_table();
    q.up = s.cell_up.data();
    q.down = s.cell_down.data();
    q.left = s.cell_left.data();
    q.right = s.cell_right.data();
    q.c_up = s.gw_cond_up.data();
    q.c_down = s.gw_cond_down.data();
    q.c_left = s.gw_cond_left.data();
    q.c_right = s.gw_cond_right.data();
    q.diag = s.gw_diag.data();
    q.rhs = s.gw_rhs.data();
    q.line_super = s.gw_line_super.data();
    q.line_diag = s.gw_line_diag.data();
    q.line_sub = s.gw_line_sub.data();
    q.line_rhs = s.gw_line_rhs.data();
    q.line_prev = s.gw_line_prev.data();
    q.sweep_order = s.gw_sweep;
    q.lsor_dir = s.gw_lsor_dir;
    q.relax = s.gw_relax_coeff;
    q.tolerance = s.gw_lsor_con;
    return q;
}

gw_soil_columns soil_columns(model_state& s) {
    gw_soil_columns c;
    if (!s.inf_richards) return c;
    c.theta = s.richards_nodes.THETA.rows_table();
    c.thetas = s.richards_nodes.THETAS.rows_table();
    c.dz = s.richards_nodes.DZ.rows_table();
    c.wt_node = s.cell_wt_node.data();
    c.soil_type = s.cell_soil_type.data();
    c.soil_types = s.soil_types.data();
    c.last_node = s.richards_node_dim;
    return c;
}

}  // namespace

gw_fields gw_fields_from_state(model_state& s) {
    gw_fields f;
    f.ncells = s.ncells;
    f.line = line_system(s);
    f.soil = soil_columns(s);
    f.head = s.water_table.data();
    f.bottom = s.aquifer_bottom.data();
    f.elevation = s.elevation.data();
    f.boundary = s.gw_boundary.data();
    f.hycond = s.gw_hycond.data();
    f.hycond_row = s.gw_hycond_row.data();
    f.dist_col = s.gw_dist_col.data();
    f.dist_row = s.gw_dist_row.data();
    f.storage = s.gw_storage_coef.data();
    f.recharge_cm = s.recharge_depth.data();
    f.coupling_cm = s.gw_coupling_depth.data();
    f.exfil = s.exfil_depth.data();
    f.river_seep = s.stream_gw_work.data();
    f.lake_seep = s.lake_stream_loss_work.data();
    f.tile_seep = s.tile_cell_work.data();
    f.static_flux = s.gw_static_flux.data();
    f.sat_thick = s.gw_sat_thickness.data();
    f.trans_col = s.gw_trans_col.data();
    f.trans_row = s.gw_trans_row.data();
    f.c_up = s.gw_cond_up.data();
    f.c_down = s.gw_cond_down.data();
    f.c_left = s.gw_cond_left.data();
    f.c_right = s.gw_cond_right.data();
    f.diag = s.gw_diag.data();
    f.rhs = s.gw_rhs.data();
    f.source = s.gw_source.data();
    f.leakage = s.gw_leak_rate.data();
    f.pump = s.gw_pump_rate.data();
    f.fixed_flux = s.water_table_work.data();
    f.stored = &s.gw_stored_volume_step;
    f.slack = &s.gw_solve_slack_run;
    f.leakage_rate_cmh = s.gw_leakage_rate;
    f.delta_z = s.aquifer_delta_z;
    f.inf_richards = s.inf_richards;
    f.wells = s.wells_on;
    f.chan_explic = s.chan_explic;
    f.lake_exchange = s.lakes_on && s.chan_gw_exchange == 1;
    f.now = s.now;
    f.gridsize = s.gridsize;
    return f;
}

}  // namespace zorva
