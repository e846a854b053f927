// The printed sections of the run's water balance: the Sacramento summary,
// the global mass balance and the lake balances.
#include "model/core/model_state.h"
#include "model/output/end_of_run.h"
#include "model/output/run_balance_parts.h"

namespace zorva {

namespace {

// The format must take two doubles, the depth and its percentage of capacity: 30 mm in a store of
// 120 mm prints 25.00%. The capacity must not be zero.
void storage_line(const model_state& s, const char* fmt, double value, double capacity) {
    summary(s, fmt, value, value / capacity * 100.0);
}

// Prints the five stores against the capacities in s.soil.sac, for the initial and the final state
// alike. The five depths are plain doubles in a row, so a call that swaps two still compiles and
// prints them under the wrong names. The format of the lzfsc line comes from the caller, which
// lets the second block end with a blank line.
void sacramento_storages(const model_state& s, double uztwc, double uzfwc, double lztwc, double lzfpc, double lzfsc,
                         const char* last) {
    const sac_params& p = s.soil.sac;
    storage_line(s, "uztwc:  %10.3lf mm, %8.2lf%%\n", uztwc, p.uztwm);
    storage_line(s, "uzfwc:  %10.3lf mm, %8.2lf%%\n", uzfwc, p.uzfwm);
    storage_line(s, "lztwc:  %10.3lf mm, %8.2lf%%\n", lztwc, p.lztwm);
    storage_line(s, "lzfpc:  %10.3lf mm, %8.2lf%%\n", lzfpc, p.lzfpm);
    summary(s, last, lzfsc, lzfsc / p.lzfsm * 100.0);
}

// Prints the balance as depths in mm. It reads sac_storage_final_mm, so write_sacramento_summary
// must have set that field before calling it.
void initial_storages(const model_state& s) {
    summary(s, "\nMass Balance Information:\n\n");
    summary(s, "Initial subsurface storage(mm):        %10.3lf\n", s.books.sac_storage_init_mm);
    summary(s, "Input rainfall (mm):                   %10.3lf\n", s.books.sac_rain_total_mm);
    summary(s, "PET calculated by ZORVA (mm):          %10.3lf\n", s.books.sac_pet_total_mm);
    summary(s, "AET calculated by Sacramento (mm):     %10.3lf\n", s.books.sac_aet_total_mm);
    summary(s, "Subsurface runoff (mm):                %10.3lf\n", s.books.sac_runoff_total_mm);
    summary(s, "Recharge to deep g.w. (mm):            %10.3lf\n", s.books.sac_deep_recharge_total_mm);
    summary(s, "Final volume of subsurface water (mm): %10.3lf\n", s.soil.sac_storage_final_mm);
    // Initial storage and rain less evapotranspiration, runoff, deep recharge and final storage.
    // With rain 100, initial 50, AET 40, runoff 30, recharge 5 and final 72 the residual is 3 mm.
    // A negative result means more water left or stayed than came in. PET is printed above but
    // takes no part.
    summary(s, "Residual (neg. means mass created (mm):%10.3lf\n",
            s.books.sac_rain_total_mm + s.books.sac_storage_init_mm - s.books.sac_aet_total_mm -
                s.books.sac_runoff_total_mm - s.books.sac_deep_recharge_total_mm - s.soil.sac_storage_final_mm);
    summary(s, "\n");
}

}  // namespace

// Besides printing, this leaves the final storage and the factor from mm to cubic metres in the
// state, which is why it takes a state it can change. It reads the current stores in s.soil.sac as
// the final ones, so it belongs after the last Sacramento step.
void write_sacramento_summary(model_state& s) {
    const sac_params& p = s.soil.sac;
    // Both fields receive the same sum of the five stores, a depth in mm. Despite its name,
    // sac_storage_final_vol becomes a volume only when multiplied by k further down.
    s.soil.sac_storage_final_mm = s.soil.sac_storage_final_vol = p.uzfwc + p.uztwc + p.lztwc + p.lzfsc + p.lzfpc;
    summary(s, "\n\nSimulation summary for the Sacramento Soil Moisture Accounting Model\n");
    summary(s, "as incorporated in the ZORVA\n");
    summary(s, "(ZORVA) Model.  Internal SAC-SMA mass conservation check.\n\n");
    summary(s, "Initial state variable values:\n");
    // The initial depths come from values saved separately in s.soil, because the stores in p have
    // moved on during the run; the later call for the final state reads p itself.
    sacramento_storages(s, s.soil.sac_uztwc_init, s.soil.sac_uzfwc_init, s.soil.sac_lztwc_init, s.soil.sac_lzfpc_init,
                        s.soil.sac_lzfsc_init, "lzfsc:  %10.3lf mm, %8.2lf%%\n");
    summary(s, "Final state variable values:\n");
    sacramento_storages(s, p.uztwc, p.uzfwc, p.lztwc, p.lzfpc, p.lzfsc, "lzfsc:  %10.3lf mm, %8.2lf%%\n\n");
    initial_storages(s);
    summary(s, "Sacramento simulation total residual water balance: %18.16f mm\n", p.sac_residual);
    // One mm of water over the whole watershed, in cubic metres: with 500 cells of 100 m, 100 x
    // 100 x 500 / 1000 = 5000, so a storage of 20 mm prints as 100000.0.
    s.soil.sac_mm_to_m3 = s.grid.gridsize * s.grid.gridsize * s.grid.ncells / 1000.0;
    const double k = s.soil.sac_mm_to_m3;
    summary(s, "\nSacramento storages and fluxes expressed as volumes (m^3):\n");
    summary(s, "Initial volume=   %10.1lf\n", k * s.books.sac_storage_init_vol);
    summary(s, "Volume of ET=     %10.1lf\n", k * s.soil.sac_et_total_vol);
    summary(s, "Volume of precip= %10.1lf\n", k * s.soil.sac_rain_total_vol);
    summary(s, "Volume of outflow=%10.1lf\n", k * s.books.sac_runoff_total_mm);
    summary(s, "Final volume=     %10.1lf\n", k * s.soil.sac_storage_final_vol);
    summary(s, "Residual=         %10.1lf\n",
            (s.books.sac_storage_init_vol - s.soil.sac_et_total_vol + s.soil.sac_rain_total_vol -
             s.books.sac_runoff_total_mm - s.soil.sac_storage_final_vol) *
                k);
}

namespace {

// Prints the initial stores and then the final ones, with the lines for overland lakes, perennial
// lakes and the pipe network only when these are in use. The figures are read as they stand, so
// the end-of-run booking must be done before.
void storage_lines(const model_state& s) {
    // This chooses only the label of the two soil lines. The printed values are soil_volume_init
    // and soil_volume_final in either case, so a change here does not alter the balance.
    const bool gar_depth = s.soil.inf_redist && !s.groundwater.gw_simulation;
    summary(s, "Initial volume on surface=                      %14.2lf \n", s.run.initial_surface_volume);
    if (s.run.options.overland_lake_map_given)
        summary(s, "Initial volume in overland lakes:               %14.2lf \n", s.overland.olake_volume_init);
    summary(s, "Initial volume in channels=                     %14.2lf \n", s.channel.chan_volume_init);
    summary(s, gar_depth ? "Initial volume in soil over GAR soil depth      %14.2lf \n"
                         : "Initial volume in soils=                        %14.2lf \n",
            s.soil.soil_volume_init);
    summary(s, "Initial volume in groundwater=                  %14.2lf \n", s.groundwater.gw_volume_init);
    if (s.channel.lakes_on)
        summary(s, "Initial volume in perennial lakes               %14.2lf \n", s.channel.lake_volume_init_total);
    summary(s, "\n");
    summary(s, "Final volume on surface=                        %14.2lf\n", s.run.surface_volume);
    if (s.run.options.overland_lake_map_given)
        summary(s, "Final volume in overland lakes:                 %14.2lf\n", s.overland.olake_volume_final);
    summary(s, "Final volume in channels=                       %14.2lf\n", s.books.final_chan_volume);
    summary(s, gar_depth ? "Final volume in soil over GAR soil depth        %14.2lf\n"
                         : "Final volume in soils=                          %14.2lf\n",
            s.soil.soil_volume_final);
    summary(s, "Final volume in groundwater=                    %14.2lf\n", s.groundwater.gw_volume_final);
    // This is the same superlink_volume that write_run_balance has already printed as "Volume from
    // superlink=". The pipe network has no matching line among the initial volumes.
    if (s.run.options.storm_sewer_given)
        summary(s, "Final volume in pipe network=                   %14.2lf\n", s.pipes.superlink_volume);
    // Printed whether or not the run has snow; like the pipe volume, it appears only among the
    // final stores.
    summary(s, "Final volume of snow=                           %14.2lf\n", s.et.snow_volume_final_run);
    if (s.channel.lakes_on)
        summary(s, "Final volume in perennial lakes                 %14.2lf\n", s.channel.lake_volume_final_run);
    summary(s, "\n");
}

// Prints the run totals without working any out, so a total not yet booked shows its old value.
// The Sacramento option and the groundwater, storm sewer and lake switches decide which lines
// appear, so a reader of the summary cannot count on fixed line positions.
void flux_lines(const model_state& s) {
    summary(s, "Total amount of precip=                         %14.2lf\n", s.books.precip_volume_total);
    summary(s, "Total amount of interception=                   %14.2lf\n", s.overland.interception_volume);
    summary(s, "Total amount of infiltration=                   %14.2lf\n", s.books.infil_volume_run);
    summary(s, "Total amount of evaporation=                    %14.2lf\n", s.books.et_volume_run);
    summary(s, "Total direct evaporation=                       %14.2lf\n", s.books.direct_evap_volume_run);
    if (!s.run.options.sacramento_given)
        summary(s, "Total amount of exfiltration=                   %14.2lf\n", s.groundwater.exfil_volume_run);
    summary(s, "\n");
    // Recharge and pumping need the groundwater simulation as well as a run without Sacramento,
    // whereas the two lines in the next block need only the latter and also appear when
    // groundwater is not simulated.
    if (!s.run.options.sacramento_given && s.groundwater.gw_simulation) {
        summary(s, "Total recharge inputs to groundwater=           %14.2lf\n", s.books.gw_recharge_volume_run);
        summary(s, "Total pumping from groundwater=                 %14.2lf\n", s.books.gw_pumping_volume_run);
    }
    if (!s.run.options.sacramento_given) {
        summary(s, "Total downward flux from unsaturated zone=      %14.2lf\n", s.books.recharge_volume_run);
        summary(s, "Total flux of gw across bounds=                 %14.2lf\n", s.books.gw_head_boundary_flux_run);
    }
    summary(s, "\n");
    summary(s, "Total lateral inflow into channels=             %14.2lf\n", s.books.lateral_inflow_volume_run);
    summary(s, "Total amount of discharge=                      %14.2lf\n", s.books.outlet_volume_run);
    // The two directions of exchange are separate totals, so the net gain of the river is this
    // line less the next. The lake lines below follow the same pattern.
    summary(s, "Total flux from gw to river=                    %14.2lf\n", s.books.gw_to_chan_volume_run);
    summary(s, "Total flux from river to gw=                    %14.2lf\n", s.books.chan_to_gw_volume_run);
    if (s.run.options.storm_sewer_given) {
        summary(s, "Total tile drain flow from groundwater=         %14.2lf\n", s.pipes.tile_aquifer_volume_run);
        summary(s, "Total tile drain flow across bounds=            %14.2lf\n", s.pipes.tile_boundary_volume_run);
        summary(s, "Total water created in pipe network=            %14.2lf\n", s.pipes.pipe_created_volume_run);
    }
    summary(s, "\n");
    if (s.channel.lakes_on) {
        summary(s, "Total flux from gw to lakes=                    %14.2lf\n", s.books.gw_to_lake_volume_run);
        summary(s, "Total flux from lakes to gw=                    %14.2lf\n", s.books.lake_to_gw_volume_run);
        summary(s, "Volume of flow into lakes=                      %14.2lf\n", s.books.lake_inflow_volume);
        summary(s, "Volume of flow from lakes=                      %14.2lf\n", s.books.lake_outflow_volume);
        summary(s, "Volume of lake evap=                            %14.2lf\n", s.books.lake_evap_volume);
    }
    if (s.run.options.sacramento_given)
        summary(s, "Total recharge to deep g.w.=                    %14.2lf\n", s.books.sac_deep_recharge_total_mm);
    summary(s, "Total overland point sources=                   %14.2lf\n", s.books.ov_point_volume_run);
    // The inflow rate serves as the switch: the line is left out only when it is exactly zero,
    // even though the printed figure is the volume over the run.
    if (s.channel.first_order_chan_q != 0.0)
        summary(s, "Total first-order channel inflow=               %14.2lf\n", s.channel.first_order_volume_run);
    summary(s, "Total channel point sources=                    %14.2lf\n\n", s.channel.chan_point_volume_run);
    summary(s, "Volume lost to specified slope boundary:        %14.2lf\n", s.overland.slope_bound_volume_out);
    summary(s, "Volume lost to specified head boundary:         %14.2lf\n", s.overland.head_bound_volume_out);
    summary(s, "Volume gained from specified head boundary:     %14.2lf\n\n", s.overland.head_bound_volume_in);
}

// The errors are worked out before this call and only printed here, except for the percentage
// against water in, which is computed on the spot.
void error_lines(const model_state& s) {
    summary(s, "Mass balance error of surface components =             %10.6lf percent\n\n", s.run.surface_mass_error);
    summary(s, "Error volume of surface components =                   %10.2lf m3\n\n", s.run.surface_error_volume);
    if (!s.run.options.sacramento_given) {
        summary(s, "Overall mass balance error =                        %14.6lf percent\n \n",
                s.run.overall_mass_error);
    } else {
        // The value is the same as in the other branch; only the field width and the explanatory
        // note that follows differ.
        summary(s, "Overall mass balance error =                    %10.6lf percent\n \n", s.run.overall_mass_error);
        summary(s, "*overall mass balance error will not be zero when using the Sacramento\n");
        summary(s, "model because of errors associated with interpolating hourly outflows to\n");
        summary(s, "the channel routing time step, which is generally much less than one\n");
        summary(s, "hour.  However, this error should be less than one percent, except for\n");
        summary(s, "simulations of very short events (only a few hours long).\n \n");
    }
    summary(s, "Overall error volume =                          %14.2lf m3\n", s.run.overall_error_volume);
    summary(s, "Water in (rain and inflows) =                   %14.2lf m3\n", s.run.overall_water_in);
    // An error of 12 m3 against 4800 m3 of water in prints 0.250000 percent. A run without rain or
    // inflow would divide by zero, so it prints 0 instead; the error volume two lines up is then
    // the figure to look at.
    summary(s, "Overall error against water in =                %14.6lf percent\n \n",
            s.run.overall_water_in > 0.0 ? s.run.overall_error_volume / s.run.overall_water_in * 100.0 : 0.0);
    // The single-layer balance belongs to soil moisture redistribution and is printed whenever
    // that is on, with or without the groundwater simulation.
    if (s.soil.inf_redist) {
        summary(s, "Single layer soil moisture mass balance =       %19.6lf percent \n\n",
                s.soil.soil_layer_mass_error);
        summary(s, "Single layer soil moisture error volume =       %19.2lf m3\n\n", s.soil.soil_layer_error_volume);
    }
}

}  // namespace

// Only reads the state, as its const parameter shows. Its place in write_run_balance matters: it
// comes after the lake, groundwater, store and Sacramento booking, whose results it is there to
// print. The heading promises cubic metres, so a line added to the three sections should be given
// in that unit or name its own.
void write_global_balance_lines(const model_state& s) {
    summary(s, "\n \n");
    summary(s, "SIMULATION TOTALS");
    summary(s, "\n");
    summary(s, "GLOBAL MASS BALANCE CALCULATIONS \n");
    summary(s, "All volumes are in cubic meters \n \n");
    storage_lines(s);
    flux_lines(s);
    error_lines(s);
}

// Unlike the global lines, this works out the lake errors itself and stores them in the state, so
// it cannot take a const state. Both errors are signed volumes in cubic metres, not percentages.
// The two kinds of lake are switched separately, and the error field of a kind that is off is left
// untouched.
void write_lake_balances(model_state& s) {
    if (s.run.options.overland_lake_map_given) {
        summary(s, "Volume of flow into overland lakes:             %14.2lf\n", s.books.olake_inflow_volume);
        summary(s, "Volume of flow from overland lakes:             %14.2lf\n", s.books.olake_outflow_volume);
        summary(s, "Volume of evaporation from lakes:               %14.2lf\n", s.books.lake_evap_volume);
        s.overland.olake_volume_error = s.overland.olake_volume_init + s.books.olake_inflow_volume -
                                        s.overland.olake_volume_final - s.books.olake_outflow_volume;
        summary(s, "Overland lake mass bal error m^3:               %14.2lf\n\n", s.overland.olake_volume_error);
    }
    if (s.channel.lakes_on) {
        // Inflow and initial volume less outflow, final volume and evaporation. With inflow 500,
        // outflow 300, final 1150, initial 1000 and evaporation 40 the error is 10 m3, water that
        // cannot be accounted for; a negative error means more water left or stayed than arrived.
        s.channel.lake_volume_error = s.books.lake_inflow_volume - s.books.lake_outflow_volume -
                                      s.channel.lake_volume_final_run + s.channel.lake_volume_init_total -
                                      s.books.lake_evap_volume;
        summary(s, "Perennial lake mass bal error m^3=              %14.2lf\n\n", s.channel.lake_volume_error);
    }
}

}  // namespace zorva
