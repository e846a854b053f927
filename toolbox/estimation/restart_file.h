// The restart file: the whole state of the estimation or regularisation
// driver at the end of an iteration, written when RSTFLE is "restart" and read
// back by a run started with "/r". Called by the drivers.
#pragma once

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/output_names.h"
#include "toolbox/numerics/arrays.h"

namespace toolbox {

// The driver state that a restart file carries besides the control record's
// own fields (BROYDEN, BROYDENCOND, BROYDENPHIRAT, NPARRECALC, SIMVAL,
// SIMTRIAL, PARVAL, GROUPPHI and RLAMBDA1). The driver allocates the arrays:
// J and Jbest with NOBS (+ NPRIOR in estimation) rows and NADJ columns,
// phi_history 1..max(NOPTMAX, 1) + 1 (the iteration count reaches NOPTMAX +
// 1), best_params 1..NPAR, best_sim 1..NOBS and start_values 1..NADJ.
struct RestartState {
    DoubleMatrix J;
    DoubleMatrix Jbest;
    int iteration = 0;
    double phi = 0.0;
    DoubleVector phi_history;
    DoubleVector best_params;
    DoubleVector best_sim;
    double best_phi = 0.0;
    int best_iteration = 0;
    int switched = 0;
    double largest_change = 0.0;
    int small_change_count = 0;
    double last_change = 0.0;
    DoubleVector start_values;
    int total_runs = 0;
};

// Estimation layout (Jacobian rows NOBS + NPRIOR, the four Broyden items first).
// A read returns 1, after a message, when the file is missing, short or
// damaged, or holds more iterations than the history.
ErrorFlag WriteRestartFile(const RestartState& state, ControlRecord& record, const OutputFileNames& names);
ErrorFlag ReadRestartFile(RestartState& state, ControlRecord& record, const OutputFileNames& names);
// Regularisation layout (Jacobian rows NOBS, no Broyden items).
ErrorFlag WriteRestartFileReg(const RestartState& state, ControlRecord& record, const OutputFileNames& names);
ErrorFlag ReadRestartFileReg(RestartState& state, ControlRecord& record, const OutputFileNames& names);

}  // namespace toolbox
