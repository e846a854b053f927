// Pumps: the PUMPTO cards of the channel input file (read_pump, called by the
// network pass of the channel reader) and the overland pumps of the overland
// step (apply_overland_pumps).
#pragma once

#include <list>
#include <string>

#include "model/core/model_arrays.h"
#include "model/core/channel_records.h"

namespace zorva {

// Overland pumps; no reader fills this list, so the overland pump step
// changes nothing.
extern std::list<pump_rec> ov_pump_list;

// Reads link, node, flow type and series name from the rest of a PUMPTO line
// and puts a new record at the head of `pumps`. The node is 1 in a lake link
// (type 4). A flow type other than ELEV or TS stops the run naming the link
// (and then `where`, a line naming file and line) and returns nullptr (the
// record stays in the list). An unknown series name leaves a null series.
const pump_rec* read_pump(std::list<pump_rec>& pumps, std::string& line, int link, int link_type,
                          const std::string& where = "");

// Withdraws each overland pump's rate over dt seconds from its cell's depth,
// never below 0.
void apply_overland_pumps(array1d<double>& depth, double dt, double now, double gridsize);

}  // namespace zorva
