// Constituent set-up whose body comes with constituent transport; with no
// constituents in the run there is nothing to set.
#include "model/transport/constituent_setup.h"

namespace zorva {

void init_constituent_mass(model_state&) {}

}  // namespace zorva
