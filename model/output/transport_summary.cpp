// The constituent transport summaries of the whole run: the final overland
// masses, then one block per constituent for the overland plane, the
// channels, the lakes and the whole watershed. Part of write_final_summaries.
#include <string>

#include "model/core/model_state.h"
#include "model/core/step_support.h"
#include "model/output/budget_blocks.h"
#include "model/output/end_of_run.h"

namespace zorva {

namespace {

// The overland water's mass is the mass the transport holds, also where the
// water of a stream cell has just gone to the channel and its mass goes with
// the next exchange.
void final_overland_masses(model_state& s) {
    if (!s.transport.chan_con_active && !s.transport.ov_con_on) return;
    for (int c = 1; c <= s.transport.nconstituents; ++c) {
        s.transport.OV_MASS_FINAL[c] = s.transport.OV_LAND_MASS_FINAL[c] = 0.0;
        if (!s.transport.chan_con_on) s.transport.GLOBAL_MASS_FINAL[c] = 0.0;
    }
    if (!s.transport.ov_con_on) return;
    summary(s, "\n\n *************   Overland Transport Summaries   **************** \n\n");
    for (int c = 1; c <= s.transport.nconstituents; ++c) {
        const double* water = s.transport.ov_mass_cells.row(c);
        const double* land = s.transport.ov_mass_load_cells.row(c);
        // A size class's load is the soil it may still take up, held in no store.
        const bool land_held = !size_class_constituent(s, c);
        for (int i = 1; i <= s.ncells; ++i) {
            const double dissolved = water ? water[i] / 1000.0 : 0.0;
            const double undissolved = land ? land[i] / 1000.0 : 0.0;
            const double held = land_held ? undissolved : 0.0;
            if (overland_holds(s, c, i)) {
                s.transport.OV_MASS_FINAL[c] += dissolved;
                s.transport.GLOBAL_MASS_FINAL[c] += held + dissolved;
            } else {
                s.transport.GLOBAL_MASS_FINAL[c] += held;
            }
            s.transport.OV_LAND_MASS_FINAL[c] += undissolved;
        }
    }
}

}  // namespace

void write_transport_summaries(model_state& s) {
    final_overland_masses(s);
    const int c0 = first_nutrient(s);
    if (s.transport.ov_con_on)
        for (int c = 1; c <= s.transport.nconstituents; ++c)
            write_budget_block(s, budget_block_id::run_overland, c, c0);
    if (s.transport.chan_con_on && !s.transport.chan_mass_final.empty()) {
        summary(s, "\n\n *************   Channel Transport Summaries   **************** \n\n");
        for (int c = 1; c <= s.transport.nconstituents; ++c) {
            write_budget_block(s, budget_block_id::run_channel, c, c0);
            if (s.lakes_on && !s.transport.lake_mass_init_run.empty())
                write_budget_block(s, budget_block_id::run_lake, c, c0);
        }
    }
    if (s.transport.chan_con_active && !s.transport.GLOBAL_MASS_CON_ERROR.empty()) {
        summary(s, "\n\n *************   Global Transport Summaries   **************** \n\n");
        for (int c = 1; c <= s.transport.nconstituents; ++c) write_budget_block(s, budget_block_id::run_global, c, c0);
    }
}

}  // namespace zorva
