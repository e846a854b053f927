// Display names of the thirteen nutrient quantities (the ten species, dissolved
// organic carbon, its organic-carbon fraction and the dispersion coefficient).
#pragma once

#include <string>

namespace zorva {

// Name of quantity `index` (0..12); an empty text for any other index.
std::string constituent_display_name(int index);

}  // namespace zorva
