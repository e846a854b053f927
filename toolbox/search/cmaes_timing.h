// Time bookkeeping of the engine's eigen decompositions: total time measured,
// time inside tic-toc sections and the length of the last section. Wall time
// comes from a monotonic clock, so no difference is ever negative. Called by
// the engine and the output keys.
#pragma once

#include <chrono>
#include <ctime>

namespace toolbox {

struct timings_record {
    double total = 0.0;       // seconds measured since the start
    double section_total = 0.0;  // seconds inside tic-toc sections
    double last_section = 0.0;      // length of the last completed section
    std::clock_t last_clock = 0;
    std::chrono::steady_clock::time_point last_time{};
    short tic_going = 0;
    short started = 0;
    double last_diff = 0.0;
    double section_sum = 0.0;  // running sum of the open section
};

void timings_started(timings_record& t);
// Seconds since the previous reading; adds them to the totals.
double timings_elapsed(timings_record& t);
void timings_tic(timings_record& t);
// Length of the section just closed; -1 (and a note) when none was open.
double timings_toc(timings_record& t);

// The difference to book: the processor-clock difference when it is positive
// and the wall difference is below 1000 s, else the wall difference (never
// below 0).
double TimingDifference(double cpu_seconds, double wall_seconds);

}  // namespace toolbox
