// The constituent entries of a run: every per-constituent total and table of
// the transport state sized to the constituent count, and the initial masses.
// Called by the contaminant and nutrient set-up of the input sequence and by
// the run driver before the clocks start.
#pragma once

namespace zorva {

struct model_state;

// What a call of alloc_constituent_arrays adds.
enum class constituent_kind {
    contaminants = 0,     // the contaminants (after them, any size classes counted before)
    nutrient_species = 1  // the nutrient model's ten overland species
};

// Adds n constituents of `kind` to the run (nconstituents, ncontaminants or
// nnutrient_species, constituent_type) and brings every per-constituent total
// and table to one entry per constituent; existing entries keep their values,
// new ones are 0. The first call of a run also creates the per-cell arrays of
// the constituent transport. The nutrient species' rows of the overland
// tables are the nutrient record's own arrays, borrowed, not owned.
void alloc_constituent_arrays(model_state& state, int n, int ncells, constituent_kind kind);

// At the start of the run, with overland constituent transport on: rates of
// the contaminants per day to per second, soil-store masses kg to g, the
// uptake equilibrium, the masses of the overland water from its
// concentrations and the overland member's depths ov_depth (none on dry
// cells, nor on the cells a channel lake covers: lake_cell of the channel
// member, null when the run has no lakes) and the initial mass totals (kg).
void init_constituent_mass(model_state& state, const double* ov_depth, const int* lake_cell);

}  // namespace zorva
