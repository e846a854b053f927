// Work space of the overland transport of erosion runs, per run: sized by the
// run on its first interval (grown when a run needs more) and holding nothing
// between intervals.
#pragma once

#include <vector>

namespace zorva {

struct ov_sed_classes_work {
    // Per cell (ncells + 1).
    std::vector<double> depth_star, flux_disp, flux_adv, conc_star, mass_star, decay_mass, sed_mean_depth;
    // Row tables by constituent (nconstituents + 1): the rows of the
    // per-constituent tables the transport reads and writes.
    std::vector<double*> conc, mass, equil_conc, decay_coef, disp_coef, uptake_rate, mass_load, point_conc,
        melt_mass, gw_exchange_mass, chan_exchange_mass;
    // The channel lakes' rows by constituent (null where the lakes carry none).
    std::vector<double*> lake_conc, lake_ov_inflow_mass, lake_mass;
    // Masses (g) of one interval by constituent (nconstituents + 1), handed to the books.
    std::vector<double> out, point, decay, infil, qlat, uptake;
};

struct transport_sed_classes {
    ov_sed_classes_work ov_sed_work;
};

}  // namespace zorva
