// The constituent balance blocks of the event report and the run's transport
// summaries, each written from its layout over the table of budget terms
// (model/core/budget_terms.h).
#pragma once

namespace zorva {

struct model_state;

enum class budget_block_id {
    event_overland,
    event_channel,
    event_lake,
    run_overland,
    run_channel,
    run_lake,
    run_global
};

// A balance weighed: the error in percent of the input; or, for a balance
// with no input (nor initial mass) that still has outputs or a final mass,
// the imbalance itself (in - out), flagged, since no percentage describes it.
struct mass_balance {
    double error = 0.0;      // percent, or the imbalance when `no_input`
    double imbalance = 0.0;  // in - out
    bool no_input = false;
};

// Smaller masses (or volumes) than this count as none when a balance without input is judged.
constexpr double unbalanced_mass = 1e-12;
// What replaces the unit-less "percent" of a flagged error line, after the unit.
constexpr const char* no_input_flag = ", NO INPUT OR INITIAL MASS";

// The balance of inputs `in` and outputs `out`; the percentage is 0 when `in`
// is not above `floor` and nothing is out either, or when neither side
// reaches `unbalanced_mass`.
mass_balance weigh_balance(double in, double out, double floor);

// Writes an error line from its percent format (one %lf and the word
// "percent"): the percentage, or for a flagged balance the imbalance in
// `unit` followed by the flag, e.g. "... -1442.00 kg, NO INPUT OR INITIAL MASS \n".
void write_balance_error(const model_state& s, const char* percent_format, const mass_balance& m, const char* unit);

// Constituent c's balance of the block, as its writer weighs it.
mass_balance budget_block_balance(model_state& s, budget_block_id block, int c);

// Forms constituent c's balance error of the block, stores it and writes the
// block's lines; c0 is the first nutrient constituent. The stored error is
// the percentage, or the imbalance (kg) of a flagged block.
void write_budget_block(model_state& s, budget_block_id block, int c, int c0);

}  // namespace zorva
