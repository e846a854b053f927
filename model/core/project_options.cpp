// Constructors of the option records: the values in force before a project
// file has been read (the reader resets them to its own defaults).
#include "model/core/project_options.h"

namespace zorva {

project_options::project_options() = default;
run_params::run_params() = default;

}  // namespace zorva
