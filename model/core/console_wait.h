// The model's waits for a key on the console (the pause option; the pipe
// solver's reports wait for nobody): one line of input is read and the run goes
// on; the end of the input also means go on, so a run without a console never
// waits forever.
#pragma once

#include <cstdio>

namespace zorva {

// Reads up to and including the next line end from `in`; returns at the end
// of the input or after a read error as well.
void wait_for_key(std::FILE* in = stdin);

}  // namespace zorva
