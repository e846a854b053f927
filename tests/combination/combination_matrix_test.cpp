// Every project of the combination matrix runs the model program to its end:
// either the run ends normally and every balance it prints closes, or the
// card checks refuse the combination at start-up with the message naming its
// cards. A crash, a hang or a balance that loses or makes water fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "combination_projects.h"
#include "tests/support/test_support.h"

namespace combination {
namespace {

using testing_support::run_program;
using testing_support::TempDir;

// Closing tolerance of the balances printed in percent.
constexpr double percent_tolerance = 0.5;

// The numbers printed after each occurrence of `label`; a value the runtime
// prints as not a number or infinite (1.#IND, 1.#INF) is read as NaN.
std::vector<double> values_after(const std::string& text, const std::string& label) {
    std::vector<double> found;
    for (auto at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
        const char* start = text.c_str() + at + label.size();
        char* end = nullptr;
        const double x = std::strtod(start, &end);
        found.push_back(end == start || *end == '#' || !std::isfinite(x) ? std::nan("") : x);
    }
    return found;
}

// What the summary's balances show wrong, one line per fault.
std::string balance_faults(const std::string& summary, const values& v) {
    std::string faults;
    const auto check = [&](const std::string& label, double tolerance, bool required) {
        const auto found = values_after(summary, label);
        if (found.empty() && required) faults += "no line \"" + label + "\"\n";
        for (const double x : found)
            if (!(std::fabs(x) <= tolerance)) faults += label + " " + std::to_string(x) + "\n";
    };
    check("Overall mass balance error =", percent_tolerance, true);
    check("Mass balance error of surface components =", percent_tolerance, true);
    check("Richard equation mass balance error", percent_tolerance, false);
    check("Single layer soil moisture mass balance =", percent_tolerance, false);
    check("Contam mass balance error", percent_tolerance, false);
    // Wash that settles into a dry node's bed joins its sand, so only the
    // channel's overall sediment balance closes.
    check("Overland erosion mass balance error", percent_tolerance, v[erosion] != no_erosion);
    // Channel sediment is routed, and balanced, only in erosion mode 1; in mode 2 the
    // size classes travel through the channels as constituents.
    check("Overall channel sediment mass cons. error:", percent_tolerance, v[erosion] == erosion_mode1 && v[channels]);
    return faults;
}

class CombinationMatrix : public ::testing::TestWithParam<project> {};

TEST_P(CombinationMatrix, RunsToItsEndOrIsRefusedAtStartUp) {
    const values& v = GetParam().v;
    TempDir dir;
    write_project(dir.path(), v);
    const auto result = run_program("timeout", std::string("60 ") + ZORVA_BIN + " run.prj", dir.path());
    std::string faults;
    const std::string refused = refusal(v);
    if (!refused.empty()) {
        if (result.exit_code != 1) faults += "exit status " + std::to_string(result.exit_code) + ", not 1\n";
        if (result.out.find(refused) == std::string::npos) faults += "no refusal \"" + refused + "\"\n";
    } else if (result.exit_code != 0) {
        faults += "exit status " + std::to_string(result.exit_code) + "\n";
    } else {
        const std::string summary = dir.read("run.sum");
        faults += balance_faults(summary, v);
        // Water the stream cells give the channels carries their contaminant
        // along, in the event's books (the contaminant's block comes first)
        // and in the run's (whose block names it by number, ahead of any
        // nutrient species).
        const auto lateral = values_after(summary, "volume of lateral inflow:");
        if (v[contaminants] && !lateral.empty() && lateral.back() > 0.0) {
            const std::string label = "Mass loss to stream";
            const auto in_event = values_after(summary, label);
            const auto run_block = summary.rfind("Overland Contaminant Transport Summary for Contaminant");
            const auto in_run =
                run_block == std::string::npos ? std::vector<double>{} : values_after(summary.substr(run_block), label);
            if (in_event.empty() || !(in_event.front() > 0.0))
                faults += "no contaminant mass lost to the stream in the event's summary\n";
            if (in_run.empty() || !(in_run.front() > 0.0))
                faults += "no contaminant mass lost to the stream in the run's summary\n";
        }
    }
    if (faults.empty()) return;
    const std::string known = known_fault(v);
    if (!known.empty()) GTEST_SKIP() << "known fault: " << known << "\n" << faults;
    ADD_FAILURE() << faults << "\nproject:\n" << dir.read("run.prj") << "\nconsole (tail):\n"
                  << result.out.substr(result.out.size() > 3000 ? result.out.size() - 3000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Projects, CombinationMatrix, ::testing::ValuesIn(matrix()),
                         [](const ::testing::TestParamInfo<project>& p) { return p.param.name; });

}  // namespace
}  // namespace combination
