// The codes of the groundwater boundary map (gw_boundary) that the aquifer
// step, its books and the groundwater reader test: a fixed head, a well cell,
// a stream cell, a cell that takes no recharge, a cell with a static flux.
#pragma once

namespace zorva {

constexpr int gw_head_boundary = 2;
constexpr int gw_well_boundary = 3;
constexpr int gw_stream_boundary = 4;
constexpr int gw_no_recharge_boundary = 5;
constexpr int gw_flux_boundary = 6;

}  // namespace zorva
