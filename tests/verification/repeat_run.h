// Runs a project twice in one process, as a calibration does, and checks that
// the second run writes the same files as the first (the clock lines of the
// summary aside). Returns the first run's files by name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "model/run/run_simulation.h"
#include "support/test_support.h"

namespace verification_testing {

// Files of a run without the lines that carry the clock.
inline std::string without_clock(const std::string& text) {
    std::istringstream in(text);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.find("ime") == std::string::npos && line.find("date") == std::string::npos) kept += line + "\n";
    return kept;
}

inline std::map<std::string, std::string> expect_same_files_twice(testing_support::TempDir& dir,
                                                                  const char* project) {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::map<std::string, std::string> first;
    testing_support::console_of([&] { zorva::run_simulation(project); });
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        first[e.path().filename()] = dir.read(e.path().filename());
    testing_support::console_of([&] { zorva::run_simulation(project); });
    std::filesystem::current_path(old);
    for (const auto& [name, text] : first) {
        if (name == "out_time.dat") continue;  // gains one line a run by design
        SCOPED_TRACE(name);
        const std::string again = dir.read(name);
        if (name.ends_with(".sum")) EXPECT_EQ(without_clock(again), without_clock(text));
        else EXPECT_EQ(again, text);
    }
    return first;
}

}  // namespace verification_testing
