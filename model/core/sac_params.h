// The lumped Sacramento soil-moisture record of the run state: parameters
// filled by the Sacramento parameter reader, storages advanced by the
// Sacramento accounting step.
#pragma once

namespace zorva {

// The Sacramento parameter and storage set (depths in mm), part of the model state.
struct sac_params {
    double uztwm = 0.0, uzfwm = 0.0, uzk = 0.0, zperc = 0.0, rexp = 0.0, lztwm = 0.0, lzfsm = 0.0, lzfpm = 0.0,
           lzsk = 0.0, lzpk = 0.0, pfree = 0.0;
    double saved = 0.0;
    double uztwc = 0.0, uzfwc = 0.0, lztwc = 0.0, lzfsc = 0.0, lzfpc = 0.0;
    double sac_residual = 0.0;
    double sac_channel_inflow_mm = 0.0;
    double sac_pbase = 0.0;
};

}  // namespace zorva
