// Start-up routines whose full bodies come with the project-file reader, the
// card checks and the run clock. Until then a run stops after opening the
// project file, with a message saying so.
#include <cstdio>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/run_clock.h"
#include "model/core/startup.h"

namespace zorva {

void read_run_parameters(model_state& state, const char* project_file) {
    std::FILE* f = std::fopen(project_file, "r");
    if (!f) {
        rt::fprint(stderr, "Error opening project file named: %s\n", project_file);
        state.run_parameters.project_open_failed = 1;
        raise_error(3);
        return;
    }
    std::fclose(f);
    rt::print("Error: this build of ZORVA cannot read project cards yet.\n");
    raise_error(error_already_printed, {}, {}, 0, 0, true);
}

void check_project_cards(model_state&) {}
void open_run_files(model_state&) {}
void print_startup_info(model_state&, const char*) {}
void time_series_to_absolute(double) {}
void init_clocks(model_state&) {}
void advance_clock(model_state&) {}

}  // namespace zorva
