// Display names of the nutrient quantities, used in the nutrient files' messages
// and the summary headings.
#include "model/core/nutrient_names.h"

#include <array>

namespace zorva {

std::string constituent_display_name(int index) {
    static constexpr std::array<const char*, 13> names = {
        "Nitrite (NO2-)",
        "Nitrate (NO3-)",
        "Ammonium (NH4+)",
        "Organic Nitrogen (Organic N)",
        "Organic Phosphorous (Organic P)",
        "Dissolved Phosphorous (Dissolved P)",
        "Phosphate (PO4)",
        "Algae",
        "Carbonaceous Biochemical Oxygen Demand",
        "Dissolved Oxygen (O2)",
        "Dissolved Org. Carbon",
        "Dissolved Org. Carbon, Fraction Org. C.",
        "Dispersion coefficient",
    };
    if (index < 0 || index >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(index)];
}

}  // namespace zorva
