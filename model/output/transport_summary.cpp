// The constituent transport summaries of the whole run: the final overland
// masses, then one block per constituent for the overland plane, the
// channels, the lakes and the whole watershed. Part of write_final_summaries.
#include <string>

#include "model/core/model_state.h"
#include "model/core/step_support.h"
#include "model/output/end_of_run.h"

namespace zorva {

namespace {

int kind_of(model_state& s, int c) { return c <= s.constituent_type.n() ? s.constituent_type[c] : 0; }

// A contaminant's heading carries its number, a nutrient's its name.
void heading(model_state& s, int c, int c0, const char* by_number, const char* by_name) {
    const int kind = kind_of(s, c);
    if (kind == 1) summary(s, by_number, c);
    if (kind == 2) summary(s, by_name, constituent_name(s, c, c0).c_str());
}

void final_overland_masses(model_state& s) {
    if (!s.chan_con_active && !s.ov_con_trans) return;
    for (int c = 1; c <= s.nconstituents; ++c) {
        s.OV_MASS_FINAL[c] = s.OV_LAND_MASS_FINAL[c] = 0.0;
        if (!s.chan_con_trans) s.GLOBAL_MASS_FINAL[c] = 0.0;
    }
    if (!s.ov_con_trans) return;
    summary(s, "\n\n *************   Overland Transport Summaries   **************** \n\n");
    const double a = cell_area(s);
    for (int c = 1; c <= s.nconstituents; ++c) {
        const double* conc = s.ov_conc_cells.row(c);
        const double* land = s.ov_mass_load_cells.row(c);
        for (int i = 1; i <= s.ncells; ++i) {
            const double dissolved = conc ? conc[i] * s.ov_depth[i] * a / 1000.0 : 0.0;
            const double undissolved = land ? land[i] / 1000.0 : 0.0;
            if (!is_lake_cell(s, i)) {
                s.OV_MASS_FINAL[c] += dissolved;
                s.GLOBAL_MASS_FINAL[c] += undissolved + dissolved;
            } else {
                s.GLOBAL_MASS_FINAL[c] += undissolved;
            }
            s.OV_LAND_MASS_FINAL[c] += undissolved;
        }
    }
}

void overland_block(model_state& s, int c, int c0) {
    double in = s.OV_POINT_MASS[c] + s.OV_MASS_INIT[c] + s.OV_PRECIP_MASS[c];
    if (s.water_table_given) in += s.OV_EXFIL_MASS[c];
    if (s.soil_constituents_on) in += s.OV_UPTAKE_MASS[c];
    double out = s.OV_INFIL_MASS[c] + s.OV_MASS_FINAL[c];
    out += s.chan_explic ? s.OV_QLAT_MASS[c] : s.OV_MASS_OUT[c];
    if (s.soil_constituents_on) out += s.OV_MASS_DECAY[c];
    if (s.lakes_on) out += s.lake_ov_mass_run[c];
    s.OV_MASS_ERROR[c] = mass_percent_error(in, out, 1e-16);
    summary(s, "\n\n");
    heading(s, c, c0, "Overland Contaminant Transport Summary for Contaminant %5d \n",
            "Overland Contaminant Transport Summary for %s \n");
    summary(s, "Amounts are total for simulations in (Kg) \n \n");
    summary(s, "Initial Mass on Overland      %14.2lf \n", s.OV_MASS_INIT[c]);
    summary(s, "Point source mass gain        %14.2lf \n", s.OV_POINT_MASS[c]);
    if (s.water_table_given) summary(s, "Exfiltration mass gain        %14.2lf \n", s.OV_EXFIL_MASS[c]);
    summary(s, "Precipitation mass gain       %14.2lf \n", s.OV_PRECIP_MASS[c]);
    if (s.soil_constituents_on) {
        summary(s, "Uptake from soil              %14.2lf \n", s.OV_UPTAKE_MASS[c]);
        summary(s, "Initial undissolved mass      %14.2lf \n", s.OV_LAND_MASS_INIT[c]);
        summary(s, "Final undissolved mass        %14.2lf \n", s.OV_LAND_MASS_FINAL[c]);
    }
    summary(s, "\n");
    summary(s, "Final Mass on Overland        %14.2lf \n \n", s.OV_MASS_FINAL[c]);
    summary(s, "Mass loss to infiltration     %14.2lf \n", s.OV_INFIL_MASS[c]);
    if (s.chan_explic) summary(s, "Mass loss to stream           %14.2lf \n", s.OV_QLAT_MASS[c]);
    summary(s, "Outlet mass flux              %14.2lf \n", s.OV_MASS_OUT[c]);
    if (s.soil_constituents_on) summary(s, "Mass decay loss               %14.2lf \n", s.OV_MASS_DECAY[c]);
    if (s.lakes_on) summary(s, "Lateral flow to lake          %14.2lf \n", s.lake_ov_mass_run[c]);
    summary(s, "\n");
    summary(s, "Contam mass balance error     %14.2lf percent \n", s.OV_MASS_ERROR[c]);
}

void channel_block(model_state& s, int c, int c0) {
    double in = s.chan_point_mass_run[c] + s.chan_mass_init_run[c] + s.chan_ov_mass_run[c] + s.chan_gw_mass_run[c];
    double out = s.chan_mass_final[c] + s.chan_decay_mass_run[c] + s.chan_outlet_mass_run[c];
    if (s.lakes_on) {
        in += s.lake_outflow_mass_run[c];
        out += s.lake_inflow_mass_run[c] + s.lake_exchange_mass_run[c];
    }
    s.chan_mass_error[c] = mass_percent_error(in, out, 1e-16);
    summary(s, "\n \n");
    heading(s, c, c0, "Channel Contaminant Transport Summary for Contaminant %5d \n",
            "Channel Contaminant Transport Summary for %s \n");
    summary(s, "Amounts are total for simulations in (Kg) \n \n");
    summary(s, "Initial Mass in Channels      %14.2lf \n", s.chan_mass_init_run[c]);
    summary(s, "Final Mass in Channels        %14.2lf \n \n", s.chan_mass_final[c]);
    summary(s, "Mass gain from overland       %14.2lf \n", s.chan_ov_mass_run[c]);
    summary(s, "Point source mass gain        %14.2lf \n", s.chan_point_mass_run[c]);
    if (s.lakes_on) summary(s, "Flux from lake                %14.2lf \n", s.lake_outflow_mass_run[c]);
    if (s.stream_loss) summary(s, "Groundwater mass gain/loss    %14.2lf \n \n", s.chan_gw_mass_run[c]);
    summary(s, "Outlet mass flux              %14.2lf \n", s.chan_outlet_mass_run[c]);
    if (s.soil_constituents_on) summary(s, "Mass decay loss               %14.2lf \n", s.chan_decay_mass_run[c]);
    if (s.lakes_on) {
        summary(s, "Flux to lake                  %14.2lf \n", s.lake_inflow_mass_run[c]);
        summary(s, "Exchange with lake            %14.2lf \n \n", s.lake_exchange_mass_run[c]);
    }
    summary(s, "Contam mass balance error     %14.2lf percent \n", s.chan_mass_error[c]);
}

void lake_block(model_state& s, int c) {
    double in = s.lake_mass_init_run[c] + s.lake_inflow_mass_run[c] + s.lake_point_mass_run[c] +
                s.lake_ov_mass_run[c] + s.lake_precip_mass_run[c] + s.lake_exchange_mass_run[c];
    if (s.lake_losses) in += s.lake_gw_mass_run[c];
    double out = s.lake_outflow_mass_run[c] + s.lake_mass_final_run[c];
    if (s.soil_constituents_on) out += s.lake_decay_mass_run[c];
    s.lake_mass_error_run[c] = mass_percent_error(in, out, 0.0);
    summary(s, "\n \n");
    summary(s, "Lake Contaminant Transport Summary for Constituent %5ld \n", static_cast<long>(c));
    summary(s, "Amounts are total for simulations in (Kg) \n \n");
    summary(s, "Initial Mass in Lakes         %14.2lf \n", s.lake_mass_init_run[c]);
    summary(s, "Final Mass in Lakes           %14.2lf \n \n", s.lake_mass_final_run[c]);
    summary(s, "Mass gain from overland       %14.2lf \n", s.lake_ov_mass_run[c]);
    summary(s, "Mass channel trib inflow      %14.2lf \n", s.lake_inflow_mass_run[c]);
    summary(s, "Mass lake outlet flow         %14.2lf \n", s.lake_outflow_mass_run[c]);
    summary(s, "Lake chan exchange mass       %14.2lf \n", s.lake_exchange_mass_run[c]);
    summary(s, "Point source mass gain        %14.2lf \n", s.lake_point_mass_run[c]);
    summary(s, "Groundwater mass gain/loss    %14.2lf \n \n", s.lake_gw_mass_run[c]);
    summary(s, "Precip mass flux              %14.2lf \n", s.lake_precip_mass_run[c]);
    summary(s, "Mass decay loss               %14.2lf \n \n", s.lake_decay_mass_run[c]);
    summary(s, "Contam mass balance error     %14.2lf percent \n \n", s.lake_mass_error_run[c]);
    report_lake_contents(s, c);
}

void global_block(model_state& s, int c, int c0) {
    const double in = s.GLOBAL_POINT_SOURCE[c] + s.GLOBAL_MASS_INIT[c] + s.GLOBAL_PRECIP_MASS[c] + s.GLOBAL_GW_MASS[c];
    const double out = s.GLOBAL_MASS_FINAL[c] + s.GLOBAL_MASS_OUT[c] + s.GLOBAL_MASS_DECAY[c] + s.OV_INFIL_MASS[c];
    s.GLOBAL_MASS_CON_ERROR[c] = mass_percent_error(in, out, 0.0);
    summary(s, "\n \n");
    heading(s, c, c0, "Contaminant Transport Global Summary for Contaminant %5d \n",
            "Contaminant Transport Global Summary for %s \n");
    summary(s, "Amounts are total for simulations in (Kg) \n \n");
    summary(s, "Total initial mass            %14.2lf \n", s.GLOBAL_MASS_INIT[c]);
    summary(s, "Total final Mass              %14.2lf \n \n", s.GLOBAL_MASS_FINAL[c]);
    summary(s, "Point source inputs           %14.2lf\n", s.GLOBAL_POINT_SOURCE[c]);
    summary(s, "Precipitation inputs          %14.2lf \n", s.GLOBAL_PRECIP_MASS[c]);
    summary(s, "GW flux                       %14.2lf \n \n", s.GLOBAL_GW_MASS[c]);
    summary(s, "Outlet mass flux              %14.2lf \n", s.GLOBAL_MASS_OUT[c]);
    summary(s, "Mass decay loss               %14.2lf \n \n", s.GLOBAL_MASS_DECAY[c]);
    summary(s, "Contam mass balance error     %14.2lf percent \n", s.GLOBAL_MASS_CON_ERROR[c]);
}

}  // namespace

void write_transport_summaries(model_state& s) {
    final_overland_masses(s);
    const int c0 = first_nutrient(s);
    if (s.ov_con_trans)
        for (int c = 1; c <= s.nconstituents; ++c) overland_block(s, c, c0);
    if (s.chan_con_trans && !s.chan_mass_final.empty()) {
        summary(s, "\n\n *************   Channel Transport Summaries   **************** \n\n");
        for (int c = 1; c <= s.nconstituents; ++c) {
            channel_block(s, c, c0);
            if (s.lakes_on && !s.lake_mass_init_run.empty()) lake_block(s, c);
        }
    }
    if (s.chan_con_active && !s.GLOBAL_MASS_CON_ERROR.empty()) {
        summary(s, "\n\n *************   Global Transport Summaries   **************** \n\n");
        for (int c = 1; c <= s.nconstituents; ++c) global_block(s, c, c0);
    }
}

}  // namespace zorva
