// Outlet hydrograph rows in every time form and unit, the series at the
// output locations, and a hydrograph on a full disk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/output/output_check.h"
#include "model/output/run_outputs.h"
#include "output_test_support.h"
#include "support/test_support.h"

namespace {

using output_testing::OutputTest;
using testing_support::console_of;

class HydrographTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        // Step 2 with an interval of 2 makes the fixture's pass a hydrograph pass; a test that
        // needs another kind changes the step.
        s_.run.hyd_write_interval = 2;
        s_.clock.step = 2;
        s_.run.outlet_q = 1.0;
        s_.clock.elapsed_minutes = 30.0;
        // The Julian date does not match the calendar fields below, so a row shows which of the
        // two its time was taken from.
        s_.clock.now = 2450000.5;
        // 1 January 1996, 00:00.
        s_.clock.year = 1996;
        s_.clock.month = s_.clock.day = s_.clock.day_of_year = 1;
    }
    void open(zorva::file_handle& f, std::string& path, const char* name) {
        // The path is stored along with the handle because the error messages for a failed write
        // name the file.
        path = name;
        f.reset(std::fopen(name, "w"));
    }
    // Writes one pass and returns the file's text.
    std::string pass(zorva::file_handle& f, const char* name) {
        zorva::write_hydrograph_outputs(s_);
        // Closing the stream brings buffered rows to disk before the read. It also empties the
        // handle, so a test has to call open again before its next pass.
        f.reset();
        return read(name);
    }
};

TEST_F(HydrographTest, OutletRowInEveryTimeFormAndUnit) {
    struct row_case {
        int cfs, long_term, strict;
        const char* row;
    };
    // The long-term time is a decimal year: day 1 of the leap year 1996 gives 1996 + 1 / 366 =
    // 1996.00273224. The cfs rows show the flow of 1 cubic metre per second as 35.3147 cubic feet
    // per second, with one more decimal in long-term runs.
    const row_case cases[] = {
        {0, 0, 0, "   30.00     1.000\n"},
        {0, 0, 1, "2450000.50000000     1.000\n"},
        {0, 1, 0, "   1996.00273224      1.0000\n"},
        {0, 1, 1, "2450000.50000000      1.0000\n"},
        {1, 0, 0, "   30.00     35.315\n"},
        {1, 0, 1, "2450000.50000000     35.315\n"},
        {1, 1, 0, "   1996.00273224     35.3147\n"},
    };
    for (const row_case& c : cases) {
        s_.run.qout_cfs = c.cfs;
        s_.run.long_term = c.long_term;
        s_.run.options.strict_julian_date = c.strict;
        // Opening for writing empties the file, so each comparison sees the row of its own case.
        open(s_.run.outlet_hydro_fp, s_.run.options.outlet_hydro, "outlet.otl");
        EXPECT_EQ(pass(s_.run.outlet_hydro_fp, "outlet.otl"), c.row) << c.cfs << c.long_term << c.strict;
    }
    // The counter runs on over all the cases, one row for each pass.
    EXPECT_EQ(s_.run.nhydro_rows, 7);
}

TEST_F(HydrographTest, SixDigitHydrographAndPassesOffTheInterval) {
    s_.run.options.strict_julian_date = 1;
    s_.run.options.sig_outlet_hydro_given = 1;
    open(s_.run.sig_outlet_hydro_fp, s_.run.options.sig_outlet_hydro, "six.otl");
    // Step 3 is not a multiple of 2, so it must add neither a row nor a count. The plain
    // hydrograph is not open here, yet the pass at step 4 is still counted.
    s_.clock.step = 3;  // not a hydrograph pass
    zorva::write_hydrograph_outputs(s_);
    s_.clock.step = 4;
    EXPECT_EQ(pass(s_.run.sig_outlet_hydro_fp, "six.otl"), "2450000.50     1.000000\n");
    EXPECT_EQ(s_.run.nhydro_rows, 1);
}

TEST_F(HydrographTest, LocationSeriesUseElapsedMinutesOutsideLongTermRuns) {
    // The strict Julian date is switched on to show that the location series ignore it and print
    // elapsed minutes.
    s_.run.options.strict_julian_date = 1;
    s_.run.qout_cfs = 1;
    s_.run.options.in_hyd_location_given = s_.run.options.out_dep_location_given = 1;
    s_.channel.nhyd_locations = 2;
    s_.channel.hyd_location_link.assign_zero(2);
    s_.channel.hyd_location_node.assign_zero(2);
    // Location 1 is node 2 of link 1 and location 2 is node 1 of link 2. The flow and depth arrays
    // take the node first, so swapped indices would exchange the two columns.
    s_.channel.hyd_location_link[1] = 1;
    s_.channel.hyd_location_node[1] = 2;
    s_.channel.hyd_location_link[2] = 2;
    s_.channel.hyd_location_node[2] = 1;
    s_.channel.qp.assign_zero(2, 2);
    s_.channel.chan_depth.assign_zero(2, 2);
    s_.channel.qp[2][1] = 1.0;
    s_.channel.qp[1][2] = -2.0;
    s_.channel.chan_depth[2][1] = 0.25;
    s_.channel.chan_depth[1][2] = 0.5;
    open(s_.channel.in_hyd_output_fp, s_.run.options.out_hyd_location, "q.loc");
    open(s_.overland.out_dep_output_fp, s_.run.options.out_dep_location, "d.loc");
    zorva::write_hydrograph_outputs(s_);
    s_.channel.in_hyd_output_fp.reset();
    s_.overland.out_dep_output_fp.reset();
    // Flows are converted and keep their sign, -2 x 35.3147 = -70.629, while the depths in the
    // other file stay as they are.
    EXPECT_EQ(read("q.loc"), "   30.00000000    35.314667   -70.629334 \n");
    EXPECT_EQ(read("d.loc"), "   30.00000000     0.250000     0.500000 \n");
}

TEST_F(HydrographTest, LongTermSoilMoistureAndLakeRows) {
    s_.run.long_term = 1;
    s_.clock.now = zorva::date_to_julian(1996, 1, 1, 0, 0, 0.0);
    s_.run.options.in_theta_location_given = 1;
    s_.soil.inf_redist = 1;
    s_.soil.ntheta_locations = 2;
    s_.soil.theta_location_cell.assign_zero(2);
    s_.soil.theta_location_cell[1] = 1;
    s_.soil.theta_location_cell[2] = 2;
    s_.soil.top_layer_depth_cm = 10.0;
    // Cell 1 is 8 cm deep and cell 2 is 20 cm deep.
    fill(s_.soil.soil_column_depth_cm, 8.0, 12.0);  // cell 1 shallower than the top layer
    fill(s_.soil.top_layer_water_cm, 2.0, 0.0);
    fill(s_.soil.lower_layer_water_cm, 5.0, 0.0);
    s_.channel.lakes_on = s_.run.options.lake_output_given = 1;
    s_.channel.nlakes = 1;
    s_.channel.lake_elev.assign_zero(1);
    s_.channel.lake_volume.assign_zero(1);
    s_.channel.lake_elev[1] = 101.5;
    s_.channel.lake_volume[1] = 2000.0;
    open(s_.soil.out_theta_location_fp, s_.run.options.out_theta_location, "theta.loc");
    open(s_.channel.lake_output_fp, s_.run.options.lake_output, "lake.out");
    zorva::write_hydrograph_outputs(s_);
    s_.soil.out_theta_location_fp.reset();
    s_.channel.lake_output_fp.reset();
    // Each cell has a top and a lower value, water divided by layer thickness. Cell 1 has no lower
    // layer: 2 / 8 = 0.25, then 999.99 as a filler. Cell 2 has 2 / 10 = 0.2 and 5 / (20 - 10) =
    // 0.5.
    EXPECT_EQ(read("theta.loc"), "   1996.00273224     0.250000   999.990000     0.200000     0.500000 \n");
    EXPECT_EQ(read("lake.out"), "1996  1  1  0  0   101.500   2000.000 \n");
}

TEST_F(HydrographTest, DischargeThatIsNotAFiniteNumberStopsTheRunWithoutARow) {
    for (double q : {std::nan(""), HUGE_VAL}) {
        // The first value leaves the record fatal, so it is cleared to let the second prove
        // itself.
        zorva::clear_error(zorva::err_rec);
        s_.run.outlet_q = q;
        open(s_.run.outlet_hydro_fp, s_.run.options.outlet_hydro, "outlet.otl");
        std::string text;
        const std::string out = console_of([&] { text = pass(s_.run.outlet_hydro_fp, "outlet.otl"); });
        // The check has to come before the write: the file stays empty and the row counter stays
        // at 0.
        EXPECT_EQ(text, "");
        EXPECT_EQ(zorva::err_rec.fatal, 1);
        EXPECT_NE(out.find("at step 2 (minute 30.00 of the run)"), std::string::npos) << out;
    }
    EXPECT_EQ(s_.run.nhydro_rows, 0);
}

TEST_F(HydrographTest, FullDiskStopsTheRunNamingTheFile) {
    // On Linux this device opens normally but refuses writes with a disk-full error, so the
    // failure appears at the write and not at the open.
    open(s_.run.outlet_hydro_fp, s_.run.options.outlet_hydro, "/dev/full");
    ASSERT_TRUE(s_.run.outlet_hydro_fp);
    const std::string out = console_of([&] { zorva::write_hydrograph_outputs(s_); });
    // The error is already there after the pass, without a close, so a failed outlet row cannot go
    // unnoticed until the end of the run.
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_NE(out.find("/dev/full"), std::string::npos) << out;
}

TEST_F(HydrographTest, WriteLeftInTheBufferOfAFullDiskIsReportedAtTheClose) {
    s_.run.options.in_hyd_location_given = 1;
    // With no locations the row is just the time, far too short to fill the stream's buffer, so
    // nothing reaches the device during the pass.
    s_.channel.nhyd_locations = 0;
    open(s_.channel.in_hyd_output_fp, s_.run.options.out_hyd_location, "/dev/full");
    ASSERT_TRUE(s_.channel.in_hyd_output_fp);
    zorva::write_hydrograph_outputs(s_);  // the short row stays in the stream's buffer
    EXPECT_EQ(zorva::err_rec.fatal, 0);
    // Closing flushes the buffer, and this is where the device refuses the data. The result of the
    // close therefore has to be checked, and the handle is empty afterwards even though it failed.
    const std::string out = console_of([&] { zorva::close_run_outputs(s_); });
    EXPECT_FALSE(s_.channel.in_hyd_output_fp);
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_NE(out.find("/dev/full"), std::string::npos) << out;
}

}  // namespace
