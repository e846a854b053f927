// Soil-moisture output locations, the initial soil-water state with the
// initial soil, groundwater and overland-lake volumes, and the initial surface
// volume. read_theta_locations is the last reader of the input sequence;
// check_lake_levels and init_surface_volume are called by the run driver.
#include <cstdio>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/input_sequence.h"
#include "model/input/reader_support.h"
#include "model/input/theta_locations.h"

namespace zorva {

namespace {

// Output locations are read from an already open file, and the starting water volumes are summed
// cell by cell for later use. The location readers turn a row and column into a cell number and
// stop at the first refused entry. The volume work runs in two ordered passes: the first sets each
// cell's soil column and its water, the second adds up groundwater, lake and soil volumes from
// those results. Surface water is summed separately, with lake cells left out. Lengths in the soil
// state are in centimetres and are divided by 100 before they meet elevations or areas.
void end_of_theta_file(const model_state& s) {
    refuse_input("End of file reached in file %s, exiting\n", s.run.options.in_theta_location.c_str());
}

// Reads a row and column and gives the cell there; false after a refusal or the end of the file.
bool read_location_cell(model_state& s, std::FILE* in, int i, int& cell) {
    int row = 0, col = 0;
    if (!scan_int(in, row) || !scan_int(in, col)) {
        end_of_theta_file(s);
        return false;
    }
    // The grid tables count from 1, so row and column have to be checked before they index
    // cell_number.
    if (row < 1 || row > s.grid.rows || col < 1 || col > s.grid.cols) {
        refuse_input("Error: soil-moisture location %d of %s lies at row %d, column %d, outside the %d x %d grid.\n", i,
                     s.run.options.in_theta_location.c_str(), row, col, s.grid.rows, s.grid.cols);
        return false;
    }
    // A location inside the grid but outside the watershed gives cell 0 and is not refused.
    cell = s.grid.cell_number[row][col];
    return true;
}

void read_richards_locations(model_state& s, std::FILE* in) {
    int n = 0, m = 0;
    scan_int(in, n);
    scan_int(in, m);
    // The counts size the tables below, so negative ones are turned away before any allocation.
    if (n < 0 || m < 0) {
        refuse_input("Error: the soil-moisture location file %s gives a negative count (%d locations, %d nodes).\n",
                     s.run.options.in_theta_location.c_str(), n, m);
        return;
    }
    s.soil.ntheta_locations = n;
    s.soil.theta_location_nodes = alloc_2d_int(n, m);
    // A node list that cannot be made is announced and the reading goes on;
    // the run stops only when a location could need it (n and m above 0).
    if (!s.soil.theta_location_nodes) rt::print("Error allocating memory for variable %s\n", "cell_num");
    if (!alloc_1d_int(n, s.soil.theta_location_cell) || !alloc_1d_int(n, s.soil.theta_location_ndepths) ||
        (!s.soil.theta_location_nodes && n > 0 && m > 0)) {
        refuse_input("Error: the soil-moisture locations of %s could not be allocated.\n",
                     s.run.options.in_theta_location.c_str());
        return;
    }
    // Each location consists of a row, a column, a node count and then that many node numbers.
    for (int i = 1; i <= n; ++i) {
        int cell = 0, k = 0;
        if (!read_location_cell(s, in, i, cell)) return;
        if (!scan_int(in, k)) {
            end_of_theta_file(s);
            return;
        }
        // The node table was made m wide from the header, so a larger k would write past the end
        // of its row.
        if (k < 0 || k > m) {
            refuse_input("Error: soil-moisture location %d of %s lists %d nodes, more than the %d of the file's "
                         "header.\n",
                         i, s.run.options.in_theta_location.c_str(), k, m);
            return;
        }
        s.soil.theta_location_cell[i] = cell;
        s.soil.theta_location_ndepths[i] = k;
        for (int j = 1; j <= k; ++j) scan_int(in, s.soil.theta_location_nodes[i][j]);
    }
}

// The plain form has one count in its header, and each location is just a row and a column without
// nodes.
void read_plain_locations(model_state& s, std::FILE* in) {
    int n = 0;
    scan_int(in, n);
    if (n < 0) {
        refuse_input("Error: the soil-moisture location file %s gives a negative number of locations (%d).\n",
                     s.run.options.in_theta_location.c_str(), n);
        return;
    }
    s.soil.ntheta_locations = n;
    if (!alloc_1d_int(n, s.soil.theta_location_cell)) {
        refuse_input("Error: the soil-moisture locations of %s could not be allocated.\n",
                     s.run.options.in_theta_location.c_str());
        return;
    }
    for (int i = 1; i <= n; ++i) {
        int cell = 0;
        if (!read_location_cell(s, in, i, cell)) return;
        s.soil.theta_location_cell[i] = cell;
    }
}

// The soil column of one cell for Green-Ampt with redistribution.
void init_redist_cell(model_state& s, int c, double area) {
    s.soil.ga_dry_mark[c] = 0;
    s.soil.ga_redist_start_mark[c] = 0;
    s.soil.ga_redist_state[c] = 0;
    s.soil.ga_last_wet_mark[c] = 0;
    s.groundwater.gw_surface_cell[c] = 0;
    s.soil.ga_front_depth[c] = 0.0;
    // The column starts at full depth and is shortened below only where the water table lies
    // within it.
    s.soil.soil_column_depth_cm[c] = s.soil.soil_moist_depth_cm;
    if (s.run.options.water_table_given) {
        s.overland.exfil_depth[c] = 0.0;
        // With the water table at or above the ground the cell is saturated and the soil column
        // has no depth, so all the column's water amounts below come out as 0.
        if (!(s.grid.elevation[c] > s.groundwater.water_table[c])) {
            s.soil.moisture[c] = s.soil.porosity[c];
            s.soil.soil_column_depth_cm[c] = 0.0;
            // Such a cell is marked as groundwater at the surface unless it belongs to a lake.
            if (!(s.channel.lakes_on && s.channel.lake_cell && s.channel.lake_cell[c] != 0)) {
                s.groundwater.gw_surface_cell[c] = 1;
                s.groundwater.gw_surface_any = 1;
            }
        } else {
            const double d = s.grid.elevation[c] - s.groundwater.water_table[c];
            // The column may not reach below the water table: with a soil depth of 100 cm, a water
            // table 0.4 m down cuts it to 40 cm, while one 2.5 m down leaves it at 100.
            if (d < s.soil.soil_moist_depth_cm / 100.0) s.soil.soil_column_depth_cm[c] = d * 100.0;
        }
        if (s.groundwater.gw_simulation)
            s.soil.cell_specific_yield[c] = s.groundwater.gw_porosity[c] * s.groundwater.options->single_unsat_sat;
    }
    // Moisture and column depth must be final before this line. A moisture of 0.3 over 40 cm holds
    // 12 cm of water.
    s.soil.column_water_cm[c] = s.soil.moisture[c] * s.soil.soil_column_depth_cm[c];
    // The water is split so that both layers add up to the column: with a top layer of 10 cm, the
    // 12 cm above become 3 cm and 9 cm. A column no deeper than the top layer keeps everything in
    // the top.
    if (s.soil.top_layer_depth_cm < s.soil.soil_column_depth_cm[c]) {
        s.soil.top_layer_water_cm[c] = s.soil.moisture[c] * s.soil.top_layer_depth_cm;
        s.soil.lower_layer_water_cm[c] =
            s.soil.moisture[c] * (s.soil.soil_column_depth_cm[c] - s.soil.top_layer_depth_cm);
    } else {
        s.soil.top_layer_water_cm[c] = s.soil.moisture[c] * s.soil.soil_column_depth_cm[c];
        s.soil.lower_layer_water_cm[c] = 0.0;
    }
    // Centimetres become metres before the area is applied: 12 cm on a cell of 900 square metres
    // adds 108 cubic metres.
    s.soil.soil_column_volume_init += s.soil.column_water_cm[c] / 100.0 * area;
}

// First pass over the cells: the starting soil-water state.
void init_soil_state(model_state& s, double area) {
    const bool infiltration =
        s.soil.inf_richards || s.soil.inf_redist || s.soil.inf_layered_soil || s.soil.green_ampt_on;
    for (int c = 1; c <= s.grid.ncells; ++c) {
        // This stands before the infiltration test, so the leak rate is cleared even in a run
        // without infiltration.
        if (s.groundwater.gw_simulation && s.groundwater.gw_leak_rate) s.groundwater.gw_leak_rate[c] = 0.0;
        if (!infiltration) continue;
        s.soil.infil_rate[c] = 0.0;
        s.soil.ga_pulse_infil_depth[c] = 0.0;
        s.soil.ga_pulse_infil_prev[c] = 0.0;
        s.soil.recharge_depth[c] = 0.0;
        s.soil.infil_depth[c] = 0.0;
        if (s.soil.inf_richards == 1) {
            s.soil.richards_cell_on[c] = 1;
            s.soil.net_infil_depth[c] = 0.0;
            if (!s.soil.root_extraction_depth.empty()) s.soil.root_extraction_depth[c] = 0.0;
        }
        if (s.soil.inf_redist == 1) init_redist_cell(s, c, area);
        if (s.soil.inf_layered_soil == 1) s.soil.layered_ga_state[c] = 0;
        if (s.run.long_term) {
            s.et.snow_water_equiv[c] = 0.0;
            s.et.frozen_ground_index[c] = 0.0;
        }
    }
}

// Second pass over the cells: the initial groundwater, lake and soil volumes.
void sum_initial_volumes(model_state& s, double area) {
    s.groundwater.gw_volume_init = 0.0;
    double redist_sum = 0.0;
    for (int c = 1; c <= s.grid.ncells; ++c) {
        // The saturated thickness times porosity and area gives the cell's groundwater: 10 m at a
        // porosity of 0.3 on 900 square metres is 2700 cubic metres.
        if (s.groundwater.gw_simulation)
            s.groundwater.gw_volume_init +=
                (s.groundwater.water_table[c] - s.groundwater.aquifer_bottom[c]) * s.groundwater.gw_porosity[c] * area;
        if (s.run.options.overland_lake_map_given && s.overland.olake_map_id) {
            const int k = s.overland.olake_map_id[c];
            // IDs of 0 or less mean no lake here, and an ID beyond the lake list is passed over so
            // that it cannot index past the end.
            if (k > 0 && static_cast<std::size_t>(k) < s.overland.overland_lakes.size()) {
                s.overland.olake_volume_init +=
                    (s.overland.overland_lakes[static_cast<std::size_t>(k)].stage - s.grid.elevation[c]) * area;
            }
        }
        if (s.soil.inf_redist == 1) {
            const double column_m = s.soil.column_water_cm[c] / 100.0;
            const double v = s.soil.soil_column_depth_cm[c] / 100.0;
            const double d = s.run.options.water_table_given ? s.grid.elevation[c] - s.groundwater.water_table[c] : 0.0;
            // The soil between the bottom of the column and the water table is added through the
            // specific yield. With a column of 1 m holding 0.3 m of water, a water table at 2.5 m
            // and a yield of 0.05, the cell counts 1.5 * 0.05 + 0.3 = 0.375 m. A column that ends
            // at the water table has no such gap and adds just its own water.
            if (s.groundwater.gw_simulation && v <= d) {
                redist_sum += ((d - v) * s.soil.cell_specific_yield[c] + column_m) * area;
            } else {
                redist_sum += column_m * area;
            }
        }
        if (s.soil.inf_richards == 1 && s.soil.richards_nodes.DZ && s.soil.richards_nodes.THETA)
            s.soil.soil_volume_init += richards_soil_volume(s, c);
    }
    // The redistribution sum replaces the stored volume instead of being added to it.
    if (s.soil.inf_redist == 1) s.soil.soil_volume_init = redist_sum;
}

}  // namespace

void read_theta_locations(model_state& state) {
    model_state& s = state;
    if (s.run.options.in_theta_location_given != 1) return;
    std::FILE* in = s.soil.in_theta_location_fp.get();
    if (!in) {
        refuse_input("Error: the soil-moisture location file of the IN_THETA_LOCATION card (%s) is not open.\n",
                     s.run.options.in_theta_location.c_str());
        return;
    }
    // The two forms have different headers and entries, so the infiltration method decides how the
    // same file is read.
    if (s.soil.inf_richards) {
        read_richards_locations(s, in);
    } else {
        read_plain_locations(s, in);
    }
}

void check_lake_levels(model_state& state) {
    const double area = state.grid.gridsize * state.grid.gridsize;
    // The order matters: sum_initial_volumes uses the column depth, column water and specific
    // yield set for each cell by this pass.
    init_soil_state(state, area);
    sum_initial_volumes(state, area);
}

void init_surface_volume(model_state& state) {
    model_state& s = state;
    const double area = s.grid.gridsize * s.grid.gridsize;
    double total = 0.0;
    for (int c = 1; c <= s.grid.ncells; ++c) {
        // When an overland lake map is given, it alone decides which cells are lakes; the channel
        // lakes are consulted only without one. Lake cells are skipped so that their water is not
        // counted as surface depth.
        if (s.run.options.overland_lake_map_given) {
            if (s.overland.olake_map_id && s.overland.olake_map_id[c] != 0) continue;
        } else if (s.channel.lakes_on && s.channel.lake_cell && s.channel.lake_cell[c] != 0) {
            continue;
        }
        total += s.overland.ov_depth[c] * area;
    }
    s.run.initial_surface_volume = total;
}

}  // namespace zorva
