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
    run_params& rp = s.run.run_parameters;
    if (rp.st_time_step < 0.01) {
        rp.st_time_step = rp.timestep;
        s.run.dt = rp.timestep;
    } else {
        s.run.dt = std::fmin(rp.timestep, rp.st_time_step);
    }
    if (!(s.run.dt > 0.001)) {
        stop_run(error_code::zero_time_step);
        return false;
    }
    s.run.dt_copy = s.run.dt;
    s.run.timestep = rp.timestep;
    s.grid.rows = rp.rows;
    s.grid.cols = rp.cols;
    s.run.tot_time = rp.tot_time;
    return true;
}

bool set_output_intervals(model_state& s) {
    const run_params& rp = s.run.run_parameters;
    double hyd_minutes = rp.hyd_freq;
    if (!(hyd_minutes > 0.0)) {
        warn(error_code::hyd_freq_missing);
        hyd_minutes = 60.0;
    }
    if (!passes_per_interval(s.run.dt, hyd_minutes, "HYD_FREQ", s.run.hyd_write_interval)) return false;

    int map_minutes = rp.map_freq;
    if (map_minutes == 0) {
        map_minutes = 360;
        if (!s.run.options.super_quiet)
            rt::print("Warning: Write solution time step not specified, defaulting to 6 hours.\n");
    }
    return passes_per_interval(s.run.dt, map_minutes, "MAP_FREQ", s.run.map_write_interval);
}

bool set_outlet_and_position(model_state& s) {
    const run_params& rp = s.run.run_parameters;
    s.grid.outslope = rp.outslope;
    s.grid.outrow = rp.outrow;
    s.grid.outcol = rp.outcol;
    if (s.grid.outslope < 1e-9) {
        stop_run(error_code::no_outlet_slope);
        return false;
    }
    s.grid.gridsize = rp.gridsize;
    s.run.latitude = rp.latitude;
    s.run.longitude = rp.longitude;
    if (s.run.long_term && (s.run.latitude < 0.01 || s.run.longitude < 0.01)) {
        stop_run(error_code::no_lat_long);
        return false;
    }
    s.run.gmt = rp.gmt;
    s.run.qout_cfs = rp.qout_cfs;
    s.run.gmt_given = rp.gmt_given;
    s.run.quiet = rp.quiet;
    if (s.run.long_term && !s.run.gmt_given) {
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
    s.grid.cell_row = s.grid.rows;
    s.grid.cell_col = s.grid.cols;
}

}  // namespace zorva
