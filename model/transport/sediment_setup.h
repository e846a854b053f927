// Pieces of the sediment set-up that need no mapping-table reader: the
// erosion mode and capacity method of the SOIL_EROSION card, the sand and
// wash split of the size classes, the arrays the set-up sizes, the settling
// velocities and the sediment output files. start_sediment_setup and
// setup_sediments (transport_setup.h) call them in order.
#pragma once

#include "model/core/method_codes.h"
#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;
struct sediment_set;

// The SOIL_EROSION card value: 10 and above selects erosion mode 2 (size
// classes carried as constituents) with method value - 10, below it mode 1.
struct erosion_choice {
    int mode = erosion_code::cell_soil;
    int method = 0;
};
erosion_choice erosion_choice_of(int soil_erosion);

// The transport capacity methods the erosion computes (1..6).
inline constexpr int first_capacity_method = capacity_code::size_classes;
inline constexpr int last_capacity_method = capacity_code::shear_stress;

// Classes with a diameter at or above sand_threshold_mm are sand, the others
// wash load. Fills class_order (1..n): the wash classes in class order, then
// the sand classes in class order.
struct class_split {
    int nsand = 0;
    int nwash = 0;
};
class_split split_size_classes(const array1d<double>& diameter_mm, int n, double sand_threshold_mm,
                               array1d<int>& class_order);

// The record's optional output arrays, per-cell properties, pools and class
// totals for ncells cells and n classes, then the watershed sediment totals.
void create_sediment_arrays(model_state& state, int n);

// With channel sediment routing: the outlet sand rates (1..nsand, nsand + 1
// unclassified sand) and outlet wash rates.
void create_outlet_sediment_rates(model_state& state);

// settling_work[c] for classes 1..n from their diameters and the viscosity nu.
void fill_settling_velocities(sediment_set& set, int n, double nu);

// Opens the sediment output files of the cards given. On a failure it leaves
// code 4 (with the file's description and name) and the fatal flag for the
// run driver to report, and opens nothing more.
void open_sediment_outputs(model_state& state);

}  // namespace zorva
