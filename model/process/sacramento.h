// Sacramento soil-moisture accounting: one hourly accounting step on the
// state's parameter and storage record, called through the physics table.
#pragma once

namespace zorva {

struct model_state;

struct sac_step_args {
    double input_mm = 0.0;        // mean depth infiltrated since the previous step
    double* evap_mm = nullptr;    // in: evaporation demand; out: actual evaporation
    double* deep_recharge_mm = nullptr;
    double* channel_inflow_mm = nullptr;
};

void sac_sma_step(model_state& state, const sac_step_args& args);

}  // namespace zorva
