// The finite-difference Jacobian of the simulated observations with respect to
// the adjustable parameters (forward or three-point differences per parameter
// group, partial recomputation with Broyden updates), and the start-up check
// of its settings. Called by the estimation and regularisation drivers.
#pragma once

#include <string>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/output_names.h"
#include "toolbox/estimation/templates.h"
#include "toolbox/numerics/arrays.h"

namespace toolbox {

// Index of the parameter's group (first PARGPNME equal to its PARGP), 0 when none.
int ParameterGroupIndex(const ControlRecord& record, int i);

// True for the modes whose drivers compute a Jacobian.
bool ModeComputesJacobian(const std::string& mode);

// Refuses, with a message, an adjustable parameter whose group is not listed,
// an unknown FORCEN in the group of an adjustable parameter (and an unknown
// DERMTHD where that group may take three-point differences), a BROYDEN other
// than 0 or 1 and an NPARRECALC outside 0..NADJ with Broyden updates on.
// Called once at start-up in the modes that compute a Jacobian.
ErrorFlag CheckDerivativeSettings(const ControlRecord& record);

// Runs counted for the parameters that this iteration recomputes.
ErrorFlag SelectJacobianParameters(const ControlRecord& record, int switched, const IntVector& recalc,
                                   int iteration, int& runs);

// Fills the observation rows of J (columns in adjustable-list order) by model
// runs around the current PARVAL and SIMVAL. `rotation` carries the position
// of the partial recomputation between iterations.
ErrorFlag CalculateJacobian(ControlRecord& record, const IntVector& list, const OutputFileNames& names,
                            DoubleMatrix& J, int& total_runs, int switched, TemplateFileTable& templates,
                            InstructionFileTable& instructions, int iteration, int& rotation);

// The progress text after the count-th run of a Jacobian call: "%d runs
// completed." followed by as many backspaces as characters (none from 10000).
void PrintJacobianProgress(int count);

}  // namespace toolbox
