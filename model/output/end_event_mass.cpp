// What the end of an event leaves besides water: the channel sediment, the
// overland and channel constituent masses, the basin soil water of a
// long-term run, and the event's row for the optimisation file and the
// calibration record.
#include <cmath>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/model_state.h"
#include "model/core/step_support.h"
#include "model/output/end_event_parts.h"
#include "model/output/end_of_run.h"

namespace zorva {

namespace {

constexpr double calib_cfs = 35.32;  // m3 to ft3 in the optimisation rows and calibration values

void total_channel_sediment(model_state& s) {
    if (!s.run.options.transport.soil_erosion_given || !s.transport.chan_sed_routing || !s.transport.ch_sand_vol ||
        !s.channel.nx1)
        return;
    channel_sediment_held(s, s.transport.chan_sand_volume_final, s.transport.chan_wash_volume_final);
}

// The overland water's mass is the transport's, as at the end of the run.
void total_overland_mass(model_state& s) {
    if (s.transport.ov_con_on) book_plane_mass_event_end(s);
}

void total_channel_mass(model_state& s) {
    if (s.transport.chan_con_on) book_chan_mass_event_end(s);
}

// Soil water over the soil-moisture depth of one Richards column: layers are
// taken until their depth reaches it, never past the column's last node.
double richards_cell_water(const model_state& s, int i) {
    const richards_node_arrays& r = s.soil.richards_nodes;
    double w = 0.0, z = 0.0;
    for (int j = 1; j < s.soil.cell_soil_nodes[i] && z < s.soil.soil_moist_depth_cm; ++j) {
        if (r.THETAS[i][j] > 0.0) w += r.THETA[i][j] / r.THETAS[i][j] * r.DZ[i][j];
        z += r.DZ[i][j + 1];
    }
    return z > 0.0 ? w / z : 0.0;
}

}  // namespace

void total_event_sediment_and_mass(model_state& s) {
    total_channel_sediment(s);
    total_overland_mass(s);
    total_channel_mass(s);
}

double final_basin_soil_water(model_state& s) {
    if (!s.run.long_term || s.grid.ncells < 1) return 0.0;
    double sum = 0.0;
    if (s.soil.inf_redist) {
        for (int i = 1; i <= s.grid.ncells; ++i) {
            sum += s.soil.porosity[i] > 0.0 ? s.soil.ga_front_theta[i] / s.soil.porosity[i] : 0.0;
            if (std::isnan(sum)) rt::print("problem with final soil moisture in cell: %d\n", i);
        }
        return sum / s.grid.ncells;
    }
    if (!s.soil.inf_richards || s.soil.soil_moist_depth_cm <= 0.0) return 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) sum += richards_cell_water(s, i);
    return sum / s.grid.ncells;
}

void write_optimize_row(model_state& s) {
    if (!s.run.optimize || !s.run.optimize_fp) return;
    std::FILE* f = s.run.optimize_fp.get();
    const calib_results* r = s.run.run_results;
    const bool locations = s.run.options.in_hyd_location_given == 1 && r;
    const double k = s.run.qout_cfs ? calib_cfs : 1.0;
    rt::fprint(f, s.run.qout_cfs ? "%d %8.2lf %13.1lf" : "%d %9.3lf %13.1lf", s.precip.event_number,
               s.run.event_peak_q * k, s.run.discharge_volume * k);
    for (int i = 1; locations && i <= s.channel.nhyd_locations; ++i) {
        const auto h = static_cast<std::size_t>(i);
        if (h >= r->running_peak.size() || h >= r->running_volume.size()) break;
        rt::fprint(f, s.run.qout_cfs ? "%8.2lf %13.1lf" : "%9.3lf %13.1lf", r->running_peak[h] * k,
                   r->running_volume[h] * k);
    }
    rt::fprint(f, "\n");
    std::fflush(f);
}

void store_calib_results(model_state& s) {
    calib_results* r = s.run.run_results;
    if (!s.run.optimize || !r || s.precip.event_number < 1) return;
    const double k = s.run.qout_cfs ? calib_cfs : 1.0;
    const std::size_t base =
        static_cast<std::size_t>(s.precip.event_number - 1) * static_cast<std::size_t>(r->slot_count) + 1;
    auto store = [&](std::size_t slot, double peak, double volume) {
        if (slot < r->sim_peak.size()) r->sim_peak[slot] = peak * k;
        if (slot < r->sim_volume.size()) r->sim_volume[slot] = volume * k;
    };
    store(base, s.run.event_peak_q, s.run.discharge_volume);
    if (s.run.options.in_hyd_location_given != 1) return;
    for (int i = 1; i <= s.channel.nhyd_locations; ++i) {
        const auto h = static_cast<std::size_t>(i);
        if (h >= r->running_peak.size() || h >= r->running_volume.size()) break;
        store(base + h, r->running_peak[h], r->running_volume[h]);
    }
}

}  // namespace zorva
