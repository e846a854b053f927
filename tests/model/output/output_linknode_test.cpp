// Link/node series files: headers, channel steps of every link kind and
// mode, pipe steps, the refused sub-minute interval and a nutrient file that
// cannot be opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/core/error_record.h"
#include "model/output/linknode_files.h"
#include "model/output/run_outputs.h"
#include "output_test_support.h"
#include "support/test_support.h"

namespace {

using output_testing::OutputTest;
using testing_support::console_of;

// Checks the text of the link/node files by filling a small run state with three links, calling
// the writers and reading back what they left on disk. Each link is of a different kind, so one
// step passes through the node, lake and structure forms. Single steps go through step_of, which
// makes its own file; the header and hydrograph tests put an open file into the run state and let
// the writers find it there. Either way the file is closed before it is read, because its text may
// still sit in the stream's buffer.
class LinknodeTest : public OutputTest {
protected:
    void SetUp() override {
        // The base set-up runs first: it builds the state filled in below and moves into the
        // scratch folder where the relative file names land.
        OutputTest::SetUp();
        s_.run.dt = 10.0;
        // 90 steps of 10 s are 900 s, the TIME_STEP 15 of the header; 1440 / 15 gives its NUM_TS
        // 96.
        s_.run.hyd_write_interval = 90;  // 15 minutes
        s_.run.tot_time = 1440;
        s_.clock.day = 15;
        s_.clock.month = 7;
        s_.clock.year = 2004;
        s_.clock.hour = 6;
        s_.clock.minute = 30;
        // Link 1 shortened by a lake from 5 to 3 nodes, link 2 a lake, link 3 a structure.
        s_.channel.nlinks = 3;
        for (auto* a : {&s_.channel.nx1, &s_.channel.nx1_og, &s_.channel.link_type, &s_.channel.link_lake})
            a->assign_zero(3);
        s_.channel.nx1[1] = 3;
        // A step prints this count of 5, then the 3 nodes left, then two pairs of 0 and -999.999,
        // so link 1 still fills five places.
        s_.channel.nx1_og[1] = 5;
        s_.channel.link_type[1] = 1;
        s_.channel.link_type[2] = 4;
        s_.channel.link_type[3] = 40;
        s_.channel.link_lake[2] = 1;
        s_.channel.lake_elev.assign_zero(1);
        s_.channel.lake_elev[1] = 100.25;
        // The first index is the node and the second the link, both counted from 1.
        for (auto* a : {&s_.channel.yp, &s_.channel.bel, &s_.channel.qp, &s_.channel.area}) a->assign_zero(5, 3);
        for (int n = 1; n <= 3; ++n) {
            s_.channel.yp[n][1] = 10.0 + n;
            s_.channel.bel[n][1] = 10.0;
            s_.channel.qp[n][1] = 0.5 * n;
            s_.channel.area[n][1] = n == 2 ? 0.0 : 2.0;
        }
        // The structure's discharge is taken from its node 1; value mode prints it after the code
        // -2.
        s_.channel.qp[1][3] = 2.5;
    }
    // Value mode is called without a second array, so the pointer may be null there; the other two
    // modes combine both arrays node by node.
    std::string step_of(int mode, const zorva::array2d<double>& first, const zorva::array2d<double>* second) {
        {
            zorva::file_handle f(std::fopen("step.txt", "w"));
            zorva::write_linknode_step(f.get(), 4, s_.channel.nlinks, s_.channel.nx1, s_.channel.nx1_og,
                                       s_.channel.link_type, first, second, mode, s_.channel.link_lake,
                                       s_.channel.lake_elev);
        }
        return read("step.txt");
    }
};

TEST_F(LinknodeTest, HeadersOfTheOpenChannelFiles) {
    s_.channel.chan_explic = 1;
    s_.run.options.chan_discharge_given = 1;
    s_.run.options.chan_discharge = "q.lnd";
    s_.channel.chan_discharge_fp.reset(std::fopen("q.lnd", "w"));
    zorva::write_linknode_headers(s_);
    s_.channel.chan_discharge_fp.reset();
    EXPECT_EQ(read("q.lnd"),
              "ZORVA_LINKNODE_STREAM_FLOW\nNUM_LINKS     3\nTIME_STEP     15\nNUM_TS        96\n"
              "START_TIME    15  7 2004  6 30  0\n");
}

TEST_F(LinknodeTest, ChannelStepsOfEveryLinkKind) {
    const std::string short_link = "5   1  %s   1  %s   1  %s   0  -999.999   0  -999.999   \n";
    auto link1 = [&](const char* a, const char* b, const char* c) {
        char text[200];
        std::snprintf(text, sizeof text, short_link.c_str(), a, b, c);
        return std::string(text);
    };
    EXPECT_EQ(step_of(zorva::linknode_value, s_.channel.qp, nullptr),
              "TS    4\n" + link1("0.50000", "1.00000", "1.50000") + "0  -999.999   \n-2  2.50000   \n\n");
    // yp - bel is (10 + n) - 10, giving 1, 2 and 3. Here the lake prints -1 and its elevation and
    // the structure the filler, the reverse of the value step above.
    EXPECT_EQ(step_of(zorva::linknode_difference, s_.channel.yp, &s_.channel.bel),
              "TS    4\n" + link1("1.00000", "2.00000", "3.00000") + "-1 100.25000   \n0  -999.999   \n\n");
    // A node without flow area has velocity 0.
    EXPECT_EQ(step_of(zorva::linknode_ratio, s_.channel.qp, &s_.channel.area),
              "TS    4\n" + link1("0.25000", "0.00000", "0.75000") + "-1 100.25000   \n0  -999.999   \n\n");
}

// Both forms start with 5, one more than the 4 in superlink_nodes. With flow 0 all five values
// follow; with flow 1 the list stops after four, though the leading count stays 5.
TEST_F(LinknodeTest, PipeHeadStepsCarryOneValueMoreThanFlowSteps) {
    s_.pipes.nsuperlinks = 1;
    s_.pipes.superlink_nodes.assign_zero(1);
    s_.pipes.superlink_nodes[1] = 4;
    zorva::array2d<double> v;
    v.assign_zero(5, 1);
    for (int n = 1; n <= 5; ++n) v[n][1] = n;
    for (const int flow : {0, 1}) {
        {
            zorva::file_handle f(std::fopen("pipe.txt", "w"));
            zorva::write_superlink_step(f.get(), 0, 1, s_.pipes.superlink_nodes, v, flow);
        }
        const std::string four = "1  1.00000   1  2.00000   1  3.00000   1  4.00000   ";
        EXPECT_EQ(read("pipe.txt"), "TS    0\n5   " + four + (flow ? "" : "1  5.00000   ") + "\n\n");
    }
}

TEST_F(LinknodeTest, HydrographPassesNumberEachFileFromZero) {
    s_.channel.chan_explic = 1;
    s_.run.options.chan_depth_given = 1;
    s_.run.options.chan_depth = "d.lnd";
    s_.channel.chan_depth_fp.reset(std::fopen("d.lnd", "w"));
    // Both steps are multiples of the interval of 90, so both passes write. They print the numbers
    // 0 and 1 and leave the counter at 2. A pass adds no header, hence TS 0 at the very start of
    // the file.
    for (const long step : {90L, 180L}) {
        s_.clock.step = step;
        zorva::write_hydrograph_outputs(s_);
    }
    s_.channel.chan_depth_fp.reset();
    const std::string text = read("d.lnd");
    EXPECT_EQ(text.find("TS    0\n"), 0u);
    EXPECT_NE(text.find("TS    1\n"), std::string::npos);
    EXPECT_EQ(s_.channel.chan_depth_ts, 2);
}

TEST_F(LinknodeTest, SubMinuteHydrographIntervalIsRefusedWhenAFileIsWritten) {
    // TIME_STEP is printed in whole minutes, which cannot express 50 s.
    s_.run.hyd_write_interval = 5;  // 50 s
    s_.channel.chan_explic = 1;
    s_.run.options.chan_velocity_given = 1;
    s_.run.options.chan_velocity = "v.lnd";
    s_.channel.chan_velocity_fp.reset(std::fopen("v.lnd", "w"));
    const std::string out = console_of([&] { zorva::write_linknode_headers(s_); });
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_NE(out.find("v.lnd"), std::string::npos) << out;
}

// A failed open leaves the handle empty and the fatal flag at 0, unlike the refused interval
// above, which is fatal.
TEST_F(LinknodeTest, NutrientFileThatCannotBeOpenedIsReportedAndSkipped) {
    zorva::file_handle field;
    const std::string out =
        console_of([&] { zorva::open_linknode_file(s_, "no_such_folder/no2.dmdt", 6, field); });
    EXPECT_FALSE(field);
    EXPECT_EQ(zorva::err_rec.fatal, 0);
    EXPECT_NE(out.find("no_such_folder/no2.dmdt"), std::string::npos) << out;
    // The same call with a usable name writes the header straight away; its first line is 19
    // characters long with the newline.
    zorva::open_linknode_file(s_, "no2.dmdt", 6, field);
    field.reset();
    EXPECT_EQ(read("no2.dmdt").substr(0, 19), "ZORVA_LINKNODE_NO2\n");
}

}  // namespace
