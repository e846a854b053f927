// The observation-name hash map of the instruction reader; see observation_index.h.
#include "toolbox/estimation/observation_index.h"

#include <algorithm>
#include <cctype>

namespace toolbox {

void ObservationIndex::build(const ControlRecord& r) {
    first_.clear();
    first_.reserve(static_cast<std::size_t>(r.NOBS) * 2);
    for (int i = 1; i <= r.NOBS; ++i) first_.emplace(r.obs[static_cast<std::size_t>(i)].OBSNME, i);  // keeps the first
}

int ObservationIndex::find_exact(std::string_view name) const {
    const auto it = first_.find(name);
    return it == first_.end() ? 0 : it->second;
}

int ObservationIndex::find(std::string_view name) {
    lower_.assign(name);
    upper_.assign(name);
    for (char& c : lower_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int best = 0;
    for (const int found : {find_exact(name), find_exact(lower_), find_exact(upper_)}) {
        if (found != 0 && (best == 0 || found < best)) best = found;
    }
    return best;
}

}  // namespace toolbox
