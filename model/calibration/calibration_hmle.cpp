// The objective function of the calibration: the heteroscedastic maximum
// likelihood estimator over the compared event peaks and volumes, and the
// per-trial logs "%d_hmle.dat" and "%d_obs.log". Called by the calibration
// objective after each trial's run.
#include <cmath>
#include <cstdio>
#include <string>

#include "common/print_format.h"
#include "model/calibration/calibration_objective.h"
#include "model/core/calib_results.h"
#include "model/core/file_handle.h"

namespace zorva {

namespace {

// The per-trial logs are appended to, so they never get the process prefix.
file_handle open_trial_log(const char* pattern, int process_rank) {
    return file_handle(std::fopen(rt::format(pattern, process_rank).c_str(), "a"));
}

double slot_value(const std::vector<double>& values, int slot) {
    const auto k = static_cast<std::size_t>(slot);
    return k < values.size() ? values[k] : calib_slot_unset;
}

// Sums of the compared terms: each weighs its squared difference by the
// square of its observation; the logarithms of those weights give their
// geometric mean without forming their product (which overflows or
// underflows long before the number of terms a calibration uses).
struct hmle_terms {
    int count = 0;
    double weighted_sum = 0.0;
    double log_weight_sum = 0.0;

    void add(double observed, double simulated) {
        const double w = observed * observed;
        const double d = simulated - observed;
        ++count;
        weighted_sum += w * d * d;
        log_weight_sum += 2.0 * std::log(observed);
    }
};

void write_obs_table(const obs_record& obs, int process_rank) {
    file_handle log = open_trial_log("%d_obs.log", process_rank);
    if (!log) return;
    std::FILE* f = log.get();
    rt::fprint(f, "%s\n", std::string(55, '-').c_str());
    rt::fprint(f, "Event    weight     peak       weight      volume\n");
    for (int i = 1; i <= obs.obs_count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        rt::fprint(f, "%-4d    %-4.2lf    %-8.2lf    %-4.2lf     %-10.2lf\n", i, obs.peak_weight[k], obs.obs_peak[k],
                   obs.volume_weight[k], obs.obs_volume[k]);
    }
    rt::fprint(f, "\n\n");
}

// The first compared slot that holds no simulated value (never reached by
// the run, or not a number); 0 when every compared slot has its value.
int first_slot_without_result(const std::vector<double>& sim_peak, const std::vector<double>& sim_volume,
                              const obs_record& obs) {
    for (int i = 1; i <= obs.obs_count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (obs.peak_weight[k] > obs_weight_threshold && !std::isfinite(slot_value(sim_peak, i))) return i;
        if (obs.volume_weight[k] > obs_weight_threshold && !std::isfinite(slot_value(sim_volume, i))) return i;
    }
    return 0;
}

}  // namespace

void note_failed_trial(int process_rank, const std::string& reason) {
    if (file_handle log = open_trial_log("%d_hmle.dat", process_rank))
        rt::fprint(log.get(), "Trial objective set to %e: %s\n", failed_trial_objective, reason.c_str());
}

void calc_volume_scale(obs_record& obs) {
    double peak_max = -1.0;
    double volume_max = -1.0;
    for (int i = 1; i <= obs.obs_count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (obs.obs_peak[k] > peak_max) peak_max = obs.obs_peak[k];
        if (obs.obs_volume[k] > volume_max) volume_max = obs.obs_volume[k];
    }
    // Without a positive peak and volume no volume is compared against a peak
    // scale; a scale of 1 keeps every volume term finite.
    obs.volume_scale = peak_max > 0.0 && volume_max > 0.0 ? peak_max / volume_max : 1.0;
}

double calc_hmle(int process_rank, obs_record& obs, const std::vector<double>& sim_peak,
                 const std::vector<double>& sim_volume) {
    file_handle log = open_trial_log("%d_hmle.dat", process_rank);
    std::FILE* f = log.get();
    calc_volume_scale(obs);
    const double s = obs.volume_scale;
    hmle_terms terms;
    for (int i = 1; i <= obs.obs_count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (obs.peak_weight[k] > obs_weight_threshold) {
            const double sim = slot_value(sim_peak, i);
            if (f) rt::fprint(f, "p:%lf, %lf  ", sim, sim - obs.obs_peak[k]);
            terms.add(obs.obs_peak[k], sim);
        }
        if (obs.volume_weight[k] > obs_weight_threshold) {
            const double sim = slot_value(sim_volume, i);
            if (f) rt::fprint(f, "v:%lf, %lf  ", sim, sim - obs.obs_volume[k]);
            terms.add(obs.obs_volume[k] * s, sim * s);
            if (f) rt::fprint(f, "\n");
        }
    }
    if (terms.count == 0) return -1.0;
    const double top = terms.weighted_sum / terms.count;
    const double bottom = std::exp(terms.log_weight_sum / terms.count);
    const double hmle = top / bottom;
    if (f) {
        rt::fprint(f, "Total Points: %d\n", terms.count);
        rt::fprint(f, "top: %lf     bottom: %lf    hmle: %lf\n", top, bottom, hmle);
        rt::fprint(f, "%s\n", std::string(79, '-').c_str());
    }
    return hmle;
}

double evaluate_calib_run(const std::vector<double>& sim_peak, const std::vector<double>& sim_volume,
                          obs_record& obs, int process_rank) {
    if (const int slot = first_slot_without_result(sim_peak, sim_volume, obs)) {
        const std::string reason =
            rt::format("observed slot %d holds no simulated result (the run did not reach it)", slot);
        note_failed_trial(process_rank, reason);
        note_first_failure(obs, reason);
        write_obs_table(obs, process_rank);
        return failed_trial_objective;
    }
    calc_hmle(process_rank, obs, sim_peak, sim_volume);
    write_obs_table(obs, process_rank);
    return calc_hmle(process_rank, obs, sim_peak, sim_volume);
}

}  // namespace zorva
