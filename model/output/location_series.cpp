// One row of each series at the output locations, each row starting with the
// time column: elapsed minutes, or in a long-term run the time stamp.
#include "model/output/location_series.h"

#include <cstdio>

#include "common/print_format.h"
#include "model/core/julian_dates.h"
#include "model/core/model_state.h"

namespace zorva {

// Appends one row per call to each open output-location series: channel values, soil moisture,
// well levels and lake levels. Every series has its own switch and file handle and is skipped when
// either is missing, so the writers do not depend on each other. This function supplies the
// leading time column, and the values follow in the order of the configured locations, which fixes
// the meaning of each column. The state is only read, so values must be up to date before the
// call.
void location_time_column(const model_state& s, std::FILE* out) {
    if (s.run.long_term) {
        rt::fprint(out, "%16.8lf ", s.run.output_time_stamp);
    } else {
        rt::fprint(out, "%14.8lf ", s.clock.elapsed_minutes);
    }
}

namespace {

void write_hydrograph_locations(const model_state& s) {
    if (s.run.options.in_hyd_location_given == 1 && s.channel.in_hyd_output_fp) {
        std::FILE* out = s.channel.in_hyd_output_fp.get();
        location_time_column(s, out);
        // The conversion applies to the printed discharge only; the state keeps its own unit.
        const double factor = s.run.qout_cfs ? s.run.m3_to_ft3 : 1.0;
        for (int k = 1; k <= s.channel.nhyd_locations; ++k)
            rt::fprint(out, "%12.6lf ",
                       s.channel.qp[s.channel.hyd_location_node[k]][s.channel.hyd_location_link[k]] * factor);
        rt::fprint(out, "\n");
    }
    if (s.run.options.out_dep_location_given == 1 && s.overland.out_dep_output_fp) {
        std::FILE* out = s.overland.out_dep_output_fp.get();
        location_time_column(s, out);
        for (int k = 1; k <= s.channel.nhyd_locations; ++k)
            rt::fprint(out, "%12.6lf ",
                       s.channel.chan_depth[s.channel.hyd_location_node[k]][s.channel.hyd_location_link[k]]);
        rt::fprint(out, "\n");
    }
    if (s.run.options.transport.out_con_location_given == 1 && s.run.out_con_output_fp) {
        std::FILE* out = s.run.out_con_output_fp.get();
        location_time_column(s, out);
        for (int k = 1; k <= s.channel.nhyd_locations; ++k) {
            // Concentrations are stored flat per constituent, with node_dim places for each link.
            // With node_dim 10, link 3 and node 4 are found at 34.
            const int at = s.channel.hyd_location_link[k] * s.channel.node_dim + s.channel.hyd_location_node[k];
            // The constituents of one location stand side by side before the next location starts.
            // Two locations with three constituents give six value columns.
            for (int c = 1; c <= s.transport.nconstituents; ++c)
                rt::fprint(out, "%12.6lf ", s.transport.chan_node_conc[c][at]);
        }
        rt::fprint(out, "\n");
    }
}

void write_soil_moisture(const model_state& s) {
    if (s.run.options.in_theta_location_given != 1 || !s.soil.out_theta_location_fp) return;
    std::FILE* out = s.soil.out_theta_location_fp.get();
    location_time_column(s, out);
    for (int k = 1; k <= s.soil.ntheta_locations; ++k) {
        const int cell = s.soil.theta_location_cell[k];
        // The infiltration method decides how many columns a location takes: one per requested
        // depth, two for the layered long-term case, or one surface value. The choice is the same
        // for all locations of a row, which keeps the columns aligned.
        if (s.soil.inf_richards) {
            for (int d = 1; d <= s.soil.theta_location_ndepths[k]; ++d)
                rt::fprint(out, "%12.6lf ", s.soil.richards_nodes.THETA[cell][s.soil.theta_location_nodes[k][d]]);
        } else if (s.soil.inf_redist && s.run.long_term) {
            const double column = s.soil.soil_column_depth_cm[cell];
            const double top = s.soil.top_layer_depth_cm;
            // When the top layer is deeper than the whole soil column, the water is spread over
            // the column and there is no lower layer. With a top layer of 10 cm, a column of 8 cm
            // and 2 cm of water the row shows 0.25, and 999.99 fills the second column.
            if (top > column) {
                rt::fprint(out, "%12.6lf %12.6lf ", s.soil.top_layer_water_cm[cell] / column, 999.99);
            } else {
                // Water depth over layer thickness gives the moisture content. A 50 cm column with
                // a 10 cm top layer holding 3 cm, and 12 cm below, gives 3/10 = 0.3 and 12/40 =
                // 0.3.
                rt::fprint(out, "%12.6lf %12.6lf ", s.soil.top_layer_water_cm[cell] / top,
                           s.soil.lower_layer_water_cm[cell] / (column - top));
            }
        } else {
            rt::fprint(out, "%12.6lf ", s.soil.surf_moisture[cell]);
        }
    }
    rt::fprint(out, "\n");
}

void write_well_levels(const model_state& s) {
    if (!s.groundwater.options->gw_well_level_given || !s.groundwater.gw_well_level_fp) return;
    std::FILE* out = s.groundwater.gw_well_level_fp.get();
    location_time_column(s, out);
    for (int k = 1; k <= s.groundwater.nwell_level_points; ++k)
        rt::fprint(out, "%12.6lf ",
                   s.groundwater.water_table[s.grid.cell_number[s.groundwater.well_level_row[k]]
                                                               [s.groundwater.well_level_col[k]]]);
    rt::fprint(out, "\n");
}

void write_lake_levels(const model_state& s) {
    if (!s.channel.lakes_on || !s.run.options.lake_output_given || !s.channel.lake_output_fp) return;
    std::FILE* out = s.channel.lake_output_fp.get();
    if (s.run.long_term) {
        // Lake rows in a long-term run start with a calendar date instead of the time stamp the
        // other series use. The seconds are computed but not printed.
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double seconds = 0.0;
        julian_to_date(s.clock.now, year, month, day, hour, minute, seconds);
        rt::fprint(out, "%4d %2d %2d %2d %2d ", year, month, day, hour, minute);
    } else {
        location_time_column(s, out);
    }
    for (int k = 1; k <= s.channel.nlakes; ++k)
        rt::fprint(out, "%9.3lf  %9.3lf ", s.channel.lake_elev[k], s.channel.lake_volume[k]);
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
