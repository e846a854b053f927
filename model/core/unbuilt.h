// Refusal of a project that asks for a process this build does not include:
// the run stops at start-up with a message naming the card, never running on
// with that process silently idle.
#pragma once

namespace zorva {

// Prints the message, stores a fatal code and reports it at once.
void refuse_unbuilt(const char* card, const char* what);

// Stops the run from inside a routine whose body this build lacks but whose
// process is switched on: prints an internal-error message naming the routine
// and stores a fatal code in the error record for the run driver to report.
void stop_unbuilt_routine(const char* routine);

}  // namespace zorva
