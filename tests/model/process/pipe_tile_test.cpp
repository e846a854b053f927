// Tile-drain inflow from the water table and the booking of drained water.
#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "model/core/books.h"
#include "model/core/model_state.h"
#include "model/process/pipe_network.h"

namespace {

// One superlink of one drain pipe (D 0.2 m, 50 m, conductivity 2) with its
// node 1 under grid cell 1; `listings` SPIPE lines name that node.
std::unique_ptr<zorva::model_state> drain_state(int listings) {
    auto s = grid_testing::make_state(1, 2, 10.0);
    s->pipes.nsuperlinks = 1, s->pipes.nsuperjunctions = 2, s->pipes.superlink_max_nodes = 1;
    s->pipes.superlink_nodes.assign_zero(1);
    s->pipes.superlink_nodes[1] = 1;
    s->pipes.sjunc_inflow.assign_zero(2);
    for (auto* a : {&s->pipes.slink_node_Zinv, &s->pipes.slink_node_depth, &s->pipes.diameter, &s->pipes.dx,
                    &s->pipes.superlink_pipe_conductivity, &s->pipes.superlink_tile_flow, &s->pipes.Q_node})
        a->assign_zero(3, 2);
    s->pipes.slink_node_Zinv[1][1] = 10.0, s->pipes.slink_node_depth[1][1] = 0.1;
    s->pipes.diameter[1][1] = 0.2, s->pipes.dx[1][1] = 50.0, s->pipes.superlink_pipe_conductivity[1][1] = 2.0;
    s->pipes.npipe_cells = 1;
    s->pipes.cell_npipes.assign_zero(1);
    s->pipes.cell_npipes[1] = listings;
    for (auto* a : {&s->pipes.gpi_link, &s->pipes.gpi_node, &s->pipes.gpi_gnum}) a->assign_zero(1, 2);
    s->pipes.gpi_pct.assign_zero(1, 2);
    for (int p = 1; p <= listings; ++p)
        s->pipes.gpi_link[1][p] = 1, s->pipes.gpi_node[1][p] = 1, s->pipes.gpi_gnum[1][p] = 1;
    s->pipes.gpi_pct[1][1] = 0.5, s->pipes.gpi_pct[1][2] = 0.25;
    s->groundwater.water_table.assign_zero(2);
    s->pipes.tile_flow_rate.assign_zero(2);
    return s;
}

TEST(TileDrain, SeepsOnlyWhenTheWaterTableStandsAboveThePipe) {
    const struct {
        double head;  // water table above the water surface in the pipe, m
        int listings;
        int flag;
        double rate;  // m3/s
    } cases[] = {
        {0.0, 1, 0, 0.0},
        {0.00005, 1, 1, 0.0},
        {0.0002, 1, 1, 0.5 * 0.0002 * 3.14159 * 0.2 * 2.0 / 1000.0 * 50.0},
        {-0.5, 1, 1, 0.0},
        {0.5, 1, 1, 0.5 * 0.5 * 3.14159 * 0.2 * 2.0 / 1000.0 * 50.0},
        {0.5, 2, 1, 0.75 * 0.5 * 3.14159 * 0.2 * 2.0 / 1000.0 * 50.0},
    };
    for (const auto& c : cases) {
        auto s = drain_state(c.listings);
        s->groundwater.water_table[1] = 10.1 + c.head;
        s->pipes.Q_node[1][1] = 3.0, s->pipes.sjunc_inflow[2] = 4.0;
        EXPECT_EQ(zorva::tile_drain_inflow(*s, {s->groundwater.water_table.data()}), c.flag) << c.head;
        EXPECT_NEAR(s->pipes.superlink_tile_flow[1][1], c.rate, 1e-12) << c.head;
        EXPECT_NEAR(s->pipes.tile_flow_rate[1], c.rate, 1e-12) << c.head;
        EXPECT_EQ(s->pipes.Q_node[1][1], 0.0);
        EXPECT_EQ(s->pipes.sjunc_inflow[2], 0.0);
    }
}

// The aquifer gives the drained water up at its next solve (the water table
// is the solver's to move); without an aquifer it enters at the boundary.
TEST(TileDrain, DrainedWaterLeavesTheAquiferOrEntersAtTheBoundary) {
    auto s = drain_state(1);
    s->groundwater.water_table[1] = 12.0;
    s->groundwater.gw_simulation = 1;
    s->pipes.tile_cell_work.assign_zero(2);
    zorva::book_tile_drain_volume(*s, 1, 5.0);
    zorva::book_tile_drain_volume(*s, 1, 1.0);
    EXPECT_DOUBLE_EQ(s->groundwater.water_table[1], 12.0);
    EXPECT_DOUBLE_EQ(s->pipes.tile_cell_work[1], 6.0);
    EXPECT_DOUBLE_EQ(s->pipes.tile_aquifer_volume_run, 6.0);
    s->groundwater.gw_simulation = 0;
    zorva::book_tile_drain_volume(*s, 1, 2.0);
    EXPECT_DOUBLE_EQ(s->pipes.tile_cell_work[1], 6.0);
    EXPECT_DOUBLE_EQ(s->pipes.tile_boundary_volume_run, 2.0);
    EXPECT_DOUBLE_EQ(zorva::tile_drain_volume_run(*s), 8.0);
}

// Over a simulated aquifer a cell's drains take no more than the cell holds
// above its least thickness (0.001 m) over the pipe interval, less the drain
// water its solver still owes; each drain of the cell keeps its share.
TEST(TileDrain, NoCellGivesMoreThanItHolds) {
    const double per_head = 3.14159 * 0.2 * 2.0 / 1000.0 * 50.0;  // m3/s per m of head at a share of 1
    const struct {
        double bottom;   // aquifer bottom, m (the water table stands at 10.6)
        double pending;  // drain water owed to the solver, m3
        double rate;     // m3/s the cell's drains take
    } cases[] = {
        {5.0, 0.0, 0.75 * 0.5 * per_head},  // a deep aquifer: the drains take what the head gives
        {10.59, 0.0, (0.01 - 0.001) * 0.3 * 100.0 / 60.0},
        {10.59, 0.1, (0.009 * 0.3 * 100.0 - 0.1) / 60.0},
        {10.59, 5.0, 0.0},  // the cell owes more than it holds
        {10.6, 0.0, 0.0},   // an empty aquifer
    };
    for (const auto& c : cases) {
        auto s = drain_state(2);
        s->groundwater.water_table[1] = 10.6;
        s->groundwater.aquifer_bottom.assign_zero(2);
        s->groundwater.aquifer_bottom[1] = c.bottom;
        s->groundwater.gw_storage_coef.assign_zero(2);
        s->groundwater.gw_storage_coef[1] = 0.3;
        s->pipes.tile_cell_work.assign_zero(2);
        s->pipes.tile_cell_work[1] = c.pending;
        s->pipes.slink_clock.set_interval(60.0);
        const zorva::tile_drain_args aquifer{s->groundwater.water_table.data(), s->groundwater.aquifer_bottom.data(),
                                             s->groundwater.gw_storage_coef.data()};
        EXPECT_EQ(zorva::tile_drain_inflow(*s, aquifer), 1);
        EXPECT_NEAR(s->pipes.tile_flow_rate[1], c.rate, 1e-12) << c.bottom << " " << c.pending;
        EXPECT_NEAR(s->pipes.superlink_tile_flow[1][1], s->pipes.tile_flow_rate[1], 1e-12)
            << c.bottom << " " << c.pending;
    }
}

}  // namespace
