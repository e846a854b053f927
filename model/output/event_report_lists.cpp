// The closing lists of the event report: final soil water, warnings, and the
// inputs read, processes simulated and outputs written.
#include <cmath>

#include "model/core/model_state.h"
#include "model/output/end_of_run.h"
#include "model/output/event_report_parts.h"
#include "model/output/sediment_outputs.h"

namespace zorva {

namespace {

// Closes the event report with text chosen by the run's flags and by a few threshold tests on the
// finished water balance. Most entries are a flag paired with a fixed sentence and go through
// line_if, while headings and entries that hold for every run are printed directly.
// report_closing_lists runs the three lists in order and only reads the state, so the water
// balance totals must be final before it is called.
void line_if(const model_state& s, int on, const char* text) {
    // The text is passed as an argument of "%s" and not as the format, so a percent sign in an
    // entry would be printed as it stands.
    if (on) summary(s, "%s", text);
}

void warnings(const model_state& s) {
    summary(s, "\n THE FOLLOWING WARNINGS ARE GIVEN:\n");
    // The limit is 5 percent of the rain that got past interception: with 1000 m3 of rain, more
    // than 50 m3 left on the surface raises the warning. Without rain the limit is 0 and any water
    // left does.
    const bool surface_left = s.run.surface_volume > 0.05 * s.run.rain_volume;
    // The error is a fraction and its sign doesn't matter here: -0.025 becomes 2.5 percent and is
    // reported, 0.015 becomes 1.5 and is not.
    const bool large_error = std::fabs(s.run.mass_balance_error * 100.0) > 2.0;
    if (surface_left) {
        summary(s, "-The volume of water remaining on the watershed surface at the end of the\n");
        summary(s, " simulation is greater than 5 percent of the volume of rainfall.  Runoff is\n");
        summary(s, " not finished, or you have a lot of depressions in your DEM.  Either increase\n");
        summary(s, " the simulation time, or repair the DEM, as necesary.\n");
    }
    if (large_error) {
        summary(s, "-Mass conservation error (absolute) is larger than typical values (<2 percent).\n");
        summary(s, " This indicates a problem with your data set, or that you are using the model\n");
        summary(s, " to simulate an extreme event which violates one or more assumptions made\n");
        summary(s, " in the development of ZORVA.  You should first check for errors in the\n");
        summary(s, " channel inputs, including cross-sectional data.  A decrease in the model\n");
        summary(s, " time step may also help alleviate this problem.\n\n");
    }
    if (s.channel.xsec_table_exceeded) {
        summary(s, "-Depths exceeded the range of look-up table X-section data.\n");
        summary(s, " This is usually a source of error, particularly near hydrograph peaks.\n");
    }
    // Repeats the three conditions above in the negative. A further warning has to be added to
    // this test too, or the line would be printed right below it.
    if (!surface_left && !large_error && !s.channel.xsec_table_exceeded) summary(s, "No Warnings.\n");
}

void inputs_and_processes(const model_state& s) {
    summary(s, "\n THE FOLLOWING INPUTS WERE READ:\n");
    // Printed for every run, as it depends on no flag.
    summary(s, "A KMX Project File was used.\n");
    line_if(s, s.grid.grass_float_maps, "Floating point GRASS maps were read.\n");
    line_if(s, s.run.options.in_hyd_location_given, "Locations where discharge hydrographs are to be written.\n");
    summary(s, "\n THE FOLLOWING PROCESSES WERE SIMULATED:\n");
    // Any nonzero value counts as on in line_if, whereas the channel lines of the water volumes
    // ask for chan_explic to be exactly 1.
    line_if(s, s.channel.chan_explic, "Explicit diffusive-wave channel routing.\n");
    line_if(s, s.channel.chan_drain, "This was a channel initialation run using the DRAIN method.\n");
    line_if(s, s.channel.trap_slot_xsecs, "Trapezoidal cross-sections with Preissmann slots were simulated.\n");
    line_if(s, s.channel.table_slot_xsecs, "Look-up table cross-sections with Preissmann slots were simulated.\n");
    line_if(s, s.channel.xsec_tables_read, "Look-up table data were read.\n");
    line_if(s, s.run.options.interception_coeff_given, "Interception losses.\n");
    // Distributed and uniform roughness are separate flags, as are the two kinds of retention
    // below, so the list shows what was given without choosing between them.
    line_if(s, s.overland.roughness_given, "Distributed overland roughness.\n");
    line_if(s, s.run.options.manning_n_given, "Uniform overland roughness.\n");
    line_if(s, s.soil.moisture_given, "Distributed initial soil moisture.\n");
    line_if(s, s.channel.lakes_on, "Lakes were simulated.\n");
    line_if(s, s.run.options.reten_depth_given, "Spatially varied retention.\n");
    line_if(s, s.run.options.retention_given, "Uniform retention depth.\n");
    line_if(s, s.soil.inf_redist, "Infiltration with redistribution.\n");
    line_if(s, s.soil.green_ampt_on, "Green & Ampt infiltration.\n");
    line_if(s, s.soil.inf_richards, "Infiltration by Richards Eq.\n");
    line_if(s, s.soil.inf_layered_soil, "G&A Infiltration through layered soils.\n");
    line_if(s, s.run.options.transport.soil_erosion_given, "Overland soil erosion.\n");
    // The same function decides whether report_event_sediment writes the channel sediment balance,
    // which keeps this entry and that section in step.
    line_if(s, channel_sediment_routed(s), "Sediment transport in channels using Yang's eqn. for sand.\n");
    line_if(s, s.run.options.sacramento_given, "Base flow using the Sacramento Soil Moisture Accounting Model.\n");
}

void outputs(const model_state& s) {
    // The interval in the heading is the one for maps; the ASCII files further down have their
    // own. The cast makes the value fit %d whatever integer type the field has.
    summary(s, "\n THE FOLLOWING OUTPUT MAPS WERE WRITTEN EVERY %d TIMESTEP(S):\n",
            static_cast<int>(s.run.map_write_interval));
    line_if(s, s.run.map_type, "Floating point GRASS output maps were written.\n");
    // Both map entries follow from infiltration with redistribution itself, not from a map option
    // of their own.
    line_if(s, s.soil.inf_redist, "Soil surface moisture maps were output.\n");
    line_if(s, s.soil.inf_redist, "Infiltration rate maps were output.\n");
    // The two format lines lead into the indented names below, but those are tested on their own
    // flags and don't look at whether a format line was printed.
    line_if(s, s.run.datasets_on, "ASCII KMX maps of:\n");
    line_if(s, s.run.binary_datasets, "BINARY KMX maps of:\n");
    line_if(s, s.run.options.depth_given, "     overland flow depth.\n");
    line_if(s, s.run.options.discharge_given, "     discharge.\n");
    line_if(s, s.channel.map_chan_discharge_given, "     discharge in channels.\n");
    line_if(s, s.run.options.dis_rain_given, "     distributed rainfall rate.\n");
    line_if(s, s.run.options.inf_depth_given, "     distributed infiltration depth.\n");
    line_if(s, s.soil.inf_rate_map_on, "     distributed infiltration rate.\n");
    line_if(s, s.run.options.surf_moist_given, "     distributed surface moisture.\n");
    line_if(s, s.run.options.chan_depth_given, "     channel depth.\n");
    line_if(s, s.channel.map_chan_discharge_given, "     channel discharge.\n");
    line_if(s, s.transport.sed_options.net_sed_volume_on, "     net volume of erosion/deposition.\n");
    line_if(s, s.transport.sed_options.vol_sed_susp_on, "     suspended sediment volume.\n");
    line_if(s, s.transport.sed_options.max_sed_flux_on, "     sediment flux.\n");
    summary(s, "\n THE FOLLOWING ASCII OUTPUT FILES WERE WRITTEN TO EVERY %d TIMESTEP(S):\n",
            static_cast<int>(s.run.hyd_write_interval));
    // The outlet hydrograph is listed for every run; the other files in this group depend on their
    // options.
    summary(s, "     hydrograph at the catchment outlet.\n");
    line_if(s, s.run.options.in_hyd_location_given, "     hydrographs at selected locations.\n");
    line_if(s, s.run.options.transport.soil_erosion_given, "     sediment outflow at the catchment outlet.\n");
    line_if(s, s.transport.in_sed_loc_on, "     sediment hydrographs at selected locations.\n");
}

}  // namespace

// The final soil water comes first and in long-term runs only, as the counterpart of the initial
// value in the run description; the fraction is again shown in percent, so 0.18 prints as 18.00.
void report_closing_lists(const model_state& s) {
    if (s.run.long_term)
        summary(s, "final basin-averaged soil water content: %5.2lf percent\n", s.soil.basin_soil_water_final * 100.0);
    warnings(s);
    inputs_and_processes(s);
    outputs(s);
}

}  // namespace zorva
