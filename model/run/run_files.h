// Opening of the files a run's cards name, in their fixed order, and the
// start-up lines of the summary file. Called by the run driver after the
// card checks.
#pragma once

namespace zorva {

struct model_state;

// Opens the nutrient hydrograph files ("<name>.conc" and "<name>.mass").
void open_nutrient_hydro_files(model_state& state);

}  // namespace zorva
