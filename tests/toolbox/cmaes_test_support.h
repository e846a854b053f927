// Helpers of the CMA-ES tests: a scratch working folder holding
// "initials.par" and "signals.par", a control record with a given number of
// adjustable parameters, and a loop that minimises a function with the engine.
#pragma once

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "toolbox/search/cmaes.h"
#include "toolbox_test_fixture.h"

namespace cmaes_test {

using Objective = std::function<double(const std::vector<double>&)>;

// A scratch folder that is the working folder while the object lives.
struct Folder {
    testing_support::TempDir dir;
    toolbox_test::ScopedCwd cwd{dir.path()};
};

// A control record whose only content that matters here is NADJ.
inline toolbox::ControlRecord record_with(int nadj) {
    toolbox::ControlRecord r;
    r.NADJ = nadj;
    return r;
}

// The settings file of an n-dimensional search from `x0` with deviation `sd`.
inline std::string initials(int n, double x0, double sd, unsigned seed) {
    return "N " + std::to_string(n) + "\nseed " + std::to_string(seed) + "\ninitialX 1\n" + std::to_string(x0) +
           "\ninitialStandardDeviations 1\n" + std::to_string(sd) + "\n";
}

// Lowered tolerances: the search runs until the function values agree to 1e-13.
inline const char* low_tolerances() { return "stop TolFun 1e-13\nstop TolFunHist 1e-14\n"; }

// Runs the engine on f until a stop criterion holds; returns the stop text.
inline std::string minimise(toolbox::cmaes_t& t, const Objective& f, int max_generations = 100000) {
    std::vector<double>& fitness = t.public_fitness;
    toolbox::cmaes_ApplySignals(t, "signals.par");
    std::string stop;
    for (int g = 0; g < max_generations && (stop = toolbox::cmaes_StopTests(t)).empty(); ++g) {
        const auto& pop = toolbox::SamplePopulation(t);
        for (int k = 0; k < t.sp.lambda; ++k) {
            fitness[static_cast<std::size_t>(k)] = f(std::vector<double>(
                pop[static_cast<std::size_t>(k)].begin(), pop[static_cast<std::size_t>(k)].begin() + t.sp.N));
        }
        toolbox::cmaes_UpdateDistribution(t, fitness);
        toolbox::cmaes_ApplySignals(t, "signals.par");
    }
    return stop;
}

// Replaces every local-time stamp ("Wed Dec 16 09:18:51 2026") by "<time>".
inline std::string mask_times(const std::string& text) {
    static const std::regex stamp("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
    return std::regex_replace(text, stamp, "<time>");
}

}  // namespace cmaes_test
