// The rain step of the time loop: at each overland interval of an event it
// adds the rain that fell to the cells' surface water (or to the snow pack of
// a freezing long-term run) and to the lakes, and keeps the rainfall totals.
#include <cmath>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/run/physics_table.h"
#include "model/core/step_support.h"
#include "model/run/run_steps.h"
#include "model/run/surface_step_args.h"

namespace zorva {

namespace {

constexpr double mm_hours_per_m_second = 3600000.0;  // (mm/h) x s / this = m

bool on_lake(const model_state& s, int c) { return is_olake_cell(s, c) || is_lake_cell(s, c); }

bool has_lakes(const model_state& s) { return s.run.options.overland_lake_map_given || s.channel.lakes_on; }

// Rain on lake cells goes to the lakes (at the gross rate, interception or
// not). The cells keep their rates, so the lakes get the rain of every
// interval until the next record.
void rain_on_lakes(model_state& s, double dt) {
    if (!has_lakes(s)) return;
    const double to_volume = dt * cell_area(s) / mm_hours_per_m_second;
    for (int c = 1; c <= s.grid.ncells; ++c) {
        if (is_olake_cell(s, c)) {
            book_olake_rain(s, s.overland.olake_cell[c], s.overland.rain_rate[c] * to_volume);
            s.overland.olake_inflow_pending = 1;
        } else if (is_lake_cell(s, c)) {
            book_lake_rain(s, s.channel.lake_cell[c], s.overland.rain_rate[c] * to_volume);
        }
    }
}

void report_nan_depth(int cell) {
    rt::print("h NaN in main()- point 1, grid cell %d\n", cell);
    stop_run(error_already_printed);
}

// The rain of one interval on cells first..last of a stretch without lakes,
// as surface water (or snow); the rates are summed into `rate_sum` in cell
// order. Returns the first cell whose depth is not a number, else 0.
int rain_on_stretch(model_state& s, int first, int last, double dt, bool as_rain, double& rate_sum) {
    const double* rate =
        (s.run.options.interception_coeff_given ? s.overland.net_rain_rate : s.overland.rain_rate).data();
    double* depth = (as_rain ? s.overland.ov_depth : s.et.snow_water_equiv).data();
    double* change = s.overland.ov_depth_change.data();
    double sum = rate_sum;
    bool not_a_number = false;
    for (int c = first; c <= last; ++c) {
        const double q = rate[c];
        depth[c] += q * dt / mm_hours_per_m_second;
        sum += q;
        not_a_number |= std::isnan(depth[c]);
        change[c] = 0.0;
    }
    rate_sum = sum;
    if (!as_rain && last >= first) s.et.snow_present = 1;
    if (!as_rain || !not_a_number) return 0;
    for (int c = first; c <= last; ++c)
        if (std::isnan(depth[c])) return c;
    return 0;
}

// Rain on the cells; false (reported, fatal) when a depth is not a number.
bool rain_on_cells(model_state& s, double dt) {
    const bool as_rain = !s.run.long_term || s.et.hmet_temperature >= 0.0;
    double rate_sum = 0.0;
    if (!has_lakes(s)) {
        if (const int bad = rain_on_stretch(s, 1, s.grid.ncells, dt, as_rain, rate_sum)) {
            report_nan_depth(bad);
            return false;
        }
    } else {
        for (int c = 1; c <= s.grid.ncells; ++c) {
            if (on_lake(s, c)) continue;
            if (rain_on_stretch(s, c, c, dt, as_rain, rate_sum) != 0) {
                report_nan_depth(c);
                return false;
            }
        }
    }
    book_cell_rain(s, rate_sum * dt * cell_area(s) / mm_hours_per_m_second);
    s.precip.rain_rate_sum += rate_sum;
    return true;
}

}  // namespace

void add_precip_step(model_state& s) {
    if (!s.overland.ov_clock.due(s.clock.now) || s.clock.event_status != 1) return;
    const double dt = s.overland.ov_clock.seconds_since_last(s.clock.now);
    if (s.precip.precip_unif) ++s.precip.precip_read_status;
    if (s.run.options.interception_coeff_given) physics().canopy_interception(s, {dt, channel_lake_cells(s)});
    if (err_rec.fatal) return;
    if (s.run.options.overland_lake_map_given)
        for (int l = 1; l <= s.overland.noverland_lakes; ++l)
            s.overland.overland_lakes[static_cast<std::size_t>(l)].added_volume = 0.0;
    rain_on_lakes(s, dt);
    if (!rain_on_cells(s, dt)) return;
    if (s.precip.rain_rate_sum > 0.0) {
        ++s.precip.rain_steps;
        if (s.precip.first_rain_pending == 1) {
            s.precip.first_rain_pending = 0;
            s.precip.first_rain_time = s.clock.elapsed_minutes;
        }
    }
    if (s.et.snow_present && s.et.hmet_temperature > 0.0)
        s.et.snow_present = physics().snow_melt(s, snow_melt_args_for(s));
}

}  // namespace zorva
