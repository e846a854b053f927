// Working storage of the channel water-quality routing that the run record
// does not already hold: the start-of-sub-step copies of the node
// concentrations and masses, the flow areas interpolated over the interval
// and the interval's water copied node-keyed (link x node_dim + node). Sized
// at the first routing of a run and grown when a later run needs more.
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

struct transport_chan_wq {
    array1d<double> wq_conc_work, wq_mass_work, area_adt;
    array1d<double> wq_qp, wq_pair_disp, wq_gain, wq_full, wq_volume;
};

}  // namespace zorva
