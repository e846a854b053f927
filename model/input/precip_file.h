// The precipitation file: events of gage records (depths, rates or
// accumulations) or of radar grid files. read_precip_event reads the next
// event into the run state; init_precip_events (input_sequence.h) is the
// start-up pass over the whole file. Called by the run driver (start-up) and the precipitation
// event step of the time loop.
#pragma once

#include <cstddef>

namespace zorva {

struct model_state;

// Longest precipitation table sizes.
inline constexpr int max_precip_records = 1999;  // records of one event
inline constexpr int max_precip_events = 1999;   // events of one file
inline constexpr std::size_t max_radar_name_length = 149;

// Reads the next event of state.precip_fp into the event fields of the state.
// 1 when an event was read; 0 when the file ends before another EVENT card
// or after a format error (reported, fatal); -1 when the file ends inside an
// event or a gage value does not read.
int read_precip_event(model_state& state);


}  // namespace zorva
