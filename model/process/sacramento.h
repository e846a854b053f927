// Sacramento soil-moisture accounting: one accounting step on the state's
// parameter and storage record, called by the Sacramento step through the
// physics table.
#pragma once

#include "model/core/sac_params.h"

namespace zorva {

struct model_state;

struct sac_step_args {
    double input_mm = 0.0;        // mean depth infiltrated since the previous step
    double* evap_mm = nullptr;    // in: evaporation demand; out: actual evaporation
    double* deep_recharge_mm = nullptr;
    double* channel_inflow_mm = nullptr;
};

// Advances the record over one interval: pet (mm) in is the demand, out the
// actual evapotranspiration; deep (mm) is the deep recharge (always 0); pxv
// (mm) the water that entered the soil. Updates the five contents, the
// channel inflow of the step and the running water-balance residual.
void sac_sma_step(sac_params& rec, double& pet, double& deep, double pxv);

// Entry point of the Sacramento step: runs the kernel on state.sac.
void sac_sma_step(model_state& state, const sac_step_args& args);

}  // namespace zorva
