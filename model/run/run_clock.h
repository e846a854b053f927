// The run's master clock and process clocks: started once the inputs are read
// (init_clocks, last start-up step of the run driver) and advanced at the head
// of every time-loop pass (advance_clock).
#pragma once

namespace zorva {

struct model_state;

// Sets the run's start, makes relative time series absolute (against
// START_DATE/START_TIME with uniform rain, else against the run's start), sets
// every process clock, checks that each interval the clocks run on is a whole
// multiple of the base time step and raises `running`. Uniform rain without a
// start date or an interval off the pass grid: message, fatal code 4000.
void init_clocks(model_state& state);
// Moves `now` to start_time + step * dt_days and sets the calendar fields.
void advance_clock(model_state& state);

// True when a process interval is a whole multiple (within 0.01 s) of the base
// time step, so that the process is due on some later pass again.
bool interval_fits_time_step(double interval_s, double dt_s);

}  // namespace zorva
