// Set-up of the overland constituent masses at the start of a run.
#pragma once

namespace zorva {

struct model_state;

void init_constituent_mass(model_state& state);

}  // namespace zorva
