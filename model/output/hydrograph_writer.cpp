// write_hydrograph_outputs, the last but one step of every loop pass: on
// hydrograph passes one row of the outlet hydrograph and of each series at
// the output locations, one step of the link/node files and the Q5 rows.
#include <cmath>
#include <string>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/model_state.h"
#include "model/output/linknode_files.h"
#include "model/output/nutrient_outputs.h"
#include "model/output/output_check.h"
#include "model/output/q5_exchange.h"
#include "model/output/run_outputs.h"
#include "model/output/sediment_outputs.h"
#include "model/output/location_series.h"

namespace zorva {

namespace {

// Decimal year of the calendar date; 1 January 00:00 already counts one day.
double decimal_year(const model_state& s) {
    // 366 or 365 days of 1440 minutes.
    const double minutes_in_year = (s.clock.year - 1900) % 4 == 0 ? 527040.0 : 525600.0;
    // Noon on day 183 of 2023 is 183 * 1440 + 720 = 264240 minutes, and 264240 / 525600 gives
    // 2023.5027.
    return s.clock.year + (s.clock.day_of_year * 1440.0 + s.clock.hour * 60.0 + s.clock.minute) / minutes_in_year;
}

// Day number of the Q5 rows: day of the year and the fraction of the day.
double q5_day(const model_state& s) { return s.clock.day_of_year + s.clock.hour / 24.0 + s.clock.minute / 1440.0; }

void write_q5_rows(model_state& s) {
    // The inflow row takes outlet_q as it stands, without the cfs conversion that
    // write_outlet_rows applies.
    if (s.run.q5_inflow_fp) {
        q5_write_inflow(s.run.q5_inflow_fp.get(), static_cast<float>(s.run.outlet_q), q5_day(s));
        output_failed(s.run.q5_inflow_fp.get(), s.run.q5_inflow_path);
    }
    if (s.run.q5_flux) q5_segment_flux_write(*s.run.q5_flux, q5_day(s));
}

// A discharge that is not a finite number is never written as a row: the
// run stops naming the pass.
bool outlet_discharge_finite(const model_state& s) {
    // Catches NaN as well as both infinities. The false return makes write_hydrograph_outputs
    // leave before the Q5, outlet and location rows, so the bad value reaches none of them.
    if (std::isfinite(s.run.outlet_q)) return true;
    rt::print("Error: the outlet discharge at step %lld (minute %.2lf of the run) is %lf m3/s, not a finite "
              "number; no hydrograph row is written for it.\n",
              static_cast<long long>(s.clock.step), s.clock.elapsed_minutes, s.run.outlet_q);
    stop_run(error_already_printed);
    return false;
}

// The outlet hydrograph row and its six-digit twin.
void write_outlet_rows(model_state& s) {
    // Converts only the printed copy; outlet_q itself stays in m3/s for its other readers.
    const double q = s.run.qout_cfs ? s.run.outlet_q * s.run.m3_to_ft3 : s.run.outlet_q;
    // Long-term runs use the stamp that write_hydrograph_outputs set earlier in the same pass.
    // Other runs print the clock's date value under strict_julian_date, or else the minutes
    // elapsed.
    const double time = s.run.long_term ? s.run.output_time_stamp
                                        : (s.run.options.strict_julian_date ? s.clock.now : s.clock.elapsed_minutes);
    const char* format = nullptr;
    if (s.run.long_term) {
        // Eight decimals are needed because a minute is only about 0.0000019 of a year; with two,
        // neighbouring rows would share one time.
        format = "%16.8lf %11.4lf\n";
    } else if (s.run.options.strict_julian_date) {
        format = s.run.qout_cfs ? "%16.8lf %10.3lf\n" : "%16.8lf %9.3lf\n";
    } else {
        format = s.run.qout_cfs ? "%8.2lf %10.3lf\n" : "%8.2lf %9.3lf\n";
    }
    if (s.run.outlet_hydro_fp) rt::fprint(s.run.outlet_hydro_fp.get(), format, time, q);
    if (s.run.options.sig_outlet_hydro_given && s.run.sig_outlet_hydro_fp)
        rt::fprint(s.run.sig_outlet_hydro_fp.get(), "%8.2lf %12.6lf\n", time, q);
    // Counts hydrograph passes, whether or not either file is open. The front end's hydrograph
    // file later uses this number as the count of rows to read back, so it must rise once per
    // outlet row.
    ++s.run.nhydro_rows;
}

// Each file has its own step counter, raised only when a step is written to it, so its steps stay
// consecutive whichever other files are switched on.
void write_linknode_steps(model_state& s) {
    if (s.channel.chan_explic) {
        // Depth is written as the difference yp - bel at each node.
        if (s.run.options.chan_depth_given && s.channel.chan_depth_fp)
            write_linknode_step(s.channel.chan_depth_fp.get(), s.channel.chan_depth_ts++, s.channel.nlinks,
                                s.channel.nx1, s.channel.nx1_og, s.channel.link_type, s.channel.yp, &s.channel.bel,
                                linknode_difference, s.channel.link_lake, s.channel.lake_elev);
        if (s.run.options.chan_discharge_given && s.channel.chan_discharge_fp)
            write_linknode_step(s.channel.chan_discharge_fp.get(), s.channel.chan_discharge_ts++, s.channel.nlinks,
                                s.channel.nx1, s.channel.nx1_og, s.channel.link_type, s.channel.qp, nullptr,
                                linknode_value, s.channel.link_lake, s.channel.lake_elev);
        // Velocity is not stored but formed as the ratio of discharge to flow area: qp 6 over area
        // 4 gives 1.5.
        if (s.run.options.chan_velocity_given && s.channel.chan_velocity_fp)
            write_linknode_step(s.channel.chan_velocity_fp.get(), s.channel.chan_velocity_ts++, s.channel.nlinks,
                                s.channel.nx1, s.channel.nx1_og, s.channel.link_type, s.channel.qp, &s.channel.area,
                                linknode_ratio, s.channel.link_lake, s.channel.lake_elev);
    }
    if (!s.run.options.storm_sewer_given) return;
    if (s.run.options.pipe_flow_given && s.pipes.pipe_flow_fp)
        write_superlink_step(s.pipes.pipe_flow_fp.get(), s.pipes.pipe_flow_ts++, s.pipes.nsuperlinks,
                             s.pipes.superlink_nodes, s.pipes.Q_node, 1);
    if (s.run.options.pipe_head_given && s.pipes.pipe_head_fp)
        write_superlink_step(s.pipes.pipe_head_fp.get(), s.pipes.pipe_head_ts++, s.pipes.nsuperlinks,
                             s.pipes.superlink_nodes, s.pipes.slink_node_depth, 0);
    // Tile flow needs drains present in the network as well as its option and an open file.
    if (s.run.options.pipe_tile_given && s.pipes.pipe_tile_fp && s.pipes.tile_drains_present)
        write_superlink_step(s.pipes.pipe_tile_fp.get(), s.pipes.pipe_tile_ts++, s.pipes.nsuperlinks,
                             s.pipes.superlink_nodes, s.pipes.superlink_tile_flow, 1);
}

// Every file this writer appends to, with its name, for the write checks.
void check_written(model_state& s) {
    // The name is held by reference to avoid copying strings on every hydrograph pass; the strings
    // belong to the model state and outlast this local table.
    struct written {
        std::FILE* file;
        const std::string& name;
    };
    // An output that is not open enters with a null file pointer. The Q5 inflow file and the two
    // outlet files are missing here because write_q5_rows and the flush checks in
    // write_hydrograph_outputs cover them.
    const written files[] = {
        {s.channel.in_hyd_output_fp.get(), s.run.options.out_hyd_location},
        {s.overland.out_dep_output_fp.get(), s.run.options.out_dep_location},
        {s.run.out_con_output_fp.get(), s.run.options.transport.out_con_location},
        {s.soil.out_theta_location_fp.get(), s.run.options.out_theta_location},
        {s.groundwater.gw_well_level_fp.get(), s.groundwater.options->gw_well_level},
        {s.channel.lake_output_fp.get(), s.run.options.lake_output},
        {s.channel.chan_depth_fp.get(), s.run.options.chan_depth},
        {s.channel.chan_discharge_fp.get(), s.run.options.chan_discharge},
        {s.channel.chan_velocity_fp.get(), s.run.options.chan_velocity},
        {s.pipes.pipe_flow_fp.get(), s.run.options.pipe_flow},
        {s.pipes.pipe_head_fp.get(), s.run.options.pipe_head},
        {s.pipes.pipe_tile_fp.get(), s.run.options.pipe_tile},
    };
    // Stops at the first failure, so later files in the table go unchecked on that pass.
    for (const written& w : files)
        if (output_failed(w.file, w.name)) return;
}

}  // namespace

void write_hydrograph_outputs(model_state& s) {
    // Must stay above the interval test: the segment fluxes are added on every pass, while their
    // rows are written only on hydrograph passes. Moved below it, the passes in between would be
    // lost from the sums.
    if (s.run.q5_flux)
        q5_segment_flux_add(*s.run.q5_flux, s.overland.ov_flux_x, s.overland.ov_flux_y, s.grid.ncells,
                            s.grid.cell_right, s.grid.cell_down, s.channel.chan_explic, s.channel.qp, s.grid.gridsize);
    // The test for a positive interval comes first because the remainder by zero is undefined. An
    // interval of 5 writes at steps 5, 10, 15 and so on.
    if (s.run.hyd_write_interval <= 0 || s.clock.step % s.run.hyd_write_interval != 0) return;
    if (!outlet_discharge_finite(s)) return;
    // Set before any row is written, since write_outlet_rows takes its time column from this stamp
    // in long-term runs.
    if (s.run.long_term) s.run.output_time_stamp = s.run.options.strict_julian_date ? s.clock.now : decimal_year(s);
    write_q5_rows(s);
    write_outlet_rows(s);
    write_outlet_sediment_row(s);
    write_location_series(s);
    write_sediment_location_row(s);
    // A failed flush of either outlet file ends the pass here, before the link/node and nutrient
    // steps are written.
    if (flush_failed(s.run.outlet_hydro_fp.get(), s.run.options.outlet_hydro)) return;
    if (flush_failed(s.run.sig_outlet_hydro_fp.get(), s.run.options.sig_outlet_hydro)) return;
    write_linknode_steps(s);
    if (s.run.options.transport.nutrients) write_nutrient_hydrographs(s);
    check_written(s);
}

}  // namespace zorva
