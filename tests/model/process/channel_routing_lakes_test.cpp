// Channel-network lakes: a lake between a channel and a weir keeps its water
// balance, the lake extent follows its volume, evaporation, and the capture
// and release of stream nodes by a lake.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "channel_routing_support.h"
#include "model/core/error_record.h"
#include "model/core/time_series.h"
#include "model/process/channel_routing.h"
#include "model/process/channel_section.h"
#include "model/process/evapotranspiration.h"
#include "model/run/channel_neighbours.h"

namespace {

using routing_testing::link_shape;
using routing_testing::network;

// Lake 1 over the cells of a rows x cols grid in row order, covering the first `covered`.
void make_lake(zorva::model_state& s, int covered, double ground, double stage) {
    s.channel.lakes_on = 1;
    s.channel.nlakes = 1;
    for (auto* a : {&s.channel.lake_volume, &s.channel.lake_volume_prev, &s.channel.lake_area, &s.channel.lake_elev,
                    &s.channel.lake_inflow_event, &s.channel.lake_outflow_event, &s.channel.lake_evap})
        zorva::alloc_1d_double(2, *a);
    zorva::alloc_1d_int(2, s.channel.lake_ncells);
    zorva::alloc_1d_int(2, s.channel.lake_search_npts);
    s.channel.lake_search = zorva::alloc_3d_int4(3, s.grid.ncells + 1);
    // Every grid cell goes on the lake's search list, rows under index 1 and columns under index
    // 2, in the same order in which the ground rises.
    s.channel.lake_search_npts[1] = s.grid.ncells;
    int k = 0;
    for (int r = 1; r <= s.grid.rows; ++r)
        for (int c = 1; c <= s.grid.cols; ++c) {
            ++k;
            s.channel.lake_search[1][1][k] = r;
            s.channel.lake_search[1][2][k] = c;
            // Each cell lies 0.1 m above the one before it, so ground 5.0 gives 5.1, 5.2, 5.3 and
            // so on. The covered cells are therefore the lowest ones, and a rising stage reaches
            // the rest one at a time.
            s.grid.elevation[s.grid.cell_number[r][c]] = ground + 0.1 * k;
            if (k <= covered) s.channel.lake_cell[s.grid.cell_number[r][c]] = 1;
        }
    // The volume is summed from the same stage and ground that the books receive, so volume, area
    // and level agree from the start. It reads cells 1 to covered directly, which needs cell
    // numbers to follow row order, and a stage above the highest covered cell, as a cell above it
    // would subtract water. One cell at 5.1 under a stage of 5.15 gives 0.05 * 100 = 5 m3.
    double volume = 0.0;
    for (int i = 1; i <= covered; ++i) volume += (stage - s.grid.elevation[i]) * s.grid.gridsize * s.grid.gridsize;
    s.channel.lake_ncells[1] = covered;
    s.channel.lake_area[1] = covered * s.grid.gridsize * s.grid.gridsize;
    s.channel.lake_elev[1] = stage;
    s.channel.lake_volume[1] = s.channel.lake_volume_prev[1] = volume;
}

// Channel link 1 into lake link 2, weir link 3, outlet link 4.
std::unique_ptr<zorva::model_state> lake_and_weir() {
    auto s = network({link_shape{6, 50.0, 2.0, 1.0, 0.035, 0.002, 2}, link_shape{2, 50.0, 2.0, 1.0, 0.035, 0.001, 3},
                      link_shape{2, 50.0, 2.0, 1.0, 0.035, 0.001, 4}, link_shape{6, 50.0, 3.0, 1.0, 0.035, 0.001, 0}},
                     5, 5);
    s->channel.link_type[2] = s->channel.link_type_og[2] = 4;
    s->channel.link_type[3] = s->channel.link_type_og[3] = 40;
    s->channel.link_lake[2] = 1;
    for (int j = 1; j <= 6; ++j) s->channel.bel[j][1] += 2.0;
    // Two entries for one weir: elements are counted from 1 and entry 0 stays empty.
    s->channel.structures.assign(2, {});
    zorva::structure_element& weir = s->channel.structures[1];
    weir.type = zorva::structure_type::weir;
    // The crest is 0.5 m above the first bed node of link 4 and the lake starts 0.2 m above the
    // crest. With only 0.2 m of water in link 4, the weir spills from the first sub-step.
    weir.upinvert = s->channel.bel[1][4] + 0.5;
    weir.length = 3.0;
    weir.disch_coeff_forward = weir.disch_coeff_reverse = 0.6;
    s->channel.link_structs[3] = {1, 1, 1};
    s->channel.nstruct_elements = 1;
    // Must come after the crest is set, since the starting stage is taken from it. All 25 cells
    // are covered, so the lake has no cell left to take.
    make_lake(*s, 25, 5.0, weir.upinvert + 0.2);
    s->channel.first_order_chan_q = 0.5;
    // Depths come first, then the sections derive the flow areas from them; link_volume reads
    // those areas.
    routing_testing::fill_depth(*s, 0.2);
    zorva::ex_section(*s, 2);
    return s;
}

// Water held in one link, m3: area times node spacing over the nodes still in use. It follows nx1,
// so nodes captured by a lake no longer count, and it is current only once the areas are.
double link_volume(const zorva::model_state& s, int l) {
    double v = 0.0;
    for (int j = 1; j <= s.channel.nx1[l]; ++j) v += s.channel.area[j][l] * s.channel.link_dx[l];
    return v;
}

// Routes `steps` sub-steps of dt seconds, the lake extent updated before
// each and after the last; returns the water that left through the outlet.
double route_lake_steps(zorva::model_state& s, int steps, double dt) {
    double outlet = 0.0;
    testing::internal::CaptureStdout();
    for (int i = 0; i < steps; ++i) {
        zorva::update_lake_extent(s, zorva::channel_neighbours_of(s));
        // A failed sub-step leaves the loop instead of returning, so the captured output is still
        // released below and later tests can capture again.
        if (zorva::ex_flow_route(s, zorva::channel_route_args_for(s, dt)) == -1) {
            ADD_FAILURE() << "routing stopped at sub-step " << i;
            break;
        }
        // The outlet volume is that of one call only and has to be added up after each.
        outlet += s.channel.chan_outlet_volume_step;
    }
    // The last sub-step changed the lake's volume after the extent was worked out; this brings
    // level and cells into line with it before the callers compare them.
    zorva::update_lake_extent(s, zorva::channel_neighbours_of(s));
    testing::internal::GetCapturedStdout();
    return outlet;
}

// The balance is drawn around the lake from outside: what entered link 1 less what stayed there,
// against what left the outlet plus what link 4 gained. The source brings 0.5 * 80 * 30 = 1200 m3.
TEST(ChannelLakeRouting, LakeVolumeChangeIsInflowLessOutflow) {
    auto s = lake_and_weir();
    const double lake0 = s->channel.lake_volume[1], link1 = link_volume(*s, 1), link4 = link_volume(*s, 4);
    const double dt = 30.0;
    const int steps = 80;
    const double outlet = route_lake_steps(*s, steps, dt);
    const double in = 0.5 * steps * dt - (link_volume(*s, 1) - link1);
    const double out = outlet + link_volume(*s, 4) - link4;
    EXPECT_GT(out, 0.0);
    EXPECT_NEAR(s->channel.lake_volume[1] - lake0, in - out, 0.005 * std::fabs(in - out));
    // With all 25 cells of 100 m2 covered, the level moves by the volume change over 2500 m2, from
    // its start 0.2 m above the crest.
    EXPECT_NEAR(s->channel.lake_elev[1],
                s->channel.structures[1].upinvert + 0.2 + (s->channel.lake_volume[1] - lake0) / 2500.0, 1e-9);
}

// A point source of a lake link (kept at its node 1) feeds or drains the
// lake every sub-step and is booked as a lake point source or sink, so the
// lake's and the run's balances count it; a sink takes no more than the lake holds.
TEST(ChannelLakeRouting, LakePointSourcesReachTheLakeAndAreBooked) {
    // A source, a sink the lake can meet, and a sink asking for 50 * 80 * 30 = 120000 m3, which it
    // cannot.
    for (const double rate : {0.8, -0.3, -50.0}) {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        auto s = lake_and_weir();
        zorva::time_series series;
        series.times = {0.0, 10.0};
        series.values = {rate, rate};
        series.count = 2;
        s->channel.stream_pointsource.assign_zero(static_cast<std::size_t>(s->channel.node_dim),
                                                  static_cast<std::size_t>(s->channel.link_dim));
        // Indexed by node, then link: node 1 of lake link 2. The network holds a pointer to the
        // series, so the series has to outlive the routing.
        s->channel.stream_pointsource[1][2] = &series;
        const double lake0 = s->channel.lake_volume[1], link1 = link_volume(*s, 1), link4 = link_volume(*s, 4);
        const double dt = 30.0;
        const int steps = 80;
        const double outlet = route_lake_steps(*s, steps, dt);
        // Source and sink volumes are both booked as positive amounts; their difference carries
        // the sign of the rate.
        const double points = s->channel.lake_point_source_volume_run - s->channel.lake_point_sink_volume_run;
        if (rate > -1.0) {
            // Booked in full: 0.8 gives 1920 m3 and -0.3 gives -720 m3 over the 2400 s.
            EXPECT_NEAR(points, rate * steps * dt, 1e-9);
        } else {  // the lake runs dry
            EXPECT_LT(points, 0.0);
            // Less is booked than was asked for, because only water actually taken counts.
            EXPECT_GT(points, rate * steps * dt);
        }
        EXPECT_GE(s->channel.lake_volume[1], 0.0);
        const double in = 0.5 * steps * dt - (link_volume(*s, 1) - link1) + points;
        const double out = outlet + link_volume(*s, 4) - link4;
        // The booked points are already part of the inflow, negative for a sink, so one balance
        // serves all three rates. The small fixed allowance keeps the check usable when inflow and
        // outflow nearly cancel.
        EXPECT_NEAR(s->channel.lake_volume[1] - lake0, in - out, 0.005 * std::fabs(in - out) + 1e-6);
    }
}

TEST(ChannelLakeRouting, ExtentGrowsOverCellsAndTakesTheirWater) {
    auto s = network({link_shape{3}}, 2, 2);
    zorva::alloc_1d_int(s->grid.ncells, s->groundwater.gw_boundary);
    // The lake starts with 0.05 m over one cell, 5 m3.
    make_lake(*s, 1, 5.0, 5.15);  // cells at 5.1, 5.2, 5.3, 5.4
    s->overland.ov_depth[2] = 0.02;
    testing::internal::CaptureStdout();
    s->channel.lake_volume[1] += 12.0;  // 0.12 m over one cell: reaches cell 2, then spreads
    zorva::update_lake_extent(*s, zorva::channel_neighbours_of(*s));
    EXPECT_EQ(s->channel.lake_ncells[1], 2);
    EXPECT_EQ(s->channel.lake_cell[2], 1);
    EXPECT_EQ(s->channel.lake_cell_flag[2], 1);
    EXPECT_EQ(s->overland.ov_depth[2], 0.0);
    // The starting 5 m3, the 12 added, and the 0.02 m * 100 m2 = 2 m3 that stood on cell 2.
    EXPECT_NEAR(s->channel.lake_volume[1], 5.0 + 12.0 + 2.0, 1e-12);
    // Raising the level from 5.15 to 5.2 uses 5 of the 12 m3. The other 7 and the 2 from the cell
    // spread over two cells: 9 / 200 = 0.045 m, so the level is 5.245 and cell 3 at 5.3 stays out.
    EXPECT_NEAR(s->channel.lake_elev[1], 5.2 + (12.0 - 5.0 + 2.0) / 200.0, 1e-12);

    // Leaves 19 - 17 = 2 m3. Keeping cell 2 wet needs more than the 10 m3 that cell 1 holds below
    // 5.2, so the lake shrinks back to one cell.
    s->channel.lake_volume[1] -= 17.0;  // falls below cell 2
    zorva::update_lake_extent(*s, zorva::channel_neighbours_of(*s));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s->channel.lake_ncells[1], 1);
    EXPECT_EQ(s->channel.lake_cell[2], 0);
    // The flag tells the direction of the change: 1 for a cell just taken, -1 for one just given
    // back.
    EXPECT_EQ(s->channel.lake_cell_flag[2], -1);
    EXPECT_NE(out.find("Lake 1 is taking cell 2"), std::string::npos);
    EXPECT_NE(out.find("Removing cell 2 from lake"), std::string::npos);
    EXPECT_NEAR(s->channel.lake_elev[1], 5.1 + 2.0 / 100.0, 1e-12);
}

// A cell the lake takes gives the lake its constituent mass, also when the
// cell's water has infiltrated and only its mass is left: the plane keeps no
// mass on a lake cell.
TEST(ChannelLakeRouting, TakenCellsGiveTheLakeTheirMassWetOrDry) {
    for (const double depth : {0.02, 0.0}) {
        auto s = network({link_shape{3}}, 2, 2);
        zorva::alloc_1d_int(s->grid.ncells, s->groundwater.gw_boundary);
        make_lake(*s, 1, 5.0, 5.15);
        s->transport.chan_con_on = 1;
        s->transport.nconstituents = 1;
        for (auto* t : {&s->transport.lake_ov_inflow_mass, &s->transport.lake_mass, &s->transport.lake_conc})
            *t = zorva::alloc_2d_double(1, 1, false);
        zorva::row_array_add_rows_fill(s->transport.ov_mass_cells, s->grid.ncells, 1, 0.0);
        zorva::row_array_add_rows_fill(s->transport.ov_conc_cells, s->grid.ncells, 1, 0.0);
        s->overland.ov_depth[2] = depth;
        // Row 1 is the constituent, entry 2 the cell the lake is about to take.
        s->transport.ov_mass_cells.row(1)[2] = 7.0;
        testing::internal::CaptureStdout();
        // Enough in both cases: even without the cell's own 2 m3 the level is 5.2 + 7 / 200 =
        // 5.235, above cell 2.
        s->channel.lake_volume[1] += 12.0;
        zorva::update_lake_extent(*s, zorva::channel_neighbours_of(*s));
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(s->channel.lake_cell[2], 1) << depth;
        EXPECT_EQ(s->transport.ov_mass_cells.row(1)[2], 0.0) << depth;
        // The full 7.0 is expected for both depths, so the hand-over must not depend on the water
        // left on the cell.
        EXPECT_EQ(s->transport.lake_ov_inflow_mass[1][1], 7.0) << depth;
    }
}

TEST(ChannelLakeRouting, DryLakeHasNoConcentration) {
    auto s = network({link_shape{3}}, 2, 2);
    make_lake(*s, 1, 5.0, 5.15);
    s->transport.chan_con_on = 1;
    s->transport.nconstituents = 1;
    s->transport.lake_mass = zorva::alloc_2d_double(1, 1, false);
    s->transport.lake_conc = zorva::alloc_2d_double(1, 1, false);
    // Mass stays behind when the water is gone, so a concentration worked out as mass over volume
    // would divide by zero.
    s->transport.lake_mass[1][1] = 3.0;
    s->et.hmet_temperature = 25.0;
    // The extreme wind and dry air ask for more than the 5 m3 in the lake; evaporation has to stop
    // at what is there.
    s->et.hmet_wind_speed = 1000.0;
    s->et.hmet_rel_humidity = 0.0;
    testing::internal::CaptureStdout();
    zorva::lake_evaporation(*s, zorva::channel_neighbours_of(*s));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(s->channel.lake_volume[1], 0.0);
    EXPECT_NEAR(s->channel.lake_evap[1], 5.0, 1e-12);
    EXPECT_NEAR(s->books.lake_evap_volume, 5.0, 1e-12);
    EXPECT_EQ(s->transport.lake_conc[1][1], 0.0);
}

TEST(ChannelLakeRouting, EvaporationOfAnHour) {
    auto s = network({link_shape{3}}, 2, 2);
    make_lake(*s, 1, 5.0, 6.1);  // one cell, 1 m deep, 100 m2
    s->et.hmet_temperature = 20.0;
    s->et.hmet_wind_speed = 3.0;
    s->et.hmet_rel_humidity = 50.0;
    zorva::lake_evaporation(*s, zorva::channel_neighbours_of(*s));
    const double es = 6.11 * std::exp(17.3 * 20.0 / 293.3);
    // The rate worked out independently of the model: 0.5 is the saturation deficit at 50 percent
    // humidity and the division by 24 takes one hour of a day. It comes to about 0.027 m3.
    const double hour = std::pow(0.0005, -0.05) * 0.000169 * 3.0 * 86.4 * 0.5 * es / 24.0 * 100.0 / 100.0;
    EXPECT_NEAR(s->channel.lake_evap[1], hour, 1e-12);
    // The loss is spread over the one covered cell, although 6.1 is above the ground of the others
    // too: evaporation lowers the level without redoing the extent.
    EXPECT_NEAR(s->channel.lake_elev[1], 6.1 - hour / 100.0, 1e-12);
}

// A lake whose books ran below zero has no water to give off: evaporation
// never books a negative volume (which would put water back).
TEST(ChannelLakeRouting, ALakeBelowZeroEvaporatesNothing) {
    auto s = network({link_shape{3}}, 2, 2);
    make_lake(*s, 1, 5.0, 5.1);
    // Set by hand after make_lake, whose stage at ground level gives an empty lake. Limiting the
    // loss to the volume alone would yield -2 here.
    s->channel.lake_volume[1] = s->channel.lake_volume_prev[1] = -2.0;
    s->et.hmet_temperature = 20.0;
    s->et.hmet_wind_speed = 3.0;
    s->et.hmet_rel_humidity = 50.0;
    zorva::lake_evaporation(*s, zorva::channel_neighbours_of(*s));
    EXPECT_EQ(s->channel.lake_evap[1], 0.0);
    EXPECT_EQ(s->books.lake_evap_volume, 0.0);
    EXPECT_EQ(s->channel.lake_volume[1], -2.0);
}

// Channel link 1 of three nodes draining into lake link 2, each node in its own cell.
std::unique_ptr<zorva::model_state> link_into_lake() {
    auto s = network({link_shape{3, 50.0, 2.0, 1.0, 0.035, 0.002, 2}, link_shape{2, 50.0, 2.0, 1.0, 0.035, 0.001, 0}},
                     3, 3);
    s->channel.link_type[2] = s->channel.link_type_og[2] = 4;
    s->channel.link_lake[2] = 1;
    make_lake(*s, 1, 5.0, 12.0);
    s->channel.nstream_cells = 3;
    zorva::alloc_1d_int(3, s->channel.stream_cell_nnodes);
    s->channel.gst_link = zorva::alloc_2d_int(3, 1);
    s->channel.gst_node = zorva::alloc_2d_int(3, 1);
    s->channel.gst_gnum = zorva::alloc_2d_int(3, 1);
    s->channel.gst_pct = zorva::alloc_2d_double(3, 1, false);
    for (int c = 1; c <= 3; ++c) {
        s->channel.stream_cell_nnodes[c] = 1;
        s->channel.gst_link[c][1] = 1;
        s->channel.gst_node[c][1] = c;
        // Nodes 1 to 3 lie in cells 6 to 8, away from cell 1 that the lake covers, so no node is
        // flooded until a test marks its cell.
        s->channel.gst_gnum[c][1] = c + 5;
        s->channel.gst_pct[c][1] = 1.0;
    }
    routing_testing::fill_depth(*s, 0.3);
    zorva::ex_section(*s, 2);
    return s;
}

TEST(ChannelLakeRouting, FloodedNodesAreCapturedFromDownstreamAndReleasedToTheSameLake) {
    auto s = link_into_lake();
    // Water of the last node before capture: its area times the 50 m spacing.
    const double node3 = s->channel.area[3][1] * 50.0;
    const double lake0 = s->channel.lake_volume[1];
    // The cell is marked directly, without an extent update, so only capture and release are
    // exercised.
    s->channel.lake_cell[8] = 1;  // only the last node's cell is flooded
    testing::internal::CaptureStdout();
    zorva::capture_and_release(*s, zorva::channel_neighbours_of(*s));
    // The link is shortened by its last node but remains a channel of its own, and the node's
    // water passes to the lake.
    EXPECT_EQ(s->channel.nx1[1], 2);
    EXPECT_EQ(s->channel.link_type[1], 1);
    EXPECT_EQ(s->channel.link_lake[1], 0);
    EXPECT_NEAR(s->channel.lake_volume[1], lake0 + node3, 1e-12);

    s->channel.lake_cell[8] = 0;  // the lake falls back
    zorva::capture_and_release(*s, zorva::channel_neighbours_of(*s));
    EXPECT_EQ(s->channel.nx1[1], 3);
    const double released = s->channel.area[3][1] * 50.0;
    EXPECT_GT(released, 0.0);
    // The water that refills the node comes out of the lake. It is not the amount captured
    // earlier, since the node now fills up to the lake's level.
    EXPECT_NEAR(s->channel.lake_volume[1], lake0 + node3 - released, 1e-12);
    // The level is still the 12.0 set by make_lake: taking in the node changed the lake's volume,
    // not the level used for the release.
    EXPECT_NEAR(s->channel.chan_depth[3][1], 12.0 - s->channel.bel[3][1], 1e-12);

    // With no node left the link stops being a channel: its type changes from 1 to 44 and it is
    // assigned to lake 1.
    for (int c = 6; c <= 8; ++c) s->channel.lake_cell[c] = 1;  // the whole link floods
    zorva::capture_and_release(*s, zorva::channel_neighbours_of(*s));
    // One capture spans all three calls, so it has to be read after the last, which prints the
    // message looked for.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s->channel.nx1[1], 0);
    EXPECT_EQ(s->channel.link_type[1], 44);
    EXPECT_EQ(s->channel.link_lake[1], 1);
    EXPECT_NE(out.find("***ZORVA  has overtaken link: 1***"), std::string::npos);
}

}  // namespace
