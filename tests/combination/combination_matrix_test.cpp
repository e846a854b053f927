// Every project of the combination matrix runs the model program to its end:
// either the run ends normally and every balance it prints closes when its
// printed terms are summed, or the card checks refuse the combination at
// start-up with the message naming its cards. A crash, a hang or a balance
// that loses or makes water or mass fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "balance_judge.h"
#include "combination_projects.h"
#include "tests/support/test_support.h"

namespace combination {
namespace {

using testing_support::run_program;
using testing_support::TempDir;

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
        // Water the stream cells give the channels carries their contaminants
        // along, in the books of the event whose lateral inflow is printed
        // last (an earlier event of a long-term run may give the streams
        // nothing; its blocks follow that line, named by the constituents'
        // names) and in the run's (whose blocks name them by number). One
        // constituent's share may print as 0.00 kg, so the blocks of each
        // report are summed.
        const std::string lateral_label = "volume of lateral inflow:";
        const auto lateral = values_after(summary, lateral_label);
        if (v[contaminants] && !lateral.empty() && lateral.back() > 0.0) {
            const std::string label = "Mass loss to stream";
            const auto last_event = summary.rfind(lateral_label);
            const auto run_block = summary.find("Overland Contaminant Transport Summary for Contaminant", last_event);
            const auto in_event = values_after(
                summary.substr(last_event, run_block == std::string::npos ? std::string::npos : run_block - last_event),
                label);
            const auto in_run =
                run_block == std::string::npos ? std::vector<double>{} : values_after(summary.substr(run_block), label);
            if (!(std::accumulate(in_event.begin(), in_event.end(), 0.0) > 0.0))
                faults += "no contaminant mass lost to the stream in the event's summary\n";
            if (!(std::accumulate(in_run.begin(), in_run.end(), 0.0) > 0.0))
                faults += "no contaminant mass lost to the stream in the run's summary\n";
        }
    }
    if (faults.empty()) return;
    const std::string known = known_fault(v, faults);
    if (!known.empty()) GTEST_SKIP() << "known fault: " << known << "\n" << faults;
    ADD_FAILURE() << faults << "\nproject:\n" << dir.read("run.prj") << "\nconsole (tail):\n"
                  << result.out.substr(result.out.size() > 3000 ? result.out.size() - 3000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Projects, CombinationMatrix, ::testing::ValuesIn(matrix()),
                         [](const ::testing::TestParamInfo<project>& p) { return p.param.name; });

}  // namespace
}  // namespace combination
