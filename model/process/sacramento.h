// Sacramento soil-moisture accounting: one accounting step on the state's
// parameter and storage record, called by the Sacramento step through the
// physics table (model/run/physics_table.h).
// The process as a whole:
//   options: SACRAMENTO, its file name and TOPO_INDEX in project_options
//            (model/core/project_options.h), read where used: sacramento_given
//            through the run's options and topo_index through the soil
//            member's options pointer, the latter only where
//            sacramento_given is on (model/core/project_options.h);
//   state:   member soil: its Sacramento storages, sac_clock,
//            sac_call_count, sac_evap_mm, sac_deep_recharge_mm,
//            sac_channel_inflow_mm and sac_channel_q (model/core/model_state.h)
//            and the sac_params record (model/core/sac_params.h); the sac_*
//            water books (model/core/loop_state.h); the step hands the
//            evaporation demand from member et: hmet_aet_cm
//            (model/core/model_state.h) through sac_step_args
//            (model/process/sacramento.h);
//   set-up:  read_sacramento_params (model/input/pipe_sac_input.h), run by
//            read_inputs (model/input/input_sequence.h); init_clocks
//            (model/run/run_clock.h) sets its clock;
//   steps:   sacramento_step (model/run/run_steps.h) calls sac_sma_step
//            (model/run/physics_table.h);
//   booking: book_sac_input, book_sac_output, book_start_sacramento_event,
//            book_run_end_sacramento (model/core/books.h); at the run's end
//            write_sacramento_summary (model/output/run_balance_parts.h)
//            prints its balance;
//   close:   nothing to close or release: the record holds values only, and
//            free_all_arrays (model/output/run_outputs.h) leaves it.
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

// Entry point of the Sacramento step: runs the kernel on state.soil.sac.
void sac_sma_step(model_state& state, const sac_step_args& args);

}  // namespace zorva
