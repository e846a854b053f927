// The observation-name hash map of the instruction reader; see observation_index.h.
#include "toolbox/estimation/observation_index.h"

namespace toolbox {
namespace {

// Maps an observation name to its index, accepting the stored name if it equals the request as
// given, in lower case or in upper case. build groups observations by lower-case name into chains
// of rising index, and find tries the observation after the last hit before searching those
// chains. build must run first, and again if names change, because it copies them. find also
// rewrites the shared lower_ buffer and last position, so calls on one object must not overlap.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void to_lower(std::string_view from, std::string& to) {
    to.resize(from.size());
    for (std::size_t k = 0; k < from.size(); ++k) to[k] = lower(from[k]);
}

bool equals_upper_of(const std::string& candidate, std::string_view name) {
    if (candidate.size() != name.size()) return false;
    for (std::size_t k = 0; k < name.size(); ++k) {
        if (candidate[k] != upper(name[k])) return false;
    }
    return true;
}

}  // namespace

void ObservationIndex::build(const ControlRecord& r) {
    first_.clear();
    first_.reserve(static_cast<std::size_t>(r.NOBS) * 2);
    names_.assign(static_cast<std::size_t>(r.NOBS) + 1, std::string());
    next_.assign(static_cast<std::size_t>(r.NOBS) + 1, 0);
    is_first_.assign(static_cast<std::size_t>(r.NOBS) + 1, 0);
    last_found_ = 0;
    // Keeping each chain's tail allows appending without a walk. Names Q1, q1, Q1 give head 1,
    // next_[1] = 2, next_[2] = 3 and next_[3] = 0, which ends the chain.
    std::vector<int> last(static_cast<std::size_t>(r.NOBS) + 1, 0);  // last index of each chain, by its head
    for (int i = 1; i <= r.NOBS; ++i) {
        names_[static_cast<std::size_t>(i)] = r.obs[static_cast<std::size_t>(i)].OBSNME;
        to_lower(names_[static_cast<std::size_t>(i)], lower_);
        // emplace leaves an existing entry alone, so the head stays the lowest index with that
        // lower-case name.
        const auto [it, inserted] = first_.emplace(lower_, i);
        const std::size_t head = static_cast<std::size_t>(it->second);
        if (inserted) {
            last[head] = i;
            is_first_[static_cast<std::size_t>(i)] = 1;
        } else {
            next_[static_cast<std::size_t>(last[head])] = i;
            last[head] = i;
        }
    }
}

// Relies on lower_ already holding name in lower case. A stored AB answers to aB, but a stored Ab
// does not.
bool ObservationIndex::matches(int i, std::string_view name) const {
    const std::string& candidate = names_[static_cast<std::size_t>(i)];
    return candidate == name || candidate == lower_ || equals_upper_of(candidate, name);
}

int ObservationIndex::find(std::string_view name) {
    to_lower(name, lower_);
    // The next observation answers when it is the first of its lower-case
    // name: no lower index can then match.
    const int next = last_found_ + 1;
    // After build the first guess is observation 1, and the size test stops the guess beyond NOBS.
    // Requests in index order thus avoid the hash lookup.
    if (next < static_cast<int>(names_.size()) && is_first_[static_cast<std::size_t>(next)] && matches(next, name)) {
        return last_found_ = next;
    }
    const auto it = first_.find(std::string_view(lower_));
    if (it == first_.end()) return 0;
    // Sharing a lower-case name is not enough, so each link is tested, and the lowest matching
    // index wins. A miss leaves last_found_ unchanged.
    for (int i = it->second; i != 0; i = next_[static_cast<std::size_t>(i)]) {
        if (matches(i, name)) return last_found_ = i;
    }
    return 0;
}

}  // namespace toolbox
