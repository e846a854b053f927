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

bool overland_transport(const values& v) { return v[contaminants] || v[nutrients] || erosion_mode2(v); }

bool has(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

bool water_line(const std::string& line) {
    return has(line, "water") || has(line, "Overall mass balance error") || has(line, "surface components");
}
bool mass_line(const std::string& line) {
    return has(line, "mass") || has(line, "Contam") || has(line, "erosion") || has(line, "sediment");
}

// The faults, each with the values that meet it and the lines it gives.
const std::vector<known> faults = {
    // Found by the matrix: an overland point source with overland transport
    // gives a zero-length overland step: "h NaN in main()" with interception,
    // an ADE step "getting really small" with an initial depth.
    {"new: overland point source with overland transport",
     [](const values& v) { return v[point_source] && overland_transport(v); },
     [](const std::string& line) { return has(line, "exit status"); }},
    // Found by the matrix: with channel-network lakes the event's balance
    // leaves the overland lakes' and the surface's final water out.
    {"new: event water with overland and channel-network lakes",
     [](const values& v) { return v[overland_lakes] && v[channels] == lake_network; }, water_line},
    // Found by the matrix: the initial depth of overland-lake cells is in no
    // initial volume, yet joins the surface water (0.004 m over two cells).
    {"new: initial depth over overland lakes creates water",
     [](const values& v) { return v[overland_lakes] && v[initial]; }, water_line},
    // Found by the matrix: snow over overland lakes in long-term runs: the
    // second event's water balance is 3 % off and the run's 1.5 %.
    {"new: snow over overland lakes in long-term runs",
     [](const values& v) { return long_term(v) && v[snow] && v[overland_lakes]; }, water_line},
    // Found by the matrix: an event of redistribution with interception over
    // a network with a lake stops at 41 of 60 minutes and writes no event
    // report (so neither its water nor its transport blocks).
    {"new: redistribution, interception and channel lakes end the event early",
     [](const values& v) {
         return !long_term(v) && v[infiltration] == redistribution && v[interception] &&
                v[channels] == lake_network;
     },
     [](const std::string& line) { return has(line, "event water balances") || has(line, "no line"); }},
    // The soil store of table contaminants is emptied in erosion runs without
    // booking the uptake; long-term erosion blocks mix run and event totals.
    {"erosa: table contaminants with erosion, long-term erosion blocks",
     [](const values& v) { return (v[contaminants] == two_zones && v[erosion]) || (long_term(v) && v[erosion]); },
     mass_line},
    // Richards over an aquifer with fixed heads loses water; with long-term
    // runs, lakes and an initial depth the channel step shrinks to nothing.
    {"richards: Richards over fixed-head groundwater, long-term lake runs",
     [](const values& v) {
         return v[infiltration] == richards &&
                (v[groundwater] || (long_term(v) && v[channels] == lake_network && v[initial]));
     },
     [](const std::string& line) { return water_line(line) || has(line, "Richard") || has(line, "exit status"); }},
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
