// Process-wide settings made by the run-parameter set-up (read_run_parameters,
// declared in startup.h) that live outside the run state.
#pragma once

namespace zorva {

// 1 once a project file has given the PAUSE card: a run waits for a key before
// it ends. Never cleared.
extern int& pause_on_exit;  // a member of process_mem

}  // namespace zorva
