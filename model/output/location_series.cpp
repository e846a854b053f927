// One row of each series at the output locations, each row starting with the
// time column: elapsed minutes, or in a long-term run the time stamp.
#include "model/output/location_series.h"

#include <cstdio>

#include "common/print_format.h"
#include "model/core/julian_dates.h"
#include "model/core/model_state.h"

namespace zorva {

void location_time_column(const model_state& s, std::FILE* out) {
    if (s.long_term) {
        rt::fprint(out, "%16.8lf ", s.output_time_stamp);
    } else {
        rt::fprint(out, "%14.8lf ", s.elapsed_minutes);
    }
}

namespace {

void write_hydrograph_locations(const model_state& s) {
    if (s.options.in_hyd_location_given == 1 && s.in_hyd_output_fp) {
        std::FILE* out = s.in_hyd_output_fp.get();
        location_time_column(s, out);
        const double factor = s.qout_cfs ? s.m3_to_ft3 : 1.0;
        for (int k = 1; k <= s.nhyd_locations; ++k)
            rt::fprint(out, "%12.6lf ", s.qp[s.hyd_location_node[k]][s.hyd_location_link[k]] * factor);
        rt::fprint(out, "\n");
    }
    if (s.options.out_dep_location_given == 1 && s.out_dep_output_fp) {
        std::FILE* out = s.out_dep_output_fp.get();
        location_time_column(s, out);
        for (int k = 1; k <= s.nhyd_locations; ++k)
            rt::fprint(out, "%12.6lf ", s.chan_depth[s.hyd_location_node[k]][s.hyd_location_link[k]]);
        rt::fprint(out, "\n");
    }
    if (s.options.transport.out_con_location_given == 1 && s.out_con_output_fp) {
        std::FILE* out = s.out_con_output_fp.get();
        location_time_column(s, out);
        for (int k = 1; k <= s.nhyd_locations; ++k) {
            const int at = s.hyd_location_link[k] * s.node_dim + s.hyd_location_node[k];
            for (int c = 1; c <= s.transport.nconstituents; ++c)
                rt::fprint(out, "%12.6lf ", s.transport.chan_node_conc[c][at]);
        }
        rt::fprint(out, "\n");
    }
}

void write_soil_moisture(const model_state& s) {
    if (s.options.in_theta_location_given != 1 || !s.out_theta_location_fp) return;
    std::FILE* out = s.out_theta_location_fp.get();
    location_time_column(s, out);
    for (int k = 1; k <= s.ntheta_locations; ++k) {
        const int cell = s.theta_location_cell[k];
        if (s.inf_richards) {
            for (int d = 1; d <= s.theta_location_ndepths[k]; ++d)
                rt::fprint(out, "%12.6lf ", s.richards_nodes.THETA[cell][s.theta_location_nodes[k][d]]);
        } else if (s.inf_redist && s.long_term) {
            const double column = s.soil_column_depth_cm[cell];
            const double top = s.top_layer_depth_cm;
            if (top > column) {
                rt::fprint(out, "%12.6lf %12.6lf ", s.top_layer_water_cm[cell] / column, 999.99);
            } else {
                rt::fprint(out, "%12.6lf %12.6lf ", s.top_layer_water_cm[cell] / top,
                           s.lower_layer_water_cm[cell] / (column - top));
            }
        } else {
            rt::fprint(out, "%12.6lf ", s.surf_moisture[cell]);
        }
    }
    rt::fprint(out, "\n");
}

void write_well_levels(const model_state& s) {
    if (!s.gw_well_level || !s.gw_well_level_fp) return;
    std::FILE* out = s.gw_well_level_fp.get();
    location_time_column(s, out);
    for (int k = 1; k <= s.nwell_level_points; ++k)
        rt::fprint(out, "%12.6lf ", s.water_table[s.cell_number[s.well_level_row[k]][s.well_level_col[k]]]);
    rt::fprint(out, "\n");
}

void write_lake_levels(const model_state& s) {
    if (!s.lakes_on || !s.options.lake_output_given || !s.lake_output_fp) return;
    std::FILE* out = s.lake_output_fp.get();
    if (s.long_term) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double seconds = 0.0;
        julian_to_date(s.now, year, month, day, hour, minute, seconds);
        rt::fprint(out, "%4d %2d %2d %2d %2d ", year, month, day, hour, minute);
    } else {
        location_time_column(s, out);
    }
    for (int k = 1; k <= s.nlakes; ++k) rt::fprint(out, "%9.3lf  %9.3lf ", s.lake_elev[k], s.lake_volume[k]);
    rt::fprint(out, "\n");
}

}  // namespace

void write_location_series(model_state& s) {
    write_hydrograph_locations(s);
    write_soil_moisture(s);
    write_well_levels(s);
    write_lake_levels(s);
}

}  // namespace zorva
