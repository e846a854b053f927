// Entry points of the hourly evapotranspiration rates, the lake evaporation
// and the soil-moisture update: unpack the model state into the kernels.
#include "common/print_format.h"
#include "model/core/model_state.h"
#include "model/process/channel_routing.h"
#include "model/process/evapotranspiration.h"
#include "model/process/evapotranspiration_kernels.h"

namespace zorva {

void evapo_trans(model_state& state) {
    model_state& s = state;
    const et_cells cells{s.ncells,
                         s.slope_x.data(),
                         s.slope_y.data(),
                         s.albedo.data(),
                         s.vheight.data(),
                         s.tcoeff.data(),
                         s.canopy.data(),
                         s.ov_depth.data(),
                         s.snow_water_equiv.data(),
                         s.options.area_reduction_given ? s.area_reduction.data() : nullptr,
                         s.et_rate_wet.data(),
                         s.et_rate_dry.data(),
                         s.surface_temp.data()};
    const et_hour w{s.hmet_temperature, s.hmet_rel_humidity, s.hmet_cloud_cover, s.hmet_wind_speed,
                    s.hmet_pressure,    s.hmet_global_rad,   s.year,             s.month,
                    s.day,              s.hour,              s.latitude,         s.longitude,
                    s.gmt};
    const int missed = evapo_trans(cells, w, {s.options.et_calc_penman, s.options.seasonal_rs, s.snow_present});
    if (missed > 0)
        rt::print("Warning: the surface temperature balance did not converge within %d passes in %d cells\n",
                  surface_temp_pass_limit, missed);
}

double et_soil_moisture_update(model_state& state, const et_update_args& args) {
    model_state& s = state;
    const soil_store_cells cells{s.ncells,
                                 s.et_rate_wet.data(),
                                 s.et_rate_dry.data(),
                                 s.ov_depth.data(),
                                 s.soil_column_depth_cm.data(),
                                 s.top_layer_water_cm.data(),
                                 s.lower_layer_water_cm.data(),
                                 s.column_water_cm.data(),
                                 s.infil_since_et.data(),
                                 s.recharge_depth.data(),
                                 s.cum_et_depth.data(),
                                 s.gw_surface_cell.data(),
                                 s.porosity.data(),
                                 s.residual_sat.data(),
                                 s.conductivity.data(),
                                 s.pore_index.data(),
                                 s.wilting_point.data(),
                                 s.ga_column6.data(),
                                 s.rain_rate.data(),
                                 s.snow_water_equiv.data(),
                                 s.options.overland_lake_map_given ? s.olake_cell.data() : nullptr,
                                 s.lakes_on ? s.lake_cell.data() : nullptr};
    // The store's own totals are not kept: its intake is the infiltration's
    // and what it draws from a water table at the surface leaves through the recharge.
    soil_store_totals totals;
    return et_soil_moisture_update(
        cells, {args.top_layer_depth_cm, s.long_term, s.options.et_calc_deardorff, s.snow_present}, args.dt, totals);
}

}  // namespace zorva
