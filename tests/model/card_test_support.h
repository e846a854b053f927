// Helpers of the project-card tests: write a project file into a scratch
// folder and read it into a fresh run state or the bare option records.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/project_file.h"
#include "model/core/card_checks.h"
#include "model/run/startup.h"
#include "tests/support/test_support.h"

namespace card_testing {

inline std::string project(const std::string& cards) { return "ZORVAPROJECT\n" + cards; }

struct loaded_project {
    testing_support::TempDir dir;
    std::unique_ptr<zorva::model_state> state = std::make_unique<zorva::model_state>();
    std::string out;  // standard output during the call

    loaded_project() { zorva::construct_model_state(*state); }
    ~loaded_project() {
        zorva::destroy_model_state(*state);
        zorva::clear_error(zorva::err_rec);
    }
    std::string file(const std::string& text) { return dir.write("run.prj", text).string(); }
};

// Reads the project file `path` into the three records, the error record
// cleared first and left as the reading left it; gives what was printed.
inline std::string read_project_records(const std::string& path, zorva::project_options& opt,
                                        zorva::run_params& run, zorva::rain_params& rain) {
    zorva::clear_error(zorva::err_rec);
    return testing_support::console_of([&] { zorva::read_project_file(path, opt, run, rain); });
}

// Reads `text` as a project file into the option records only.
inline void read_cards(loaded_project& p, const std::string& text) {
    p.out = read_project_records(p.file(text), p.state->run.options, p.state->run.run_parameters,
                                 p.state->run.rain_parameters);
}

// Reads `text` through the run-parameter set-up (and the card checks when asked).
inline void set_up(loaded_project& p, const std::string& text, bool checks = false) {
    zorva::clear_error(zorva::err_rec);
    const std::string name = p.file(text);
    p.out = testing_support::console_of([&] {
        zorva::read_run_parameters(*p.state, name.c_str());
        if (checks && !zorva::err_rec.fatal) zorva::check_project_cards(*p.state);
    });
}

}  // namespace card_testing
