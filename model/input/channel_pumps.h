// Pumps: the PUMPTO cards of the channel input file (read_pump, called by the
// network pass of the channel reader).
#pragma once

#include <list>
#include <string>

#include "model/core/channel_records.h"

namespace zorva {

// Reads link, node, flow type and series name from the rest of a PUMPTO line
// and puts a new record at the head of `pumps`. The node is 1 in a lake link
// (type 4). A flow type other than ELEV or TS stops the run naming the link
// (and then `where`, a line naming file and line) and returns nullptr (the
// record stays in the list). An unknown series name leaves a null series.
const pump_rec* read_pump(std::list<pump_rec>& pumps, std::string& line, int link, int link_type,
                          const std::string& where = "");

}  // namespace zorva
