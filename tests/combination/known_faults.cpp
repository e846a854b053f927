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

// The faults, each with the values that meet it and the lines it gives.
const std::vector<known> faults = {};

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
        if (named.find(which->fault) == std::string::npos)
            named += (named.empty() ? "" : "; ") + std::string(which->fault);
    }
    return named;
}

}  // namespace combination
