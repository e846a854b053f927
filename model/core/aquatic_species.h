// Storage of one nutrient species over the cells and over the channel network.
// Owned by the nutrient record; allocated by model/transport/nutrient_species.h.
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

// One overland species: per-cell arrays (1-based over the cells, element 0
// present, ncells + 1 values, zeroed). The constituent tables borrow eight of
// them as the species' rows: conc, mass, equil_conc, point_conc and the four
// pending-mass arrays. dmdt through fsum are allocated and stay zero.
struct ov_aquatic_species {
    array1d<double> conc;                      // g/m3 in the overland water
    array1d<double> mass;                      // g in the overland water
    array1d<double> dmdt;                      // rate of change of mass
    array1d<double> fractiondissolved;
    array1d<double> fractionbound;
    array2d<double> fractionsorbedtoparticle;  // [cell 0..ncells][0..7]
    array1d<double> Km;
    array1d<double> fsum;
    array1d<double> equil_conc;                // uptake saturation concentration
    array1d<double> point_conc;                // concentration of the point-source water
    array1d<double> precip_mass;               // pending precipitation mass
    array1d<double> gw_exchange_mass;          // pending groundwater-exchange mass
    array1d<double> chan_exchange_mass;        // pending channel-exchange mass
    array1d<double> infil_mass;                // pending infiltration mass
};

// The per-cell arrays of an overland species, in the record's order (the
// eight-column table left out): each is one contiguous row of ncells + 1
// values that stays where it is for the life of the record.
inline constexpr array1d<double> ov_aquatic_species::*ov_species_cell_arrays[] = {
    &ov_aquatic_species::conc,
    &ov_aquatic_species::mass,
    &ov_aquatic_species::dmdt,
    &ov_aquatic_species::fractiondissolved,
    &ov_aquatic_species::fractionbound,
    &ov_aquatic_species::Km,
    &ov_aquatic_species::fsum,
    &ov_aquatic_species::equil_conc,
    &ov_aquatic_species::point_conc,
    &ov_aquatic_species::precip_mass,
    &ov_aquatic_species::gw_exchange_mass,
    &ov_aquatic_species::chan_exchange_mass,
    &ov_aquatic_species::infil_mass,
};

// One stream species: [node 1..max_nodes][link 1..nlinks] arrays, zeroed.
struct stream_aquatic_species {
    array2d<double> conc;
    array2d<double> mass;
    array2d<double> dmdt;                      // rate of change of mass
    array2d<double> fractiondissolved;
    array2d<double> fractionbound;
    array3d<double> fractionsorbedtoparticle;  // [node][link][0..6], one value per particle class
    array2d<double> Km;
    array2d<double> fsum;
};

}  // namespace zorva
