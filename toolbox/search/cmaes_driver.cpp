// The CMA-ES calibration driver: sets the engine up from "initials.par" and
// the control record, runs generations until a stop criterion holds, and
// writes "allcmaes.dat" and "cmaes_calls3j.prn"; see cmaes_driver.h.
#include "toolbox/search/cmaes_driver.h"

#include <algorithm>
#include <limits>

#include "common/print_format.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/estimation/model_run.h"
#include "toolbox/estimation/objective.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/search/cmaes_calibration_run.h"
#include "toolbox/search/cmaes_log.h"

namespace toolbox {
namespace {

// Draws of one candidate before it is clipped to the bounds instead.
constexpr int kRedrawLimit = 1000;

std::size_t u(int i) { return static_cast<std::size_t>(i); }

std::vector<int> adjustable_parameters(const ControlRecord& r) {
    std::vector<int> list;
    for (int i = 1; i <= r.NPAR; ++i) {
        int kind = 0;
        GetParameterKind(r, i, kind);
        if (kind == kind_adjustable) list.push_back(i);
    }
    return list;
}

void clip_to_bounds(CalibrationRun& run, int k) {
    std::vector<double>& x = run.engine.population[u(k)];
    for (std::size_t i = 0; i < run.adjustable.size(); ++i) {
        const Parameter& p = run.r.params[u(run.adjustable[i])];
        x[i] = std::clamp(x[i], p.PARLBND, p.PARUBND);
    }
}

// Draws every candidate again until it lies within the bounds; a candidate
// still outside after the redraw limit is clipped. Returns the clipped count.
int keep_within_bounds(CalibrationRun& run) {
    int clipped = 0;
    for (int k = 0; k < run.engine.sp.lambda; ++k) {
        int draws = 0;
        while (CmaesCandidateInBounds(run.engine, run.r, k) == 0) {
            if (++draws > kRedrawLimit) {
                clip_to_bounds(run, k);
                ++clipped;
                break;
            }
            cmaes_ReSampleSingle(run.engine, k);
        }
    }
    if (clipped > 0) {
        const std::string note = rt::format("%d candidate(s) of generation %d still outside the parameter bounds "
                                            "after %d draws were clipped to the bounds.",
                                            clipped, run.generation, kRedrawLimit);
        rt::print("%s\n", note.c_str());
        LogToErrorFile(note);
    }
    return clipped;
}

// In "cmaesrbf" mode the engine's best point ever can be a prediction; it is
// replaced by the best candidate that the model was run for.
void keep_evaluated_best_ever(CalibrationRun& run) {
    if (!run.archive || !run.best_found) return;
    cmaes_t& e = run.engine;
    const auto n = u(e.sp.N);
    if (run.best_is_new) run.best_found_at = e.countevals;
    run.best_is_new = false;
    std::copy(run.best_point.begin(), run.best_point.end(), e.xbestever.begin());
    e.xbestever[n] = run.best_phi;
    e.xbestever[n + 1] = run.best_found_at;
}

bool run_generation(CalibrationRun& run, std::vector<double>& fitness) {
    run.generation_best = std::numeric_limits<double>::infinity();
    SamplePopulation(run.engine);
    rt::print("\n");
    keep_within_bounds(run);
    rt::print("\n");
    if (run.archive && run.archive->stored() >= run.archive->threshold()) {
        if (!RunScreenedGeneration(run, fitness)) return false;
    } else {
        for (int k = 0; k < run.engine.sp.lambda; ++k) {
            if (!EvaluateCandidate(run, k, fitness)) return false;
        }
    }
    cmaes_UpdateDistribution(run.engine, fitness);
    keep_evaluated_best_ever(run);
    cmaes_ApplySignals(run.engine, cmaes_signals_file);
    std::fflush(stdout);
    ++run.generation;
    return true;
}

void start(CalibrationRun& run) {
    cmaes_Setup(run.engine, 0, nullptr, nullptr, 0, 0, cmaes_settings_file, run.r);
    rt::print("%s\n", cmaes_Banner(run.engine).c_str());
    cmaes_ApplySignals(run.engine, cmaes_signals_file);
    const int lambda = static_cast<int>(cmaes_Get(run.engine, "lambda"));
    if (run.r.PESTMODE == "cmaesrbf") {
        run.archive = std::make_unique<SurrogateArchive>(run.engine.sp.N, lambda);
        run.first_batch = lambda;
        run.batch_size = std::max(1, static_cast<int>(0.1 * lambda));
        run.predictions.assign(u(lambda), 0.0);
        run.ranking.assign(u(lambda), 0);
        run.previous_ranking.assign(u(lambda), 0);
        run.latest_ranking.assign(u(lambda), 0);
        run.rank_keys = dvector(1, lambda);
        run.rank_index = ivector(1, lambda);
        run.ran.assign(u(lambda), 0);
    }
    run.adjustable = adjustable_parameters(run.r);
    std::vector<double> mean(run.adjustable.size());
    for (std::size_t i = 0; i < mean.size(); ++i) mean[i] = run.r.params[u(run.adjustable[i])].PARVAL;
    cmaes_SetMean(run.engine, mean);
}

}  // namespace

int CmaesCandidateInBounds(const cmaes_t& engine, const ControlRecord& r, int k) {
    const std::vector<double>& x = engine.population[u(k)];
    std::size_t i = 0;
    for (int j = 1; j <= r.NPAR; ++j) {
        int kind = 0;
        GetParameterKind(r, j, kind);
        if (kind != kind_adjustable) continue;
        const Parameter& p = r.params[u(j)];
        if (!(x[i] >= p.PARLBND && x[i] <= p.PARUBND)) return 0;
        ++i;
    }
    return 1;
}

bool EvaluateCandidate(CalibrationRun& run, int k, std::vector<double>& fitness) {
    const std::vector<double>& x = run.engine.population[u(k)];
    for (std::size_t i = 0; i < run.adjustable.size(); ++i) run.r.params[u(run.adjustable[i])].PARVAL = x[i];
    if (run.r.NTIED > 0) UpdateTiedParameters(run.r);
    if (RunModel(run.r, run.names, slot_current, slot_current, run.templates, run.instructions, run.model_runs) != 0) {
        run.failed_candidate = k;
        return false;
    }
    double phi = 0.0;
    CalculateMeasurementPhi(run.r, 0, phi);
    rt::print("For i = %d, fitness value = %lf\n", k, phi);
    if (run.archive) run.archive->add(x.data(), phi);
    fitness[u(k)] = phi;
    run.generation_best = std::min(run.generation_best, phi);
    if (!run.best_found || phi < run.best_phi) {
        run.best_found = true;
        run.best_is_new = true;
        run.best_phi = phi;
        run.best_point.assign(x.begin(), x.begin() + static_cast<long>(run.adjustable.size()));
    }
    return true;
}

ErrorFlag CmaesCalibration(int, char**, ControlRecord& r, OutputFileNames names, std::FILE*, std::FILE*, std::FILE*,
                           std::FILE*, TemplateFileTable& templates, InstructionFileTable& instructions,
                           double* best) {
    FileHandle calls = OpenFile("cmaes_calls3j.prn", "a");
    CalibrationRun run(r, names, templates, instructions);
    start(run);
    std::vector<double>& fitness = run.engine.public_fitness;
    std::string stop = cmaes_StopTests(run.engine);
    bool failed = false;
    while (stop.empty()) {
        if (!run_generation(run, fitness)) {
            failed = true;
            break;
        }
        stop = cmaes_StopTests(run.engine);
    }
    const bool evaluated = run.generation > 1;
    if (failed) {
        rt::print("\nThe model run for candidate %d failed; the CMA-ES search stops.\n", run.failed_candidate);
    } else {
        rt::print("Stop:\n%s\n", stop.c_str());
        if (evaluated) {
            // The best candidate of the last generation that the model was run for.
            *best = run.generation_best;
            cmaes_AppendToFile(run.engine, "all", "allcmaes.dat");
        } else {
            rt::print("No candidate was evaluated: the search stopped before its first generation.\n");
        }
    }
    cmaes_Release(run.engine);
    if (calls) {
        const int archive_count = run.archive ? run.archive->next_row() : 1;
        rt::fprint(calls.get(), "%d\t%d\n", archive_count, run.generation);
        rt::fprint(calls.get(), "Stop:\n%s\n", failed ? "model run failed\n" : stop.c_str());
    }
    return failed || !evaluated ? 1 : 0;
}

}  // namespace toolbox
