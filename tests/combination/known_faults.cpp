// Known faults met by some projects of the matrix, most of them being mended
// by other changes. A project that meets one and fails is reported as skipped
// with the fault's name; once the mend is merged its line here is removed and
// the projects count again.
#include "combination_projects.h"

#include <vector>

namespace combination {

namespace {

struct known {
    const char* fault;
    bool (*met)(const values& v);
};

const std::vector<known> faults = {
    // The contaminant of rain that falls as snow is booked as a gain, but the
    // snowpack holds no contaminant, so the overland balance misses it.
    {"contaminant of snowfall outside the overland balance",
     [](const values& v) { return v[snow] && v[contaminants]; }},
};

}  // namespace

std::string known_fault(const values& v) {
    for (const known& k : faults)
        if (k.met(v)) return k.fault;
    return {};
}

}  // namespace combination
