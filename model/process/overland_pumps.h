// The overland pumps of the overland step (apply_overland_pumps).
#pragma once

#include <list>

#include "model/core/channel_records.h"
#include "model/core/model_arrays.h"

namespace zorva {

// Overland pumps; no reader fills this list, so the overland pump step
// changes nothing.
std::list<pump_rec>& ov_pump_list();  // kept in process_mem

// Withdraws each overland pump's rate over dt seconds from its cell's depth,
// never below 0.
void apply_overland_pumps(array1d<double>& depth, double dt, double now, double gridsize);

}  // namespace zorva
