// Lookup of observation names for the instruction reader: the first
// observation (lowest index) whose name equals the name as written, its
// lower-case form or its upper-case form. Names are hashed by their
// lower-case form, so one lookup finds every candidate; the observation after
// the one found last is tried first, as instructions usually read in order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolbox/estimation/control_record.h"

namespace toolbox {

class ObservationIndex {
public:
    void build(const ControlRecord& record);
    // 0 when no observation has that name in any of the three forms.
    int find(std::string_view name);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    bool matches(int i, std::string_view name) const;

    std::unordered_map<std::string, int, Hash, std::equal_to<>> first_;  // lower-case name -> lowest index
    std::vector<int> next_;   // next index with the same lower-case name, 0 at the end
    std::vector<std::string> names_;  // OBSNME by index
    std::vector<char> is_first_;      // the lowest index of its lower-case name
    int last_found_ = 0;
    std::string lower_;
};

}  // namespace toolbox
