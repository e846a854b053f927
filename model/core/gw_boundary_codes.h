// The codes of the groundwater boundary map (gw_boundary) that the aquifer
// step and its books test: a fixed head, a stream cell, a cell that takes no
// recharge.
#pragma once

namespace zorva {

constexpr int gw_head_boundary = 2;
constexpr int gw_stream_boundary = 4;
constexpr int gw_no_recharge_boundary = 5;

}  // namespace zorva
