// What the rain step and the hourly step hand the snow, frozen-ground and
// interception entries (model/process/snow.h, model/process/interception.h)
// of the channel and transport members.
#pragma once

#include "model/core/model_state.h"
#include "model/process/evapotranspiration.h"
#include "model/run/member_cells.h"

namespace zorva {

// An hour's melt without rain heat.
inline snow_melt_args snow_melt_args_for(model_state& s) {
    snow_melt_args args;
    args.lake_cell = channel_lake_cells(s);
    args.ov_con_on = s.transport.ov_con_on;
    args.nconstituents = s.transport.nconstituents;
    args.precip_conc = s.transport.precip_conc.data();
    args.nprecip_conc = s.transport.precip_conc.n();
    args.precip_mass_cells = &s.transport.precip_mass_cells;
    args.melt_mass_cells = &s.transport.melt_mass_cells;
    return args;
}

}  // namespace zorva
