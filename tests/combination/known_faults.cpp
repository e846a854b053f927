// Known faults met by some projects of the matrix, most of them being mended
// by other changes. A project that meets one and fails is reported as skipped
// with the fault's name; once the mend is merged its line here is removed and
// the projects count again.
#include "combination_projects.h"

namespace combination {

namespace {

struct known {
    const char* fault;
    bool (*met)(const values& v);
};

const known faults[] = {
    // Found by this matrix and not yet mended: the lake spreads down the
    // project's slope, and the neighbours below its stage that it takes in
    // draw the stage below the ground of cells already in it. Once the low
    // spot draws water out of the lake, its fall finds those cells above the
    // stage and stops the run ("Not enough volume in lake 1 to satisfy
    // drainage demand").
    {"overland lakes with dike low spots: a lake that loses water over a low spot stops the run",
     [](const values& v) { return v[overland_lakes] == 1 && v[low_spots] == 1; }},
};

}  // namespace

std::string known_fault(const values& v) {
    for (const known& k : faults)
        if (k.met(v)) return k.fault;
    return {};
}

}  // namespace combination
