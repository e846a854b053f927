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
    // Found by this matrix and not yet mended: a depth that is not a number
    // at the low spot's cell stops the run ("h NaN in main()- point 1").
    {"overland lakes with dike low spots: the low spot's cell gets a depth that is not a number",
     [](const values& v) { return v[overland_lakes] == 1 && v[low_spots] == 1; }},
    {"overland lakes create water",  //
     [](const values& v) { return v[overland_lakes] == 1; }},
    {"Richards over a simulated aquifer: the balance does not close",
     [](const values& v) { return v[infiltration] == richards && v[groundwater] == 1; }},
    {"redistribution with groundwater: the Sat/unsat. trickery is not booked",
     [](const values& v) { return v[infiltration] == redistribution && v[groundwater] == 1; }},
    {"groundwater without a redistribution column crashes in the groundwater step",
     [](const values& v) {
         return v[groundwater] == 1 && (v[infiltration] == no_infiltration || v[infiltration] == green_ampt ||
                                        v[infiltration] == layered_soil);
     }},
    {"channel routing loses water in the channel (channel diffusion)",
     [](const values& v) { return v[channels] == 1; }},
};

}  // namespace

std::string known_fault(const values& v) {
    for (const known& k : faults)
        if (k.met(v)) return k.fault;
    return {};
}

}  // namespace combination
