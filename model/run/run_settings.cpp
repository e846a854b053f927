// Working run settings derived from the run parameters: time step, grid,
// output intervals, outlet and geographic position. Called by the run driver
// once the project has been read and the run's files are open.
#include <cmath>
#include <cstdint>

#include "common/print_format.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/run/run_simulation.h"

namespace zorva {

namespace {

// Passes in an output interval of `minutes`, truncated toward zero. A result
// of zero passes (an interval shorter than the time step) or one beyond the
// 64-bit range is refused with a message naming the card.
bool passes_per_interval(double dt, double minutes, const char* card, std::int64_t& passes) {
    const double value = std::trunc((60.0 / dt) * minutes);
    if (value == 0.0 || !(std::fabs(value) < 9.0e18)) {
        rt::print("Error: the %s card gives an output interval of %g minutes, which is not at least one "
                  "time step of %g s.\n",
                  card, minutes, dt);
        stop_run(error_already_printed, card);
        return false;
    }
    passes = static_cast<std::int64_t>(value);
    return true;
}

bool set_time_step(model_state& s) {
    run_params& rp = s.run_parameters;
    if (rp.st_time_step < 0.01) {
        rp.st_time_step = rp.timestep;
        s.dt = rp.timestep;
    } else {
        s.dt = std::fmin(rp.timestep, rp.st_time_step);
    }
    if (!(s.dt > 0.001)) {
        stop_run(error_code::zero_time_step);
        return false;
    }
    s.dt_copy = s.dt;
    s.timestep = rp.timestep;
    s.rows = rp.rows;
    s.cols = rp.cols;
    s.tot_time = rp.tot_time;
    return true;
}

bool set_output_intervals(model_state& s) {
    const run_params& rp = s.run_parameters;
    double hyd_minutes = rp.hyd_freq;
    if (!(hyd_minutes > 0.0)) {
        warn(error_code::hyd_freq_missing);
        hyd_minutes = 60.0;
    }
    if (!passes_per_interval(s.dt, hyd_minutes, "HYD_FREQ", s.hyd_write_interval)) return false;

    int map_minutes = rp.map_freq;
    if (map_minutes == 0) {
        map_minutes = 360;
        if (!s.options.super_quiet) rt::print("Warning: Write solution time step not specified, defaulting to 6 hours.\n");
    }
    return passes_per_interval(s.dt, map_minutes, "MAP_FREQ", s.map_write_interval);
}

bool set_outlet_and_position(model_state& s) {
    const run_params& rp = s.run_parameters;
    s.outslope = rp.outslope;
    s.outrow = rp.outrow;
    s.outcol = rp.outcol;
    if (s.outslope < 1e-9) {
        stop_run(error_code::no_outlet_slope);
        return false;
    }
    s.gridsize = rp.gridsize;
    s.latitude = rp.latitude;
    s.longitude = rp.longitude;
    if (s.long_term && (s.latitude < 0.01 || s.longitude < 0.01)) {
        stop_run(error_code::no_lat_long);
        return false;
    }
    s.gmt = rp.gmt;
    s.qout_cfs = rp.qout_cfs;
    s.gmt_given = rp.gmt_given;
    s.quiet = rp.quiet;
    if (s.long_term && !s.gmt_given) {
        stop_run(error_code::no_gmt);
        return false;
    }
    return true;
}

}  // namespace

void init_run_settings(model_state& s) {
    if (!set_time_step(s)) return;
    if (!set_output_intervals(s)) return;
    if (!set_outlet_and_position(s)) return;
    s.cell_row = s.rows;
    s.cell_col = s.cols;
}

}  // namespace zorva
