// The drivers of the "estimation" and "regularization" ("regularisation")
// modes: Gauss-Levenberg-Marquardt estimation of the adjustable parameters,
// the second with the prior-information equations as regularisation. Called
// by the mode dispatch.
#pragma once

#include <cstdio>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/output_names.h"
#include "toolbox/estimation/templates.h"

namespace toolbox {

ErrorFlag ParameterEstimation(int argc, char** argv, ControlRecord& record, OutputFileNames names, std::FILE* rec,
                              std::FILE* sen, std::FILE* mtt, std::FILE* par, TemplateFileTable& templates,
                              InstructionFileTable& instructions);

ErrorFlag RegularisationEstimation(int argc, char** argv, ControlRecord& record, OutputFileNames names,
                                   std::FILE* rec, std::FILE* sen, std::FILE* mtt, std::FILE* par,
                                   TemplateFileTable& templates, InstructionFileTable& instructions);

}  // namespace toolbox
