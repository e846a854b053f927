// Pump records of PUMPTO cards and the overland pump withdrawal (see
// channel_pumps.h).
#include "model/input/channel_pumps.h"

#include <algorithm>

#include "model/core/elev_series.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/process_memory.h"
#include "model/core/time_series.h"

namespace zorva {

std::list<pump_rec>& ov_pump_list() { return kept<std::list<pump_rec>>(kept_store::ov_pumps); }

const pump_rec* read_pump(std::list<pump_rec>& pumps, std::string& line, int link, int link_type,
                          const std::string& where) {
    pump_rec& p = pumps.emplace_front();
    next_int(line, p.pump_link);
    next_int(line, p.pump_node);
    if (link_type == 4) p.pump_node = 1;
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

void apply_overland_pumps(array1d<double>& depth, double dt, double now, double gridsize) {
    for (pump_rec& p : ov_pump_list()) {
        double& h = depth[p.cell];
        const double rate = p.flow_type == pump_flow_ts
                                ? time_series_value(p.rate_series, now)
                                : elev_series_value(p.rate_curve, h);
        const double w = std::min(rate * dt / (gridsize * gridsize), h);
        h -= w;
    }
}

}  // namespace zorva
