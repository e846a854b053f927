// The clock of one process of the time loop: its interval, when it last acted
// and when it is next due (Julian days). init_clocks starts every clock; a
// time-loop step asks whether its clock is due, does its work over the time
// since the clock last acted, books the result and moves the clock on.
#pragma once

namespace zorva {

constexpr double clock_seconds_per_day = 86400.0;
// A clock is due when the master clock lies within 0.01 s of its next-due time.
constexpr double clock_tolerance_days = 0.01 / clock_seconds_per_day;

struct process_clock {
    double interval = 0.0;       // seconds
    double interval_days = 0.0;  // the same interval in days
    double last_time = 0.0;      // when the process last acted
    double next_time = 0.0;      // when it is next due

    void set_interval(double seconds) {
        interval = seconds;
        interval_days = seconds / clock_seconds_per_day;
    }
    // Starts the clock: last acted at `last`, next due one interval later.
    void start_at(double last) {
        last_time = last;
        next_time = last + interval_days;
    }
    bool due(double now) const {
        const double gap = next_time - now;
        return gap < clock_tolerance_days && -gap < clock_tolerance_days;
    }
    // Due when the next-due time is less than 0.01 s ahead or already past.
    bool due_or_past(double now) const { return next_time - now < clock_tolerance_days; }
    // Seconds since the process last acted.
    double seconds_since_last(double now) const { return (now - last_time) * clock_seconds_per_day; }

    // After the work of a due pass: acted now, next due one interval on.
    void advance(double now) {
        last_time = now;
        next_time = now + interval_days;
    }
    // A clock that follows another process: acted now, next due when `master` is.
    void follow(double now, const process_clock& master) {
        last_time = now;
        next_time = master.next_time;
    }
};

}  // namespace zorva
