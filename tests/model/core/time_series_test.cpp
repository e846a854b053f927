// Tests of the time-series reader and lookups: absolute and relative blocks,
// clamping and interpolation, cursor restarts, prefix lookup by name and id,
// and the refusal of blank, short and backward rows.
#include "model/core/time_series.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "support/test_support.h"

namespace zorva {
namespace {

using testing_support::console_of;

// Checks how series blocks are read into the global time_series_list and how values are looked up
// by pointer, name prefix or id. A lookup interpolates between two rows, clamps outside them and
// keeps its place in a cursor for the next call. Reading a bad row, or asking for a series that is
// missing or empty, sets the global err_rec, and the index list holds pointers to the series. All
// of this outlives a test, so the fixture clears it on both sides.
class TimeSeries : public ::testing::Test {
protected:
    void SetUp() override {
        free_time_series_list();
        clear_error(err_rec);
    }
    void TearDown() override { SetUp(); }
    testing_support::TempDir dir;
};

TEST_F(TimeSeries, ReadsAbsoluteAndRelativeBlocks) {
    // A block runs from ZORVA_TS to END_TS: name, kind, then rows of five time fields and a value.
    // Lines outside the blocks are skipped, the name ends at the first blank or loses its quotes,
    // and the unknown kind in the last block is taken as absolute.
    const auto path = dir.write("ts.txt",
                                "header skipped\n"
                                "ZORVA_TS\nFLOW_2 extra\nABSOLUTE\n2004 1 1 0 0 10.0\n2004 1 2 0 0 20.0\nEND_TS\n"
                                "between\n"
                                "ZORVA_TS\n\"FLOW\"\nRELATIVE\n0 0 3 6 0 5.0\n0 0 4 0 0 7.0\nEND_TS\n"
                                "ZORVA_TS\nLEVEL\nanything\n2004 1 1 0 0 1.0\nEND_TS\n");
    const std::string out = console_of([&] { EXPECT_EQ(read_time_series_file(path.string()), 3); });
    EXPECT_EQ(out, "3 time series read from file " + path.string() + "\n");
    time_series* flow = find_time_series("FLOW");
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->name, "FLOW_2");  // first name that begins with FLOW
    EXPECT_EQ(flow->relative, 0);
    EXPECT_DOUBLE_EQ(flow->times[0], date_to_julian(2004, 1, 1, 0, 0, 0.0));
    time_series* rel = find_time_series("FLOW_");
    ASSERT_EQ(rel, flow);
    // The series named exactly FLOW cannot be found by name, because FLOW_2 stands earlier and
    // also matches, so it is taken from the list by position.
    rel = &*std::next(time_series_list.begin());
    EXPECT_EQ(rel->name, "FLOW");
    EXPECT_EQ(rel->relative, 1);
    // Day 3, hour 6 of a relative row becomes 3 + 6/24 = 3.25 days.
    EXPECT_DOUBLE_EQ(rel->times[0], 3.25);
    EXPECT_EQ(find_time_series("LEVEL")->relative, 0);
    EXPECT_EQ(find_time_series("NONE"), nullptr);

    make_series_absolute(2451544.5);
    make_series_absolute(2451544.5);  // a series is made absolute once
    EXPECT_DOUBLE_EQ(rel->times[0], 2451544.5 + 3.25);
    // The base is added to relative series alone; this absolute one keeps its time.
    EXPECT_DOUBLE_EQ(flow->times[0], date_to_julian(2004, 1, 1, 0, 0, 0.0));
    time_series_to_absolute(0.0);  // the driver's hook changes nothing
    EXPECT_DOUBLE_EQ(rel->times[0], 2451544.5 + 3.25);
}

TEST_F(TimeSeries, LookupsClampInterpolateAndRestartTheSearch) {
    time_series& ts = new_time_series();
    ts.name = "Q";
    ts.times = {1.0, 2.0, 4.0};
    ts.values = {10.0, 20.0, 40.0};
    // A series built by hand needs its count set to match the two vectors.
    ts.count = 3;
    // Halfway from 1.0 to 2.0: 10 + 0.5 * (20 - 10) = 15.
    EXPECT_DOUBLE_EQ(time_series_value(&ts, 1.5), 15.0);
    EXPECT_DOUBLE_EQ(time_series_value(&ts, 0.5), 10.0);
    EXPECT_DOUBLE_EQ(time_series_value(&ts, 5.0), 40.0);
    EXPECT_DOUBLE_EQ(time_series_value(&ts, 3.0), 30.0);
    // The cursor is the index of the row before the time looked up: 3.0 lies between rows 1 and 2.
    EXPECT_EQ(ts.cursor, 1);
    EXPECT_DOUBLE_EQ(time_series_value(&ts, 1.25), 12.5);  // earlier: second search from the start
    EXPECT_EQ(ts.cursor, 0);

    time_series& step = new_time_series();  // equal times: a jump, no division by zero
    step.times = {1.0, 2.0, 2.0, 3.0};
    step.values = {0.0, 0.0, 5.0, 5.0};
    step.count = 4;
    // Starts the search on the two equal times. The value at the jump itself is the later one,
    // 5.0.
    step.cursor = 1;
    EXPECT_DOUBLE_EQ(time_series_value(&step, 2.0), 5.0);
    EXPECT_DOUBLE_EQ(time_series_value(&step, 2.5), 5.0);

    time_series& one = new_time_series();
    one.times = {7.0};
    one.values = {3.0};
    one.count = 1;
    // With a single row there is nothing to interpolate, and its value holds at this far later
    // time.
    EXPECT_DOUBLE_EQ(time_series_value(&one, 100.0), 3.0);
    EXPECT_EQ(err_rec.fatal, 0);
}

TEST_F(TimeSeries, MissingSeriesAndIdsStopTheRun) {
    std::string out = console_of([] { EXPECT_DOUBLE_EQ(time_series_value(nullptr, 1.0), 0.0); });
    EXPECT_NE(out.find("Error: attempting to extract a value from a time series that does not exist.\n"),
              std::string::npos);
    EXPECT_EQ(err_rec.fatal, 1);
    // The flag is cleared after each failure, so that the next check cannot pass on an old error.
    clear_error(err_rec);
    time_series& empty = new_time_series();
    empty.name = "E";
    out = console_of([&] { time_series_value(&empty, 1.0); });
    EXPECT_NE(out.find("time series [E] with no entries"), std::string::npos);
    EXPECT_EQ(err_rec.fatal, 1);
    clear_error(err_rec);

    time_series& ts = new_time_series();
    ts.times = {1.0, 2.0};
    ts.values = {1.0, 3.0};
    ts.count = 2;
    // The index ties id 4 to the series by pointer; the lookup then interpolates as usual, 1 + 0.5
    // * (3 - 1) = 2.
    ts_index_list.push_front({4, &ts});
    ts_index_read = 1;
    EXPECT_DOUBLE_EQ(time_series_value_by_id(4, 1.5), 2.0);
    out = console_of([] { time_series_value_by_id(5, 1.5); });
    EXPECT_NE(out.find("unknown time series in the time series table"), std::string::npos);
    EXPECT_EQ(err_rec.fatal, 1);
    // Freeing the series must also empty the index, whose pointers would otherwise refer to series
    // that are gone.
    free_time_series_list();
    EXPECT_TRUE(ts_index_list.empty());
    EXPECT_EQ(ts_index_read, 0);
    EXPECT_TRUE(time_series_list.empty());
}

TEST_F(TimeSeries, BadRowsAreRefusedNamingFileSeriesAndRow) {
    struct Case {
        const char* rows;
        const char* expect;
    };
    // The rows fail in turn by a blank line, which counts as row 2, by one field too few, by a
    // value that is no number, and by a time that goes backward.
    const Case cases[] = {
        {"2004 1 1 0 0 1.0\n\n2004 1 3 0 0 1.0\n", "row 2 of time series [S]"},
        {"2004 1 1 0 0 1.0\n2004 1 2 0 5.0\n", "row 2 of time series [S]"},
        {"2004 1 1 0 0 x\n", "row 1 of time series [S]"},
        {"2004 1 2 0 0 1.0\n2004 1 1 0 0 1.0\n", "a time earlier than the row before in row 2"},
    };
    for (const Case& c : cases) {
        SetUp();
        const auto path = dir.write("bad.txt", std::string("ZORVA_TS\nS\nABSOLUTE\n") + c.rows + "END_TS\n");
        const std::string out = console_of([&] { EXPECT_EQ(read_time_series_file(path.string()), -1); });
        EXPECT_NE(out.find(c.expect), std::string::npos) << out;
        EXPECT_NE(out.find(path.string()), std::string::npos);
        EXPECT_EQ(err_rec.fatal, 1);
        // The series being read is dropped with its good rows, so no partial series can be looked
        // up.
        EXPECT_TRUE(time_series_list.empty());
    }
}

TEST_F(TimeSeries, MissingFileOrNoBlocksIsNoError) {
    // The message begins with Error, yet the result is 0 and the fatal flag stays clear, so a run
    // can go on without the file.
    std::string out = console_of([&] { EXPECT_EQ(read_time_series_file(dir.file("none.ts").string()), 0); });
    EXPECT_EQ(out, "Error: Time series file not found [" + dir.file("none.ts").string() + "]\n");
    const auto path = dir.write("empty.ts", "nothing here\n");
    out = console_of([&] { EXPECT_EQ(read_time_series_file(path.string()), 0); });
    EXPECT_EQ(out, "0 time series read from file " + path.string() + "\n");
    EXPECT_EQ(err_rec.fatal, 0);
    // One character over the line limit of 507.
    const auto long_line = dir.write("long.ts", "ZORVA_TS\n" + std::string(508, 'N') + "\n");
    out = console_of([&] { EXPECT_EQ(read_time_series_file(long_line.string()), -1); });
    EXPECT_NE(out.find("longer than 507 characters"), std::string::npos);
    clear_error(err_rec);
    // 150 characters pass the line limit but exceed the separate limit of 149 on the name.
    const auto long_name = dir.write("name.ts", "ZORVA_TS\n" + std::string(150, 'N') + "\nABSOLUTE\nEND_TS\n");
    out = console_of([&] { EXPECT_EQ(read_time_series_file(long_name.string()), -1); });
    EXPECT_NE(out.find("longer than 149 characters"), std::string::npos);
}

}  // namespace
}  // namespace zorva
