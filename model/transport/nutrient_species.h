// Allocation of the nutrient species storage: the overland species, called by
// the nutrient set-up of the input sequence, and the stream species, called by
// the channel-network set-up. Every array goes through the model's allocators
// (zeroed, counted in alloc_bytes, the size-0 message for an empty request).
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

struct nutrient_model;
struct ov_aquatic_species;
struct stream_aquatic_species;

// The per-cell arrays of one overland species, ncells + 1 values each.
void alloc_ov_species(ov_aquatic_species& species, int ncells);
// Sets the cell count, cell size and depth reference, points the species
// table at the ten species and allocates them, then the carbon, dispersion
// and cell-table arrays.
void alloc_ov_species_set(nutrient_model& n, int ncells, const array1d<double>& ov_depth, double gridsize);

// The [node][link] arrays of one stream species.
void alloc_stream_species(stream_aquatic_species& species, int max_nodes, int nlinks);
// Sets the channel depth and area references, allocates the stream carbon and
// dispersion arrays, points the species table at the ten species and
// allocates them, then the node table.
void alloc_stream_species_set(nutrient_model& n, int nlinks, int max_nodes, const array2d<double>& yp,
                              const array2d<double>& area);

}  // namespace zorva
