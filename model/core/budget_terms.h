// The one table of constituent budget terms: every mass that goes into or out
// of a compartment (the overland plane, the channels, the lakes, the whole
// watershed), or that it holds at a start or end, with the label the reports
// print and its event and run accumulators by constituent (kg). The
// event report and the run's transport summaries read their lines and their
// balances from this table.
#pragma once

#include "model/core/transport_state.h"

namespace zorva {

struct model_state;

// The transport package of the run state.
transport_state& transport_of(model_state& s);

// Where a term stands in its compartment's balance.
enum class term_sign { input, output, storage_start, storage_end };

// Which of a term's accumulators a report reads.
enum class budget_scope { event, run };

// Accumulator of constituent c of a term (kg); null when the term has none.
using mass_ref = double& (*)(model_state&, int c);

enum class budget_term_id {
    // overland plane
    ov_mass_start, ov_mass_end, ov_land_start, ov_land_end, ov_point, ov_exfil, ov_precip, ov_uptake,
    ov_infil, ov_to_stream, ov_outlet, ov_decay, ov_to_lake,
    // channels
    chan_mass_start, chan_mass_end, chan_from_overland, chan_point, chan_from_lake, chan_lake_exchange, chan_gw,
    chan_to_lake, chan_outlet, chan_decay,
    // channel-network lakes
    lake_mass_start, lake_mass_end, lake_from_overland, lake_inflow, lake_outflow, lake_exchange, lake_point,
    lake_gw, lake_precip, lake_decay,
    // the whole watershed
    global_mass_start, global_mass_end, global_point, global_precip, global_gw, global_outlet, global_decay,
    global_infil, global_entrainment,
    count
};

struct budget_term {
    budget_term_id id;
    const char* name;        // the label of the run summary
    const char* event_name;  // the label of the event report
    term_sign sign;
    mass_ref event, run;
};

// Accessor of a per-constituent member array of the run state's transport package.
template <auto member>
double& term_at(model_state& s, int c) {
    return (transport_of(s).*member)[c];
}

const budget_term& term_of(budget_term_id id);
// The label a report of `scope` prints.
const char* term_label(const budget_term& t, budget_scope scope);
// Constituent c's value of the term in `scope`.
double term_value(model_state& s, const budget_term& t, budget_scope scope, int c);

}  // namespace zorva
