// One soil class of the layered Green-Ampt and Richards methods: 50 values,
// three consecutive slots per quantity for layers 1 to 3.
#pragma once

#include <array>

namespace zorva {

constexpr int soil_type_count = 151;  // soil classes 0..150

struct soil_type_rec {
    std::array<double, 50> value{};
};

// Sets all 50 values of the record to zero.
void init_soil_type_rec(soil_type_rec& rec);

}  // namespace zorva
