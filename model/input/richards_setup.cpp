// Richards soil column set-up: reads the Richards soil table, sizes the node
// arrays, sets each cell's root-zone depth and hands the columns to their
// initialisation. Called by read_soils.
#include "model/input/richards_setup.h"

#include <algorithm>
#include <utility>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/input/map_table.h"
#include "model/input/reader_support.h"
#include "model/input/soil_tables.h"
#include "model/process/richards_column.h"

namespace zorva {

namespace {

// Reads the table from the soil-layer file or the mapping table's Richards
// card; gives the node dimension, 0 after a refusal.
int read_richards_table(model_state& s) {
    // An open soil-layer file takes precedence over the mapping table, even when both are given.
    if (s.soil.soil_layer_input_fp) {
        return read_soil_table(s.soil.soil_layer_input_fp.get(), s.run.options.soil_layer_input_file.c_str(), false, s);
    }
    if (s.run.options.mapping_table_given && (s.run.mt_richards_havercamp || s.run.mt_richards_brooks)) {
        int variant = s.run.options.richards_c_option;
        // An option that names neither variant falls to the table that is present, with
        // Brooks-Corey chosen when both are.
        if (variant != richards_code::brooks_corey && variant != richards_code::havercamp)
            variant = s.run.mt_richards_brooks ? richards_code::brooks_corey : richards_code::havercamp;
        // A variant whose table is absent is swapped for the other one. The enclosing test
        // guarantees at least one table, so the two swaps cannot undo each other: with
        // brooks_corey asked for and only the Havercamp table given, this line switches to
        // havercamp and the next leaves it alone.
        if (variant == richards_code::brooks_corey && !s.run.mt_richards_brooks) variant = richards_code::havercamp;
        if (variant == richards_code::havercamp && !s.run.mt_richards_havercamp) variant = richards_code::brooks_corey;
        return read_richards_soil_table(s, s.run.options.mapping_table, variant);
    }
    refuse_input("Error: INF_RICHARDS needs a soil table: give the SOIL_LAYER_INPUT_FILE card or a "
                 "RICHARDS_EQN_INFILTRATION card in the MAPPING_TABLE file.\n");
    // Zero makes read_richards_soils return before it allocates anything.
    return 0;
}

// Allocates the node arrays and work vectors; false (refused) on a failed allocation.
bool alloc_node_arrays(model_state& s) {
    // Every node array is sized cells by nodes, so richards_node_dim must be set before this is
    // called.
    const int n = s.grid.ncells;
    const int m = s.soil.richards_node_dim;
    richards_node_arrays& r = s.soil.richards_nodes;
    // The order matters, because the loop below takes a leading part of this list. The four arrays
    // allocated for Havercamp alone (AHAV, BHAV, ALPHA, BETA) must stay last.
    std::pair<array2d<double>*, const char*> arrays[] = {
        {&r.PHEAD, "PHEAD"},   {&r.KHEAD, "KHEAD"},     {&r.THETA, "THETA"},   {&r.WATCAP, "WATCAP"},
        {&r.WATFLUX, "WATFLUX"}, {&r.SOURCE, "SOURCE"}, {&r.DZ, "DZ"},         {&r.KS, "KS"},
        {&r.THETAS, "THETAS"}, {&r.THETAR, "THETAR"},   {&r.THETAWP, "THETAWP"}, {&r.THETAFC, "THETAFC"},
        {&r.LAM, "LAM"},       {&r.BP, "BP"},           {&r.thehac, "thehac"}, {&r.BChc, "BChc"},
        {&r.AHAV, "AHAV"},     {&r.BHAV, "BHAV"},       {&r.ALPHA, "ALPHA"},   {&r.BETA, "BETA"},
    };
    // Havercamp takes all 20 entries; any other option stops after BChc, the sixteenth, and leaves
    // the last four unallocated here.
    const std::size_t count = s.run.options.richards_c_option == richards_code::havercamp ? 20 : 16;
    for (std::size_t k = 0; k < count; ++k) {
        if (!alloc_2d_double_named(n, m, *arrays[k].first, arrays[k].second)) {
            refuse_input("Error: the Richards soil columns (%d cells of %d nodes) could not be allocated.\n", n, m);
            return false;
        }
    }
    // With the groundwater simulation on, the four line vectors must be long enough for either
    // count: 5000 cells and 120 nodes give 5000, while without the simulation 120 is enough.
    const int exchange = s.groundwater.gw_simulation == 1 ? std::max(m, n) : m;
    // A root_depth array that already exists is kept. The chain stops at the first allocation that
    // fails, so later vectors may be unallocated when ok is false.
    bool ok = (s.et.root_depth || alloc_1d_double(n, s.et.root_depth)) &&
              alloc_1d_double(exchange, s.groundwater.gw_line_super) &&
              alloc_1d_double(exchange, s.groundwater.gw_line_diag) &&
              alloc_1d_double(exchange, s.groundwater.gw_line_sub) &&
              alloc_1d_double(exchange, s.groundwater.gw_line_rhs) && alloc_1d_double(m, s.soil.richards_kmean) &&
              alloc_1d_double(m, s.soil.richards_head_prev);
    if (!ok) refuse_input("Error: the Richards soil column vectors could not be allocated.\n");
    return ok;
}

}  // namespace

// Each step feeds the next: the table gives the node dimension, the dimension sizes the arrays,
// and the root depths must be filled before the column initialisation receives them. A failure at
// any step returns at once, leaving the later ones undone. Nothing happens unless inf_richards is
// exactly 1.
void read_richards_soils(model_state& state) {
    model_state& s = state;
    if (s.soil.inf_richards != 1) return;
    if (!s.run.options.super_quiet) rt::print("Reading Soil Table");
    const int dim = read_richards_table(s);
    rt::print("   Done\n");
    if (err_rec.fatal || dim <= 0) return;
    s.soil.richards_node_dim = dim;
    if (!alloc_node_arrays(s)) return;
    // The moisture depth is held in centimetres and the column works in metres, so 150 becomes
    // 1.5.
    const double soil_depth_m = s.soil.soil_moist_depth_cm / 100.0;
    // Testing vheight here protects the loop below, which indexes it for each cell when penman is
    // true.
    const bool penman = s.run.long_term && s.run.options.et_calc_penman && s.et.vheight;
    for (int c = 1; c <= s.grid.ncells; ++c) {
        // Roots never reach below the soil depth: with 1.5 m of soil, a vheight of 0.6 gives 0.6
        // and a vheight of 4.0 gives 1.5.
        s.et.root_depth[c] = penman ? std::min(s.et.vheight[c], soil_depth_m) : soil_depth_m;
    }
    if (!s.run.options.super_quiet) rt::print("Initialize Richards Params");
    // The three arguments are the inputs, the node arrays and the per-cell results. Designated
    // initialisers must follow the order in which the members are declared, so a new entry has to
    // go in at its declared place.
    init_richards_column(
        {.ncells = s.grid.ncells,
         .richards_c_option = s.run.options.richards_c_option,
         .water_table_given = s.run.options.water_table_given,
         .long_term = s.run.long_term,
         .gw_assign_theta = s.groundwater.options->gw_assign_theta,
         .gw_simulation = s.groundwater.gw_simulation,
         .aquifer_delta_z = s.groundwater.aquifer_delta_z,
         .gridsize = s.grid.gridsize,
         .soil_types = s.soil.soil_types,
         .cell_soil_type = s.soil.cell_soil_type,
         .layer1_last_node = s.soil.layer1_last_node,
         .layer2_last_node = s.soil.layer2_last_node,
         .layer3_last_node = s.soil.layer3_last_node,
         .root_depth = s.et.root_depth,
         .cell_soil_nodes = s.soil.cell_soil_nodes,
         .elevation = s.grid.elevation,
         .aquifer_bottom = s.groundwater.aquifer_bottom,
         .water_table = s.groundwater.water_table,
         .summary = s.run.summary_fp.get()},
        s.soil.richards_nodes,
        {.moisture = s.soil.moisture,
         .cell_wt_node = s.soil.cell_wt_node,
         .gw_surface_cell = s.groundwater.gw_surface_cell,
         .soil_mean_ks = s.soil.soil_mean_ks,
         .soil_column_depth = s.soil.soil_column_depth});
    // Leaving here keeps aquifer_bottom as it was read when the initialisation fails.
    if (err_rec.fatal) return;
    // The simulated aquifer reaches down through the column's low-conductivity
    // bottom nodes, ten aquifer nodes below the bottom that was read.
    const bool aquifer_nodes = s.run.options.water_table_given && s.groundwater.gw_simulation;
    for (int c = 1; c <= s.grid.ncells; ++c) {
        // This has to follow init_richards_column, which is handed the bottom as read. With a
        // spacing of 0.5 a bottom of 100 becomes 95. The change is made in place, so repeating it
        // would lower the bottom again.
        if (aquifer_nodes) s.groundwater.aquifer_bottom[c] -= 10.0 * s.groundwater.aquifer_delta_z;
        // The time step goes from seconds to hours; 36 s is stored as 0.01.
        if (s.soil.richards_dt_hours) s.soil.richards_dt_hours[c] = s.run.dt_copy / 3600.0;
        // One marked cell is enough to raise the grid-wide flag, and this loop never clears it.
        if (s.run.options.water_table_given && s.groundwater.gw_surface_cell && s.groundwater.gw_surface_cell[c] == 1)
            s.groundwater.gw_surface_any = 1;
        // The surface value is copied from moisture, which the column initialisation receives
        // among its results, so the copy must come after that call.
        if (s.soil.surf_moisture && s.soil.moisture) s.soil.surf_moisture[c] = s.soil.moisture[c];
    }
    if (!s.run.options.super_quiet) rt::print("   Done\n");
}

}  // namespace zorva
