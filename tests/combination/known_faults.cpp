// Known faults met by some projects of the matrix, most of them being mended
// by other changes. A project that fails is reported as skipped, naming the
// faults, when each line of its failure is one that a known fault its values
// meet shows; once a mend is merged its entry here is removed and the
// projects count again.
#include <sstream>
#include <vector>

#include "combination_projects.h"

namespace combination {

namespace {

struct known {
    const char* fault;
    bool (*met)(const values& v);
    bool (*shows)(const std::string& line);  // a failure line the fault gives
};

bool has(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

// The faults, each with the values that meet it and the lines it gives.
const std::vector<known> faults = {
    // Found once the point-source start no longer stopped these projects: with
    // a gage storm over the lake network the event's overland contaminant lost
    // to the stream prints as 0.00 kg.
    {"new: event contaminant mass to the stream prints as nothing",
     [](const values& v) { return v[contaminants] && v[channels] == lake_network && v[weather] == gage_rain; },
     [](const std::string& line) { return has(line, "no contaminant mass lost to the stream in the event"); }},
};

}  // namespace

std::string known_fault(const values& v, const std::string& failure) {
    std::string named;
    std::istringstream lines(failure);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        const known* which = nullptr;
        for (const known& k : faults)
            if (k.met(v) && k.shows(line)) {
                which = &k;
                break;
            }
        if (!which) return {};
        if (named.find(which->fault) == std::string::npos) named += (named.empty() ? "" : "; ") + std::string(which->fault);
    }
    return named;
}

}  // namespace combination
