// Snowmelt from the condensation, convection, long-wave and rain heat of the
// hour, and the frozen-ground index. Called by the rain step and the hourly
// hydro-meteorological step.
#include "model/process/snow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/core/checked_array.h"
#include "model/core/model_state.h"
#include "model/core/process_memory.h"

namespace zorva {

namespace {

// A null map counts as no lake, so callers may pass either, both or neither.
bool in_lake(const int* olake_cell, const int* lake_cell, int i) {
    return (olake_cell && olake_cell[i] > 0) || (lake_cell && lake_cell[i] > 0);
}

// Heat reaching the pack from the air (cal/cm2/h): condensation, convection
// and long-wave terms.
double air_heat(const snow_weather& w, const snow_constants& k) {
    // In degrees Celsius: 273.15 is added below for the fourth-power term.
    const double t = w.temperature;
    const double wind = w.wind_speed * 0.0002 / 1000.0 * 3600.0;
    // The exponential term is the saturation vapour pressure at air temperature, about 6.11 at 0
    // degrees, so saturated air at 0 gives no condensation heat and drier air makes the term
    // negative.
    const double qe = 600.0 * wind * (2.749e8 * std::exp(-4278.6 / (t + 242.8)) * w.rel_humidity / 100.0 - 6.11);
    const double qh = 600.0 * 0.00061 * w.pressure * wind * t;
    const double ql = 4.956e-9 * std::pow(t + 273.15, 4.0) - k.surface_longwave;
    return qe + qh + ql;
}

}  // namespace

// The weather is the same for all cells, so the air heat is worked out once and only the rain heat
// varies by cell. Returns 1 if a cell outside the lakes still holds snow, else 0.
int snow_melt(const snow_cells& cells, const snow_weather& w, const snow_constants& k, double dt) {
    const double q_air = air_heat(w, k);
    int snow_left = 0;
    for (int i = 1; i <= cells.ncells; ++i) {
        double& swe = cells.snow_water_equiv[i];
        if (in_lake(cells.olake_cell, cells.lake_cell, i) || !(swe > 0.0)) continue;
        const double qr = cells.rain ? cells.rain[i] / 10.0 * w.temperature : 0.0;
        // Heat over fusion heat is cm/h; dividing by 360000 turns seconds into hours and cm into
        // m. With heat 8, fusion heat 80 and dt 3600 the melt is 0.001 m.
        double melt = (qr + q_air) / k.fusion_heat * dt / 360000.0;
        // A net heat loss neither refreezes water nor adds to the pack.
        if (melt < 0.0) melt = 0.0;
        swe -= melt;
        if (swe < 0.0) {
            // swe is negative here, so this cuts the melt to what the pack held: 0.002 m of snow
            // and 0.005 m of melt leave 0.002 m.
            melt += swe;
            swe = 0.0;
        }
        cells.ov_depth[i] += melt;
        if (swe > 0.0) snow_left = 1;
        if (!cells.melt_volume) continue;
        const double v = melt * cells.gridsize * cells.gridsize;
        cells.melt_volume[i] += v;
        for (int c = 1; c <= cells.ncon; ++c) {
            const double m = cells.conc[c] * v;
            // The same mass goes into both tallies; a null row is skipped.
            if (cells.mass_rows[c]) cells.mass_rows[c][i] += m;
            if (cells.melt_rows && cells.melt_rows[c]) cells.melt_rows[c][i] += m;
        }
    }
    return snow_left;
}

void frozen_ground_index_update(int ncells, double* index, const double* snow_water_equiv, const int* olake_cell,
                                const int* lake_cell, double temperature) {
    const double k = temperature >= 0.0 ? 0.5 : 0.08;
    for (int i = 1; i <= ncells; ++i) {
        if (in_lake(olake_cell, lake_cell, i)) continue;
        // Frost raises the index and warmth lowers it, damped by snow cover (m to cm). Index 10,
        // no snow and -12 degrees give 9.9875 + 0.5 = 10.4875. The decay is per call, with no time
        // step, so the interval between calls matters.
        const double v = 0.99875 * index[i] - std::exp(-0.4 * k * snow_water_equiv[i] * 100.0) * temperature / 24.0;
        index[i] = v < 0.0 ? 0.0 : v;
    }
}

int snow_melt(model_state& state, const snow_melt_args& args) {
    model_state& s = state;
    const bool constituents = args.ov_con_on != 0;
    // Row pointers of the constituent masses, kept for the process and grown
    // when a run has more constituents: the rain tallies in entries 0..ncon,
    // the melt rows after them.
    std::vector<double*>& rows = kept<std::vector<double*>>(kept_store::snow_rows);
    int ncon = 0;
    if (constituents) {
        // Zeroed only when first needed, so the volumes add up over later calls.
        if (s.et.melt_volume.empty()) s.et.melt_volume.assign_zero(static_cast<std::size_t>(s.grid.ncells));
        ncon = std::min(args.nconstituents, args.nprecip_conc);
        const auto width = static_cast<std::size_t>(ncon) + 1;
        if (rows.size() < 2 * width) rows.resize(2 * width);
        for (int k = 1; k <= ncon; ++k) {
            // Pointers are set again on each call, as the kept vector may hold those of an earlier
            // one.
            rows[static_cast<std::size_t>(k)] = args.precip_mass_cells->row(k);
            rows[width + static_cast<std::size_t>(k)] = args.melt_mass_cells->row(k);
        }
    }
    // Taken after the resize, which can move the storage. With ncon 3 the rain rows are entries 1
    // to 3 and melt_rows[1] is entry 5.
    double* const* melt_rows = ncon > 0 ? rows.data() + ncon + 1 : nullptr;
    // Stays null without rain, which makes the rain heat zero.
    const double* rain = nullptr;
    if (args.rain_flag)
        rain = s.run.options.interception_coeff_given == 1 ? s.overland.net_rain_rate.data()
                                                           : s.overland.rain_rate.data();
    // Filled by position, so the order must match the fields of snow_cells.
    const snow_cells cells{s.grid.ncells,
                           s.et.snow_water_equiv.data(),
                           s.overland.ov_depth.data(),
                           constituents ? s.et.melt_volume.data() : nullptr,
                           rain,
                           s.run.options.overland_lake_map_given ? s.overland.olake_cell.data() : nullptr,
                           args.lake_cell,
                           s.grid.gridsize,
                           ncon,
                           rows.data(),
                           ncon > 0 ? args.precip_conc : nullptr,
                           melt_rows};
    const snow_weather w{s.et.hmet_temperature, s.et.hmet_wind_speed, s.et.hmet_rel_humidity, s.et.hmet_pressure};
    return snow_melt(cells, w, {s.et.snow_longwave_out, s.et.snow_latent_heat}, args.dt);
}

void frozen_ground_index_update(model_state& state, const frozen_ground_args& args) {
    model_state& s = state;
    frozen_ground_index_update(s.grid.ncells, s.et.frozen_ground_index.data(), s.et.snow_water_equiv.data(),
                               s.run.options.overland_lake_map_given ? s.overland.olake_cell.data() : nullptr,
                               args.lake_cell, args.temperature);
}

}  // namespace zorva
