// Checks on the run's output files: a failed write or close (a full disk)
// is reported naming the file and stops the run with a fatal code. Called by
// every writer of the run's outputs after it writes.
#pragma once

#include <cstdio>
#include <string>

#include "model/core/file_handle.h"

namespace zorva {

// True (after reporting and stopping the run) when `out` has had a failed
// write. A missing stream is no failure.
bool output_failed(std::FILE* out, const std::string& name);

// Flushes `out`; true (after reporting) when that or an earlier write failed.
bool flush_failed(std::FILE* out, const std::string& name);

// Closes `out` and empties the handle; true (after reporting) when a write or
// the close failed.
bool close_failed(file_handle& out, const std::string& name);

}  // namespace zorva

namespace zorva {

struct model_state;

// Closes every output file the run's writers append to (hydrographs, series,
// link/node and dataset files, Q5 files), each close checked. Called by the
// run driver after the end-of-run outputs and before the rest of the files
// are closed.
void close_run_outputs(model_state& state);

}  // namespace zorva
