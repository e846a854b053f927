// Pump records of PUMPTO cards (see channel_pumps.h).
#include "model/core/link_kinds.h"
#include "model/input/channel_pumps.h"

#include "model/core/elev_series.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/time_series.h"

namespace zorva {

// Parses one pump record by consuming the line field by field, then ties it to an elevation curve
// or a time series according to how its flow type word begins.
const pump_rec* read_pump(std::list<pump_rec>& pumps, std::string& line, int link, int link_type,
                          const std::string& where) {
    // A std::list keeps its elements in place, so pointers returned for earlier cards stay valid
    // as records are added.
    pump_rec& p = pumps.emplace_front();
    next_int(line, p.pump_link);
    next_int(line, p.pump_node);
    // The card's node is read first even on a lake link; otherwise it would be taken for the flow
    // type.
    if (link_type == link_code::lake) p.pump_node = 1;
    std::string flow_type, name;
    next_word(flow_type, line);
    next_word(name, line);
    if (flow_type.starts_with("ELEV")) {
        p.flow_type = pump_flow_elev;
        p.rate_curve = find_elev_series(name);
    } else if (flow_type.starts_with("TS")) {
        p.flow_type = pump_flow_ts;
        p.rate_series = find_time_series(name);
    } else {
        refuse_input("\n\nError in the channel input file: Flow type for pump is incorrectly\n"
                     "defined for link %d. Must be ELEV or TS.\n%s",
                     link, where.c_str());
        return nullptr;
    }
    return &p;
}

}  // namespace zorva
