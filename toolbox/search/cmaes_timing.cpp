// Eigen-decomposition timings; see cmaes_timing.h.
#include "toolbox/search/cmaes_timing.h"

#include "toolbox/search/cmaes_log.h"

namespace toolbox {

// Processor time of 0.5 s against 0.6 s of wall time books 0.5. Against 2000 s it books 2000,
// because the processor clock may have wrapped over so long a span.
double TimingDifference(double cpu_seconds, double wall_seconds) {
    if (wall_seconds < 0.0) wall_seconds = 0.0;
    if (cpu_seconds > 0.0 && wall_seconds < 1000.0) return cpu_seconds;
    return wall_seconds;
}

void timings_started(timings_record& t) {
    t.total = 0.0;
    t.section_total = 0.0;
    t.last_section = 0.0;
    t.section_sum = 0.0;
    t.tic_going = 0;
    t.last_clock = std::clock();
    t.last_time = std::chrono::steady_clock::now();
    t.started = 1;
}

// Both clocks are reset to this reading, so successive intervals join without gap or overlap. The
// open section, if there is one, receives the same amount as the total.
double timings_elapsed(timings_record& t) {
    if (t.started != 1) FatalError("timings_started() must be called before using timings... functions");
    const std::clock_t now_clock = std::clock();
    const auto now = std::chrono::steady_clock::now();
    const double cpu = static_cast<double>(now_clock - t.last_clock) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(now - t.last_time).count();
    t.last_clock = now_clock;
    t.last_time = now;
    t.last_diff = TimingDifference(cpu, wall);
    t.total += t.last_diff;
    if (t.tic_going != 0) {
        t.section_sum += t.last_diff;
        t.section_total += t.last_diff;
    }
    return t.last_diff;
}

void timings_tic(timings_record& t) {
    if (t.tic_going != 0) {
        LogToErrorFile("Warning: timings_tic called twice without toc");
        return;
    }
    // Read before the flag is set, so the time up to this point goes to the total but not to the
    // new section.
    timings_elapsed(t);
    t.tic_going = 1;
}

double timings_toc(timings_record& t) {
    if (t.tic_going == 0) {
        LogToErrorFile("Warning: timings_toc called without tic");
        return -1.0;
    }
    // Read while the flag is still set, so the last stretch is counted in the section before it
    // closes.
    timings_elapsed(t);
    t.last_section = t.section_sum;
    t.section_sum = 0.0;
    t.tic_going = 0;
    return t.last_section;
}

}  // namespace toolbox
