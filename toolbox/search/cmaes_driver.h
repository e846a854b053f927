// The "cmaes", "cmaesrbf" and "rbf" modes of the toolbox: the CMA-ES
// calibration driver, the mode entry that writes "test.prn", and the
// surrogate's self-test. Called by the toolbox's mode dispatch.
#pragma once

#include <cstdio>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/output_names.h"
#include "toolbox/estimation/templates.h"
#include "toolbox/search/cmaes.h"

namespace toolbox {

// Minimises phi over the adjustable parameters (in estimation space) by
// CMA-ES, running the model once per evaluated candidate; in "cmaesrbf" mode
// candidates are screened by the surrogate. Stores the best fitness of the
// last generation in *best. Returns 1 when a model run fails or when the
// search stopped before evaluating anything.
ErrorFlag CmaesCalibration(int argc, char** argv, ControlRecord& record, OutputFileNames names, std::FILE* rec,
                           std::FILE* sen, std::FILE* mtt, std::FILE* par, TemplateFileTable& templates,
                           InstructionFileTable& instructions, double* best);

// 1 when every coordinate of candidate k lies within its parameter's bounds.
int CmaesCandidateInBounds(const cmaes_t& engine, const ControlRecord& record, int k);

// Modes "cmaes" and "cmaesrbf": one search, its best value written to "test.prn".
ErrorFlag RunCmaesMode(int argc, char** argv, ControlRecord& record, const OutputFileNames& names, std::FILE* rec,
                       std::FILE* sen, std::FILE* mtt, std::FILE* par, TemplateFileTable& templates,
                       InstructionFileTable& instructions);

// Mode "rbf": the surrogate's self-test, reading its seed from standard input.
ErrorFlag RbfTest(int argc, char** argv, ControlRecord& record);
// The self-test reading its seed from `in`.
ErrorFlag RbfSelfTest(ControlRecord& record, std::FILE* in);

}  // namespace toolbox
