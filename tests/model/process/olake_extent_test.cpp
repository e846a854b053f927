// Tests of the overland lake extent: a lake's step volume raises or lowers its
// stage, neighbours below a rising stage join it group by group, cells above a
// falling stage leave it, and every volume moved is booked.
#include "model/process/olake_extent.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/core/error_record.h"

namespace {

using namespace zorva;

constexpr double cell_size = 10.0;  // m; a cell holds 100 m3 per metre of depth

// A grid of rows x cols cells numbered row by row, with neighbours, ground
// elevations, surface depths, the overland lake map and one lake record per lake.
struct lake_grid {
    int rows = 0, cols = 0, n = 0;
    array1d<double> elevation, ov_depth, snow;  // snow: a snow pack by cell, when given
    array1d<int> up, right, down, left, map_id, lake_of, dikes;
    array1d<int> channel_lake;  // channel lake by cell, when given
    std::vector<lake_row> lakes;
    double inflow = 0.0, outflow = 0.0;
    bool with_dikes = false;

    lake_grid(int r, int c, const std::vector<double>& ground) : rows(r), cols(c), n(r * c) {
        for (auto* a : {&elevation, &ov_depth}) a->assign_zero(static_cast<std::size_t>(n));
        for (auto* a : {&up, &right, &down, &left, &map_id, &lake_of, &dikes})
            a->assign_zero(static_cast<std::size_t>(n));
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j) {
                const int cell = i * c + j + 1;
                elevation[cell] = ground[static_cast<std::size_t>(cell - 1)];
                up[cell] = i > 0 ? cell - c : 0;
                down[cell] = i + 1 < r ? cell + c : 0;
                left[cell] = j > 0 ? cell - 1 : 0;
                right[cell] = j + 1 < c ? cell + 1 : 0;
            }
    }
    // Lake `l` of the map covers `cells` at `stage` (also its lowest stage).
    void lake(int l, const std::vector<int>& cells, double stage) {
        if (lakes.size() <= static_cast<std::size_t>(l)) lakes.resize(static_cast<std::size_t>(l) + 1);
        lake_row& row = lakes[static_cast<std::size_t>(l)];
        row.init_stage = row.stage = stage;
        for (int c : cells) {
            map_id[c] = lake_of[c] = l;
            ++row.cell_count;
            row.volume += (stage - elevation[c]) * cell_size * cell_size;
        }
    }
    // Cell c joined lake l after the map was drawn.
    void joined(int l, int c) {
        lake_of[c] = l;
        ++lakes[static_cast<std::size_t>(l)].cell_count;
    }
    bool run(int l, double v) {
        for (auto& row : lakes) row.added_volume = 0.0;
        lakes[static_cast<std::size_t>(l)].added_volume = v;
        const olake_grid g{n,       cell_size, elevation, up, right, down, left, map_id, with_dikes ? &dikes : nullptr,
                           channel_lake ? &channel_lake : nullptr};
        return olake_extent(g, ov_depth, lake_of, lakes, static_cast<int>(lakes.size()) - 1, {inflow, outflow},
                            snow ? &snow : nullptr);
    }
    const lake_row& row(int l) const { return lakes[static_cast<std::size_t>(l)]; }
};

class OlakeExtent : public ::testing::Test {
protected:
    void SetUp() override { clear_error(err_rec); }
};

// One map cell at ground 0 and stage 1, right neighbour at `ground` holding `depth` of water.
lake_grid two_cells(double ground, double depth) {
    lake_grid g(1, 2, {0.0, ground});
    g.ov_depth[2] = depth;
    g.lake(1, {1}, 1.0);
    return g;
}

TEST_F(OlakeExtent, RiseBelowEveryNeighbourSurfaceOnlyRaisesTheStage) {
    lake_grid g = two_cells(1.4, 0.6);  // neighbour surface at 2.0
    ASSERT_TRUE(g.run(1, 50.0));
    EXPECT_DOUBLE_EQ(g.row(1).stage, 1.5);
    EXPECT_DOUBLE_EQ(g.row(1).volume, 150.0);
    EXPECT_DOUBLE_EQ(g.inflow, 50.0);
    EXPECT_EQ(g.lake_of[2], 0);
    EXPECT_DOUBLE_EQ(g.ov_depth[2], 0.6);
}

TEST_F(OlakeExtent, OneNeighbourBelowJoinsWithItsWater) {
    lake_grid g = two_cells(1.2, 0.1);  // surface 1.3
    ASSERT_TRUE(g.run(1, 100.0));
    // 100 m3 raise the lake cell from 1.0 and the neighbour from 1.3 to one level.
    EXPECT_DOUBLE_EQ(g.row(1).stage, 1.65);
    EXPECT_EQ(g.lake_of[2], 1);
    EXPECT_EQ(g.row(1).cell_count, 2);
    EXPECT_DOUBLE_EQ(g.ov_depth[2], 0.0);
    EXPECT_DOUBLE_EQ(g.row(1).volume, 100.0 + 100.0 + 10.0);
    EXPECT_DOUBLE_EQ(g.inflow, 110.0);
}

TEST_F(OlakeExtent, OneNeighbourBelowJoinsWithItsSnow) {
    lake_grid g = two_cells(1.2, 0.1);
    g.snow.assign_zero(static_cast<std::size_t>(g.n));
    g.snow[2] = 0.05;  // 5 m3 of water in the pack
    ASSERT_TRUE(g.run(1, 100.0));
    EXPECT_EQ(g.lake_of[2], 1);
    EXPECT_DOUBLE_EQ(g.snow[2], 0.0);
    // The pack's water spreads over both cells above the level of the step's.
    EXPECT_DOUBLE_EQ(g.row(1).stage, 1.65 + 5.0 / 200.0);
    EXPECT_DOUBLE_EQ(g.row(1).volume, 100.0 + 100.0 + 10.0 + 5.0);
    EXPECT_DOUBLE_EQ(g.inflow, 115.0);
}

TEST_F(OlakeExtent, DikeOnEverySideKeepsNeighboursOut) {
    lake_grid g = two_cells(1.2, 0.1);
    g.with_dikes = true;
    g.dikes[1] = 15;
    ASSERT_TRUE(g.run(1, 100.0));
    EXPECT_DOUBLE_EQ(g.row(1).stage, 2.0);
    EXPECT_EQ(g.lake_of[2], 0);
}

// A channel lake's cell below the stage is the channel lake's: the overland
// lake rises over its own cells and leaves that cell to it.
TEST_F(OlakeExtent, ChannelLakeCellStaysOut) {
    lake_grid g = two_cells(0.5, 0.0);
    g.channel_lake.assign_zero(static_cast<std::size_t>(g.n));
    g.channel_lake[2] = 1;
    ASSERT_TRUE(g.run(1, 100.0));
    EXPECT_DOUBLE_EQ(g.row(1).stage, 2.0);
    EXPECT_EQ(g.lake_of[2], 0);
    EXPECT_EQ(g.row(1).cell_count, 1);
}

// A row of five cells with the lake in the middle; the neighbours join lowest
// first while the stage their water reaches lies above them, each at its own
// surface, so the stage is the one the water gives.
TEST_F(OlakeExtent, NeighboursFillGroupByGroup) {
    struct row_case {
        double west, east, v, stage;
    };
    const row_case cases[] = {
        {1.2, 1.2, 300.0, 1.2 + 280.0 / 300.0},      // one group of two
        {1.2, 1.20005, 300.0, (4.0 + 1.2 + 1.20005) / 3.0},  // nearly level: each at its own surface
        {1.2, 1.5, 300.0, 1.5 + 220.0 / 300.0},      // two groups, both covered
        {1.2, 1.5, 50.0, 1.2 + 30.0 / 200.0},        // only the lower one covered
    };
    for (const row_case& c : cases) {
        lake_grid g(1, 5, {10.0, c.west, 0.0, c.east, 10.0});
        g.lake(1, {3}, 1.0);
        ASSERT_TRUE(g.run(1, c.v));
        EXPECT_NEAR(g.row(1).stage, c.stage, 1e-12) << c.east << " " << c.v;
        EXPECT_EQ(g.lake_of[2], 1);
        EXPECT_EQ(g.lake_of[4], c.stage > c.east ? 1 : 0);
        EXPECT_DOUBLE_EQ(g.row(1).volume, 100.0 + c.v);
    }
}

// Two lake cells on a diagonal share both free neighbours: each neighbour is
// a candidate once, so the stage spreads the volume over four cells, not six.
TEST_F(OlakeExtent, NeighbourOfTwoLakeCellsCountsOnce) {
    lake_grid g(2, 2, {0.0, 1.2, 1.2, 0.0});
    g.lake(1, {1, 4}, 1.0);
    ASSERT_TRUE(g.run(1, 400.0));
    EXPECT_NEAR(g.row(1).stage, 1.2 + 360.0 / 400.0, 1e-12);
    EXPECT_EQ(g.row(1).cell_count, 4);
}

// Below its first stage a lake's stage still follows its water: it keeps its
// cells, and a lake that spread over lower neighbours is never lifted back.
TEST_F(OlakeExtent, StepBelowTheFirstStageLowersTheStageWithTheWater) {
    lake_grid g = two_cells(0.5, 0.0);
    g.joined(1, 2);
    ASSERT_TRUE(g.run(1, -50.0));
    EXPECT_DOUBLE_EQ(g.row(1).stage, 0.75);
    EXPECT_DOUBLE_EQ(g.row(1).volume, 100.0 - 50.0);
    EXPECT_DOUBLE_EQ(g.outflow, 50.0);
    EXPECT_EQ(g.lake_of[2], 1);
    EXPECT_EQ(g.row(1).cell_count, 2);
}

TEST_F(OlakeExtent, LakeSpreadOverLowerNeighboursHoldsOnlyItsWater) {
    lake_grid g(1, 3, {0.0, 0.5, 0.5});
    g.lake(1, {1}, 1.0);
    // The lake's water below the stage, over every cell it covers (m3).
    const auto held = [&g] {
        double v = 0.0;
        for (int c = 1; c <= g.n; ++c)
            if (g.lake_of[c] == 1) v += (g.row(1).stage - g.elevation[c]) * cell_size * cell_size;
        return v;
    };
    ASSERT_TRUE(g.run(1, 10.0));
    EXPECT_NEAR(g.row(1).stage, 0.8, 1e-12);
    EXPECT_NEAR(held(), 110.0, 1e-9);
    ASSERT_TRUE(g.run(1, 10.0));
    EXPECT_EQ(g.row(1).cell_count, 3);
    EXPECT_NEAR(held(), 120.0, 1e-9);
    EXPECT_NEAR(g.row(1).volume, 120.0, 1e-9);
    EXPECT_NEAR(g.inflow, 20.0, 1e-12);
}

// On a slope a lake that spreads over a low neighbour draws its stage below
// a cell up the slope, joined or of the map: that cell goes dry and leaves.
// The low neighbour beyond it is then cut off from the lake's map cell: it
// leaves too, keeping its share of the water as surface water, and the lake
// keeps the rest in its map cell.
TEST_F(OlakeExtent, SpreadBelowACellUpTheSlopeReleasesIt) {
    for (const bool on_map : {false, true}) {
        clear_error(err_rec);
        lake_grid g(1, 3, {0.0, 0.9, 0.0});
        if (on_map) {
            g.lake(1, {1, 2}, 1.0);
        } else {
            g.lake(1, {1}, 1.0);
            g.joined(1, 2);
            g.lakes[1].volume = 110.0;
        }
        ASSERT_TRUE(g.run(1, 10.0));
        EXPECT_EQ(g.lake_of[2], 0) << on_map;
        EXPECT_EQ(g.lake_of[3], 0) << on_map;
        EXPECT_EQ(g.row(1).cell_count, 1);
        EXPECT_NEAR(g.row(1).stage, 0.6, 1e-12);  // 120 m3 over two cells at ground 0
        EXPECT_NEAR(g.ov_depth[3], 0.6, 1e-12);   // half of it left with the cell cut off
        EXPECT_NEAR(g.row(1).volume, 60.0, 1e-12);
        EXPECT_NEAR(g.outflow, 60.0, 1e-12);
        ASSERT_TRUE(g.run(1, 20.0)) << on_map;
        EXPECT_NEAR(g.row(1).stage, 0.8, 1e-12);
        EXPECT_EQ(err_rec.fatal, 0);
    }
}

// A falling lake whose new stage lies below a joined cell: the walk weighs
// whole cell volumes (elevation difference x cells x cell area), the cell
// leaves and the lake's cell count drops with it.
TEST_F(OlakeExtent, FallingLakeReleasesCellsAboveTheNewStage) {
    lake_grid g(1, 3, {0.0, 1.5, 1.8});
    g.lake(1, {1}, 1.0);
    g.joined(1, 2);
    g.joined(1, 3);
    lake_row& lake = g.lakes[1];
    lake.stage = 2.0;
    lake.volume = 200.0 + 50.0 + 20.0;
    ASSERT_TRUE(g.run(1, -150.0));
    // Above 1.8: 0.2 x 3 cells = 60 m3; 1.8 to 1.5: 0.3 x 2 cells = 60 m3; the last 30 m3 from the map cell.
    EXPECT_NEAR(lake.stage, 1.2, 1e-12);
    EXPECT_EQ(g.lake_of[2], 0);
    EXPECT_EQ(g.lake_of[3], 0);
    EXPECT_EQ(lake.cell_count, 1);
    EXPECT_DOUBLE_EQ(lake.volume, 120.0);
    EXPECT_DOUBLE_EQ(g.outflow, 150.0);
}

// A lake that spilled over its rim onto lower ground beyond it falls back
// below the rim: the rim leaves, and the cell beyond, no longer joined to the
// lake's map cell, leaves with its water as surface water instead of draining
// the pit through a lake stage it no longer shares.
TEST_F(OlakeExtent, FallingBelowTheRimReleasesTheCellsBeyondItWithTheirWater) {
    lake_grid g(1, 3, {0.0, 1.5, -0.2});
    g.lake(1, {1}, 1.0);
    g.joined(1, 2);
    g.joined(1, 3);
    lake_row& lake = g.lakes[1];
    lake.stage = 2.0;
    lake.volume = 200.0 + 50.0 + 220.0;
    ASSERT_TRUE(g.run(1, -180.0));
    // Above the rim: 0.5 x 3 cells = 150 m3; the last 30 m3 from the two cells below it.
    EXPECT_NEAR(lake.stage, 1.35, 1e-12);
    EXPECT_EQ(g.lake_of[2], 0);
    EXPECT_EQ(g.lake_of[3], 0);
    EXPECT_EQ(lake.cell_count, 1);
    EXPECT_NEAR(g.ov_depth[3], 1.55, 1e-12);
    EXPECT_NEAR(lake.volume, 135.0, 1e-9);
    EXPECT_NEAR(g.outflow, 180.0 + 155.0, 1e-9);
}

// A step that asks a lake for more than all its cells hold stops the run and
// says how much was asked and held.
TEST_F(OlakeExtent, AskingMoreThanTheLakeHoldsStopsNamingBothVolumes) {
    lake_grid g(1, 2, {0.0, 0.5});
    g.lake(1, {1}, 1.0);
    g.joined(1, 2);
    g.lakes[1].volume = 150.0;
    g.lakes[1].added_volume = -300.0;
    const olake_grid grid{g.n, cell_size, g.elevation, g.up, g.right, g.down, g.left, g.map_id, nullptr};
    olake_drain_stop stop;
    EXPECT_FALSE(olake_extent(grid, g.ov_depth, g.lake_of, g.lakes, 1, {g.inflow, g.outflow}, nullptr, &stop));
    EXPECT_EQ(stop.lake, 1);
    EXPECT_DOUBLE_EQ(stop.asked, 300.0);
    EXPECT_DOUBLE_EQ(stop.held, 150.0);
    EXPECT_NE(err_rec.fatal, 0);
}

// Each lake is judged on its own cells: a lake that rose without taking in
// cells may fall back while another lake holds joined cells.
TEST_F(OlakeExtent, LakeFallingBackAboveItsFirstStageIsAllowed) {
    lake_grid g(1, 4, {0.0, 5.0, 0.0, 0.5});
    g.lake(1, {1}, 1.0);
    g.lake(2, {3}, 1.0);
    g.joined(2, 4);
    g.lakes[1].stage = 1.5;
    ASSERT_TRUE(g.run(1, -20.0));
    EXPECT_DOUBLE_EQ(g.row(1).stage, 1.3);
    EXPECT_EQ(err_rec.fatal, 0);
}

TEST_F(OlakeExtent, WorkArraysGrowWithALargerGrid) {
    lake_grid small = two_cells(1.2, 0.1);
    ASSERT_TRUE(small.run(1, 100.0));
    std::vector<double> ground(60, 1.2);
    ground[0] = 0.0;
    lake_grid big(1, 60, ground);
    big.lake(1, {1}, 1.0);
    ASSERT_TRUE(big.run(1, 100.0));
    EXPECT_EQ(big.lake_of[2], 1);
    EXPECT_DOUBLE_EQ(big.row(1).stage, 1.6);
}

}  // namespace
