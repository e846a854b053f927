// The model state of the model's fuzz targets and the reset of the
// process-wide error record and lists after every input.
#pragma once

#include <memory>

#include "fuzz/fuzz_support.h"
#include "model/core/model_state.h"

namespace fuzz {

// A constructed model state of rows x cols cells of 10 m; every cell is in
// the watershed when `mask` is set.
std::unique_ptr<zorva::model_state> make_state(int rows, int cols, bool mask);

// Frees the state's arrays.
void drop_state(std::unique_ptr<zorva::model_state>& state);

// Clears the error record and frees the process-wide series and parameter lists.
void reset();

}  // namespace fuzz
