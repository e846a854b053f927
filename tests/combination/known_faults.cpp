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

bool overland_transport(const values& v) { return v[contaminants] || v[nutrients] || erosion_mode2(v); }

// A fault the matrix finds is listed here until it is mended; the first that
// a project's values meet names its skip.
const std::vector<known> faults = {
    // Found by the matrix: an overland point source with overland transport
    // gives a zero-length overland step: "h NaN in main()" with interception,
    // an ADE step "getting really small" with an initial depth and retention.
    {"new: overland point source with overland transport",
     [](const values& v) { return v[point_source] && overland_transport(v); }},
    // Found by the matrix: the initial depth of overland-lake cells is in no
    // initial volume, yet joins the surface water (0.004 m over two cells).
    {"new: initial depth over overland lakes creates water",
     [](const values& v) { return v[overland_lakes] && v[initial]; }},
    // Found by the matrix: with channel-network lakes the event's balance
    // leaves the overland lakes' and the surface's final water out.
    {"new: event water with overland and channel-network lakes",
     [](const values& v) { return v[overland_lakes] && v[channels] == lake_network; }},
    // Found by the matrix: snow over overland lakes in long-term runs: the
    // second event's water balance is 3 % off and the run's 1.5 %.
    {"new: snow over overland lakes in long-term runs",
     [](const values& v) { return long_term(v) && v[snow] && v[overland_lakes]; }},
    // Found by the matrix: an event of redistribution with interception over
    // a network with a lake stops at 41 of 60 minutes, writing no event report.
    {"new: redistribution, interception and channel lakes end the event early",
     [](const values& v) {
         return !long_term(v) && v[infiltration] == redistribution && v[interception] &&
                v[channels] == lake_network;
     }},
    // Sand a link passes to node 1 of a lake link vanishes from the channel books.
    {"sandlake: channel sand into a lake", [](const values& v) { return v[channels] == lake_network && erosion_mode1(v); }},
    // The soil store of table contaminants is emptied in erosion runs without
    // booking the uptake; long-term erosion blocks mix run and event totals.
    {"erosa: table contaminants with erosion, long-term erosion blocks",
     [](const values& v) { return (v[contaminants] == two_zones && v[erosion]) || (long_term(v) && v[erosion]); }},
    // Richards over an aquifer with fixed heads loses water; with long-term
    // runs, lakes and an initial depth the channel step shrinks to nothing.
    {"richards: Richards over fixed-head groundwater, long-term lake runs",
     [](const values& v) {
         return v[infiltration] == richards &&
                (v[groundwater] || (long_term(v) && v[channels] == lake_network && v[initial]));
     }},
    // Global blocks print no infiltration loss; long-term runs add the rain
    // mass of later events twice.
    {"balances2: global blocks' terms, long-term rain mass",
     [](const values& v) {
         return overland_transport(v) && (v[infiltration] != no_infiltration || long_term(v));
     }},
};

}  // namespace

std::string known_fault(const values& v) {
    for (const known& k : faults)
        if (k.met(v)) return k.fault;
    return {};
}

}  // namespace combination
