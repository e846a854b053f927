// The constituent and sediment sections of the event report: each
// constituent's overland, channel and lake balance, the overland erosion by
// sediment class and the channel sediment balance.
#include "model/core/model_state.h"
#include "model/output/budget_blocks.h"
#include "model/output/end_of_run.h"
#include "model/output/event_report_parts.h"

namespace zorva {

// Final mass and concentration of constituent c in every lake.
void report_lake_contents(model_state& s, int c) {
    for (int l = 1; l <= s.nlakes; ++l) {
        summary(s, "Final Mass in lake %ld = %14.2lf \n", static_cast<long>(l), s.transport.lake_mass[c][l] / 1000.0);
        summary(s, "Final Conc in lake %ld = %14.2lf \n \n", static_cast<long>(l), s.transport.lake_conc[c][l]);
    }
}

namespace {

void overland_sediment_class(model_state& s, int c, int k) {
    const double to_volume = s.transport.sed_specific_gravity[k] * 998.2;
    for (int j = 1; j <= 4; ++j) s.transport.GLOBAL_MASS_SED[k][j] = 0.0;
    for (int i = 1; i <= s.ncells; ++i)
        for (int j = 1; j <= 4; ++j) s.transport.GLOBAL_MASS_SED[k][j] += s.transport.mass_sed[i][k][j] / 1000.0;
    for (int j = 1; j <= 4; ++j) s.transport.GLOBAL_VOL_SED[k][j] = s.transport.GLOBAL_MASS_SED[k][j] / to_volume;
    summary(s, "Overland Erosion Summary for Sediment Size %5ld \n", static_cast<long>(k));
    summary(s, "Erosion               %14.2lf m3\n", s.transport.GLOBAL_VOL_SED[k][1]);
    summary(s, "Total in Suspension   %14.2lf m3\n", s.transport.GLOBAL_VOL_SED[k][2]);
    summary(s, "Current in Suspension %14.2lf m3\n", s.transport.OV_MASS_FINAL[c] / to_volume);
    summary(s, "Deposition            %14.2lf m3\n", s.transport.GLOBAL_VOL_SED[k][3]);
    summary(s, "Loss to stream        %14.2lf m3\n", s.transport.OV_QLAT_MASS[c] / to_volume);
    summary(s, "Exiting watershed     %14.2lf m3\n", s.transport.GLOBAL_VOL_SED[k][4]);
    summary(s, "Overland erosion mass balance error     %14.2lf percent \n", s.transport.OV_MASS_ERROR[c]);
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
    if (s.transport.ov_con_trans && s.transport.nconstituents > 0) {
        for (int c = 1; c <= s.transport.nconstituents; ++c)
            write_budget_block(s, budget_block_id::event_overland, c, c0);
    }
    summary(s, "\n");
    if (s.options.transport.chan_con_trans) {
        for (int c = 1; c <= s.transport.nconstituents; ++c) {
            write_budget_block(s, budget_block_id::event_channel, c, c0);
            if (s.lakes_on) write_budget_block(s, budget_block_id::event_lake, c, c0);
        }
    }
    summary(s, "\n");
}

// Only the sediment classes have rows in the per-class tables: the
// constituents after them (nutrients) are left out.
void report_event_sediment(model_state& s) {
    const int nclasses = s.transport.sed_options.nsed_classes;
    if (s.transport.sed_options.erosion_on && s.transport.mass_sed && s.transport.sed_specific_gravity &&
        s.transport.GLOBAL_MASS_SED) {
        for (int k = 1; k <= nclasses && s.transport.ncontaminants + k <= s.transport.nconstituents; ++k)
            overland_sediment_class(s, s.transport.ncontaminants + k, k);
    }
    summary(s, "\n");
    if (s.transport.chan_sed_routing) channel_sediment(s);
    summary(s, "\n");
}

}  // namespace zorva
