// Start-up routines of the run core that read and check the project and open
// the run's files; the run driver calls them in order before the inputs are read.
#pragma once

namespace zorva {

struct model_state;

void read_run_parameters(model_state& state, const char* project_file);
void open_run_files(model_state& state);
void print_startup_info(model_state& state, const char* project_file);

}  // namespace zorva
