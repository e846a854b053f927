// Initial values of the nutrient quantities: the overland species, carbon and
// dispersion of every cell with the species' rain concentrations, and the
// stream species and carbon of every channel node. Each quantity comes from
// one uniform value, the (stream) mapping table or a map file, as its card
// says. Called by the nutrient set-up of the input sequence (overland) and by
// the channel-network set-up (stream).
#pragma once

#include <cstdio>
#include <string>

#include "common/print_format.h"
#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;
struct nutrient_model;
struct stream_network;

// A line of the nutrient summary file; nothing when it is not open.
void nutrient_note(std::FILE* summary, const char* fmt, ...) ZORVA_PRINTF_LIKE(2, 3);

// Grows the rain concentrations by the ten species and gives every cell the
// initial values of the thirteen overland quantities, with the species'
// masses from the overland depth. Stops at the first failure with it pending
// in err_rec (119 table card absent, 80 map not opened, or a reader's own).
void assign_ov_nutrient_init(nutrient_model& n, model_state& state);
// The same for the run's nutrient record (nothing without one).
void assign_ov_nutrient_init(model_state& state);

// The stream mapping-table cards, then the initial values of the ten stream
// species at every node with their masses from the node's flow area and link
// spacing. A failing species (120, 80, or a rejected stream map) leaves its
// error pending and the next species is still assigned.
void assign_st_nutrients(nutrient_model& n, model_state& state);

// One stream species by its mode (0 none, 1 map, 2 mapping table, 3 uniform).
void assign_st_nutrient_init(std::FILE* summary, const std::string& name, const stream_network& net,
                             array2d<double>& conc, array2d<double>& mass, const array2d<double>& area,
                             const array1d<double>& link_dx, int card_present, const std::string& file, int mode,
                             double value);

// The stream species storage and its initial values, for the channel-network
// set-up; false when the run must stop.
bool setup_stream_nutrients(model_state& state);

}  // namespace zorva
