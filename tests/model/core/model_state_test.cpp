// The run state record: every process member reaches the run's own options
// (and the record can be neither copied nor moved away from them); the cell
// arrays the readers make are 1-based, element 0 allocated and zero; the
// release at the end of a run leaves them empty; a record made after another
// starts from nothing the first one held; the destruction reports each misused
// book; the calibration record is sized from the events and locations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "grid_test_support.h"
#include "model/core/calib_results.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/input_sequence.h"
#include "model/output/run_outputs.h"
#include "model_test_support.h"

namespace {

using zorva::model_state;

std::unique_ptr<model_state> made() {
    auto s = std::make_unique<model_state>();
    zorva::construct_model_state(*s);
    return s;
}

// Each process member's options pointer, by member name.
std::vector<std::pair<const char*, const zorva::project_options*>> member_options(const model_state& s) {
    return {{"precip", s.precip.options},   {"overland", s.overland.options},       {"soil", s.soil.options},
            {"et", s.et.options},           {"groundwater", s.groundwater.options}, {"channel", s.channel.options},
            {"pipes", s.pipes.options}};
}

// A copied or moved record would keep pointing at the options of the record it came from.
static_assert(!std::is_copy_constructible_v<model_state> && !std::is_copy_assignable_v<model_state>);
static_assert(!std::is_move_constructible_v<model_state> && !std::is_move_assignable_v<model_state>);

TEST(ModelState, EveryProcessMemberReadsTheOptionsOfItsOwnRun) {
    auto first = made();
    auto second = made();
    first->run.options.manning_n = 0.04;
    second->run.options.manning_n = 0.2;
    for (const auto& [name, options] : member_options(*first)) {
        SCOPED_TRACE(name);
        ASSERT_EQ(options, &first->run.options);
        EXPECT_EQ(options->manning_n, 0.04);
    }
    for (const auto& [name, options] : member_options(*second)) {
        SCOPED_TRACE(name);
        ASSERT_EQ(options, &second->run.options);
        EXPECT_EQ(options->manning_n, 0.2);
    }
}

// A 2 x 2 project of three cells read through the readers, as a run reads it.
struct read_project {
    testing_support::TempDir dir;
    std::unique_ptr<model_state> s = grid_testing::make_state(2, 2, 10.0);
    std::string out;
    explicit read_project(const std::string& mask, const std::string& elevation = "3 2\n9 1\n") {
        s->grid.outrow = 2;
        s->grid.outcol = 2;
        s->run.options.watershed_mask = "mask.asc";
        s->grid.watershed_mask_fp = model_testing::open_text(dir, "mask.asc", grid_testing::header(2, 2) + mask);
        s->run.options.elevation = "elev.asc";
        s->grid.elevation_fp = model_testing::open_text(dir, "elev.asc", grid_testing::header(2, 2) + elevation);
        s->run.options.manning_n = 0.04;
        out = testing_support::console_of([&] { zorva::read_inputs(*s); });
    }
};

// The cell arrays of the readers, by name.
std::vector<std::pair<const char*, const zorva::array1d<double>*>> cell_reals(const model_state& s) {
    return {{"elevation", &s.grid.elevation}, {"roughness", &s.overland.roughness}, {"ov_depth", &s.overland.ov_depth}};
}
std::vector<std::pair<const char*, const zorva::array1d<int>*>> cell_links(const model_state& s) {
    return {{"cell_right", &s.grid.cell_right},
            {"cell_down", &s.grid.cell_down},
            {"cell_left", &s.grid.cell_left},
            {"cell_up", &s.grid.cell_up}};
}

TEST(ModelState, CellArraysAreOneBasedWithAZeroElementZero) {
    read_project p("1 1\n0 1\n");
    ASSERT_EQ(zorva::err_rec.fatal, 0) << p.out;
    const model_state& s = *p.s;
    ASSERT_EQ(s.grid.ncells, 3);
    for (const auto& [name, a] : cell_reals(s)) {
        SCOPED_TRACE(name);
        ASSERT_EQ(a->extent(), 4u);
        EXPECT_EQ((*a)[0], 0.0);
    }
    for (const auto& [name, a] : cell_links(s)) {
        SCOPED_TRACE(name);
        ASSERT_EQ(a->extent(), 4u);
        EXPECT_EQ((*a)[0], 0);
    }
    EXPECT_EQ(s.grid.elevation[1], 3.0);  // cells numbered from 1, row by row
    EXPECT_EQ(s.grid.elevation[3], 1.0);
    EXPECT_EQ(s.overland.roughness[3], 0.04);
    // The mask grid keeps row 0 and column 0, zero: no cell lies there.
    for (int j = 0; j <= 2; ++j) EXPECT_EQ(s.grid.cell_number[0][j], 0) << j;
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(s.grid.cell_number[i][0], 0) << i;
    EXPECT_EQ(s.grid.cell_number[2][2], 3);
}

TEST(ModelState, ReleaseLeavesNoArrayAllocated) {
    read_project p("1 1\n1 1\n");
    ASSERT_EQ(zorva::err_rec.fatal, 0) << p.out;
    zorva::free_all_arrays(*p.s);
    for (const auto& [name, a] : cell_reals(*p.s)) EXPECT_TRUE(a->empty()) << name;
    for (const auto& [name, a] : cell_links(*p.s)) EXPECT_TRUE(a->empty()) << name;
    EXPECT_TRUE(p.s->grid.cell_number.empty());
}

// A calibration runs many runs in one process, each on a new record: nothing
// the first record held shows in the second, which reads its own project.
TEST(ModelState, ARecordMadeAfterAnotherStartsFresh) {
    {
        read_project first("1 1\n1 1\n", "5 5\n5 5\n");
        ASSERT_EQ(zorva::err_rec.fatal, 0) << first.out;
        first.s->transport.ov_mass_init_run.grow(3, 2.0);
        first.s->run.dt = 17.0;
        first.s->soil.soil_types[5].value[4] = 1.0;
        first.s->run.run_parameters.timestep = 9.0;
        zorva::free_all_arrays(*first.s);
        zorva::destroy_model_state(*first.s);
    }
    auto fresh = made();
    EXPECT_EQ(fresh->grid.ncells, 0);
    EXPECT_TRUE(fresh->grid.elevation.empty());
    EXPECT_TRUE(fresh->overland.roughness.empty());
    EXPECT_EQ(fresh->transport.ov_mass_init_run.n(), 0);
    EXPECT_EQ(fresh->run.dt, 0.0);
    EXPECT_EQ(fresh->soil.soil_types[5].value[4], 0.0);
    EXPECT_EQ(fresh->run.run_parameters.timestep, 0.0);
    EXPECT_EQ(fresh->run.options.manning_n, 0.0);

    read_project second("1 1\n0 1\n");
    ASSERT_EQ(zorva::err_rec.fatal, 0) << second.out;
    EXPECT_EQ(second.s->grid.ncells, 3);
    EXPECT_EQ(second.s->grid.elevation[1], 3.0);
}

TEST(ModelState, DestructionReportsEachMisusedBookOnce) {
    auto empty = made();
    testing::internal::CaptureStdout();
    zorva::destroy_model_state(*empty);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    auto s = made();
    s->transport.ov_outlet_mass_run.grow(2);
    s->transport.global_mass_init_run.grow(2);
    s->transport.ov_outlet_mass_run[3] = 1.0;
    s->transport.ov_outlet_mass_run[0] = 1.0;
    s->transport.global_mass_init_run[5] = 1.0;
    testing::internal::CaptureStdout();
    zorva::destroy_model_state(*s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: bad range addressed in array\nError: bad range addressed in array\n");
}

TEST(CalibResults, SizedFromEventsAndLocationsWithEverySlotUnset) {
    auto s = made();
    zorva::alloc_calib_results(*s);
    EXPECT_EQ(s->run.run_results, nullptr);  // optimisation off: nothing made

    s->run.optimize = 1;
    s->precip.nevents = 3;
    s->channel.nhyd_locations = 2;
    zorva::alloc_calib_results(*s);
    ASSERT_NE(s->run.run_results, nullptr);
    const auto& r = *s->run.run_results;
    EXPECT_EQ(r.event_count, 3);
    EXPECT_EQ(r.slot_count, 3);
    EXPECT_EQ(r.sim_peak.size(), 10u);
    EXPECT_EQ(r.sim_volume.size(), 10u);
    EXPECT_EQ(r.running_peak.size(), 4u);
    for (double v : r.running_peak) EXPECT_EQ(v, 0.0);
    // Until an event stores its values, every slot tells that it was not reached.
    for (double v : r.sim_peak) EXPECT_TRUE(std::isnan(v));
    for (double v : r.sim_volume) EXPECT_TRUE(std::isnan(v));

    // A record passed in by the caller is re-sized, not replaced; a run that
    // counts no events (uniform rain) still has the slots of its one event.
    zorva::calib_results mine;
    auto t = made();
    t->run.optimize = 1;
    t->run.run_results = &mine;
    t->precip.nevents = 0;
    t->channel.nhyd_locations = 1;
    zorva::alloc_calib_results(*t);
    EXPECT_EQ(t->run.run_results, &mine);
    EXPECT_EQ(mine.event_count, 1);
    EXPECT_EQ(mine.sim_peak.size(), 3u);
    EXPECT_EQ(t->precip.nevents, 0);
}

}  // namespace
