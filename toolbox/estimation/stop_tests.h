// The two stop tests of the drivers: convergence of the iterations and the end
// of one iteration's lambda search. Both report on the console and in the run
// record.
#pragma once

#include <cstdio>

#include "toolbox/estimation/control_record.h"
#include "toolbox/numerics/arrays.h"

namespace toolbox {

// converged = 1 when phi is zero, NPHISTP iterations' phi lie within PHIREDSTP
// of the best, NPHINORED iterations passed since the best, or the parameters
// changed by less than RELPARSTP over NRELPAR iterations; else 0.
ErrorFlag TestConvergence(std::FILE* rec, int iteration, int best_iteration, int small_change_count,
                          const DoubleVector& history, double best_phi, double phi, const ControlRecord& record,
                          int& converged, int total_runs);

// After n lambdas with objectives phi[1..n] in an iteration that started at
// start_phi: selected = the lambda to accept, or 0 to try another.
ErrorFlag TestLambdaStop(std::FILE* rec, double start_phi, int n, const DoubleVector& phi,
                         const ControlRecord& record, int& selected);

// The change of a parameter over an iteration, relative to its starting
// value; for a start of 0, where a relative change has no meaning, the
// absolute change.
double ParameterChange(double start, double now);

}  // namespace toolbox
