// The combination matrix of the model's processes: one small project per
// combination of process cards, chosen so that every pair of card values
// meets in some project, and what each project's run must show.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace combination {

// The process factors of a project and their values (value 0 is "off" where
// the factor is a switch).
enum factor : int {
    overland,      // explicit, ade, ade-pc
    infiltration,  // none, GREEN_AMPT, INF_REDIST, INF_LAYERED_SOIL, INF_RICHARDS
    weather,       // uniform rain, gage file, LONG_TERM (two events) with Penman-Monteith, with Deardorff
    groundwater,   // off, on with fixed heads
    channels,      // off, CHAN_EXPLIC with one link, with a link -> lake -> weir -> link network
    outputs,       // none, grid maps, ASCII datasets
    interception,
    retention,
    snow,  // cold hours in the weather file; long-term runs only
    overland_lakes,
    low_spots,
    pvk_exchange,  // PVK with TULP map exchange
    contaminants,  // off, OV_CON_TRANS with one contaminant over one zone, with two over a two-zone index map
    erosion,       // off, SOIL_EROSION in mode 1 or mode 2, each with two capacity methods (with erodible
                   // channel links when channels are on)
    chan_quality,  // CHAN_CON_TRANS with its dispersion
    nutrients,     // NUTRIENTS with an aquatic-environment file
    point_source,  // OV_POINT_SOURCE
    chan_point,    // CHAN_CON_INPUT: a channel point inflow with its concentrations (channels only)
    initial,       // OV_INIT_DEPTH and starting contaminant, channel and nutrient concentrations
    decay,         // decay of the contaminants overland and of the constituents in the channels
    factor_count
};

enum infiltration_value : int { no_infiltration, green_ampt, redistribution, layered_soil, richards };
enum weather_value : int { uniform_rain, gage_rain, long_term_penman, long_term_deardorff };
enum channel_value : int { no_channels, one_link, lake_network };
enum contaminant_value : int { no_contaminants, one_zone, two_zones };
enum erosion_value : int { no_erosion, mode1_method2, mode1_method3, mode2_method2, mode2_method3 };

using values = std::array<int, factor_count>;

inline bool erosion_mode1(const values& v) { return v[erosion] == mode1_method2 || v[erosion] == mode1_method3; }
inline bool erosion_mode2(const values& v) { return v[erosion] == mode2_method2 || v[erosion] == mode2_method3; }
inline bool long_term(const values& v) { return v[weather] >= long_term_penman; }

struct project {
    values v{};
    std::string name;  // test name: the values in short words
};

// Test output names a project by its values.
inline void PrintTo(const project& p, std::ostream* os) { *os << p.name; }

// Number of values of each factor.
int value_count(int f);

// A project's values with those that cannot act in it cleared (snow outside
// long-term runs, a channel point inflow without channels).
values normalised(values v);

// The catalogue message that refuses the project at start-up, empty when the
// project's cards are accepted.
std::string refusal(const values& v);

// The projects of the matrix: a fixed-seed covering of every pair of values
// that an accepted project can hold, plus one refused project for each pair
// the card checks refuse.
std::vector<project> matrix();

// The projects' grid: 5 x 6 cells of 30 m falling gently towards the outlet
// on the middle row; `ground` is a cell's elevation, `grid` an ESRI grid of
// the cells' texts, `uniform` one of a single value, `number` a value as the
// maps write it.
constexpr int rows = 5, cols = 6, outlet_row = 3;
double ground(int r, int c);
std::string number(double x);
std::string grid(const std::function<std::string(int, int)>& cell);
std::string uniform(const std::string& value);

// Writes the project file "run.prj" and every file it names into `dir`.
void write_project(const std::filesystem::path& dir, const values& v);

// The known faults (most of them mended by other changes) that give every line
// of the project's `failure`, empty when some line is no known fault's.
std::string known_fault(const values& v, const std::string& failure);

}  // namespace combination
