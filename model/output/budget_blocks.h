// The constituent balance blocks of the event report and the run's transport
// summaries, each written from its layout over the table of budget terms
// (model/core/budget_terms.h).
#pragma once

namespace zorva {

struct model_state;

enum class budget_block_id { event_overland, event_channel, event_lake, run_overland, run_channel, run_lake, run_global };

// Forms constituent c's balance error of the block, stores it and writes the
// block's lines; c0 is the first nutrient constituent.
void write_budget_block(model_state& s, budget_block_id block, int c, int c0);

}  // namespace zorva
