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

void book_lateral_inflow(model_state& s, double volume) { s.lateral_inflow_volume_run += volume; }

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

void book_lake_exchange(model_state& s) {
    for (int l = 1; l <= s.nlakes; ++l) {
        s.lake_inflow_volume += s.lake_inflow_event[l];
        s.lake_outflow_volume += s.lake_outflow_event[l];
        s.lake_inflow_event[l] = 0.0;
        s.lake_outflow_event[l] = 0.0;
    }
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

}  // namespace zorva
