// The checks of the project's cards as a whole (switches that need one another,
// values out of range), made once the project file has been read. Called by the
// run driver's start-up.
#pragma once

namespace zorva {

struct model_state;

void check_project_cards(model_state& state);

}  // namespace zorva
