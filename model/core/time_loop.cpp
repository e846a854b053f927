// The time loop (see time_loop.h) and the order of its steps.
#include "model/core/time_loop.h"

#include <array>

#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/physics_table.h"
#include "model/core/run_clock.h"
#include "model/core/run_steps.h"
#include "model/output/run_outputs.h"

namespace zorva {

namespace {

using step_routine = void (*)(model_state&);

void call_precip_event_step(model_state& s) { physics().precip_event_step(s); }
void call_precip_update_step(model_state& s) { physics().precip_update_step(s); }
void call_add_precip_step(model_state& s) { physics().add_precip_step(s); }

// Every pass calls these in this order.
constexpr std::array<step_routine, 27> loop_steps = {
    advance_clock,        call_precip_event_step,
    event_start_step,     call_precip_update_step,
    call_add_precip_step, ov_point_source_step,
    infiltration_step,    hmet_step,
    sacramento_step,      et_step,
    overland_step,        ov_transport_step,
    superlink_step,       ov_constituent_source_step,
    ov_constituent_transport_step, groundwater_step,
    olake_step,           channel_step,
    track_peaks,          chan_constituent_step,
    chan_quality_step,    print_progress,
    check_run_end,        tulp_exchange_step,
    end_event,            write_hydrograph_outputs,
    write_maps,
};

}  // namespace

bool run_loop_pass(model_state& s) {
    for (step_routine step : loop_steps) {
        step(s);
        if (err_rec.code > 0) report_error(err_rec);
        if (err_rec.fatal != 0) return false;
    }
    return true;
}

loop_end run_time_loop(model_state& s, std::int64_t pass_limit) {
    std::int64_t passes = 0;
    do {
        if (pass_limit > 0 && passes == pass_limit) return loop_end::pass_limit;
        if (!run_loop_pass(s)) return loop_end::fatal;
        ++passes;
    } while (s.running);
    return loop_end::run_ended;
}

}  // namespace zorva
