// Working storage of the channel water-quality routing that the run record
// does not already hold: the start-of-sub-step copies of the node
// concentrations and masses, the flow areas interpolated over the interval
// and the interval's water copied node-keyed (link x node_dim + node). Sized
// at the first routing of a run and grown when a later run needs more.
#pragma once

#include <array>

#include "model/core/model_arrays.h"

namespace zorva {

// The routed state of one constituent on the nodes (node-keyed, sized by the
// channel constituent set-up): concentration and mass, dispersion
// coefficient, source rate, the advective and dispersive fluxes and their
// iterates.
struct chan_wq_node_work {
    array1d<double> conc, mass, disp_coef, source_rate, adv_flux, disp_flux, adv_flux_iter, disp_flux_iter, conc_iter,
        mass_iter;
    std::array<array1d<double>*, 10> all() {
        return {&conc,      &mass,          &disp_coef,      &source_rate, &adv_flux,
                &disp_flux, &adv_flux_iter, &disp_flux_iter, &conc_iter,   &mass_iter};
    }
};

// The same for the channel-network lakes (by lake): concentration, mass,
// source rate and the volume interpolated over the interval.
struct chan_wq_lake_work {
    array1d<double> conc, mass, source_rate, volume_adt;
    array1d<double> ov_outflow;  // scratch of the overland transport: what each lake gives the land
    std::array<array1d<double>*, 5> all() { return {&conc, &mass, &source_rate, &volume_adt, &ov_outflow}; }
};

struct transport_chan_wq {
    array1d<double> wq_conc_work, wq_mass_work, area_adt;
    array1d<double> wq_qp, wq_pair_disp, wq_gain, wq_full, wq_volume;
    array1d<double> wq_dropped;  // what each node's last update dropped below zero
    array1d<double> wq_change;   // each routed node's mass change over a sub-step
};

}  // namespace zorva
