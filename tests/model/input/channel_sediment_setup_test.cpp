// Tests of the channel set-up's sediment arrays: the sand of each erodible
// node's bed (trapezoid and break-point links), the per-node rate table sized
// for node keys and cell numbers, and no arrays without a sediment request.
#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "support/test_support.h"
#include "model/core/allocators.h"
#include "model/input/channel_setup.h"

namespace zorva {
namespace {

// Link 1 an erodible trapezoid (bottom 2 m, largest erosion 0.5 m), link 2 an
// erodible break-point link whose section is 6 m wide, 2 m deep in its table
// (4 rows of 0.5 m) with 9 m2 open, nodes 10 m apart; two nodes each, 30 m
// cells, porosity 0.4, two wash classes and no sand class.
std::unique_ptr<model_state> erodible_network() {
    auto s = grid_testing::make_state(1, 1, 30.0);
    s->channel.nlinks = 2;
    s->channel.link_dim = 3;
    s->channel.node_dim = 3;
    s->grid.ncells = 20;
    for (auto* a : {&s->channel.link_type, &s->channel.nx1, &s->channel.link_ref, &s->channel.break_erode_index})
        alloc_1d_int(2, *a);
    s->channel.link_type[1] = 30;
    s->channel.link_type[2] = 21;
    s->channel.nx1[1] = s->channel.nx1[2] = 2;
    s->channel.link_ref[1] = 1;
    s->channel.link_ref[2] = 2;
    s->channel.break_erode_index[2] = 1;
    alloc_1d_double(2, s->channel.link_dx);
    s->channel.link_dx[2] = 10.0;
    s->channel.bottom = alloc_2d_double(3, 3, false);
    s->channel.max_eros = alloc_2d_double(3, 3, false);
    s->channel.table_num = alloc_2d_int(3, 3);
    s->channel.xbp_lnn = alloc_3d_double(1, 3, 3);
    s->transport.ch_sand_vol0 = alloc_2d_double(1, 3, false);
    for (int n = 1; n <= 2; ++n) {
        s->channel.bottom[n][1] = 2.0;
        s->channel.max_eros[n][1] = s->channel.max_eros[n][2] = 0.5;
        s->channel.table_num[n][2] = 1;
        s->channel.xbp_lnn[1][n][1] = 0.0;
        s->channel.xbp_lnn[1][n][2] = 2.0;
        s->channel.xbp_lnn[1][n][3] = 6.0;
    }
    for (auto* a : {&s->channel.table_npairs, &s->channel.table_npts}) alloc_1d_int(1, *a);
    s->channel.table_npairs[1] = 3;
    s->channel.table_npts[1] = 4;
    alloc_1d_double(1, s->channel.table_dy);
    s->channel.table_dy[1] = 0.5;
    s->channel.xarea = alloc_2d_double(4, 1, false);
    s->channel.xarea[4][1] = 9.0;
    s->transport.sed_porosity_value = 0.4;
    s->transport.chan_sed_routing = 1;
    s->transport.chan_sed_request = 1;
    s->transport.sed_options.nsed_classes = 2;
    s->transport.nwash_classes = 2;
    s->transport.in_sed_loc_on = 1;
    return s;
}

TEST(ChannelSedimentSetup, ErodibleBedSandGoesToSlotZeroOfEachNode) {
    auto s = erodible_network();
    testing_support::console_of([&] { alloc_channel_sediment(*s); });
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(s->transport.ch_sand_vol[n][1][0], 18.0);  // 0.6 x 0.5 x 2 x 30
        EXPECT_DOUBLE_EQ(s->transport.ch_sand_vol[n][2][0], 36.0);  // 0.6 x (6 x 2.5 - 9) x 10
        EXPECT_DOUBLE_EQ(s->transport.ch_sand_vol0[1][n], 36.0);
    }
    EXPECT_DOUBLE_EQ(s->transport.chan_sand_volume_init, 108.0);
    EXPECT_DOUBLE_EQ(s->transport.ch_wash_vol[2][2][2], 0.0);
    EXPECT_DOUBLE_EQ(s->transport.qlat_sed[2][2][2], 0.0);
    EXPECT_DOUBLE_EQ(s->transport.qlat_tot_sed[2][2][2], 0.0);
    EXPECT_TRUE(s->transport.new_bel);
    // Rows for node keys up to 2 x 3 + 2 and for the 20 cells.
    EXPECT_EQ(s->transport.qsmax.rows(), 20u);
    EXPECT_EQ(s->transport.qsmax.cols(), 2u);
}

TEST(ChannelSedimentSetup, NoArraysWithoutASedimentRequest) {
    auto s = erodible_network();
    s->transport.chan_sed_request = 0;  // a positional file's erodible links switched the routing on
    s->transport.chan_sand_volume_init = 5.0;
    const std::string out = testing_support::console_of([&] { alloc_channel_sediment(*s); });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(s->transport.ch_sand_vol);
    EXPECT_FALSE(s->transport.qsmax);
    EXPECT_DOUBLE_EQ(s->transport.chan_sand_volume_init, 0.0);
}

}  // namespace
}  // namespace zorva
