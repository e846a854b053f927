// The run's master clock and process clocks: started once the inputs are read
// (init_clocks, last start-up step of the run driver) and advanced at the head
// of every time-loop pass (advance_clock).
#pragma once

namespace zorva {

struct model_state;

// Sets the run's start, makes relative time series absolute against it, sets
// every process clock and raises `running`. Uniform rain without a start date:
// message and code 4000 reported (fatal).
void init_clocks(model_state& state);
// Moves `now` to start_time + step * dt_days and sets the calendar fields.
void advance_clock(model_state& state);

// True when a process interval is a whole multiple (within 0.01 s) of the base
// time step, so that the process is due on some later pass again. The
// run-parameter set-up refuses a card set for which this is false.
bool interval_fits_time_step(double interval_s, double dt_s);

}  // namespace zorva
