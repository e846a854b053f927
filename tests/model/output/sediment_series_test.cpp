// Rows of the outlet sediment hydrograph in every time form, with and
// without channel sediment routing, and of the channel sediment series at
// the sediment locations.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/output/run_outputs.h"
#include "output_test_support.h"

namespace {

using output_testing::OutputTest;

class SedimentSeriesTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        s_.run.hyd_write_interval = 1;
        s_.clock.step = 1;
        s_.run.outlet_q = 1.0;
        s_.clock.elapsed_minutes = 30.0;
        s_.clock.now = 2450000.5;
        s_.clock.year = 1996;
        s_.clock.month = s_.clock.day = s_.clock.day_of_year = 1;
        s_.run.options.transport.soil_erosion_given = 1;
        s_.overland.ov_clock.set_interval(10.0);
        s_.transport.sediments.outlet_sed_volume = 0.5;  // 0.05 m3/s over the 10 s step
        s_.transport.nwash_classes = 2;
        s_.transport.nsand_classes = 1;
        s_.transport.outlet_wash_rate.assign_zero(2);
        s_.transport.outlet_sand_rate.assign_zero(2);  // element 2: sand of no class, in the sand column
        s_.transport.outlet_wash_rate[0] = 9.0;
        s_.transport.outlet_wash_rate[1] = 0.001;
        s_.transport.outlet_wash_rate[2] = 0.002;
        s_.transport.outlet_sand_rate[1] = 0.1;
        s_.transport.outlet_sand_rate[2] = 7.0;
    }
    std::string pass() {
        s_.transport.sed_options.sed_output_fp.reset(std::fopen("outlet.sed", "w"));
        zorva::write_hydrograph_outputs(s_);
        s_.transport.sed_options.sed_output_fp.reset();
        return read("outlet.sed");
    }
};

TEST_F(SedimentSeriesTest, OutletRowInEveryTimeFormUnitAndRouting) {
    struct row_case {
        int routing, cfs, long_term, strict;
        const char* row;
    };
    const row_case cases[] = {
        {0, 0, 0, 0, "   30.00   0.050000\n"},
        {0, 0, 0, 1, "2450000.50000000   0.050000\n"},
        {0, 0, 1, 0, "   1996.00273224   0.050000\n"},
        {0, 1, 0, 0, "   30.00   1.765733\n"},
        {1, 0, 0, 0, "   30.00   0.001000   0.002000   7.100000\n"},
        {1, 0, 0, 1, "2450000.50000000   0.001000   0.002000   7.100000\n"},
        {1, 0, 1, 1, "2450000.50000000   0.001000   0.002000   7.100000\n"},
        {1, 1, 0, 0, "   30.00   0.035315   0.070629 250.734136\n"},
        // The one form whose time column keeps a trailing blank.
        {1, 1, 0, 1, "2450000.50000000    0.035315   0.070629 250.734136\n"},
        {1, 1, 1, 0, "   1996.00273224   0.035315   0.070629 250.734136\n"},
    };
    for (const row_case& c : cases) {
        s_.transport.chan_sed_routing = c.routing;
        s_.run.qout_cfs = c.cfs;
        s_.run.long_term = c.long_term;
        s_.run.options.strict_julian_date = c.strict;
        EXPECT_EQ(pass(), c.row) << c.routing << c.cfs << c.long_term << c.strict;
    }
}

// With two sand classes the sand of no class goes to them in proportion to
// their own rates, evenly when neither left; the sand columns add up to all
// the sand that left.
TEST_F(SedimentSeriesTest, SandOfNoClassIsSharedOverTheSandColumns) {
    s_.transport.chan_sed_routing = 1;
    s_.transport.nsand_classes = 2;
    s_.transport.outlet_sand_rate.assign_zero(3);
    s_.transport.outlet_sand_rate[3] = 6.0;
    s_.transport.outlet_sand_rate[1] = 0.1;
    s_.transport.outlet_sand_rate[2] = 0.2;
    EXPECT_EQ(pass(), "   30.00   0.001000   0.002000   2.100000   4.200000\n");
    s_.transport.outlet_sand_rate[1] = s_.transport.outlet_sand_rate[2] = 0.0;
    EXPECT_EQ(pass(), "   30.00   0.001000   0.002000   3.000000   3.000000\n");
}

TEST_F(SedimentSeriesTest, NoRowWithoutErosionOrOffTheInterval) {
    s_.run.options.transport.soil_erosion_given = 0;
    EXPECT_EQ(pass(), "");
    s_.run.options.transport.soil_erosion_given = 1;
    s_.run.hyd_write_interval = 2;
    EXPECT_EQ(pass(), "");
}

// Two links of three nodes; the rates are read from the node key's row.
TEST_F(SedimentSeriesTest, LocationRowsCarryTheNodeRatesOfNonOrthogonalChannels) {
    s_.transport.chan_sed_routing = 1;
    s_.transport.in_sed_loc_on = 1;
    s_.channel.non_ortho_channels = 1;
    s_.channel.node_dim = 4;
    s_.transport.nsed_locations = 2;
    s_.transport.sed_location_link.assign_zero(2);
    s_.transport.sed_location_node.assign_zero(2);
    s_.transport.sed_location_link[1] = 1;
    s_.transport.sed_location_node[1] = 3;
    s_.transport.sed_location_link[2] = 2;
    s_.transport.sed_location_node[2] = 1;
    s_.transport.qsmax.assign_zero(12, 3);
    s_.transport.qsmax[7][0] = 0.2;   // link 1, node 3
    s_.transport.qsmax[9][0] = 1.5;   // link 2, node 1
    s_.transport.qsmax[9][1] = 99.0;  // a class column, not the node total
    auto locations = [&] {
        s_.channel.step_values_fp.reset(std::fopen("sed.loc", "w"));
        zorva::write_hydrograph_outputs(s_);
        s_.channel.step_values_fp.reset();
        return read("sed.loc");
    };
    EXPECT_EQ(locations(), "   30.00000000  0.2000000  1.5000000 \n");
    s_.run.qout_cfs = 1;
    s_.run.long_term = 1;
    EXPECT_EQ(locations(), "   1996.00273224  7.0629334 52.9720005 \n");
    // Without non-orthogonal channels the nodes have no rows of their own:
    // nothing is written (the start-up refuses such locations).
    s_.channel.non_ortho_channels = 0;
    EXPECT_EQ(locations(), "");
}

}  // namespace
