// The model's one way to open a named input or output file: quotes are
// stripped from the name, an empty name opens nothing, and in calibration runs
// names opened for writing get the process number in front. Called by the
// run driver, the readers and the writers.
#pragma once

#include <string>

#include "model/core/file_handle.h"

namespace zorva {

// Set to 1 by the calibration objective (and never cleared): names opened
// with a mode beginning with 'w' get "<process_number>_" in front of the
// file's own name, after its folders ("depth/depth.01" -> "depth/0_depth.01").
extern int& calib_file_prefix;  // a member of process_mem
// The process number, 0 in a one-process run.
extern int& process_number;  // a member of process_mem

// Strips one leading and one trailing double quote from `name` (the caller's
// text is changed), then opens it with `mode`. Empty on an empty name or when
// the file cannot be opened; prints nothing. When a file to be written cannot
// be made, `name` becomes the name tried (with the process number), so that
// the caller's message names it.
file_handle open_file(std::string& name, const char* mode);

// True (after a message naming the card and a stop of the run) when `name`,
// a file of the kind `description` that open_file could not open, is empty:
// the card `card` that names the file is missing or gives no name.
bool refuse_unnamed_file(const std::string& name, const char* description, const char* card);

// The name under which open_file creates a file opened for writing as `name`
// (quotes already stripped): with the process number in front of the file's
// own name in calibration runs, else `name` itself. Used to read back what the run has written.
std::string written_file_name(const std::string& name);

}  // namespace zorva
