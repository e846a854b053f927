// Method codes of the run's processes, as the cards, the readers or the steps
// set them, and as the steps, readers and writers test them: the channel
// routing and infiltration methods, the overland router, the erosion mode and
// transport capacity method, the Richards soil-water options, the map output
// form, the rain form of an event, the result of the stream-aquifer exchange
// and the kind of a constituent. Named as the link kinds are (link_kinds.h);
// included by every file that sets or tests one.
#pragma once

namespace zorva {

// The channel routing card (run_parameters.channel_method).
namespace channel_code {

inline constexpr int preissmann = 1;        // CHAN_PREISS
inline constexpr int drain = 2;             // CHAN_DRAIN
inline constexpr int explicit_routing = 3;  // CHAN_EXPLIC, DIFFUSIVE_WAVE
inline constexpr int mesh = 4;              // CHAN_MESH
inline constexpr int backwater = 5;         // CHAN_BACKWATER

}  // namespace channel_code

// The infiltration card (run_parameters.infiltration_method).
namespace infiltration_code {

inline constexpr int green_ampt = 1;      // GREEN_AMPT
inline constexpr int redistribution = 2;  // INF_REDIST
inline constexpr int layered_soil = 3;    // INF_LAYERED_SOIL
inline constexpr int richards = 4;        // INF_RICHARDS

}  // namespace infiltration_code

// OVERTYPE (options.overtype).
namespace overland_code {

inline constexpr int explicit_router = 1;  // EXPLICIT
inline constexpr int ade = 2;              // ADE: alternating directions
inline constexpr int ade_pc = 3;           // ADE-PC: alternating directions, predictor-corrector

}  // namespace overland_code

// The erosion mode of the SOIL_EROSION card (transport.erosion_mode).
namespace erosion_code {

inline constexpr int cell_soil = 1;           // eroded soil held per cell (card values 1 to 6)
inline constexpr int class_constituents = 2;  // size classes carried as constituents (11 to 16)

}  // namespace erosion_code

// The transport capacity methods of SOIL_EROSION (sed_options.capacity_method,
// the card's number, less 10 in erosion mode 2).
namespace capacity_code {

inline constexpr int size_classes = 1;       // summed over the size classes of the source soil
inline constexpr int kilinc_richardson = 2;  // capacity from slope and unit discharge
inline constexpr int stream_power = 3;       // a x (shear x velocity)^b
inline constexpr int stream_power_1_5 = 4;   // a x ((shear x velocity)^1.5)^b
inline constexpr int unit_stream_power = 5;  // a x |velocity x friction slope|^b
inline constexpr int shear_stress = 6;       // a x shear^b

}  // namespace capacity_code

// The kind of a constituent (transport.constituent_type).
namespace constituent_code {

inline constexpr int contaminant = 1;  // a contaminant of the contaminant cards
inline constexpr int nutrient = 2;     // a species of the nutrient model

}  // namespace constituent_code

// The Richards soil-column options (options.richards_*_option and the
// solver's copies of them).
namespace richards_code {

// RICHARDS_C_OPTION: the soil-water relations.
inline constexpr int brooks_corey = 1;  // BROOKS
inline constexpr int havercamp = 2;     // HAVERCAMP
// RICHARDS_K_OPTION: the conductivity between two nodes.
inline constexpr int arithmetic_mean = 1;  // ARITHMETIC (weighted)
inline constexpr int geometric_mean = 2;   // GEOMETRIC
// RICHARDS_UPPER_OPTION: the conductivity of the top interface under a head.
inline constexpr int upper_saturated = 2;  // GREEN: the top node's saturated conductivity
inline constexpr int upper_average = 3;    // AVERAGE: the mean with a saturated surface

}  // namespace richards_code

// MAP_TYPE (run_parameters.map_type): the form of the map outputs.
namespace map_code {

inline constexpr int grids = 0;            // ASCII grids, one per map pass
inline constexpr int datasets = 1;         // text datasets
inline constexpr int binary_datasets = 2;  // binary datasets
inline constexpr int qarn = 4;             // the QARN exchange, which this build refuses

}  // namespace map_code

// The radar form of the rain of an event (precip_type).
namespace precip_code {

inline constexpr int gages = 0;          // gage records
inline constexpr int radar_values = 1;  // RADAR: radar values in the rain file's records
inline constexpr int radar_files = 2;   // one radar grid file per record

}  // namespace precip_code

// What the last stream-aquifer exchange (river_aquifer_exchange, also run by
// the channel routing) left in chan_exchange_state.
namespace exchange_code {

inline constexpr int none = 0;           // no node exchanged water
inline constexpr int channels_gain = 1;  // some node gains from the aquifer: the channels are routed
inline constexpr int channels_lose = 2;  // wet nodes only lose: the areas change without routing

}  // namespace exchange_code

}  // namespace zorva
