// The event report on the summary file: heading, run description, the event's
// water volumes and balance, the Richards and groundwater balances, then the
// transport summaries and the closing lists. Called by end_event.
#include <cmath>

#include "model/core/books.h"
#include "model/core/model_state.h"
#include "model/output/end_of_run.h"
#include "model/output/event_report_parts.h"

namespace zorva {

namespace {

// Appends the event's totals to the summary file as fixed-format text, section after section. The
// helpers read the state as const, so what they print must already have been summed; the
// arithmetic here is limited to unit changes, simple sums and differences between a run-long total
// and its value at the event's start. Option flags decide which lines appear. write_event_summary
// sets the order of the text and then hands over to the transport and list sections, of which the
// sediment one still fills per-class sums in the state while it prints.
void heading(const model_state& s) {
    // The rule separates an event from the one before it in the same file, so the first event of a
    // long-term run goes without.
    if (s.run.long_term && s.precip.event_number > 1)
        summary(s, "\n\n------------------------------------------------------------------------------\n");
    if (!s.run.long_term) {
        summary(s, "         ZORVA EVENT RUNOFF SIMULATION SUMMARY\n");
        summary(s, "            Event began on %2.2d/%2.2d/%4.4d at %2.2d:%2.2d\n", s.precip.event_start_month,
                s.precip.event_start_day, s.precip.event_start_year, s.precip.event_start_hour,
                s.precip.event_start_minute);
        // A single-event run ends its heading here: the Julian dates, the hydrometeorological data
        // and the evaporation methods below are reported for long-term runs only.
        return;
    }
    summary(s, "       ZORVA LONG-TERM RUNOFF SIMULATION SUMMARY- EVENT %ld\n",
            static_cast<long>(s.precip.event_number));
    // Eight decimals of a day resolve about 0.0009 s, and a Julian date such as 2451545.00000000
    // fills the 16 columns exactly.
    summary(s, "Event began on strict Julian date:                    %16.8lf\n", s.clock.event_start);
    // The end date is the model clock itself, not a stored event end, so the report has to be
    // written before the clock moves on.
    summary(s, "Event ended on strict Julian date:                    %16.8lf\n", s.clock.now);
    summary(s, "Event began on %2.2ld/%2.2ld/%4.4ld at %2.2ld:%2.2ld  GMT %3.1f hours.\n\n",
            static_cast<long>(s.precip.event_start_month), static_cast<long>(s.precip.event_start_day),
            static_cast<long>(s.precip.event_start_year), static_cast<long>(s.precip.event_start_hour),
            static_cast<long>(s.precip.event_start_minute), s.run.gmt);
    // The data source and method flags are tested one by one, not as alternatives, so several of
    // these lines can appear together.
    if (s.run.options.hmet_samson_given)
        summary(s, "ZORVA used NCDC/SAMSON hydrometeorological data from the %s station\n", s.et.hmet_station.c_str());
    if (s.run.options.hmet_surfaways_given) summary(s, "ZORVA used NCDC/Surface Airways hydrometeorological data.\n");
    summary(s, "Hydrometeorology data began on: %2.2d/%2.2d/%4d at %2d:00\n", s.et.hmet_start_month,
            s.et.hmet_start_day, s.et.hmet_start_year, s.et.hmet_start_hour);
    summary(s, "and ended on:                   %2.2d/%2.2d/%4d at %2d:00\n", s.et.hmet_end_month, s.et.hmet_end_day,
            s.et.hmet_end_year, s.et.hmet_end_hour);
    summary(s, "The following number of hydromet. data points were repaired:%d\n", s.et.hmet_repaired);
    if (s.run.options.et_calc_penman) summary(s, "Penman-Montieth evapotranspiration was calculated.\n");
    if (s.run.options.et_calc_deardorff) summary(s, "Deardorff bare-soil evaporation was calculated.\n");
    if (s.run.options.sacramento_given) summary(s, "Sacramento soil moisture accounting was used.\n");
    summary(s, "\n");
}

void run_description(const model_state& s) {
    const rain_params& rain = s.run.rain_parameters;
    if (s.precip.precip_unif)
        summary(s, "   With uniform rainfall of %6.1lf mm/h for %6.1lf minutes.\n\n", rain.rain_intensity,
                static_cast<double>(rain.rain_duration));
    // No newline yet: the sentence is finished by one of the interpolation lines below, which test
    // precip_started again together with gage_thiessen 0 (inverse distance) or 1 (Thiessen).
    if (s.precip.precip_started) summary(s, "With raingage data ");
    if (s.precip.precip_type) summary(s, "With radar-rainfall estimates ");
    if (s.precip.precip_started && s.precip.gage_thiessen == 0)
        summary(s, "using inverse-distance squared interpolation.\n\n");
    if (s.precip.precip_started && s.precip.gage_thiessen == 1) summary(s, "using Thiessen polygon interpolation.\n\n");
    // The conditional picks the whole format string; neither text holds a conversion, so no
    // argument follows. Units 0 means the input was already metric.
    summary(s, s.run.run_parameters.units == 0 ? "elevation and gridsize are in meters\n"
                            : "elevation and gridsize were converted from feet to meters\n");
    summary(s, "timestep                                   %5.1lf seconds\n", s.run.dt);
    // Soil water is kept as a fraction and shown in percent: 0.25 prints as 25.00. The matching
    // final value is printed by report_closing_lists under the same long_term test.
    if (s.run.long_term)
        summary(s, "initial basin-averaged soil water content: %5.2lf percent\n",
                s.books.basin_soil_water_init * 100.0);
    summary(s, "number of timesteps with rain:             %d\n", s.precip.rain_steps);
    // One timestep is taken off the recorded time, with dt turned from seconds into minutes first:
    // a first_rain_time of 10.0 and a dt of 30 s give 9.50.
    summary(s, "elapsed time when rain began:              %5.2lf\n \n", s.precip.first_rain_time - s.run.dt / 60.0);
    // Without flow there is no moment of peak to date, so the two date lines are left out, while
    // the discharge below is still printed as 0.0.
    if (s.run.event_peak_q > 0.0) {
        summary(s, "peak occured on strict Julian date:       %16.8lf\n", s.run.peak_time);
        summary(s, "date/time of peak discharge:              %d/%d/%d  %d:%2.2d:%2.2d\n", s.run.peak_month,
                s.run.peak_day, s.run.peak_year, s.run.peak_hour, s.run.peak_minute, s.run.peak_second);
    }
    summary(s, "Event peak discharge (cubic meters per second):  %9.1lf\n\n", s.run.event_peak_q);
}

void channel_volumes(const model_state& s) {
    if (s.channel.chan_explic != 1) return;
    // The books hold the lateral inflow of the whole run; taking off the value saved at the
    // event's start leaves this event's share. A run total of 1500 with 1200 at the start prints
    // 300.0. The saved value must therefore not be renewed for the next event before this report
    // is written.
    summary(s, "volume of lateral inflow:            %9.1lf\n",
            s.books.lateral_inflow_volume_run - s.books.lateral_inflow_volume_event_start);
    // The channel exchange with groundwater is left out when Sacramento accounting is on;
    // sacramento_volumes then reports the base flow instead.
    if (s.channel.stream_loss && !s.run.options.sacramento_given) {
        summary(s, "volume of gw to chan:                %9.1lf\n", s.books.gw_to_chan_volume);
        summary(s, "volume of water from chan to gw:     %9.1lf\n", s.books.chan_to_gw_volume);
    }
    // The lake exchange needs lakes and either of the two groundwater couplings. Unlike the
    // channel lines above, it doesn't depend on the Sacramento option.
    if ((s.channel.stream_loss || s.channel.chan_gw_exchange == 1) && s.channel.lakes_on) {
        summary(s, "volume of gw to lakes:               %9.1lf\n", s.books.gw_to_lake_volume);
        summary(s, "volume of water from lakes to gw:    %9.1lf\n", s.books.lake_to_gw_volume);
    }
    // The test is on the inflow rate set for the run, not on the printed volume, so a run with
    // such inflow shows the line even for an event whose volume is 0.0.
    if (s.channel.first_order_chan_q != 0.0)
        summary(s, "volume of first-order chan inflow:   %9.1lf\n", s.channel.first_order_volume_event);
    summary(s, "volume of stream point sources:      %9.1lf\n", s.channel.stream_point_source_volume_event);
    summary(s, "volume of stream point sinks:        %9.1lf\n", s.channel.stream_point_sink_volume_event);
    summary(s, "volume of lake point sources:        %9.1lf\n", s.channel.lake_point_source_volume_event);
    summary(s, "volume of lake point sinks:          %9.1lf\n", s.channel.lake_point_sink_volume_event);
    summary(s, "volume of lake evaporation:          %9.1lf\n", s.channel.lake_evap_volume_event);
}

// Called from the middle of water_volumes, so that these lines stand between interception and
// direct evaporation. The subsurface storage is given at both ends of the event, the other lines
// are volumes moved during it.
void sacramento_volumes(const model_state& s) {
    if (!s.run.options.sacramento_given) return;
    summary(s, "volume of base flow from Sacramento:   %9.1lf\n", s.books.sac_baseflow_volume);
    summary(s, "volume of subsurface at event start:   %11.1lf\n", s.books.sac_subsurface_volume_start);
    summary(s, "volume of subsurface at event end:     %11.1lf\n", s.soil.sac_subsurface_volume_end);
    summary(s, "volume of et removed water:            %9.1lf\n", s.books.direct_evap_volume);
    summary(s, "volume of infil water SAC recieves:    %9.1lf\n", s.books.sac_infil_volume);
}

// Lists the initial storages, then the volumes moved during the event, then the final storages.
// Lakes, channels and pipes are guarded by the same flag at both ends, so a storage that shows an
// initial volume also shows a final one; a new storage needs both lines.
void water_volumes(const model_state& s) {
    summary(s, "Note: all volumes in cubic meters.\n");
    if (s.channel.lakes_on)
        summary(s, "initial volume in lakes              %9.1lf\n", s.channel.lake_volume_init_event);
    summary(s, "initial volume of overland flow:     %9.1lf\n", s.overland.initial_ov_volume);
    if (s.channel.chan_explic == 1)
        summary(s, "initial volume in channels:          %9.1lf\n", s.books.initial_chan_volume);
    const bool pipes = s.run.options.storm_sewer_given;
    if (pipes) summary(s, "initial volume in pipe network:      %9.1lf\n", s.pipes.pipe_volume_event_start);
    summary(s, "inital liquid-equiv. volume of snow: %9.1lf\n \n", s.et.snow_volume_init);
    // rain_volume leaves out what the canopy or other interception held back, so the two are added
    // for the total: 950 reaching the surface and 50 intercepted print as 1000.0.
    summary(s, "volume of total rainfall:            %9.1lf\n",
            s.run.rain_volume + s.overland.interception_volume_event);
    summary(s, "volume of interception:              %9.1lf\n", s.overland.interception_volume_event);
    sacramento_volumes(s);
    summary(s, "volume of direct evaporation:        %9.1lf\n", s.books.direct_evap_volume);
    summary(s, "volume of infiltrated water:         %9.1lf\n", s.soil.infil_volume);
    summary(s, "volume of water exfiltrated:         %9.1lf\n", s.groundwater.exfil_volume);
    summary(s, "volume of discharge:                 %9.1lf\n", s.run.discharge_volume);
    if (s.soil.inf_redist) summary(s, "volume ground water recharge:        %9.1lf\n", s.soil.recharge_volume);
    channel_volumes(s);
    if (s.run.long_term && s.soil.inf_richards)
        summary(s, "volume of total evaporation:         %9.1lf\n", s.books.et_volume_event);
    summary(s, "volume from overland point sources:  %9.1lf\n", s.books.ov_point_volume_event);
    if (pipes) {
        // Tile drainage and the volume created in the pipes are run-long totals like the lateral
        // inflow, and each is reduced by its own value from the event's start.
        summary(s, "volume of tile drain water:          %9.1lf\n",
                tile_drain_volume_run(s) - s.pipes.tile_volume_event_start);
        summary(s, "volume created in pipe network:      %9.1lf\n",
                s.pipes.pipe_created_volume_run - s.pipes.pipe_created_event_start);
    }
    summary(s, "\n");
    if (s.channel.lakes_on)
        summary(s, "volume remaining in lakes            %9.1lf\n", s.channel.lake_volume_final_event);
    summary(s, "volume remaining on surface:         %9.1lf\n", s.run.surface_volume);
    if (s.channel.chan_explic == 1)
        summary(s, "final volume in channels (cu. m):    %9.1lf\n", s.books.final_chan_volume);
    // The pipe storage is asked for at the time of printing, not read from a saved field, so the
    // pipe network must still be in its state at the event's end.
    if (pipes) summary(s, "final volume in pipe network:        %9.1lf\n", pipe_network_volume(s));
    summary(s, "final volume of snow (cu. m):        %9.1lf\n \n", s.et.snow_volume_final);
    // Tested on the unrounded volume: 0.04 prints as 0.0 above and still brings up the warning.
    if (s.et.snow_volume_final > 0.0) summary(s, "********WARNING - YOU HAVE SNOW ACCUMULATION !!!!!!!!!!!!!!!!\n");
}

void water_balance(const model_state& s) {
    // A fraction, so 0.0125 prints as 1.250000 percent. The value -1.0 is set apart as the mark of
    // an event without rainfall and is compared exactly, which works only while it is assigned as
    // a constant rather than computed.
    const double e = s.run.mass_balance_error;
    summary(s, "mass conservation error:             %9.6lf percent\n", e * 100.0);
    // The two conditions exclude each other, so one note at most is printed; the no-rainfall mark
    // goes with this one and gets its own note at the end of the section.
    if (e >= 0.0 || e == -1.0) summary(s, "Note: positive mass conservation error indicates mass was created.\n");
    if (e < 0.0 && e != -1.0) summary(s, "Note: negative mass conservation error indicates mass was gained.\n");
    summary(s, "Mass input + original mass:           %9.6lf m3\n", s.run.event_water_in);
    summary(s, "Mass output + final mass:             %9.6lf m3\n", s.run.event_water_out);
    summary(s, "mass cleanup error from overland:     %9.6lf m3\n", s.overland.ov_cleanup_volume_event);
    summary(s, "mass conservation error volume:       %9.6lf m3\n", s.run.mass_balance_error_volume);
    if (e == -1.0) summary(s, "Note: no rainfall was input.\n");
}

void richards_balance(const model_state& s) {
    if (!s.soil.inf_richards) return;
    summary(s, "\n \n Richard's EQ. Computations \n \n");
    summary(s, "volume lost due to dir. evap (cu. m):  %9.1lf\n", s.books.direct_evap_volume);
    // Net infiltration is infiltration less evaporation, as the closing note of the section tells
    // the reader, so it can be smaller than the infiltrated volume in water_volumes.
    summary(s, "net vol infiltrated to soil (cu. m.):  %9.1lf\n", s.books.net_infil_volume);
    summary(s, "vol groundwater recharge (cu. m):      %9.1lf\n", s.soil.recharge_volume);
    summary(s, "root zone extraction (cu. m):          %9.1lf\n", s.books.root_extraction_volume);
    summary(s, "Initial volume in soils (cu. m.):      %9.1lf\n", s.soil.soil_volume_event_start);
    summary(s, "Final volume in soils (cu. m.):        %9.1lf\n", s.soil.soil_volume_final);
    // Printed without the factor of 100 that water_balance applies, so this field has to hold
    // percent already, not a fraction.
    summary(s, "Richard equation mass balance error         %5.4lf percent\n", s.soil.richards_mass_error);
    summary(s, "Richards error volume (cu. m.):        %9.1lf\n", s.soil.richards_error_volume);
    summary(s, "Number of cells at start of event   %12d\n", s.soil.soil_nodes_start);
    summary(s, "Number of cells at end of event     %12d\n", s.soil.soil_nodes_end);
    summary(s, "net volume of infiltration is infiltration minus evaporation\n");
}

void groundwater_balance(const model_state& s) {
    // Only stream_loss opens this section. The channel exchange printed in it depends on neither
    // explicit routing nor the Sacramento option, so it can appear here when channel_volumes has
    // left it out.
    if (s.channel.stream_loss) {
        summary(s, "\n \n GROUNDWATER CALCULATION SUMMARIES FOR EVENT \n \n");
        summary(s, "volume of water directly to surface from groundwater (cu. m): %9.1lf\n",
                s.groundwater.exfil_volume);
        // Exfiltration is given three ways: for this event, as the run-long total when the event
        // began, and as the run-long total now.
        summary(s, "beginning vol of water exfiltrated this event (cu. m):        %9.1lf\n",
                s.groundwater.exfil_volume_event_start);
        summary(s, "total vol of water exfiltrated this run (cu. m):              %9.1lf\n",
                s.groundwater.exfil_volume_run);
        summary(s, "vol from gw to unsat this event, w/o recharge (cu. m):        %9.1lf\n",
                s.books.gw_to_unsat_volume);
        summary(s, "vol groundwater recharge (cu. m):                             %9.1lf\n", s.soil.recharge_volume);
        summary(s, "vol from gw to chan  this event (cu. m):                      %9.1lf\n", s.books.gw_to_chan_volume);
        summary(s, "vol from chan to gw  this event (cu. m):                      %9.1lf\n", s.books.chan_to_gw_volume);
        if (s.channel.lakes_on) {
            summary(s, "vol from gw to lakes this event (cu. m):                      %9.1lf\n",
                    s.books.gw_to_lake_volume);
            summary(s, "vol from lakes to gw this event (cu. m):                      %9.1lf\n",
                    s.books.lake_to_gw_volume);
        }
    }
    // Outside the test, so that the transport sections are set off by a blank line even when no
    // groundwater summary was printed.
    summary(s, "\n");
}

}  // namespace

// The event's totals must be complete on entry. Each call appends to the same file, so moving one
// moves its section in the report.
void write_event_summary(model_state& s) {
    heading(s);
    run_description(s);
    water_volumes(s);
    water_balance(s);
    richards_balance(s);
    groundwater_balance(s);
    report_event_constituents(s);
    report_event_sediment(s);
    report_closing_lists(s);
}

}  // namespace zorva
