// The constituent and sediment sections of the event report: each
// constituent's overland, channel and lake balance, the overland erosion by
// sediment class and the channel sediment balance.
#include <cstddef>

#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/core/sediment_pools.h"
#include "model/output/budget_blocks.h"
#include "model/output/end_of_run.h"
#include "model/output/event_report_parts.h"
#include "model/output/sediment_outputs.h"

namespace zorva {

// Final mass and concentration of constituent c in every lake.
void report_lake_contents(model_state& s, int c) {
    for (int l = 1; l <= s.channel.nlakes; ++l) {
        summary(s, "Final Mass in lake %ld = %14.2lf \n", static_cast<long>(l), s.transport.lake_mass[c][l] / 1000.0);
        summary(s, "Final Conc in lake %ld = %14.2lf \n \n", static_cast<long>(l), s.transport.lake_conc[c][l]);
    }
}

namespace {

// The pool sums (or lateral volume, slot 0) of class k at the event's start.
double event_start_pool(const model_state& s, int k, int j) {
    const array2d<double>& start = s.transport.sed_pools_event_start;
    return start ? start[k][j] : 0.0;
}

// A run of several events: each event starts with the sediment the last one
// left in suspension and deposited.
bool several_events(const model_state& s) { return s.run.long_term || s.run.options.pvk; }

// A pool whose block shows what it holds at the event's end (with what it
// held at the start on a line of its own) rather than what it gained.
bool held_pool(const model_state& s, int j) {
    return several_events(s) && (j == suspended_pool || j == deposited_pool);
}

// What one class's four pools gained over the event (or hold at its end, see
// held_pool), summed over the watershed, as volumes (m3) and masses (kg).
// Erosion mode 1 keeps the pools as volumes, mode 2 (classes carried as
// constituents) as masses in grams.
void sum_class_pools(model_state& s, int k, double density) {
    const sediment_set& sed = s.transport.sediments;
    const bool volumes = s.transport.erosion_mode != erosion_code::class_constituents;
    for (int j = 1; j <= 4; ++j) {
        double sum = held_pool(s, j) ? 0.0 : -event_start_pool(s, k, j);
        for (int i = 1; i <= s.grid.ncells; ++i) sum += sed.mass_sed[i][k][j];
        s.transport.GLOBAL_MASS_SED[k][j] = volumes ? sum * density : sum / 1000.0;
        s.transport.GLOBAL_VOL_SED[k][j] = s.transport.GLOBAL_MASS_SED[k][j] / density;
    }
}

// Volume of class k that the channels took from the cells over the event.
double class_lateral_volume(const model_state& s, int k) {
    if (!s.transport.qlat_tot_sed || !s.channel.nx1) return 0.0;
    double sum = -event_start_pool(s, k, 0);
    for (int l = 1; l <= s.channel.nlinks; ++l)
        for (int n = 1; n <= s.channel.nx1[l]; ++n) sum += s.transport.qlat_tot_sed[n][l][k];
    return sum;
}

// Class k's current, lateral and exiting volumes of the event and its
// balance (in mode 2 from the event books of its constituent c, in kg; in
// mode 1 its volumes', in m3).
struct class_volumes {
    double initial_suspended = 0.0, initial_deposited = 0.0;
    double current = 0.0, lateral = 0.0, exiting = 0.0;
    mass_balance balance;
};

// Class k's suspended and deposited sediment at the event's start, as volumes.
void class_initial(const model_state& s, int k, double density, class_volumes& v) {
    if (!several_events(s)) return;
    const double to_volume =
        s.transport.erosion_mode == erosion_code::class_constituents ? 1.0 / (1000.0 * density) : 1.0;
    v.initial_suspended = event_start_pool(s, k, suspended_pool) * to_volume;
    v.initial_deposited = event_start_pool(s, k, deposited_pool) * to_volume;
}

class_volumes class_books(model_state& s, int c, int k, double density) {
    const auto& vol = s.transport.GLOBAL_VOL_SED;
    class_volumes v;
    class_initial(s, k, density, v);
    if (s.transport.erosion_mode == erosion_code::class_constituents) {
        const double start = several_events(s) ? 0.0 : s.transport.ov_mass_init_event[c];
        v.current = (s.transport.ov_mass_final[c] - start) / density;
        v.lateral = s.transport.ov_qlat_mass_event[c] / density;
        v.exiting = vol[k][exited_pool];
        v.balance = budget_block_balance(s, budget_block_id::event_overland, c);
        return v;
    }
    const sediment_set& sed = s.transport.sediments;
    v.current = vol[k][suspended_pool];
    v.lateral = class_lateral_volume(s, k);
    const bool outlet_total = sed.tot_sed && static_cast<std::size_t>(k) <= sed.tot_sed.rows();
    v.exiting = vol[k][exited_pool] + (outlet_total ? sed.tot_sed[k][through_outlet] : 0.0);
    const double eroded = vol[k][eroded_pool];
    v.balance = weigh_balance(eroded + v.initial_suspended + v.initial_deposited,
                              vol[k][suspended_pool] + vol[k][deposited_pool] + v.lateral + v.exiting, 0.0);
    return v;
}

void overland_sediment_class(model_state& s, int c, int k) {
    const double density = s.transport.sediments.specific_gravity[k] * 998.2;
    sum_class_pools(s, k, density);
    const class_volumes v = class_books(s, c, k, density);
    const auto& vol = s.transport.GLOBAL_VOL_SED;
    summary(s, "Overland Erosion Summary for Sediment Size %5ld \n", static_cast<long>(k));
    if (several_events(s)) {
        summary(s, "Initial in Suspension %14.2lf m3\n", v.initial_suspended);
        summary(s, "Initial Deposition    %14.2lf m3\n", v.initial_deposited);
    }
    summary(s, "Erosion               %14.2lf m3\n", vol[k][eroded_pool]);
    summary(s, "Total in Suspension   %14.2lf m3\n", vol[k][suspended_pool]);
    summary(s, "Current in Suspension %14.2lf m3\n", v.current);
    summary(s, "Deposition            %14.2lf m3\n", vol[k][deposited_pool]);
    summary(s, "Loss to stream        %14.2lf m3\n", v.lateral);
    summary(s, "Exiting watershed     %14.2lf m3\n", v.exiting);
    // A class without erosion that still shows sediment is flagged, as its block is in mode 2.
    write_balance_error(s, "Overland erosion mass balance error     %14.2lf percent \n", v.balance,
                        s.transport.erosion_mode == erosion_code::class_constituents ? "kg" : "m3");
}

// A channel sediment balance in percent of what came in, the initial volume
// counted in the balance but not in the percentage's base; flagged as a
// volume when nothing came in and nothing was there at the start.
mass_balance channel_balance(double inflow, double initial, double out) {
    mass_balance m = weigh_balance(inflow + initial, out, 0.0);
    if (!m.no_input) m.error = inflow > 0.0 ? m.imbalance / inflow * 100.0 : 0.0;
    return m;
}

void channel_sediment(const model_state& s) {
    const double wash = s.transport.sed_into_chan[wash_into_channels],
                 sand = s.transport.sed_into_chan[sand_into_channels];
    summary(s, "Channel sediment routing mass quantities:\n");
    summary(s, "Initial quantity of sand in channels:      %10.1lf m3\n", s.transport.chan_sand_volume_init);
    summary(s, "Total sand transported into channels:      %10.1lf m3\n", sand);
    summary(s, "Final volume of sand in channels:          %10.1lf m3\n", s.transport.chan_sand_volume_final);
    summary(s, "Total sand runoff at watershed outlet:     %10.1lf m3\n", s.transport.outlet_sand_volume);
    const double clay = s.transport.sed_into_chan[clay_into_channels];
    const double silt = s.transport.sed_into_chan[silt_into_channels];
    summary(s, "Total clay transported into channels:      %10.1lf m3\n", clay);
    summary(s, "Total silt transported into channels:      %10.1lf m3\n", silt);
    // An event of a run of several starts with the wash load the ones before left in suspension.
    const bool events = s.run.long_term || s.run.options.pvk;
    const double wash_init = events ? s.transport.chan_wash_volume_init : 0.0;
    if (events) summary(s, "Initial wash-load in channels:             %10.1lf m3\n", wash_init);
    summary(s, "Total wash-load (silt+clay) into channels: %10.1lf m3\n", wash);
    summary(s, "Total wash-load remaining in suspension:   %10.1lf m3\n", s.transport.chan_wash_volume_final);
    summary(s, "Total wash-load runoff at watershed outlet:%10.1lf m3\n", s.transport.outlet_wash_volume);
    // Sediment that reached a channel-network lake settled there.
    const double lake_sand = s.channel.lakes_on ? s.transport.lake_sand_volume : 0.0,
                 lake_wash = s.channel.lakes_on ? s.transport.lake_wash_volume : 0.0;
    if (s.channel.lakes_on) {
        summary(s, "Total sand settled in lakes:               %10.1lf m3\n", lake_sand);
        summary(s, "Total wash-load settled in lakes:          %10.1lf m3\n", lake_wash);
    }
    // Wash load that reached a dry node settled into its bed sand: out of the wash load, into the sand.
    const double settled = s.transport.chan_wash_to_bed_event;
    if (settled != 0.0) summary(s, "Total wash-load settled in dry channels:   %10.1lf m3\n", settled);
    summary(s, "\nChannel sediment mass-balance:\n");
    const double wash_out = s.transport.outlet_wash_volume + s.transport.chan_wash_volume_final + lake_wash + settled;
    const double sand_out = s.transport.outlet_sand_volume + s.transport.chan_sand_volume_final + lake_sand;
    write_balance_error(s, "Mass conservation error for wash load:     %10.6lf percent\n",
                        channel_balance(wash, wash_init, wash_out), "m3");
    write_balance_error(s, "Mass conservation error for sand load:     %10.6lf percent\n",
                        channel_balance(sand + settled, s.transport.chan_sand_volume_init, sand_out), "m3");
    write_balance_error(
        s, "Overall channel sediment mass cons. error: %10.6lf percent\n",
        channel_balance(wash + sand, s.transport.chan_sand_volume_init + wash_init, wash_out - settled + sand_out),
        "m3");
}

}  // namespace

void report_event_constituents(model_state& s) {
    const int c0 = first_nutrient(s);
    if (s.transport.ov_con_on && s.transport.nconstituents > 0) {
        for (int c = 1; c <= s.transport.nconstituents; ++c)
            write_budget_block(s, budget_block_id::event_overland, c, c0);
    }
    summary(s, "\n");
    if (s.transport.chan_con_on) {
        for (int c = 1; c <= s.transport.nconstituents; ++c) {
            write_budget_block(s, budget_block_id::event_channel, c, c0);
            if (s.channel.lakes_on) write_budget_block(s, budget_block_id::event_lake, c, c0);
        }
    }
    summary(s, "\n");
}

// Only the sediment classes have rows in the per-class tables: in erosion
// mode 2 the constituents after them (nutrients) are left out.
void report_event_sediment(model_state& s) {
    const int nclasses = s.transport.sed_options.nsed_classes;
    const sediment_set& sed = s.transport.sediments;
    const bool sized = sed.mass_sed && sed.specific_gravity && s.transport.GLOBAL_MASS_SED &&
                       s.transport.GLOBAL_VOL_SED;
    if (s.run.options.transport.soil_erosion_given && sized) {
        const bool constituents = s.transport.erosion_mode == erosion_code::class_constituents;
        for (int k = 1; k <= nclasses; ++k) {
            const int c = s.transport.ncontaminants + k;
            if (constituents && c > s.transport.nconstituents) break;
            overland_sediment_class(s, c, k);
        }
    }
    summary(s, "\n");
    // In erosion mode 2 the channel constituent blocks carry the size classes.
    if (channel_sediment_routed(s)) channel_sediment(s);
    summary(s, "\n");
}

}  // namespace zorva
