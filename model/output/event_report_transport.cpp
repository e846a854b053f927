// The constituent and sediment sections of the event report: each
// constituent's overland, channel and lake balance, the overland erosion by
// sediment class and the channel sediment balance.
#include "model/core/model_state.h"
#include "model/output/end_of_run.h"
#include "model/output/event_report_parts.h"

namespace zorva {

namespace {

void overland_errors(model_state& s) {
    for (int c = 1; c <= s.nconstituents; ++c) {
        double in = s.event_ov_point_mass[c] + s.event_ov_mass_init[c] + s.event_ov_precip_mass[c];
        if (s.water_table_given) in += s.event_ov_exfil_mass[c];
        if (s.soil_constituents_on) in += s.event_ov_uptake_mass[c];
        double out = s.event_ov_mass_out[c] + s.OV_MASS_FINAL[c] + s.event_ov_infil_mass[c];
        if (s.soil_constituents_on) out += s.event_ov_decay_mass[c];
        if (s.chan_explic) out += s.event_ov_qlat_mass[c];
        if (s.lakes_on) out += s.lake_ov_mass_event[c];
        s.OV_MASS_ERROR[c] = mass_percent_error(in, out, 1e-16);
    }
}

void heading_line(model_state& s, const char* fmt, int c, int c0) {
    const std::string name = constituent_name(s, c, c0);
    if (!name.empty()) summary(s, fmt, name.c_str());
}

void overland_block(model_state& s, int c, int c0) {
    summary(s, "\n \n");
    heading_line(s, "Overland Contaminant Transport Summary for %s \n", c, c0);
    summary(s, "Amounts are total for simulations in (Kg) \n \n");
    summary(s, "Initial Mass on Overland      %14.2lf \n", s.event_ov_mass_init[c]);
    summary(s, "Final Mass on Overland        %14.2lf \n", s.OV_MASS_FINAL[c]);
    summary(s, "Initial undissolved mass      %14.2lf \n", s.event_ov_land_mass[c]);
    summary(s, "Final undissolved mass        %14.2lf \n \n", s.OV_LAND_MASS_FINAL[c]);
    summary(s, "Point source mass gain        %14.2lf \n", s.event_ov_point_mass[c]);
    if (s.water_table_given) summary(s, "Exfiltration mass gain        %14.2lf \n", s.event_ov_exfil_mass[c]);
    summary(s, "Precipitation mass gain       %14.2lf \n", s.event_ov_precip_mass[c]);
    summary(s, "Uptake from soil              %14.2lf \n \n", s.event_ov_uptake_mass[c]);
    summary(s, "Mass loss to infiltration     %14.2lf \n", s.event_ov_infil_mass[c]);
    if (s.chan_explic) summary(s, "Mass loss to stream           %14.2lf \n", s.event_ov_qlat_mass[c]);
    summary(s, "Outlet mass flux              %14.2lf \n", s.event_ov_mass_out[c]);
    if (s.soil_constituents_on) summary(s, "Mass decay loss               %14.2lf \n", s.event_ov_decay_mass[c]);
    if (s.lakes_on) summary(s, "Flux to lake                  %14.2lf \n \n", s.lake_ov_mass_event[c]);
    summary(s, "Contam mass balance error     %14.2lf percent \n", s.OV_MASS_ERROR[c]);
}

void channel_block(model_state& s, int c, int c0) {
    double in = s.chan_mass_init_event[c] + s.chan_point_mass_event[c] + s.chan_ov_mass_event[c] +
                s.chan_gw_mass_event[c];
    double out = s.chan_decay_mass_event[c] + s.chan_mass_final[c] + s.chan_outlet_mass_event[c];
    if (s.lakes_on) {
        in += s.lake_outflow_mass_event[c];
        out += s.lake_inflow_mass_event[c] + s.lake_exchange_mass_event[c];
    }
    s.chan_mass_error[c] = mass_percent_error(in, out, 0.0);
    summary(s, "\n \n");
    heading_line(s, "Channel Contaminant Transport Summary for %s \n", c, c0);
    summary(s, "Amounts are total for event in (Kg) \n \n");
    summary(s, "Initial Mass in Channels      %14.2lf \n", s.chan_mass_init_event[c]);
    summary(s, "Final Mass in Channels        %14.2lf \n \n", s.chan_mass_final[c]);
    summary(s, "Mass gain from overland       %14.2lf \n", s.chan_ov_mass_event[c]);
    summary(s, "Point source mass gain        %14.2lf \n", s.chan_point_mass_event[c]);
    if (s.lakes_on) {
        summary(s, "Flow from lake to channel     %14.2lf \n", s.lake_outflow_mass_event[c]);
        summary(s, "Exchange with lakes (-)       %14.2lf \n", s.lake_exchange_mass_event[c]);
    }
    if (s.stream_loss) summary(s, "Groundwater mass gain/loss    %14.2lf \n \n", s.chan_gw_mass_event[c]);
    if (s.lakes_on) summary(s, "Flows to lake                 %14.2lf \n", s.lake_inflow_mass_event[c]);
    summary(s, "Outlet mass flux              %14.2lf \n", s.chan_outlet_mass_event[c]);
    if (s.soil_constituents_on) summary(s, "Mass decay loss               %14.2lf \n \n", s.chan_decay_mass_event[c]);
    summary(s, "Contam mass balance error     %14.2lf percent \n", s.chan_mass_error[c]);
}

}  // namespace

// Final mass and concentration of constituent c in every lake.
void report_lake_contents(model_state& s, int c) {
    for (int l = 1; l <= s.nlakes; ++l) {
        summary(s, "Final Mass in lake %ld = %14.2lf \n", static_cast<long>(l), s.lake_mass[c][l] / 1000.0);
        summary(s, "Final Conc in lake %ld = %14.2lf \n \n", static_cast<long>(l), s.lake_conc[c][l]);
    }
}

namespace {

void lake_block(model_state& s, int c) {
    const double in = s.lake_mass_init_event[c] + s.lake_precip_mass_event[c] + s.lake_inflow_mass_event[c] +
                      s.lake_ov_mass_event[c] + s.lake_gw_mass_event[c] + s.lake_exchange_mass_event[c];
    const double out = s.lake_outflow_mass_event[c] + s.lake_mass_final_event[c] + s.lake_decay_mass_event[c];
    s.lake_mass_error_event[c] = mass_percent_error(in, out, 0.0);
    summary(s, "\n \n");
    summary(s, "Lake Contaminant Transport Summary for Constituent %5ld \n", static_cast<long>(c));
    summary(s, "Amounts are total for simulations in (Kg) \n \n");
    summary(s, "Initial Mass in Lakes         %14.2lf \n", s.lake_mass_init_event[c]);
    summary(s, "Final Mass in Lakes           %14.2lf \n \n", s.lake_mass_final_event[c]);
    summary(s, "Precip Mass                   %14.2lf \n", s.lake_precip_mass_event[c]);
    summary(s, "Lake inflow mass              %14.2lf \n", s.lake_inflow_mass_event[c]);
    summary(s, "Lake outflow mass             %14.2lf \n", s.lake_outflow_mass_event[c]);
    summary(s, "Lake chan cell exchange       %14.2lf \n", s.lake_exchange_mass_event[c]);
    summary(s, "Mass gain from overland       %14.2lf \n", s.lake_ov_mass_event[c]);
    summary(s, "Point source mass gain        %14.2lf \n", s.lake_point_mass_event[c]);
    summary(s, "Groundwater mass gain/loss    %14.2lf \n", s.lake_gw_mass_event[c]);
    summary(s, "Mass decay loss               %14.2lf \n \n", s.lake_decay_mass_event[c]);
    summary(s, "Contam mass balance error     %14.2lf percent \n \n", s.lake_mass_error_event[c]);
    report_lake_contents(s, c);
}

void overland_sediment_class(model_state& s, int c, int k) {
    const double to_volume = s.sed_specific_gravity[k] * 998.2;
    for (int j = 1; j <= 4; ++j) s.GLOBAL_MASS_SED[k][j] = 0.0;
    for (int i = 1; i <= s.ncells; ++i)
        for (int j = 1; j <= 4; ++j) s.GLOBAL_MASS_SED[k][j] += s.mass_sed[i][k][j] / 1000.0;
    for (int j = 1; j <= 4; ++j) s.GLOBAL_VOL_SED[k][j] = s.GLOBAL_MASS_SED[k][j] / to_volume;
    summary(s, "Overland Erosion Summary for Sediment Size %5ld \n", static_cast<long>(k));
    summary(s, "Erosion               %14.2lf m3\n", s.GLOBAL_VOL_SED[k][1]);
    summary(s, "Total in Suspension   %14.2lf m3\n", s.GLOBAL_VOL_SED[k][2]);
    summary(s, "Current in Suspension %14.2lf m3\n", s.OV_MASS_FINAL[c] / to_volume);
    summary(s, "Deposition            %14.2lf m3\n", s.GLOBAL_VOL_SED[k][3]);
    summary(s, "Loss to stream        %14.2lf m3\n", s.OV_QLAT_MASS[c] / to_volume);
    summary(s, "Exiting watershed     %14.2lf m3\n", s.GLOBAL_VOL_SED[k][4]);
    summary(s, "Overland erosion mass balance error     %14.2lf percent \n", s.OV_MASS_ERROR[c]);
}

void channel_sediment(const model_state& s) {
    const double wash = s.sed_into_chan[0], sand = s.sed_into_chan[1];
    summary(s, "Channel sediment routing mass quantities:\n");
    summary(s, "Initial quantity of sand in channels:      %10.1lf m3\n", s.chan_sand_volume_init);
    summary(s, "Total sand transported into channels:      %10.1lf m3\n", sand);
    summary(s, "Final volume of sand in channels:          %10.1lf m3\n", s.chan_sand_volume_final);
    summary(s, "Total sand runoff at watershed outlet:     %10.1lf m3\n", s.outlet_sand_volume);
    summary(s, "Total clay transported into channels:      %10.1lf m3\n", s.sed_into_chan[3]);
    summary(s, "Total silt transported into channels:      %10.1lf m3\n", s.sed_into_chan[2]);
    summary(s, "Total wash-load (silt+clay) into channels: %10.1lf m3\n", wash);
    summary(s, "Total wash-load remaining in suspension:   %10.1lf m3\n", s.chan_wash_volume_final);
    summary(s, "Total wash-load runoff at watershed outlet:%10.1lf m3\n", s.outlet_wash_volume);
    summary(s, "\nChannel sediment mass-balance:\n");
    const double wash_left = wash - s.outlet_wash_volume - s.chan_wash_volume_final;
    const double sand_left = sand + s.chan_sand_volume_init - s.outlet_sand_volume - s.chan_sand_volume_final;
    summary(s, "Mass conservation error for wash load:     %10.6lf percent\n", wash > 0.0 ? wash_left / wash * 100.0 : 0.0);
    summary(s, "Mass conservation error for sand load:     %10.6lf percent\n", sand > 0.0 ? sand_left / sand * 100.0 : 0.0);
    summary(s, "Overall channel sediment mass cons. error: %10.6lf percent\n",
            wash + sand > 0.0 ? (sand_left + wash_left) / (wash + sand) * 100.0 : 0.0);
}

}  // namespace

void report_event_constituents(model_state& s) {
    const int c0 = first_nutrient(s);
    if (s.ov_con_trans && s.nconstituents > 0) {
        overland_errors(s);
        for (int c = 1; c <= s.nconstituents; ++c) overland_block(s, c, c0);
    }
    summary(s, "\n");
    if (s.chan_con_trans) {
        for (int c = 1; c <= s.nconstituents; ++c) {
            channel_block(s, c, c0);
            if (s.lakes_on) lake_block(s, c);
        }
    }
    summary(s, "\n");
}

// Only the sediment classes have rows in the per-class tables: the
// constituents after them (nutrients) are left out.
void report_event_sediment(model_state& s) {
    const int nclasses = s.sed_options.nsed_classes;
    if (s.sed_options.erosion_on && s.mass_sed && s.sed_specific_gravity && s.GLOBAL_MASS_SED) {
        for (int k = 1; k <= nclasses && s.ncontaminants + k <= s.nconstituents; ++k)
            overland_sediment_class(s, s.ncontaminants + k, k);
    }
    summary(s, "\n");
    if (s.chan_sed_routing) channel_sediment(s);
    summary(s, "\n");
}

}  // namespace zorva
