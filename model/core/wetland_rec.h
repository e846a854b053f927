// The parameters of one wetland of the WETLAND_PROPERTIES card (columns 1, 2
// and 4 divided by 1000, 3, 5 and 6 by 86400, 7 as read). Filled by the
// wetland-table reader, read by the overland wetland routines.
#pragma once

#include <array>

namespace zorva {

struct wetland_rec {
    std::array<double, 7> values{};
};

// Largest wetland ID of a wetland index map.
inline constexpr int max_wetland_id = 300;

}  // namespace zorva
