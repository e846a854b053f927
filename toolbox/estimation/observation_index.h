// Lookup of observation names for the instruction reader: the first
// observation (lowest index) whose name equals the name as written, its
// lower-case form or its upper-case form, found through a hash map.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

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
    int find_exact(std::string_view name) const;

    std::unordered_map<std::string, int, Hash, std::equal_to<>> first_;
    std::string lower_;
    std::string upper_;
};

}  // namespace toolbox
