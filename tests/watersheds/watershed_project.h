// Watersheds drawn at random: a whole project (grid, terrain, mask, soils and
// land uses, channels with junctions, lakes and structures, pipes and tile
// drains, wells and groundwater boundaries, water and transport cards) from
// one seed, and the verdict of the model's run on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/combination/balance_judge.h"

namespace watersheds {

// What the judge needs to know of a drawn project.
struct drawn_project {
    std::uint64_t seed = 0;
    std::string cards;           // the processes drawn, in short words
    combination::values v{};     // the matrix's factors the balance judge reads
    int events = 1;              // events the summary reports
    double hyd_minutes = 0.0;    // hydrograph interval
    bool long_term = false;
    bool channels = false;
};

// Writes the project of `seed` ("run.prj" and every file it names) into `dir`.
drawn_project draw_watershed(std::uint64_t seed, const std::filesystem::path& dir);

struct verdict {
    bool pass = false;
    std::string word;    // "closes", "refused", or what failed first
    std::string detail;  // every fault found, one per line
};

// Runs `zorva` on the project in `dir` with the step check on, standard input
// from /dev/null and a time limit of `seconds`, and judges what it printed.
verdict judge_watershed(const drawn_project& p, const std::filesystem::path& dir, const std::string& zorva,
                        int seconds);

}  // namespace watersheds
