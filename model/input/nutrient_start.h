// The decision after the nutrient record's aquatic-environment file: whether
// the input sequence ends there. Called by read_inputs.
#pragma once

namespace zorva {

// True when the input sequence must end after the aquatic-environment file:
// a code is pending or the fatal flag is set. A warning code is reported here
// and the ending is made fatal, so the run never goes on without its nutrient
// species and channel network.
bool stop_after_aquatic_env_file();

}  // namespace zorva
