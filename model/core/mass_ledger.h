// The mass ledger: the constituent counterpart of the water ledger
// (ledger.h). Every constituent (contaminant, nutrient species, size class
// carried as a constituent) has stores measured from the state by the same
// functions the reports use: the overland water, the soil store, the channel
// nodes and the lakes, each with the mass in transit towards it. The fluxes
// of each store are the terms of the budget-term table (budget_terms.h) that
// belong to its compartment, read from the books those terms read. With the
// balance check on, the time loop compares after every step each store's
// change with the fluxes booked into and out of it. The size classes are
// weighed off the water too, in the pools' units: erosion mode 1 keeps them
// as sediment volumes in the cells' suspended and deposited pools, weighed
// against the soil the detachment booked into them and the volume booked out
// at the outlet cell and into the channel nodes; erosion mode 2 carries the
// suspended sediment as a constituent and weighs its deposited pools against
// the booked settling (the class's decay), entrainment (its uptake) and soil.
//
// The channel sediment of erosion mode 1 is weighed by class too: each wash
// class in the nodes' water, each sand class in their bed, and the bed sand
// no class holds, against what the stream cells delivered and what left at
// the outlet, settled in a lake or (wash load in dry nodes) in the bed.
//
// A known fault keeps out, until mended, the plane and the lakes where
// channel lakes meet constituents (see mass_ledger.cpp).
#pragma once

#include <string_view>

namespace zorva {

struct model_state;

enum class mass_store : int {
    overland_water = 0,  // the cells' water, with snowmelt mass waiting to enter it
    soil_store,          // the undissolved mass of the cells, with uptake on its way to the water
    channels,            // the nodes, with lateral mass on its way to them
    lakes,               // the channel-network lakes
    count
};
inline constexpr int mass_store_count = static_cast<int>(mass_store::count);

const char* mass_store_name(mass_store m);
// Constituent c has the store in this run and its mass can be weighed.
bool mass_store_measured(const model_state& s, mass_store m, int c);
// Constituent c's mass in the store now (kg).
double mass_store_mass(const model_state& s, mass_store m, int c);

// Called by the water ledger's check: the stores and books at the start of
// the time loop; after a step (step_number as the water check counts it),
// false when a store's change differs from its booked fluxes or a value is
// not finite (the Error line printed, the run stopped); at the normal end,
// the line with the largest residual, when any constituent was weighed.
void mass_check_start(const model_state& s);
bool mass_check_step(const model_state& s, std::string_view step, long step_number);
void mass_check_report(const model_state& s);

// What the check keeps between the steps of a run (mass_ledger.cpp): made by
// mass_check_start, held by the run's transport state.
struct mass_check_record;

}  // namespace zorva
