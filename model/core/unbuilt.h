// Refusal of a project that asks for a process this build does not include:
// the run stops at start-up with a message naming the card, never running on
// with that process silently idle.
#pragma once

namespace zorva {

// Prints the message, stores a fatal code and reports it at once.
void refuse_unbuilt(const char* card, const char* what);

}  // namespace zorva
