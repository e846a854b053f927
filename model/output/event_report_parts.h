// The later sections of the event report: constituent transport, sediment
// and the closing lists of warnings, inputs, processes and outputs.
#pragma once

namespace zorva {

struct model_state;

// Overland, channel and lake constituent summaries of the event.
void report_event_constituents(model_state& state);

// Overland erosion and channel sediment summaries of the event.
void report_event_sediment(model_state& state);

// Final soil water, warnings and the lists of inputs, processes and outputs.
void report_closing_lists(const model_state& state);

}  // namespace zorva
