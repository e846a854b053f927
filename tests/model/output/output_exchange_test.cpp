// Files for other tools: the front end's hydrograph file, the Q5 inflow and
// segment flux files, and the TULP map exchange through "exchange/".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/input/later_setups.h"
#include "model/output/kmx_hydrograph.h"
#include "model/output/q5_exchange.h"
#include "model/output/run_outputs.h"
#include "output_test_support.h"
#include "support/test_support.h"

namespace {

using output_testing::OutputTest;
using testing_support::console_of;

// ---- front-end hydrograph file ------------------------------------------------

class KmxTest : public OutputTest {
protected:
    // A null locations or series text leaves that handle empty, which stands for a run without
    // output locations. Row j of the outlet file holds time j.00 and flow j.5, so each flow can be
    // traced to its row.
    std::string kmx(const char* locations, const char* series, long rows) {
        zorva::file_handle loc, ser;
        if (locations) loc.reset(std::fopen(dir_.write("loc.in", locations).c_str(), "r"));
        if (series) ser.reset(std::fopen(dir_.write("loc.out", series).c_str(), "r"));
        std::string outlet;
        for (long j = 1; j <= rows; ++j) outlet += std::to_string(j) + ".00 " + std::to_string(j) + ".5\n";
        zorva::file_handle in(std::fopen(dir_.write("outlet.otl", outlet).c_str(), "r"));
        {
            // The inner block ends the life of the output handle, so the file is closed and
            // complete before it is read.
            zorva::file_handle out(std::fopen("kmx.txt", "w"));
            zorva::write_kmx_hydrograph_file(loc.get(), ser.get(), in.get(), out.get(), 20040715, 630, 2, rows);
        }
        return read("kmx.txt");
    }
};

TEST_F(KmxTest, OutletBlockTenValuesALine) {
    std::string values;
    // A newline replaces the blank after each tenth value: 25 rows give two lines of ten and a
    // third of five that ends in a blank.
    for (int j = 1; j <= 25; ++j) values += rt::format("%11.4lf", j + 0.5) + ((j % 10 == 0) ? "\n" : " ");
    EXPECT_EQ(kmx(nullptr, nullptr, 25), "KOLMERA_KMX_HYDROGRAPH_FILE\n0\n20040715\n630\n2\n25\n" + values);
}

TEST_F(KmxTest, LocationLinesComeFromTheInputFileAndRowsFromTheSeries) {
    // The series has one line per time and one column per location, while the expected file has
    // one block per location. Column 2 of the series, 0.5 then 1.5, therefore becomes a line of
    // its own, after the outlet's 1.5 and 2.5.
    const std::string text = kmx("2\n1 3\n4 1\n", "   1.00 0.5 7.25\n   2.00 1.5 8.25\n", 2);
    EXPECT_EQ(text,
              "KOLMERA_KMX_HYDROGRAPH_FILE\n2\n20040715\n630\n2\n2\n1 3\n4 1\n"
              "     1.5000      2.5000 \n"
              "     0.5000      1.5000 \n"
              "     7.2500      8.2500 ");
}

// ---- Q5 ---------------------------------------------------------------------------

class Q5Test : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        // The options pointer refers to the fixture's own state, so changes a test makes to the
        // options afterwards are seen through it as well.
        s_.run.q5_options = &s_.run.options;
        s_.run.options.q5_fluxes = 1;
        s_.run.options.q5_segment_map = "segments.map";
        s_.run.options.q5_nodes_to_segs = "nodes.txt";
        s_.run.options.q5_segment_fluxes = "fluxes.txt";
        // Neighbours of the 2 x 3 grid (cell (1,2) outside): right and down.
        s_.grid.cell_right.assign_zero(5);
        s_.grid.cell_down.assign_zero(5);
        // Cells are numbered along the rows past the outside position: 1 and 2 in the top row, 3,
        // 4 and 5 below. Cell 1 thus lies above 3 and cell 2 above 5; entries left at 0 mean no
        // neighbour.
        s_.grid.cell_down[1] = 3;
        s_.grid.cell_down[2] = 5;
        s_.grid.cell_right[3] = 4;
        s_.grid.cell_right[4] = 5;
        fill(s_.overland.ov_flux_x, 0.1, 0.0);
        // The y flux and the link flow below are negative on purpose: the expected segment rows
        // add up magnitudes, so a lost absolute value would change them.
        fill(s_.overland.ov_flux_y, -0.2, 0.0);
        s_.channel.nlinks = 1;
        s_.channel.nx1.assign_zero(1);
        s_.channel.nx1[1] = 2;
        s_.channel.qp.assign_zero(2, 1);
        // The first index is the node and the second the link, so this is the flow at node 2 of
        // link 1.
        s_.channel.qp[2][1] = -3.0;
    }
    // The header matches the fixture's grid: (530 - 500) / 3 columns and (120 - 100) / 2 rows both
    // give 10 m cells. Each test supplies just the segment numbers, with 0 for a cell that has
    // none.
    void segment_map(const char* rows) {
        dir_.write("segments.map",
                   std::string("north: 120\nsouth: 100\neast: 530\nwest: 500\nrows: 2\ncols: 3\n") + rows);
    }
    std::string setup() {
        return console_of([&] { zorva::setup_q5_segment_fluxes(s_); });
    }
};

TEST_F(Q5Test, InflowFileHeaderAndRows) {
    // Segment fluxes are switched off so that the hydrograph pass needs no segment maps.
    s_.run.options.q5_fluxes = 0;
    s_.run.options.q5_input_given = 1;
    zorva::q5_open_inflow_file(s_, "q5.in");
    s_.run.outlet_q = 12.34;
    s_.clock.day_of_year = 100;
    s_.clock.hour = 12;
    s_.run.hyd_write_interval = 1;
    s_.clock.step = 1;
    zorva::write_hydrograph_outputs(s_);
    s_.run.q5_inflow_fp.reset();
    // The time is the day of the year plus the fraction of the day, 100 + 12 / 24 = 100.5, and the
    // flow 12.34 is printed with one decimal.
    EXPECT_EQ(read("q5.in"), "  output from ZORVA\n\n    JDAY     QIN\n100.5    12.3   \n");
}

TEST_F(Q5Test, InflowFileThatCannotBeOpenedIsReportedAndSkipped) {
    // A missing inflow file is a reported but not fatal problem: the error record stays clear, and
    // the later pass has to cope with the empty handle.
    const std::string out = console_of([&] { zorva::q5_open_inflow_file(s_, "no_such_folder/q5.in"); });
    EXPECT_NE(out.find("no_such_folder/q5.in"), std::string::npos) << out;
    EXPECT_EQ(zorva::err_rec.fatal, 0);
    s_.run.hyd_write_interval = s_.clock.step = 1;
    zorva::write_hydrograph_outputs(s_);  // no file, no row
    EXPECT_EQ(zorva::err_rec.fatal, 0);
}

TEST_F(Q5Test, SegmentFluxRowsAreMeansOfThePassesSinceTheLastRow) {
    // Cells 1, 2 in segment 3; cell 3 in segment 4; cells 4, 5 without one.
    segment_map("3 0 3\n4 0 0\n");
    // One entry follows the count: node 2 of link 1 belongs to segment 3, which brings that node's
    // flow into the segment's total.
    dir_.write("nodes.txt", "1\n1 2 3\n");
    setup();
    ASSERT_EQ(zorva::err_rec.fatal, 0);
    s_.channel.chan_explic = 1;
    s_.run.hyd_write_interval = 2;
    s_.clock.day_of_year = 10;
    // With an interval of 2, rows come at steps 2 and 4, each covering two passes. The fluxes stay
    // constant, so the mean for segment 3 stays 5.00; a sum would give 10.00, and a total not
    // reset after the first row would also show. Moving the hour to 12 at step 4 advances the time
    // column by half a day.
    for (const long step : {1L, 2L, 3L, 4L}) {
        s_.clock.step = step;
        if (step == 4) s_.clock.hour = 12;
        zorva::write_hydrograph_outputs(s_);
    }
    s_.run.q5_flux->flux_fp.reset();
    // Segment 4 (cell 3): right face to cell 4 only, |0.1| x 10 = 1; the face
    // between cell 1 (segment 3) and cell 3 (segment 4) counts for neither.
    // Segment 3: cell 2 down to cell 5, |-0.2| x 10 = 2, plus |qp| 3 = 5.
    EXPECT_EQ(read("fluxes.txt"),
              "   jday   3         4         \n"
              "1.000     5.00      1.00      \n"
              "1.500     5.00      1.00      \n");
}

TEST_F(Q5Test, BadSegmentFilesAreRefused) {
    struct bad_case {
        const char* map;
        const char* nodes;
        int code;  // catalogue code left, or 4000 for a refusal with its own message
        const char* message;
    };
    // In order: a node entry naming segment 7, which the map does not have; a negative segment in
    // the map; an entry for link 2 where the channel has one link; and a count of 2 followed by a
    // single entry.
    const bad_case cases[] = {
        {"3 0 5\n4 0 0\n", "1\n1 2 7\n", 97, ""},
        {"3 0 -1\n4 0 0\n", "1\n1 2 3\n", zorva::error_already_printed, "negative segment number -1"},
        {"3 0 3\n4 0 0\n", "1\n2 1 3\n", zorva::error_already_printed, "link 2 node 1"},
        {"3 0 3\n4 0 0\n", "2\n1 1 3\n", zorva::error_already_printed, "entry 2"},
    };
    for (const bad_case& c : cases) {
        // The error record is shared by the whole program, so without this a fatal flag from the
        // previous case would let the next one pass.
        zorva::clear_error(zorva::err_rec);
        segment_map(c.map);
        dir_.write("nodes.txt", c.nodes);
        const std::string out = setup();
        EXPECT_EQ(zorva::err_rec.fatal, 1) << c.nodes;
        // The first case has an empty message, which is found in any text; its catalogue code is
        // checked below instead.
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        if (c.code == 97) {
            EXPECT_EQ(zorva::err_rec.code, 97);
        }
    }
}

TEST_F(Q5Test, NoUsableSegmentsWarnsAndWritesNoFile) {
    // With zeros throughout the map and no node list written by the test, neither source supplies
    // a segment. That is a warning, not an error, and the flux file must not be created.
    segment_map("0 0 0\n0 0 0\n");
    const std::string out = setup();
    EXPECT_NE(out.find("There are no segments in the Q5 segment map"), std::string::npos) << out;
    EXPECT_NE(out.find("no segments in the Q5 segment map or in the link-node"), std::string::npos) << out;
    EXPECT_EQ(zorva::err_rec.fatal, 0);
    EXPECT_FALSE(dir_.exists("fluxes.txt"));
}

// ---- TULP exchange ------------------------------------------------------------------

class TulpTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        std::filesystem::create_directory("exchange");
        s_.run.options.pvk = s_.run.options.tulp_given = 1;
        // The flag marks an exchange as pending. A completed exchange clears it, while one that
        // fails on a missing map leaves it set.
        s_.run.tulp_exchange_due = 1;
        s_.run.tulp_path = "exchange/tulp.dat";
        s_.run.options.moist_to_tulp_given = s_.run.options.rough_to_tulp_given = 1;
        s_.run.moist_to_tulp_path = "exchange/moist_out";
        s_.run.rough_to_tulp_path = "exchange/rough_out";
        s_.run.options.moist_from_tulp_given = s_.run.options.rough_from_tulp_given = 1;
        s_.run.moist_from_tulp_path = "exchange/moist_in";
        s_.run.rough_from_tulp_path = "exchange/rough_in";
        // Infiltration depth rises from 0.25 to 4.25 over the cells, and the moisture map sent out
        // is expected to hold exactly these values. The soil moisture itself is a uniform 0.3, so
        // sending the wrong field would be noticed.
        fill(s_.soil.infil_depth, 0.25, 1.0);
        fill(s_.overland.roughness, 0.03, 0.0);
        fill(s_.soil.moisture, 0.3, 0.0);
        fill(s_.soil.porosity, 0.45, 0.0);
        fill(s_.soil.residual_sat, 0.05, 0.0);
        s_.clock.year = 2001;
        s_.precip.nevents = 2;
        s_.precip.event_number = 1;
        s_.precip.event_starts[2] = zorva::date_to_julian(2002, 1, 2, 6, 0, 0.0);
        s_.clock.now = zorva::date_to_julian(2001, 1, 1, 0, 30, 0.0);  // 00:30 on 1 January
        s_.clock.dt_days = 30.0 / 86400.0;
        s_.run.running = 1;
        // TULP has returned its maps.
        const std::string head = "north: 120\nsouth: 100\neast: 530\nwest: 500\nrows: 2\ncols: 3\n";
        // The returned moisture has one value below the lower bound and one above the porosity,
        // and the roughness map has a 0 and a -1, so that both kinds of correction are exercised.
        dir_.write("exchange/moist_in", head + "0.05 0 0.6\n0.3 0.3 0.3\n");
        dir_.write("exchange/rough_in", head + "0 0 -1\n0.05 0.05 0.05\n");
    }
    std::string step() {
        return console_of([&] { zorva::tulp_exchange_step(s_); });
    }
};

TEST_F(TulpTest, WritesMapsAndLineThenReadsTheReturnedMaps) {
    const std::string out = step();
    ASSERT_EQ(zorva::err_rec.fatal, 0) << out;
    // The second number is the day of the next event counted on from 1 January 2001: the 365 days
    // of that year plus 2 for 2 January 2002.
    EXPECT_EQ(read("exchange/tulp.dat"), "  0 367\n");
    EXPECT_EQ(read("exchange/moist_out"),
              "north:    120.00\nsouth:    100.00\neast:    530.00\nwest:    500.00\nrows:     2\ncols:     3\n"
              "0.250000 0.000000 1.250000 \n2.250000 3.250000 4.250000 \n");
    EXPECT_NE(out.find("reading TULP exchange maps\n"), std::string::npos);
    EXPECT_DOUBLE_EQ(s_.soil.moisture[1], 0.1);     // below 0.1
    // Values above the porosity are cut to 99 percent of it, 0.99 x 0.45 = 0.4455.
    EXPECT_DOUBLE_EQ(s_.soil.moisture[2], 0.4455);  // above the porosity 0.45
    // Roughness that is zero or negative comes back as 0.04. The cells started at 0.03, so this is
    // a replacement and not the old value kept.
    EXPECT_DOUBLE_EQ(s_.overland.roughness[1], 0.04);
    EXPECT_DOUBLE_EQ(s_.overland.roughness[2], 0.04);
    EXPECT_DOUBLE_EQ(s_.overland.roughness[3], 0.05);
    // The clocks jump to one pass before the next event.
    EXPECT_EQ(s_.run.running, 1);
    // The clock stops one 30-second pass short, so that the next advance lands exactly on the
    // start of event 2.
    EXPECT_DOUBLE_EQ(s_.clock.now, s_.precip.event_starts[2] - s_.clock.dt_days);
    EXPECT_DOUBLE_EQ(s_.overland.ov_clock.next_time, s_.precip.event_starts[2]);
    EXPECT_EQ(s_.run.tulp_exchange_due, 0);
    EXPECT_EQ(s_.clock.event_ended, 1);
}

TEST_F(TulpTest, LongTermMoistureIsBoundedByResidualSaturation) {
    s_.run.long_term = 1;
    step();
    // In long-term runs the bounds lie 1 percent inside the range from residual saturation 0.05 to
    // porosity 0.45, which is 0.4 wide. The returned 0.6 becomes 0.446 and the returned 0.05
    // becomes 0.054.
    EXPECT_DOUBLE_EQ(s_.soil.moisture[2], 0.05 + 0.99 * 0.4);
    EXPECT_DOUBLE_EQ(s_.soil.moisture[1], 0.05 + 0.01 * 0.4);
}

TEST_F(TulpTest, AfterTheLastEventTheLineIs999AndTheRunEnds) {
    // The event number now equals the number of events, so there is no next event to jump to. The
    // returned maps are present in the folder but must be left unread.
    s_.precip.event_number = 2;
    s_.clock.now = zorva::date_to_julian(2001, 1, 1, 1, 30, 0.0);
    const std::string out = step();
    EXPECT_EQ(read("exchange/tulp.dat"), "999 999\n");
    EXPECT_EQ(s_.run.tulp_today, 1);
    EXPECT_EQ(out.find("reading TULP"), std::string::npos);
    EXPECT_EQ(s_.run.running, 0);
}

TEST_F(TulpTest, MissingReturnedMapStopsTheRun) {
    std::filesystem::remove("exchange/rough_in");
    const std::string out = step();
    EXPECT_NE(out.find("2 Can't open roughness exchange file exchange/rough_in for reading\n"), std::string::npos);
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    // The exchange stays pending, since it was not completed.
    EXPECT_EQ(s_.run.tulp_exchange_due, 1);
}

}  // namespace
