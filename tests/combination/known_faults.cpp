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

// None at present; a fault the matrix finds is listed here until it is mended.
const std::vector<known> faults = {};

}  // namespace

std::string known_fault(const values& v) {
    for (const known& k : faults)
        if (k.met(v)) return k.fault;
    return {};
}

}  // namespace combination
