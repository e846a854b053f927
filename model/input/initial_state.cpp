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

void end_of_theta_file(const model_state& s) {
    refuse_input("End of file reached in file %s, exiting\n", s.options.in_theta_location.c_str());
}

// Reads a row and column and gives the cell there; false after a refusal or the end of the file.
bool read_location_cell(model_state& s, std::FILE* in, int i, int& cell) {
    int row = 0, col = 0;
    if (!scan_int(in, row) || !scan_int(in, col)) {
        end_of_theta_file(s);
        return false;
    }
    if (row < 1 || row > s.rows || col < 1 || col > s.cols) {
        refuse_input("Error: soil-moisture location %d of %s lies at row %d, column %d, outside the %d x %d grid.\n", i,
                     s.options.in_theta_location.c_str(), row, col, s.rows, s.cols);
        return false;
    }
    cell = s.cell_number[row][col];
    return true;
}

void read_richards_locations(model_state& s, std::FILE* in) {
    int n = 0, m = 0;
    scan_int(in, n);
    scan_int(in, m);
    if (n < 0 || m < 0) {
        refuse_input("Error: the soil-moisture location file %s gives a negative count (%d locations, %d nodes).\n",
                     s.options.in_theta_location.c_str(), n, m);
        return;
    }
    s.ntheta_locations = n;
    s.theta_location_nodes = alloc_2d_int(n, m);
    // A node list that cannot be made is announced and the reading goes on;
    // the run stops only when a location could need it (n and m above 0).
    if (!s.theta_location_nodes) rt::print("Error allocating memory for variable %s\n", "cell_num");
    if (!alloc_1d_int(n, s.theta_location_cell) || !alloc_1d_int(n, s.theta_location_ndepths) ||
        (!s.theta_location_nodes && n > 0 && m > 0)) {
        refuse_input("Error: the soil-moisture locations of %s could not be allocated.\n",
                     s.options.in_theta_location.c_str());
        return;
    }
    for (int i = 1; i <= n; ++i) {
        int cell = 0, k = 0;
        if (!read_location_cell(s, in, i, cell)) return;
        if (!scan_int(in, k)) {
            end_of_theta_file(s);
            return;
        }
        if (k < 0 || k > m) {
            refuse_input("Error: soil-moisture location %d of %s lists %d nodes, more than the %d of the file's "
                         "header.\n",
                         i, s.options.in_theta_location.c_str(), k, m);
            return;
        }
        s.theta_location_cell[i] = cell;
        s.theta_location_ndepths[i] = k;
        for (int j = 1; j <= k; ++j) scan_int(in, s.theta_location_nodes[i][j]);
    }
}

void read_plain_locations(model_state& s, std::FILE* in) {
    int n = 0;
    scan_int(in, n);
    if (n < 0) {
        refuse_input("Error: the soil-moisture location file %s gives a negative number of locations (%d).\n",
                     s.options.in_theta_location.c_str(), n);
        return;
    }
    s.ntheta_locations = n;
    if (!alloc_1d_int(n, s.theta_location_cell)) {
        refuse_input("Error: the soil-moisture locations of %s could not be allocated.\n",
                     s.options.in_theta_location.c_str());
        return;
    }
    for (int i = 1; i <= n; ++i) {
        int cell = 0;
        if (!read_location_cell(s, in, i, cell)) return;
        s.theta_location_cell[i] = cell;
    }
}

// The soil column of one cell for Green-Ampt with redistribution.
void init_redist_cell(model_state& s, int c, double area) {
    s.ga_dry_mark[c] = 0;
    s.ga_redist_start_mark[c] = 0;
    s.ga_redist_state[c] = 0;
    s.ga_last_wet_mark[c] = 0;
    s.gw_surface_cell[c] = 0;
    s.ga_front_depth[c] = 0.0;
    s.soil_column_depth_cm[c] = s.soil_moist_depth_cm;
    if (s.options.water_table_given) {
        s.exfil_depth[c] = 0.0;
        if (!(s.elevation[c] > s.water_table[c])) {
            s.moisture[c] = s.porosity[c];
            s.soil_column_depth_cm[c] = 0.0;
            if (!(s.lakes_on && s.lake_cell && s.lake_cell[c] != 0)) {
                s.gw_surface_cell[c] = 1;
                s.gw_surface_any = 1;
            }
        } else {
            const double d = s.elevation[c] - s.water_table[c];
            if (d < s.soil_moist_depth_cm / 100.0) s.soil_column_depth_cm[c] = d * 100.0;
        }
        if (s.gw_simulation) s.cell_specific_yield[c] = s.gw_porosity[c] * s.single_unsat_sat;
    }
    s.column_water_cm[c] = s.moisture[c] * s.soil_column_depth_cm[c];
    if (s.top_layer_depth_cm < s.soil_column_depth_cm[c]) {
        s.top_layer_water_cm[c] = s.moisture[c] * s.top_layer_depth_cm;
        s.lower_layer_water_cm[c] = s.moisture[c] * (s.soil_column_depth_cm[c] - s.top_layer_depth_cm);
    } else {
        s.top_layer_water_cm[c] = s.moisture[c] * s.soil_column_depth_cm[c];
        s.lower_layer_water_cm[c] = 0.0;
    }
    s.soil_column_volume_init += s.column_water_cm[c] / 100.0 * area;
}

// First pass over the cells: the starting soil-water state.
void init_soil_state(model_state& s, double area) {
    const bool infiltration = s.inf_richards || s.inf_redist || s.inf_layered_soil || s.green_ampt_on;
    for (int c = 1; c <= s.ncells; ++c) {
        if (s.gw_simulation && s.gw_leak_rate) s.gw_leak_rate[c] = 0.0;
        if (!infiltration) continue;
        s.infil_rate[c] = 0.0;
        s.ga_pulse_infil_depth[c] = 0.0;
        s.ga_pulse_infil_prev[c] = 0.0;
        s.recharge_depth[c] = 0.0;
        s.infil_depth[c] = 0.0;
        if (s.inf_richards == 1) {
            s.richards_cell_on[c] = 1;
            s.net_infil_depth[c] = 0.0;
            if (!s.root_extraction_depth.empty()) s.root_extraction_depth[c] = 0.0;
        }
        if (s.inf_redist == 1) init_redist_cell(s, c, area);
        if (s.inf_layered_soil == 1) s.layered_ga_state[c] = 0;
        if (s.long_term) {
            s.snow_water_equiv[c] = 0.0;
            s.frozen_ground_index[c] = 0.0;
        }
    }
}

// Second pass over the cells: the initial groundwater, lake and soil volumes.
void sum_initial_volumes(model_state& s, double area) {
    s.gw_volume_init = 0.0;
    double redist_sum = 0.0;
    for (int c = 1; c <= s.ncells; ++c) {
        if (s.gw_simulation) s.gw_volume_init += (s.water_table[c] - s.aquifer_bottom[c]) * s.gw_porosity[c] * area;
        if (s.options.overland_lake_map_given && s.olake_map_id) {
            const int k = s.olake_map_id[c];
            if (k > 0 && static_cast<std::size_t>(k) < s.overland_lakes.size()) {
                s.olake_volume_init += (s.overland_lakes[static_cast<std::size_t>(k)].stage - s.elevation[c]) * area;
            }
        }
        if (s.inf_redist == 1) {
            const double column_m = s.column_water_cm[c] / 100.0;
            const double v = s.soil_column_depth_cm[c] / 100.0;
            const double d = s.options.water_table_given ? s.elevation[c] - s.water_table[c] : 0.0;
            if (s.gw_simulation && v <= d) {
                redist_sum += ((d - v) * s.cell_specific_yield[c] + column_m) * area;
            } else {
                redist_sum += column_m * area;
            }
        }
        if (s.inf_richards == 1 && s.richards_nodes.DZ && s.richards_nodes.THETA)
            s.soil_volume_init += richards_soil_volume(s, c);
    }
    if (s.inf_redist == 1) s.soil_volume_init = redist_sum;
}

}  // namespace

void read_theta_locations(model_state& state) {
    model_state& s = state;
    if (s.options.in_theta_location_given != 1) return;
    std::FILE* in = s.in_theta_location_fp.get();
    if (!in) {
        refuse_input("Error: the soil-moisture location file of the IN_THETA_LOCATION card (%s) is not open.\n",
                     s.options.in_theta_location.c_str());
        return;
    }
    if (s.inf_richards) {
        read_richards_locations(s, in);
    } else {
        read_plain_locations(s, in);
    }
}

void check_lake_levels(model_state& state) {
    const double area = state.gridsize * state.gridsize;
    init_soil_state(state, area);
    sum_initial_volumes(state, area);
}

void init_surface_volume(model_state& state) {
    model_state& s = state;
    const double area = s.gridsize * s.gridsize;
    double total = 0.0;
    for (int c = 1; c <= s.ncells; ++c) {
        if (s.options.overland_lake_map_given) {
            if (s.olake_map_id && s.olake_map_id[c] != 0) continue;
        } else if (s.lakes_on && s.lake_cell && s.lake_cell[c] != 0) {
            continue;
        }
        total += s.ov_depth[c] * area;
    }
    s.initial_surface_volume = total;
}

}  // namespace zorva
