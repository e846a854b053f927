// Entry points of the hourly evapotranspiration rates, the lake evaporation
// and the soil-moisture update: unpack the model state into the kernels.
#include "common/print_format.h"
#include "model/core/model_state.h"
#include "model/process/channel_routing.h"
#include "model/process/evapotranspiration.h"
#include "model/process/evapotranspiration_kernels.h"

namespace zorva {

// Runs the rate kernel on the state's own arrays: the views below hold raw pointers, so rates and
// surface temperatures land in the state with no copy back. With Penman-Monteith the kernel also
// raises any vegetation height not above 0 to 0.001 m, and that change stays in the state.
void evapo_trans(model_state& state, const evapo_trans_args& args) {
    model_state& s = state;
    // Filled by position, so the order must match et_cells; two swapped double arrays would still
    // compile. The area reduction may be null.
    const et_cells cells{s.grid.ncells,
                         s.grid.slope_x.data(),
                         s.grid.slope_y.data(),
                         s.et.albedo.data(),
                         s.et.vheight.data(),
                         s.et.tcoeff.data(),
                         s.et.canopy.data(),
                         s.overland.ov_depth.data(),
                         s.et.snow_water_equiv.data(),
                         args.area_reduction,
                         s.et.et_rate_wet.data(),
                         s.et.et_rate_dry.data(),
                         s.et.surface_temp.data()};
    const et_hour w{s.et.hmet_temperature, s.et.hmet_rel_humidity, s.et.hmet_cloud_cover, s.et.hmet_wind_speed,
                    s.et.hmet_pressure,    s.et.hmet_global_rad,   s.clock.year,             s.clock.month,
                    s.clock.day,              s.clock.hour,              s.run.latitude,         s.run.longitude,
                    s.run.gmt};
    // The braces fill et_options in the order penman, seasonal_rs, snow_present, all int.
    const int missed =
        evapo_trans(cells, w, {s.run.options.et_calc_penman, s.run.options.seasonal_rs, s.et.snow_present});
    // A missed cell keeps its last iterate and the run goes on; one line reports the count for the
    // whole call.
    if (missed > 0)
        rt::print("Warning: the surface temperature balance did not converge within %d passes in %d cells\n",
                  surface_temp_pass_limit, missed);
}

// Returns metres summed over cells, not a volume. Ponded water is drawn first: a wet rate of 1e-5
// cm/s over 3600 s asks for 0.036 cm, which lowers ov_depth by 0.00036 m and adds 0.036 to
// cum_et_depth.
double et_soil_moisture_update(model_state& state, const et_update_args& args) {
    model_state& s = state;
    // Also positional. The field capacity comes from ga_column6, and cells with a positive
    // olake_cell or lake_cell mark are left untouched.
    const soil_store_cells cells{s.grid.ncells,
                                 args.et_rate_wet,
                                 args.et_rate_dry,
                                 args.ov_depth,
                                 s.soil.soil_column_depth_cm.data(),
                                 s.soil.top_layer_water_cm.data(),
                                 s.soil.lower_layer_water_cm.data(),
                                 s.soil.column_water_cm.data(),
                                 s.soil.infil_since_et.data(),
                                 s.soil.recharge_depth.data(),
                                 args.cum_et_depth,
                                 args.gw_surface_cell,
                                 s.soil.porosity.data(),
                                 s.soil.residual_sat.data(),
                                 s.soil.conductivity.data(),
                                 s.soil.pore_index.data(),
                                 args.wilting_point,
                                 s.soil.ga_column6.data(),
                                 args.rain_rate,
                                 args.snow_water_equiv,
                                 args.olake_cell,
                                 args.lake_cell};
    // The store's own totals are not kept: its intake is the infiltration's
    // and what it draws from a water table at the surface leaves through the recharge.
    soil_store_totals totals;
    // Without long_term, or under rain or snow, nothing evaporates and the sum gains 0, yet the
    // layers still drain.
    const soil_store_options opt{args.top_layer_depth_cm, s.run.long_term, s.run.options.et_calc_deardorff,
                                 args.snow_present};
    return et_soil_moisture_update(cells, opt, args.dt, totals);
}

}  // namespace zorva
