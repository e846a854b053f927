// The node arrays of the Richards soil columns: one row per cell, one column
// per node counted from the surface. Held by the model state's soil member
// (`state_soil::richards_nodes`); sized by the Richards set-up and
// filled by the column initialisation.
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

struct richards_node_arrays {
    array2d<double> PHEAD, KHEAD, THETA, WATCAP, WATFLUX, SOURCE, DZ, KS, THETAS, THETAR, THETAWP,
        THETAFC, LAM, BP, thehac, BChc;
    array2d<double> AHAV, BHAV, ALPHA, BETA;  // Havercamp form only
};

}  // namespace zorva
