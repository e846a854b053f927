// Helpers shared by the model's tests: a text file written into a scratch
// folder and opened for reading as the run would open it.
#pragma once

#include <cstdio>
#include <string>

#include "model/core/file_handle.h"
#include "support/test_support.h"

namespace model_testing {

inline zorva::file_handle open_text(const testing_support::TempDir& dir, const std::string& name,
                                    const std::string& text) {
    const auto path = dir.write(name, text);
    return zorva::file_handle(std::fopen(path.string().c_str(), "r"));
}

}  // namespace model_testing
