// Helpers shared by the model's tests: a text file written into a scratch
// folder and opened for reading as the run would open it, and the check that
// a run was stopped with a given code; the count of open file descriptors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/file_handle.h"
#include "support/test_support.h"

namespace model_testing {

// Number of file descriptors the process holds open.
inline int open_descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

inline zorva::file_handle open_text(const testing_support::TempDir& dir, const std::string& name,
                                    const std::string& text) {
    const auto path = dir.write(name, text);
    return zorva::file_handle(std::fopen(path.string().c_str(), "r"));
}

// Success when the fatal flag is set and `out` holds the message of `code`
// as report_error prints it (an empty line, then the catalogue text).
inline ::testing::AssertionResult stopped_with(const std::string& out, std::int32_t code) {
    if (zorva::err_rec.fatal != 1) return ::testing::AssertionFailure() << "the fatal flag is not set";
    const std::string message = "\n" + zorva::render_error_message(code, zorva::err_rec);
    if (out.find(message) == std::string::npos)
        return ::testing::AssertionFailure() << "no message of code " << code << " in: " << out;
    return ::testing::AssertionSuccess();
}

}  // namespace model_testing
