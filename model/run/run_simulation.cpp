// The run driver: creates the run state, takes it through start-up, the time
// loop and the shutdown. Called by the program entry and the calibration objective.
#include "model/run/run_simulation.h"

#include <array>
#include <cstdio>
#include <memory>

#include "common/cpu_clock.h"
#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/calib_results.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/process_memory.h"
#include "model/run/run_clock.h"
#include "model/run/run_steps.h"
#include "model/run/time_loop.h"
#include "model/core/card_checks.h"
#include "model/core/time_series.h"
#include "model/run/startup.h"
#include "model/input/input_sequence.h"
#include "model/output/output_check.h"
#include "model/output/run_outputs.h"
#include "model/transport/transport_lifecycle.h"

namespace zorva {

namespace {

using step_routine = void (*)(model_state&);

// Reports a pending code; true while the run may go on.
bool run_may_continue() {
    if (err_rec.code > 0) report_error(err_rec);
    return err_rec.fatal == 0;
}

// Start-up calls made after init_run_settings, each followed by the error test.
constexpr std::array<step_routine, 8> input_startup = {
    read_inputs,        open_dataset_files,  write_linknode_headers, build_connectivity,
    compute_cell_slopes, init_precip_events, check_lake_levels,      init_channel_depths,
};

bool start_run(model_state& s, const std::string& project_file, calib_results* results) {
    if (results) {
        s.run.optimize = 1;
        s.run.run_results = results;
    }
    if (project_file.size() > max_project_path_length) {
        rt::fprint(stderr, "Error opening project file named: %s\n", project_file.c_str());
        rt::fprint(stderr, "The name is longer than %d characters.\n", static_cast<int>(max_project_path_length));
        stop_run(error_code::project_not_found);
        return false;
    }

    read_run_parameters(s, project_file.c_str());
    if (!run_may_continue()) return false;
    if (results) s.run.optimize = 1;
    check_project_cards(s);
    if (!run_may_continue()) return false;
    check_output_folders(s);
    if (!run_may_continue()) return false;
    open_run_files(s);
    if (!run_may_continue()) return false;
    print_startup_info(s, project_file.c_str());
    init_run_settings(s);
    if (!run_may_continue()) return false;

    for (step_routine routine : input_startup) {
        routine(s);
        if (!run_may_continue()) return false;
    }
    alloc_calib_results(s);
    read_tulp_exchange(s);
    if (!run_may_continue()) return false;
    time_series_to_absolute(s.clock.now);
    if (!run_may_continue()) return false;
    init_surface_volume(s);
    init_constituent_mass(s, s.overland.ov_depth.data(), s.channel.lakes_on ? s.channel.lake_cell.data() : nullptr);
    init_clocks(s);
    return run_may_continue();
}

void append_run_time(double seconds) {
    if (std::FILE* f = std::fopen("out_time.dat", "a")) {
        rt::fprint(f, "total time (s): %8.2lf\n", seconds);
        std::fclose(f);
    }
    rt::print("Run time: %6.2lf(s) \n", seconds);
    std::fflush(stdout);
}

// Start-up, the time loop and the end of a run: the aquifer settled, then
// the final summaries.
void start_and_run(std::unique_ptr<model_state>& state, const std::string& project_file, calib_results* results,
                   double started) {
    if (start_run(*state, project_file, results)) {
        if (!state->run.options.super_quiet) {
            rt::print("total time to init(s): %8.1lf\n", rt::cpu_seconds() - started);
            rt::print("Running....\n");
        }
        if (state->run.summary_fp) rt::fprint(state->run.summary_fp.get(), "Running.... \n\n");
        if (run_time_loop(*state) == loop_end::run_ended) {
            settle_groundwater(*state);
            write_final_summaries(*state);
            run_may_continue();
        }
    }
}

}  // namespace

bool run_simulation(const std::string& project_file, calib_results* results) {
    const double started = rt::cpu_seconds();
    start_process_run(process_mem);
    auto state = std::make_unique<model_state>();
    construct_model_state(*state);

    // An allocator that could not have its memory has printed its message
    // and stopped the run; it unwinds to here, and the run ends as any stop.
    try {
        start_and_run(state, project_file, results, started);
    } catch (const allocation_failure&) {
    }
    list_unknown_cards(*state);

    close_run_outputs(*state);
    close_all_files(*state);
    free_all_arrays(*state);
    std::fflush(stdout);
    std::fflush(stderr);
    destroy_model_state(*state);
    state.reset();
    append_run_time(rt::cpu_seconds() - started);
    return err_rec.fatal == 0;
}

}  // namespace zorva
