// The judge of a matrix project's summary: it sums every balance the summary
// prints from its printed terms (initial storage and inputs against outputs
// and final storage) and reports each one that does not close, beside the
// printed errors that exceed their tolerance. Called by the matrix test.
#pragma once

#include <string>

#include "combination_projects.h"

namespace combination {

// Closing tolerances: a share of the inputs (initial storage included).
constexpr double water_tolerance = 0.005;
constexpr double mass_tolerance = 0.01;

// What the summary's balances show wrong, one line per fault; empty when all close.
std::string balance_faults(const std::string& summary, const values& v);
// The same for a run that reports `events` events (the matrix's long-term
// runs have two, its other runs one).
std::string balance_faults(const std::string& summary, const values& v, int events);
// What the event water balances of a summary show wrong (`events` of them
// expected), for a summary that holds only event reports.
std::string event_water_faults(const std::string& summary, int events);

}  // namespace combination
