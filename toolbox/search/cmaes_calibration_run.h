// What one CMA-ES calibration holds while it runs, shared by the driver's
// generation loop and its surrogate-screened generations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/output_names.h"
#include "toolbox/estimation/templates.h"
#include "toolbox/numerics/arrays.h"
#include "toolbox/search/cmaes.h"
#include "toolbox/search/surrogate_archive.h"

namespace toolbox {

struct CalibrationRun {
    CalibrationRun(ControlRecord& record, const OutputFileNames& output_names, TemplateFileTable& template_table,
                   InstructionFileTable& instruction_table)
        : r(record), names(output_names), templates(template_table), instructions(instruction_table) {}

    ControlRecord& r;
    const OutputFileNames& names;
    TemplateFileTable& templates;
    InstructionFileTable& instructions;
    cmaes_t engine;
    std::vector<int> adjustable;  // parameter index of each coordinate
    std::unique_ptr<SurrogateArchive> archive;  // "cmaesrbf" only
    int generation = 1;
    int first_batch = 0;  // candidates run first in a screened generation
    int batch_size = 1;
    int model_runs = 0;
    int failed_candidate = -1;  // the candidate whose model run failed
    // The best model-evaluated candidates: of the current generation and
    // ever (a surrogate prediction never counts as a best value).
    double generation_best = 0.0;
    bool best_found = false;
    double best_phi = 0.0;
    double best_found_at = 0.0;
    bool best_is_new = false;
    std::vector<double> best_point;
    std::vector<double> predictions;
    std::vector<int> ranking;           // fixed for the generation
    std::vector<int> previous_ranking;
    std::vector<int> latest_ranking;
    DoubleVector rank_keys;             // 1-based work storage of the rankings
    IntVector rank_index;
    std::vector<unsigned char> ran;  // per candidate: run in this generation
};

// Runs the model for candidate k and stores its phi in fitness[k]; false when
// the model interface failed.
bool EvaluateCandidate(CalibrationRun& run, int k, std::vector<double>& fitness);
// A generation ranked by the surrogate and run in batches; false when a model
// run failed.
bool RunScreenedGeneration(CalibrationRun& run, std::vector<double>& fitness);

}  // namespace toolbox
