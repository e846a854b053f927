// The writers of the event end and the run end, and the sums they share:
// the event report, the run's water balance, the transport summaries and the
// final outputs that write_final_summaries calls in turn.
#pragma once

#include <string>

#include "common/print_format.h"
#include "model/core/checked_array.h"
#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

// Mass balance error in percent, (in - out) / in, or 0 when in is not above `floor`.
inline double mass_percent_error(double in, double out, double floor) {
    return in > floor ? (in - out) / in * 100.0 : 0.0;
}

// Appends the report of the event that end_event has just totalled.
void write_event_summary(model_state& state);

// The run's final storages, the groundwater and Sacramento summaries, the
// global water balance and the lake balances.
void write_run_balance(model_state& state);

// The constituent transport summaries of the whole run.
void write_transport_summaries(model_state& state);

// The run's last outputs; false when a map could not be opened and the run
// was stopped.
bool write_final_outputs(model_state& state);


// Name of constituent c in a summary heading: the contaminant's description
// (or, with `by_number`, none: the caller prints the number), the nutrient's
// display name, or a fallback "Constituent <c>" when the name table has none;
// a size class of erosion mode 2 is "Sediment Size <k>". c0 is the first
// nutrient constituent. Empty for a constituent of another kind.
std::string constituent_name(model_state& state, int c, int c0);

// Final mass (kg) and concentration of constituent c in every lake.
void report_lake_contents(model_state& state, int c);

// First constituent of kind 2 (a nutrient), 0 when there is none.
int first_nutrient(model_state& state);

// Prints a line on the summary file when it is open.
void summary(const model_state& state, const char* fmt, ...) ZORVA_PRINTF_LIKE(2, 3);

}  // namespace zorva
