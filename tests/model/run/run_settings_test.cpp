// Working run settings: time step choice, output intervals in passes, and the
// checks on the outlet slope, geographic position and time-zone offset.
#include <gtest/gtest.h>

#include <memory>

#include "model/core/error_record.h"
#include "model_test_support.h"
#include "model/core/model_state.h"
#include "model/run/run_simulation.h"
#include "support/test_support.h"

namespace {

using zorva::err_rec;
using zorva::model_state;

// Builds a state that passes the set-up's checks, so a test changes only the values it is about.
// The error record is shared by the whole program and is cleared here; without that, a fatal case
// would leave its code behind for the next one.
std::unique_ptr<model_state> fresh_state() {
    auto s = std::make_unique<model_state>();
    zorva::construct_model_state(*s);
    zorva::clear_error(err_rec);
    auto& rp = s->run.run_parameters;
    rp.timestep = 30.0;
    rp.hyd_freq = 60.0;
    rp.map_freq = 60;
    rp.outslope = 0.001;
    rp.rows = 3;
    rp.cols = 4;
    return s;
}

// Runs the set-up, capturing what it prints; returns the printed text.
std::string settle(model_state& s) {
    // Both the set-up's own warnings and the error report land in the captured text. The report is
    // made only when a code above zero was recorded, so a clean run adds nothing to it.
    return testing_support::console_of([&] {
        zorva::init_run_settings(s);
        if (err_rec.code > 0) zorva::report_error(err_rec);
    });
}

TEST(RunSettings, WorkingTimeStep) {
    struct Case {
        double timestep, st_time_step, dt, st_after;
    };
    // The smaller of the two steps becomes dt: 30 with 10 gives 10, while 30 with 60 gives 30 and
    // leaves the 60 alone. A second step of 0 or 0.005 counts as not given and is replaced by the
    // main step, 30.
    const Case cases[] = {{30, 10, 10, 10}, {30, 60, 30, 60}, {30, 0, 30, 30}, {30, 0.005, 30, 30}};
    for (const auto& c : cases) {
        auto s = fresh_state();
        s->run.run_parameters.timestep = c.timestep;
        s->run.run_parameters.st_time_step = c.st_time_step;
        settle(*s);
        EXPECT_EQ(err_rec.fatal, 0);
        EXPECT_DOUBLE_EQ(s->run.dt, c.dt);
        EXPECT_DOUBLE_EQ(s->run.dt_copy, c.dt);
        EXPECT_DOUBLE_EQ(s->run.run_parameters.st_time_step, c.st_after);
        EXPECT_EQ(s->grid.cell_row, 3);
        EXPECT_EQ(s->grid.cell_col, 4);
    }
}

TEST(RunSettings, FatalChecksStopWithTheirCode) {
    struct Case {
        const char* what;
        void (*set)(model_state&);
        const char* message;
    };
    const Case cases[] = {
        {"time step at the exclusive limit", [](model_state& s) { s.run.run_parameters.timestep = 0.001; },
         "Error: Time step is 0 seconds.\n"},
        {"no outlet slope", [](model_state& s) { s.run.run_parameters.outslope = 0.0; },
         "Error: Outlet slope not specified.\n"},
        {"long-term run west of Greenwich",
         [](model_state& s) {
             s.run.long_term = 1;
             // A valid latitude and a given GMT offset leave the negative longitude as the only
             // thing to refuse.
             s.run.run_parameters.latitude = 35.0;
             s.run.run_parameters.longitude = -90.0;
             s.run.run_parameters.gmt_given = 1;
         },
         nullptr},
        {"long-term run without GMT",
         [](model_state& s) {
             s.run.long_term = 1;
             s.run.run_parameters.latitude = 35.0;
             s.run.run_parameters.longitude = 90.0;
         },
         nullptr},
    };
    // Matched to the cases above by position, so a case added or moved there needs its code at the
    // same place here.
    const int codes[] = {52, 56, 57, 58};
    int i = 0;
    for (const auto& c : cases) {
        auto s = fresh_state();
        c.set(*s);
        const std::string out = settle(*s);
        EXPECT_TRUE(model_testing::stopped_with(out, codes[i])) << c.what;
        // Cases without a message are checked by their stop code alone; the others must print
        // exactly this text and nothing before or after it.
        if (c.message) {
            EXPECT_EQ(out, std::string("\n") + c.message) << c.what;
        }
        ++i;
    }
}

TEST(RunSettings, MissingHydrographFrequencyWarnsAndUsesOneHour) {
    auto s = fresh_state();
    s->run.run_parameters.timestep = 7.0;
    s->run.run_parameters.hyd_freq = 0.0;
    const std::string out = settle(*s);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(out, "\nWarning: Write hydrograph time step not specified, defaulting to 1 hour.\n");
    // One hour is 3600 s, and 3600 / 7 = 514.28 is cut to 514 whole passes.
    EXPECT_EQ(s->run.hyd_write_interval, 514);
}

TEST(RunSettings, MissingMapFrequencyDefaultsToSixHours) {
    auto s = fresh_state();
    s->run.run_parameters.timestep = 7.0;
    s->run.run_parameters.map_freq = 0;
    EXPECT_EQ(settle(*s), "Warning: Write solution time step not specified, defaulting to 6 hours.\n");
    // Integer division gives 3085 from 3085.71, so rounding to the nearest pass would fail here.
    EXPECT_EQ(s->run.map_write_interval, 21600 / 7);

    auto quiet = fresh_state();
    quiet->run.options.super_quiet = 1;
    quiet->run.run_parameters.map_freq = 0;
    EXPECT_EQ(settle(*quiet), "");
}

TEST(RunSettings, IntervalShorterThanOneStepIsRefusedNamingTheCard) {
    struct Case {
        double timestep, hyd_freq;
        int map_freq;
        const char* card;
    };
    // One minute is 60 s, half of a 120 s step, which leaves no whole pass. The other interval, 60
    // minutes or 30 passes, is acceptable, so only the named card can be the cause.
    const Case cases[] = {{120, 1, 60, "HYD_FREQ"}, {120, 60, 1, "MAP_FREQ"}};
    for (const auto& c : cases) {
        auto s = fresh_state();
        s->run.run_parameters.timestep = c.timestep;
        s->run.run_parameters.hyd_freq = c.hyd_freq;
        s->run.run_parameters.map_freq = c.map_freq;
        const std::string out = settle(*s);
        EXPECT_EQ(err_rec.fatal, 1) << c.card;
        EXPECT_NE(out.find(c.card), std::string::npos) << out;
    }
}

TEST(RunSettings, LongIntervalsCountInSixtyFourBits) {
    auto s = fresh_state();
    s->run.run_parameters.timestep = 0.01;
    s->run.run_parameters.hyd_freq = 1.0e9;  // minutes
    settle(*s);
    EXPECT_EQ(err_rec.fatal, 0);
    // 1.0e9 minutes are 6.0e10 s, and at 0.01 s a pass that makes 6.0e12 passes, far above the
    // 32-bit limit of about 2.1e9.
    EXPECT_EQ(s->run.hyd_write_interval, 6000000000000LL);
}

}  // namespace
