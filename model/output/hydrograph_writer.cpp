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
    const double minutes_in_year = (s.year - 1900) % 4 == 0 ? 527040.0 : 525600.0;
    return s.year + (s.day_of_year * 1440.0 + s.hour * 60.0 + s.minute) / minutes_in_year;
}

// Day number of the Q5 rows: day of the year and the fraction of the day.
double q5_day(const model_state& s) { return s.day_of_year + s.hour / 24.0 + s.minute / 1440.0; }

void write_q5_rows(model_state& s) {
    if (s.q5_inflow_fp) {
        q5_write_inflow(s.q5_inflow_fp.get(), static_cast<float>(s.outlet_q), q5_day(s));
        output_failed(s.q5_inflow_fp.get(), s.q5_inflow_path);
    }
    if (s.q5_flux) q5_segment_flux_write(*s.q5_flux, q5_day(s));
}

// A discharge that is not a finite number is never written as a row: the
// run stops naming the pass.
bool outlet_discharge_finite(const model_state& s) {
    if (std::isfinite(s.outlet_q)) return true;
    rt::print("Error: the outlet discharge at step %lld (minute %.2lf of the run) is %lf m3/s, not a finite "
              "number; no hydrograph row is written for it.\n",
              static_cast<long long>(s.step), s.elapsed_minutes, s.outlet_q);
    stop_run(error_already_printed);
    return false;
}

// The outlet hydrograph row and its six-digit twin.
void write_outlet_rows(model_state& s) {
    const double q = s.qout_cfs ? s.outlet_q * s.m3_to_ft3 : s.outlet_q;
    const double time = s.long_term ? s.output_time_stamp : (s.options.strict_julian_date ? s.now : s.elapsed_minutes);
    const char* format = nullptr;
    if (s.long_term) {
        format = "%16.8lf %11.4lf\n";
    } else if (s.options.strict_julian_date) {
        format = s.qout_cfs ? "%16.8lf %10.3lf\n" : "%16.8lf %9.3lf\n";
    } else {
        format = s.qout_cfs ? "%8.2lf %10.3lf\n" : "%8.2lf %9.3lf\n";
    }
    if (s.outlet_hydro_fp) rt::fprint(s.outlet_hydro_fp.get(), format, time, q);
    if (s.options.sig_outlet_hydro_given && s.sig_outlet_hydro_fp)
        rt::fprint(s.sig_outlet_hydro_fp.get(), "%8.2lf %12.6lf\n", time, q);
    ++s.nhydro_rows;
}

void write_linknode_steps(model_state& s) {
    if (s.chan_explic) {
        if (s.options.chan_depth_given && s.chan_depth_fp)
            write_linknode_step(s.chan_depth_fp.get(), s.chan_depth_ts++, s.nlinks, s.nx1, s.nx1_og, s.link_type,
                                s.yp, &s.bel, linknode_difference, s.link_lake, s.lake_elev);
        if (s.options.chan_discharge_given && s.chan_discharge_fp)
            write_linknode_step(s.chan_discharge_fp.get(), s.chan_discharge_ts++, s.nlinks, s.nx1, s.nx1_og,
                                s.link_type, s.qp, nullptr, linknode_value, s.link_lake, s.lake_elev);
        if (s.options.chan_velocity_given && s.chan_velocity_fp)
            write_linknode_step(s.chan_velocity_fp.get(), s.chan_velocity_ts++, s.nlinks, s.nx1, s.nx1_og,
                                s.link_type, s.qp, &s.area, linknode_ratio, s.link_lake, s.lake_elev);
    }
    if (!s.options.storm_sewer_given) return;
    if (s.options.pipe_flow_given && s.pipe_flow_fp)
        write_superlink_step(s.pipe_flow_fp.get(), s.pipe_flow_ts++, s.nsuperlinks, s.superlink_nodes, s.Q_node, 1);
    if (s.options.pipe_head_given && s.pipe_head_fp)
        write_superlink_step(s.pipe_head_fp.get(), s.pipe_head_ts++, s.nsuperlinks, s.superlink_nodes,
                             s.slink_node_depth, 0);
    if (s.options.pipe_tile_given && s.pipe_tile_fp && s.tile_drains_present)
        write_superlink_step(s.pipe_tile_fp.get(), s.pipe_tile_ts++, s.nsuperlinks, s.superlink_nodes,
                             s.superlink_tile_flow, 1);
}

// Every file this writer appends to, with its name, for the write checks.
void check_written(model_state& s) {
    struct written {
        std::FILE* file;
        const std::string& name;
    };
    const written files[] = {
        {s.in_hyd_output_fp.get(), s.options.out_hyd_location},
        {s.out_dep_output_fp.get(), s.options.out_dep_location},
        {s.out_con_output_fp.get(), s.options.transport.out_con_location},
        {s.out_theta_location_fp.get(), s.options.out_theta_location},
        {s.gw_well_level_fp.get(), s.gw_well_level_path},
        {s.lake_output_fp.get(), s.options.lake_output},
        {s.chan_depth_fp.get(), s.options.chan_depth},
        {s.chan_discharge_fp.get(), s.options.chan_discharge},
        {s.chan_velocity_fp.get(), s.options.chan_velocity},
        {s.pipe_flow_fp.get(), s.options.pipe_flow},
        {s.pipe_head_fp.get(), s.options.pipe_head},
        {s.pipe_tile_fp.get(), s.options.pipe_tile},
    };
    for (const written& w : files)
        if (output_failed(w.file, w.name)) return;
}

}  // namespace

void write_hydrograph_outputs(model_state& s) {
    if (s.q5_flux)
        q5_segment_flux_add(*s.q5_flux, s.ov_flux_x, s.ov_flux_y, s.ncells, s.cell_right, s.cell_down, s.chan_explic,
                            s.qp, s.gridsize);
    if (s.hyd_write_interval <= 0 || s.step % s.hyd_write_interval != 0) return;
    if (!outlet_discharge_finite(s)) return;
    if (s.long_term) s.output_time_stamp = s.options.strict_julian_date ? s.now : decimal_year(s);
    write_q5_rows(s);
    write_outlet_rows(s);
    write_outlet_sediment_row(s);
    write_location_series(s);
    write_sediment_location_row(s);
    if (flush_failed(s.outlet_hydro_fp.get(), s.options.outlet_hydro)) return;
    if (flush_failed(s.sig_outlet_hydro_fp.get(), s.options.sig_outlet_hydro)) return;
    write_linknode_steps(s);
    if (s.options.transport.nutrients) write_nutrient_hydrographs(s);
    check_written(s);
}

}  // namespace zorva
