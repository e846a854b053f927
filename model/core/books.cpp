// Booking of the time-loop steps' volumes and masses (see books.h).
#include "model/core/books.h"

#include "model/core/model_state.h"

namespace zorva {

void book_outlet_volume(model_state& s, double volume) {
    s.discharge_volume_sum += volume;
    s.outlet_volume_run += volume;
}

void book_ov_outlet_water(model_state& s, double volume) { s.ov_outlet_water_volume += volume; }

void book_point_source_volume(model_state& s, double volume) {
    s.ov_point_volume_event += volume;
    s.ov_point_volume_run += volume;
}

// The run's channel point-source total is the net water the series added.
void book_stream_point_volume(model_state& s, double volume) {
    s.chan_point_volume_run += volume;
    if (volume >= 0.0)
        s.stream_point_source_volume_run += volume;
    else
        s.stream_point_sink_volume_run -= volume;
}

void book_first_order_volume(model_state& s, double volume) { s.first_order_volume_run += volume; }

void book_lateral_inflow(model_state& s, double volume) { s.lateral_inflow_volume_run += volume; }

void book_interception_volume(model_state& s, double volume) { s.interception_volume += volume; }

void book_exfil_constituents(model_state& s, int cell, double e) {
    if (s.exfil_volume_cells.empty()) return;
    const double v = e * s.gridsize * s.gridsize;
    s.exfil_volume_cells[cell] += v;
    for (int k = 1; k <= s.nconstituents; ++k) {
        double* mass = s.exfil_mass_cells.row(k);
        const double* conc = e < 0.0 ? s.ov_conc_cells.row(k) : s.gw_conc_cells.row(k);
        if (mass && conc) mass[cell] += v * conc[cell];
    }
}

void book_infiltrated_depth(model_state& s, int cell, double depth) {
    s.infil_volume_run += depth * s.gridsize * s.gridsize;
    s.infil_depth[cell] += depth;
    s.infil_depth_sum += depth;
}

void book_et_depth(model_state& s, double depth, bool event) {
    s.et_depth_step = depth;
    const double volume = depth * s.gridsize * s.gridsize;
    s.et_volume_run += volume;
    if (event) s.et_volume_event += volume;
}

void book_ov_boundary_volumes(model_state& s, double slope_out, double head_in, double head_out) {
    s.slope_bound_volume_out += slope_out;
    s.head_bound_volume_in += head_in;
    s.head_bound_volume_out += head_out;
}

void book_ov_cleanup_volume(model_state& s, double volume) { s.ov_cleanup_volume += volume; }

void book_lake_exchange(model_state& s) {
    for (int l = 1; l <= s.nlakes; ++l) {
        s.lake_inflow_volume += s.lake_inflow_event[l];
        s.lake_outflow_volume += s.lake_outflow_event[l];
        s.lake_inflow_event[l] = 0.0;
        s.lake_outflow_event[l] = 0.0;
    }
}

void book_lake_evaporation(model_state& s, int lake, double volume) {
    s.lake_evap[lake] += volume;
    s.lake_evap_volume += volume;
}

void book_cell_rain(model_state& s, double volume) {
    s.rain_volume += volume;
    s.precip_volume_total += volume;
}

// Rain on a lake is rain of the event too: the event balance weighs the
// lakes' water at its start and end.
void book_lake_rain(model_state& s, int lake, double volume) {
    s.rain_volume += volume;
    s.lake_volume[lake] += volume;
    s.lake_inflow_volume += volume;
    s.precip_volume_total += volume;
    if (s.chan_con_trans) s.lake_precip_volume[lake] += volume;
}

void book_olake_rain(model_state& s, int lake, double volume) {
    s.overland_lakes[static_cast<std::size_t>(lake)].added_volume += volume;
    s.rain_volume += volume;
    s.precip_volume_total += volume;
}

void book_stream_aquifer_volume(model_state& s, double volume) {
    if (volume >= 0.0) {
        s.gw_to_chan_volume += volume;
        s.gw_to_chan_volume_run += volume;
    } else {
        s.chan_to_gw_volume -= volume;
        s.chan_to_gw_volume_run -= volume;
    }
}

void book_lake_aquifer_volume(model_state& s, double volume) {
    if (volume >= 0.0) {
        s.gw_to_lake_volume += volume;
        s.gw_to_lake_volume_run += volume;
    } else {
        s.lake_to_gw_volume -= volume;
        s.lake_to_gw_volume_run -= volume;
    }
}

void book_mass_step(checked_array<double>& step, int k, checked_array<double>* run, checked_array<double>* event,
                    checked_array<double>* global) {
    const double kg = step[k] / 1000.0;
    if (run) (*run)[k] += kg;
    if (event) (*event)[k] += kg;
    if (global) (*global)[k] += kg;
    step[k] = 0.0;
}

void book_tile_drain_volume(model_state& s, int cell, double volume) {
    if (!s.gw_simulation) {
        s.tile_boundary_volume_run += volume;
        return;
    }
    double storage = s.gw_storage_coef ? s.gw_storage_coef[cell] : 0.0;
    if (storage <= 0.0 && s.gw_porosity) storage = s.gw_porosity[cell];
    if (storage <= 0.0) storage = 1.0;
    s.water_table[cell] -= volume / (s.gridsize * s.gridsize * storage);
    s.tile_aquifer_volume_run += volume;
}

const int* richards_bottom_nodes(const model_state& s) {
    return s.water_table_given ? s.cell_wt_node.data() : s.cell_soil_nodes.data();
}

int richards_soil_nodes(const model_state& s, int cell) {
    const int bottom = richards_bottom_nodes(s)[cell];
    return bottom > 1 ? bottom - 1 : 0;
}

double richards_soil_volume(const model_state& s, int cell) {
    const richards_node_arrays& r = s.richards_nodes;
    double cm = 0.0;
    for (int j = 1, n = richards_soil_nodes(s, cell); j <= n; ++j) cm += r.THETA[cell][j] * r.DZ[cell][j];
    return cm / 100.0 * s.gridsize * s.gridsize;
}

void book_chan_cleanup_volume(model_state& s, double volume) { s.chan_cleanup_volume += volume; }

void book_lake_point_volume(model_state& s, double volume) {
    if (volume >= 0.0)
        s.lake_point_source_volume_run += volume;
    else
        s.lake_point_sink_volume_run -= volume;
}

}  // namespace zorva
