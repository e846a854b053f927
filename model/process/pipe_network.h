// The superlink pipe network and its tile drains, called by the pipe-network
// step through the physics table (model/run/physics_table.h).
#pragma once

namespace zorva {

struct model_state;

struct superlink_args {
    double dt = 0.0;       // seconds since the pipe step last acted
    int call_count = 0;    // 0 on the first call of a run
};

int superlink_solve(model_state& state, const superlink_args& args);
// Inflow of every drain pipe from the water table of its cell; returns the tile-flow flag.
int tile_drain_inflow(model_state& state);

}  // namespace zorva
