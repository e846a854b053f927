// Erosion mode, capacity method, size-class split and settling velocities of
// the sediment set-up (see sediment_setup.h).
#include <cstddef>

#include "model/core/allocators.h"
#include "model/core/method_codes.h"
#include "model/core/sediment_set.h"
#include "model/transport/sediment_settling.h"
#include "model/transport/sediment_setup.h"

namespace zorva {

namespace {

// SOIL_EROSION values from this one up select erosion mode 2.
constexpr int mode2_card_offset = 10;

}  // namespace

// Card value 13 gives mode 2 with method 3. The method is not range-checked here: 10 yields method
// 0, which choose_erosion then refuses.
erosion_choice erosion_choice_of(int soil_erosion) {
    if (soil_erosion >= mode2_card_offset) return {erosion_code::class_constituents, soil_erosion - mode2_card_offset};
    return {erosion_code::cell_soil, soil_erosion};
}

class_split split_size_classes(const array1d<double>& diameter_mm, int n, double sand_threshold_mm,
                               array1d<int>& class_order) {
    class_split split;
    for (int c = 1; c <= n; ++c) {
        if (diameter_mm[c] >= sand_threshold_mm)
            ++split.nsand;
        else
            ++split.nwash;
    }
    alloc_1d_int(n, class_order);
    // The counting pass fixes where the sand begins. Diameters 0.5, 0.01 and 0.2 with threshold
    // 0.1 give one wash class, so sand starts at 2 and class_order becomes 2, 1, 3.
    int next_wash = 1;
    int next_sand = split.nwash + 1;
    // This test must match the counting one, or the two cursors would run into each other's range.
    for (int c = 1; c <= n; ++c) class_order[diameter_mm[c] >= sand_threshold_mm ? next_sand++ : next_wash++] = c;
    return split;
}

// The diameters must already be in class_diameter, and nu must be above zero because the settling
// formulas divide by it.
void fill_settling_velocities(sediment_set& set, int n, double nu) {
    alloc_1d_double(n, set.settling_work);
    for (int c = 1; c <= n; ++c) set.settling_work[c] = mode1_settling_velocity(set.class_diameter[c], nu);
}

}  // namespace zorva
