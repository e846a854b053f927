// The constituent transport summaries of the whole run: the final overland
// masses, then one block per constituent for the overland plane, the
// channels, the lakes and the whole watershed. Called by write_final_summaries
// (run_balance.cpp).
#include <string>

#include "model/core/books.h"
#include "model/core/model_state.h"
#include "model/core/step_support.h"
#include "model/output/budget_blocks.h"
#include "model/output/end_of_run.h"

namespace zorva {

namespace {

// The final overland masses come from the books; the summaries open here.
void final_overland_masses(model_state& s) {
    book_plane_mass_run_end(s);
    if (s.transport.ov_con_on)
        summary(s, "\n\n *************   Overland Transport Summaries   **************** \n\n");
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
            if (s.channel.lakes_on && !s.transport.lake_mass_init_run.empty())
                write_budget_block(s, budget_block_id::run_lake, c, c0);
        }
    }
    if (s.transport.chan_con_active && !s.transport.global_mass_error_run.empty()) {
        summary(s, "\n\n *************   Global Transport Summaries   **************** \n\n");
        for (int c = 1; c <= s.transport.nconstituents; ++c) write_budget_block(s, budget_block_id::run_global, c, c0);
    }
}

}  // namespace zorva
