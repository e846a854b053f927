// Rows of the outlet sediment hydrograph and of the channel sediment series
// at the sediment locations, written on hydrograph passes.
#include <cstddef>
#include <cstdio>

#include "common/print_format.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/core/sediment_pools.h"
#include "model/output/location_series.h"
#include "model/output/output_check.h"
#include "model/output/sediment_outputs.h"

namespace zorva {

namespace {

double volume_factor(const model_state& s) { return s.run.qout_cfs ? s.run.m3_to_ft3 : 1.0; }

// Sediment volume that left the outlet in the last overland step, as a rate.
double overland_outlet_rate(const model_state& s) {
    const double interval = s.overland.ov_clock.interval;
    return interval > 0.0 ? s.transport.sediments.outlet_sed_volume / interval : 0.0;
}

// The row's time: elapsed minutes or the Julian date in a single-event run,
// the time stamp in a long-term run.
double row_time(const model_state& s) {
    if (s.run.long_term) return s.run.output_time_stamp;
    return s.run.options.strict_julian_date ? s.clock.now : s.clock.elapsed_minutes;
}

double rate_of(const array1d<double>& rates, int c) {
    return static_cast<std::size_t>(c) < rates.extent() ? rates[c] : 0.0;
}

void class_columns(std::FILE* out, const array1d<double>& rates, int nclasses, double factor) {
    for (int c = 1; c <= nclasses; ++c) rt::fprint(out, " %10.6lf", rate_of(rates, c) * factor);
}

// The sand columns: each sand class's outlet rate plus its part of the bed
// sand of no class that left beside them (the slot after the classes),
// shared in proportion to the classes' rates, evenly when no class left; so
// the columns carry all the sand that the summary books as leaving.
void sand_columns(std::FILE* out, const array1d<double>& rates, int nsand, double factor) {
    const double unclassified = rate_of(rates, nsand + 1);
    double classified = 0.0;
    for (int c = 1; c <= nsand; ++c) classified += rate_of(rates, c);
    for (int c = 1; c <= nsand; ++c) {
        const double share = classified > 0.0 ? rate_of(rates, c) / classified : 1.0 / nsand;
        rt::fprint(out, " %10.6lf", (rate_of(rates, c) + unclassified * share) * factor);
    }
}

// In erosion mode 2 the columns in class order (wash load first, then sand):
// each size class's concentration at the outlet node times the outlet
// discharge, as a volume rate.
void constituent_class_columns(std::FILE* out, const model_state& s, double factor) {
    const transport_state& t = s.transport;
    const int outlet_node = s.channel.node_dim * s.channel.nlinks + s.channel.nx1[s.channel.nlinks];
    const int nclasses = t.nwash_classes + t.nsand_classes;
    for (int j = 1; j <= nclasses; ++j) {
        const int k = t.sediments.class_order[j];
        const int c = t.ncontaminants + k;
        const bool held = c <= t.nconstituents && static_cast<std::size_t>(c) <= t.chan_node_conc.rows();
        const double* conc = held ? t.chan_node_conc[c] : nullptr;
        const double density = t.sediments.specific_gravity[k] * s.transport.water_density_gm3;
        const double rate = conc ? conc[outlet_node] * s.run.outlet_q / density : 0.0;
        rt::fprint(out, " %10.6lf", rate * factor);
    }
}

}  // namespace

bool channel_sediment_routed(const model_state& s) {
    return s.transport.chan_sed_routing && s.transport.erosion_mode == erosion_code::cell_soil;
}

void write_outlet_sediment_row(model_state& s) {
    std::FILE* out = s.transport.sed_options.sed_output_fp.get();
    if (!s.run.options.transport.soil_erosion_given || !out) return;
    const bool dated = s.run.long_term || s.run.options.strict_julian_date;
    const double factor = volume_factor(s);
    if (!s.transport.chan_sed_routing) {
        const char* format = dated ? "%16.8lf %10.6lf\n" : "%8.2lf %10.6lf\n";
        rt::fprint(out, format, row_time(s), overland_outlet_rate(s) * factor);
    } else {
        const char* time_format = "%8.2lf";
        if (dated)
            time_format =
                s.run.qout_cfs && s.run.options.strict_julian_date && !s.run.long_term ? "%16.8lf " : "%16.8lf";
        rt::fprint(out, time_format, row_time(s));
        if (channel_sediment_routed(s)) {
            class_columns(out, s.transport.outlet_wash_rate, s.transport.nwash_classes, factor);
            sand_columns(out, s.transport.outlet_sand_rate, s.transport.nsand_classes, factor);
        } else {
            constituent_class_columns(out, s, factor);
        }
        rt::fprint(out, "\n");
    }
    output_failed(out, s.run.options.transport.outlet_sed_flux);
}

// Rows are written only where the node rates have rows of their own, with
// non-orthogonal channels; the start-up refuses the locations otherwise.
void write_sediment_location_row(model_state& s) {
    std::FILE* out = s.channel.step_values_fp.get();
    const bool on = s.transport.in_sed_loc_on;
    if (!s.transport.chan_sed_routing || !on || !s.channel.non_ortho_channels || !out) return;
    location_time_column(s, out);
    const double factor = volume_factor(s);
    const array2d<double>& qsmax = s.transport.qsmax;
    for (int k = 1; k <= s.transport.nsed_locations; ++k) {
        const int key = s.transport.sed_location_link[k] * s.channel.node_dim + s.transport.sed_location_node[k];
        const bool held = key >= 0 && static_cast<std::size_t>(key) <= qsmax.rows();
        const double rate = qsmax && held ? qsmax[key][class_sum] : 0.0;
        rt::fprint(out, "%10.7lf ", rate * factor);
    }
    rt::fprint(out, "\n");
    output_failed(out, s.run.options.transport.out_sed_loc);
}

}  // namespace zorva
