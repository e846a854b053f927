// Time-loop steps this build lacks: called with their process switched on they
// stop the run through the error record, naming themselves; with it off, or
// when they run on every pass, they leave the run alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/run_steps.h"
#include "model/process/precip_steps.h"
#include "support/test_support.h"

namespace zorva {
namespace {

struct StepCase {
    const char* name;
    void (*step)(model_state&);
    void (*switch_on)(model_state&);  // null: the process is on in every run
};

const StepCase cases[] = {
    {"infiltration_step", infiltration_step, [](model_state& s) { s.inf_redist = 1; }},
    {"hmet_step", hmet_step, [](model_state& s) { s.long_term = 1; }},
    {"groundwater_step", groundwater_step, [](model_state& s) { s.gw_simulation = 1; }},
    {"channel_step", channel_step, [](model_state& s) { s.chan_explic = 1; }},
    {"chan_quality_step", chan_quality_step, [](model_state& s) { s.chan_con_trans = 1; }},
    {"ov_point_source_step", ov_point_source_step, [](model_state& s) { s.ov_con_trans = s.ov_point_source = 1; }},
    {"overland_step", overland_step, nullptr},
    {"precip_event_step", precip_event_step, nullptr},
};

TEST(StepPlaceholders, SwitchedOnStopsTheRunNamingTheStep) {
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = std::make_unique<model_state>();
        construct_model_state(*s);
        clear_error(err_rec);
        if (c.switch_on) {
            c.step(*s);
            EXPECT_EQ(err_rec.fatal, 0);  // off: nothing happens
            c.switch_on(*s);
        }
        const std::string out = testing_support::console_of([&] { c.step(*s); });
        EXPECT_NE(out.find(std::string("Internal error: ") + c.name + " was called"), std::string::npos) << out;
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_EQ(err_rec.code, error_already_printed);
        clear_error(err_rec);
    }
}

TEST(StepPlaceholders, EveryPassStepsStayQuiet) {
    auto s = std::make_unique<model_state>();
    construct_model_state(*s);
    clear_error(err_rec);
    const std::string out = testing_support::console_of([&] {
        event_start_step(*s);
        track_peaks(*s);
        print_progress(*s);
        check_run_end(*s);
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(err_rec.code, 0);
    EXPECT_EQ(err_rec.fatal, 0);
}

}  // namespace
}  // namespace zorva
