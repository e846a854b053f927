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
    // The event summary writes the channel budget of every constituent when
    // CHAN_CON_TRANS is given, though without explicit channels the card is
    // not taken up and the channel books were never made: the run crashes.
    {"channel constituent summary without channels",
     [](const values& v) { return v[chan_quality] && !v[channels] && (v[contaminants] || v[nutrients]); }},
    // The contaminant of rain that falls as snow is booked as a gain, but the
    // snowpack holds no contaminant, so the overland balance misses it.
    {"contaminant of snowfall outside the overland balance",
     [](const values& v) { return v[snow] && v[contaminants]; }},
    // With soil erosion the constituents move with the sediment classes,
    // whose step books their masses into the run's totals only: the event's
    // overland summary shows no rain and nothing lost to the stream.
    {"no event contaminant books with soil erosion",
     [](const values& v) { return v[erosion] != no_erosion && v[contaminants]; }},
    // Overland lakes take in the water of their cells without its
    // constituents; the card checks refuse this for OV_CON_TRANS but not for
    // the nutrient species, whose rain on the lakes leaves their balances.
    {"nutrients through overland lakes", [](const values& v) { return v[overland_lakes] && v[nutrients]; }},
    // Without channels the sediment-class transport of soil erosion loses
    // part of the nutrient species' mass: their overland balances stay open.
    {"nutrient balance with soil erosion and no channels",
     [](const values& v) { return v[erosion] != no_erosion && v[nutrients] && !v[channels]; }},
};

}  // namespace

std::string known_fault(const values& v) {
    for (const known& k : faults)
        if (k.met(v)) return k.fault;
    return {};
}

}  // namespace combination
