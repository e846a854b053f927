// Parameter bookkeeping: kinds (adjustable, fixed, tied), tie ratios, the list
// of adjustable parameters and natural values. Called by the entry at start-up,
// by the template writer, the Jacobian and the drivers.
#pragma once

#include "toolbox/estimation/control_record.h"
#include "toolbox/numerics/arrays.h"

namespace toolbox {

constexpr int kind_adjustable = 0;
constexpr int kind_fixed = 1;
constexpr int kind_tied = 2;

ErrorFlag GetParameterKind(const ControlRecord& record, int i, int& kind);
ErrorFlag CountParameterKinds(ControlRecord& record);
// Finds each tied parameter's parent and ratio; returns 1, after a message,
// when a tie names no parameter or a parent whose natural value is 0.
ErrorFlag SetTiedParameters(ControlRecord& record);
// list[1..NADJ] = indices of the adjustable parameters in parameter order.
ErrorFlag ListAdjustableParameters(const ControlRecord& record, IntVector& list);
// position = k with list[k] == index; unchanged when there is none.
ErrorFlag FindAdjustableIndex(const ControlRecord& record, int index, const IntVector& list, int& position);

// 10 raised to `value` for a "log" parameter, `value` otherwise.
double NaturalOf(const Parameter& p, double value);
inline double NaturalValue(const Parameter& p) { return NaturalOf(p, p.PARVAL); }
// The value of a parameter that a template write with `slot` uses.
double SlotValue(const Parameter& p, ValueSlot slot);
// Every tied parameter's PARVAL = its ratio times its parent's natural value.
void UpdateTiedParameters(ControlRecord& record);

}  // namespace toolbox
