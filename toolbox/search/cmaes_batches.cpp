// A generation screened by the surrogate: the candidates are ranked by their
// predicted fitness and run in batches, best first, until the predicted
// ranking of the better half stops changing; the others take their
// prediction as fitness. Called by the CMA-ES calibration driver.
#include <algorithm>

#include "common/print_format.h"
#include "toolbox/numerics/index_sort.h"
#include "toolbox/search/cmaes_calibration_run.h"

namespace toolbox {
namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

// ranking[p] = the candidate at position p in ascending order of prediction.
void rank_predictions(CalibrationRun& run, std::vector<int>& ranking) {
    const int lambda = run.engine.sp.lambda;
    for (int k = 0; k < lambda; ++k) run.rank_keys[k + 1] = run.predictions[u(k)];
    indexx(lambda, run.rank_keys, run.rank_index);
    for (int p = 0; p < lambda; ++p) ranking[u(p)] = run.rank_index[p + 1] - 1;
}

// Candidates not run in this generation take their prediction as fitness.
void use_predictions(CalibrationRun& run, std::vector<double>& fitness) {
    for (int k : run.ranking) {
        if (run.ran[u(k)] != 0) continue;
        fitness[u(k)] = run.predictions[u(k)];
        rt::print("For i = %d, fitness value = %lf, 9999999999999\n", k, run.predictions[u(k)]);
    }
}

// Predicts again with the grown archive; true when the better half of the
// ranking is the same as at the previous prediction.
bool ranking_is_stable(CalibrationRun& run) {
    const int lambda = run.engine.sp.lambda;
    run.archive->predict(run.engine.population, run.predictions);
    rank_predictions(run, run.latest_ranking);
    const auto half = u(static_cast<int>(0.5 * lambda));
    const bool stable = std::equal(run.latest_ranking.begin(), run.latest_ranking.begin() + static_cast<long>(half),
                                   run.previous_ranking.begin());
    run.previous_ranking = run.latest_ranking;
    return stable;
}

void next_first_batch(CalibrationRun& run, int last_batch) {
    const int lambda = run.engine.sp.lambda;
    if (last_batch == 1) {
        run.first_batch = std::max(run.batch_size, run.first_batch - run.batch_size);
    } else if (last_batch >= 3) {
        run.first_batch = std::min(run.first_batch + run.batch_size, lambda - run.batch_size);
    }
}

}  // namespace

bool RunScreenedGeneration(CalibrationRun& run, std::vector<double>& fitness) {
    const int lambda = run.engine.sp.lambda;
    run.archive->predict(run.engine.population, run.predictions);
    if (run.generation == 20) run.archive->write_test_files(run.engine.population, run.predictions);
    rank_predictions(run, run.ranking);
    run.previous_ranking = run.ranking;
    std::fill(run.ran.begin(), run.ran.end(), 0);
    int batch = 0;
    int position = 0;
    int nominal_end = 0;
    for (;;) {
        ++batch;
        int count = run.first_batch;
        if (batch == 1) {
            nominal_end = run.first_batch;
        } else {
            count = run.batch_size;
            nominal_end += run.batch_size;
            if (nominal_end > lambda) count = lambda + run.batch_size - nominal_end;
        }
        int end = std::min(position + count, lambda);
        if (end <= 0) break;
        for (; position < end; ++position) {
            const int k = run.ranking[u(position)];
            if (run.ran[u(k)] != 0) {
                if (nominal_end < lambda) {
                    ++nominal_end;
                    end = std::min(end + 1, lambda);
                }
                continue;
            }
            if (!EvaluateCandidate(run, k, fitness)) return false;
            run.ran[u(k)] = 1;
        }
        use_predictions(run, fitness);
        const bool stable = ranking_is_stable(run);
        if (position >= lambda || stable) break;
    }
    next_first_batch(run, batch);
    return true;
}

}  // namespace toolbox
