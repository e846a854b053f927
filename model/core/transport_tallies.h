// The records a transport kernel hands back for booking: what an interval or
// a call moved. The kernels fill them; books (books.h) books them.
#pragma once

namespace zorva::ov_kernels {

// Masses (g) a transport interval moved from the pending tallies into the
// interval totals of k (the step's ov_precip_mass_step ... ov_qlat_mass_step).
struct ov_interval_masses {
    double precip = 0.0;
    double infil = 0.0;
    double uptake = 0.0;
    double decay = 0.0;
    double out = 0.0;   // through the outlet, without channel routing
    double qlat = 0.0;  // to the channels, with channel routing
    double point = 0.0;  // from the point sources (erosion runs)
};

}  // namespace zorva::ov_kernels

namespace zorva::chan_sed {

// Volumes one call moved (m3), by class number 1..nsed: lateral inflow taken
// in, volume that left at the outlet, wash load that went into the bed sand
// (settled at a dry node, or delivered to it), sediment that reached a lake
// and settled there; and the unclassified sand that left at the outlet or
// settled in a lake. The caller sizes the arrays and clears them.
struct tally {
    double* inflow = nullptr;
    double* outflow = nullptr;
    double* to_bed = nullptr;
    double* to_lake = nullptr;
    double unclassified_out = 0.0;
    double unclassified_to_lake = 0.0;
};

}  // namespace zorva::chan_sed
