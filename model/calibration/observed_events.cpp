// The observation file of both calibration modes: the observed peak and
// volume of every result slot with the weights that select what is compared.
// Read once by the calibration driver before the first trial.
#include <string>

#include "common/print_format.h"
#include "model/calibration/calib_input_lines.h"
#include "model/calibration/calibration_objective.h"
#include "model/core/file_open.h"

namespace zorva {

namespace {

// One slot's line: observed peak, peak weight, observed volume, volume weight.
// A compared observation must be above 0: the estimator weighs each term by
// the square of its observation and divides by their geometric mean.
bool read_slot(calib_lines& lines, obs_record& obs, int slot) {
    std::string line;
    if (!lines.next(line, rt::format("the line of slot %d", slot).c_str())) return false;
    double peak = 0.0, peak_weight = 0.0, volume = 0.0, volume_weight = 0.0;
    if (!take_number(line, peak) || !take_number(line, peak_weight) || !take_number(line, volume) ||
        !take_number(line, volume_weight))
        return lines.refuse("slot %d needs four numbers: observed peak, peak weight, observed volume, volume weight",
                            slot);
    if (peak_weight > obs_weight_threshold && !(peak > 0.0))
        return lines.refuse("the observed peak %lf of slot %d is compared but not above 0", peak, slot);
    if (volume_weight > obs_weight_threshold && !(volume > 0.0))
        return lines.refuse("the observed volume %lf of slot %d is compared but not above 0", volume, slot);
    obs.obs_peak.push_back(peak);
    obs.peak_weight.push_back(peak_weight);
    obs.obs_volume.push_back(volume);
    obs.volume_weight.push_back(volume_weight);
    return true;
}

bool compares_something(const obs_record& obs) {
    for (int i = 1; i <= obs.obs_count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (obs.peak_weight[k] > obs_weight_threshold || obs.volume_weight[k] > obs_weight_threshold) return true;
    }
    return false;
}

bool read_slots(std::FILE* in, const std::string& name, obs_record& obs) {
    calib_lines lines(in, name, "observation file");
    std::string line;
    int count = 0;
    if (!lines.next(line, "the number of slots")) return false;
    if (!take_count(line, count) || count < 1)
        return lines.refuse("the first word must be the number of slots, 1 or more");
    obs.obs_peak.assign(1, 0.0);
    obs.peak_weight.assign(1, 0.0);
    obs.obs_volume.assign(1, 0.0);
    obs.volume_weight.assign(1, 0.0);
    for (int slot = 1; slot <= count; ++slot)
        if (!read_slot(lines, obs, slot)) return false;
    obs.obs_count = count;
    if (compares_something(obs)) return true;
    rt::print("Error: the observation file %s compares nothing: every peak and volume weight is at most %g.\n",
              name.c_str(), obs_weight_threshold);
    return false;
}

}  // namespace

void free_obs_record(obs_record& obs) {
    std::vector<double>().swap(obs.obs_peak);
    std::vector<double>().swap(obs.obs_volume);
    std::vector<double>().swap(obs.peak_weight);
    std::vector<double>().swap(obs.volume_weight);
    obs.obs_count = 0;
}

int read_obs_file(obs_record& obs, const std::string& file_name) {
    free_obs_record(obs);
    std::string name = file_name;
    file_handle in = open_file(name, "r");
    if (!in) {
        rt::print("Error: unable to open the observation file %s for reading.\n", name.c_str());
        return -1;
    }
    if (read_slots(in.get(), name, obs)) return 1;
    free_obs_record(obs);
    return -1;
}

}  // namespace zorva
