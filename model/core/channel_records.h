// Records of the channel network that the channel input file fills: hydraulic
// structure elements with their per-link ranges, and channel pumps. Kept in
// the channel group of the run state; read by the channel routing.
#pragma once

namespace zorva {

struct time_series;
struct elev_series;

// structure_type codes of a structure element.
namespace structure_type {
inline constexpr int weir = 1;
inline constexpr int sag_weir = 2;
inline constexpr int round_culvert = 3;
inline constexpr int oval_culvert = 4;
inline constexpr int rect_culvert = 5;
inline constexpr int rating_curve = 6;
inline constexpr int scheduled_release = 7;
inline constexpr int rule_curve = 8;
}  // namespace structure_type

// One element of a structure link; every field 0 until a card sets it.
struct structure_element {
    int type = 0;  // structure_type code
    double length = 0.0;
    double upinvert = 0.0;
    double downinvert = 0.0;
    double slope = 0.0;
    double disch_coeff_forward = 0.0;
    double disch_coeff_reverse = 0.0;
    double culvert_coeff = 0.0;  // worked out by the channel routing
    double width = 0.0;
    double height = 0.0;
    double crest_low_loc = 0.0;
    double rough_coeff = 0.0;
    const elev_series* elev_curve = nullptr;    // RATING_CURVE, RULE_CURVE
    time_series* release_series = nullptr;  // SCHEDULED_RELEASE
};

// Elements of one structure link in `structures`.
struct link_struct_range {
    int count = 0;  // NUMSTRUCTS of the link
    int first = 0;  // 10000 when the link has none
    int last = 0;
};

// Flow types of a pump.
inline constexpr int pump_flow_elev = 0;
inline constexpr int pump_flow_ts = 1;

// One pump of a PUMPTO card.
struct pump_rec {
    int cell = 0;  // overland pumps only
    int pump_link = 0;
    int pump_node = 0;
    int flow_type = 0;
    time_series* rate_series = nullptr;  // TS
    const elev_series* rate_curve = nullptr;   // ELEV
};

}  // namespace zorva
