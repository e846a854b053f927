// The water-table coupling of the Richards soil columns, called by gw_solve
// after each sub-step for every active cell when the Richards columns are on.
#include <vector>

#include "model/core/model_state.h"
#include "model/core/process_memory.h"
#include "model/core/soil_slots.h"
#include "model/process/groundwater.h"
#include "model/process/groundwater_fields.h"
#include "model/process/richards_props.h"
#include "model/process/water_table.h"

namespace zorva {

namespace {

// The old thicknesses and moistures of the column being re-fitted: kept for
// the process and grown when a later run has longer columns.
struct refit_work {
    std::vector<double> old_dz, old_theta;
};

void start_new_run(refit_work& w) {
    w.old_dz.clear();
    w.old_theta.clear();
}

refit_work& column_work(int last_node) {
    refit_work& work = kept<refit_work>(kept_store::water_table_refit);
    const auto size = static_cast<std::size_t>(last_node) + 1;
    if (work.old_dz.size() < size) {
        work.old_dz.resize(size);
        work.old_theta.resize(size);
    }
    return work;
}

// The moisture-head relations of one cell's nodes by the run's option.
struct cell_relations {
    richards_node_arrays* nodes;
    int cell;
    int option;
};

void head_from_theta(void* context, int node) {
    const auto* r = static_cast<const cell_relations*>(context);
    soil_head_from_theta(*r->nodes, r->cell, node, r->option);
}

void theta_from_head(void* context, int node) {
    const auto* r = static_cast<const cell_relations*>(context);
    soil_theta_from_head(*r->nodes, r->cell, node, r->option);
}

soil_column column_of(const model_state& s, const gw_solve_args& a, int cell) {
    richards_node_arrays& r = *a.richards_nodes;
    const int type = a.cell_soil_type[cell];
    const auto& v = a.soil_types[type].value;
    soil_column c;
    c.dz = r.DZ[cell];
    c.phead = r.PHEAD[cell];
    c.theta = r.THETA[cell];
    c.thetas = r.THETAS[cell];
    c.last_node = a.richards_node_dim;
    c.wt_node = a.cell_wt_node[cell];
    c.layer_end[0] = a.layer1_last_node[type];
    c.layer_end[1] = a.layer2_last_node[type];
    c.layer_end[2] = a.layer3_last_node[type];
    for (std::size_t l = 0; l < 3; ++l) {
        c.t[l] = v[static_cast<std::size_t>(soil_slot_thickness) + l];
        c.g[l] = v[static_cast<std::size_t>(soil_slot_dz) + l];
        c.s[l] = v[static_cast<std::size_t>(soil_slot_thetas) + l];
    }
    c.elevation = s.grid.elevation[cell];
    c.bottom = s.groundwater.aquifer_bottom[cell];
    c.water_table = s.groundwater.water_table[cell];
    c.delta_z = s.groundwater.aquifer_delta_z;
    return c;
}

}  // namespace

bool couple_water_table(model_state& state, const gw_solve_args& args, int cell) {
    model_state& s = state;
    if (gw_fixed_head(s.groundwater.gw_boundary[cell])) {
        s.groundwater.gw_coupling_depth[cell] = 0.0;
        return true;
    }
    soil_column c = column_of(s, args, cell);
    cell_relations relations{args.richards_nodes, cell, s.run.options.richards_c_option};
    const column_properties props{head_from_theta, theta_from_head, &relations};
    refit_work& work = column_work(c.last_node);
    s.groundwater.gw_coupling_depth[cell] = refit_column(c, props, work.old_dz.data(), work.old_theta.data());
    s.groundwater.gw_to_unsat_sum += s.groundwater.gw_coupling_depth[cell];  // booked by the groundwater step
    args.cell_wt_node[cell] = c.wt_node;
    if (s.groundwater.gw_surface_cell) s.groundwater.gw_surface_cell[cell] = c.sat_source;
    return true;
}

}  // namespace zorva
