// Channel constituent kinetics: decay of the nodes and lakes, the
// groundwater exchange of the streams and lakes, and the release of the pools.
#include <gtest/gtest.h>

#include "tests/transport/chan_wq_fixture.h"

namespace {

using chan_wq_testing::channel_net;
using namespace zorva::chan_wq;

constexpr int routed = 1;
constexpr int lake = 4;

// Links 2 and 3 both belong to lake 1. Its pool must gain 5 * 1000 * 2e-5 * 60 = 6 g, not the 12 g
// that booking once per link would give.
TEST(ChanWqKinetics, LakeWithTwoLinksDecaysOncePerCall) {
    channel_net c({routed, lake, lake, routed}, {2, 3, 4, 0}, 2, 10.0, 1);
    c.lake_of[2] = c.lake_of[3] = 1;
    c.steady(2.0, 0.0, 60.0);
    // Only the new area is raised, to 3 m2, while the old one stays at 2 m2. The expected node
    // decay uses 2 m2: 10 * 2 * 4 * 1e-4 * 60 = 0.48 g.
    c.area.at(1, 1) = 3.0;  // the smaller area decays
    // These arrays take the length of the fixture's node arrays so that key() indexes them too.
    std::vector<double> conc(c.node_work[0].size(), 4.0), coef(conc.size(), 1e-4), pool(conc.size(), 0.0);
    std::vector<double> lake_conc{0.0, 5.0}, lake_vol{0.0, 1000.0}, lake_coef{0.0, 2e-5}, lake_pool{0.0, 0.0};
    wq_decay_view v{conc.data(), coef.data(), pool.data(), 1, lake_conc.data(), lake_vol.data(), lake_coef.data(),
                    lake_pool.data()};
    const auto faults = chan_constituent_decay(c.network(), v, 60.0);
    EXPECT_DOUBLE_EQ(lake_pool[1], 5.0 * 1000.0 * 2e-5 * 60.0);
    EXPECT_DOUBLE_EQ(pool[static_cast<std::size_t>(c.key(1, 1))], 10.0 * 2.0 * 4.0 * 1e-4 * 60.0);
    EXPECT_EQ(faults.negative_areas, 0);
}

TEST(ChanWqKinetics, StreamGroundwaterExchangeOfOneNode) {
    channel_net c({routed}, {0}, 3, 50.0);
    std::vector<double> conc(c.node_work[0].size(), 3.0), pool(conc.size(), 0.0);
    const int k = c.key(2, 1);
    // Without a water table: 0.002 m3/s per metre over 50 m at 3 g/m3 for 60 s.
    c.qp_vol.at(2, 1) = 0.0;
    chan_wq_testing::node_link_table qriv;
    qriv.size(3, 1);
    // The rate is positive and adds to the pool at the node's own concentration: 0.002 * 50 * 3 *
    // 60 = 18 g.
    qriv.at(2, 1) = 0.002;
    wq_stream_gw_view v;
    v.qriv = qriv.table();
    v.conc = conc.data();
    v.pool = pool.data();
    stream_gw_constituent_exchange(c.network(), v, 60.0);
    EXPECT_DOUBLE_EQ(pool[static_cast<std::size_t>(k)], 0.002 * 50.0 * 3.0 * 60.0);

    // With a water table: water leaving the stream carries the node's
    // concentration, water coming in the aquifer's.
    struct entry_case {
        // Volume is signed as seen from the stream: -2 m3 leaves at the node's 3 g/m3 and books -6
        // g, while 4 m3 enters at the aquifer's 7 g/m3 and books 28 g.
        double volume, expected;
    } cases[] = {{-2.0, -2.0 * 3.0}, {4.0, 4.0 * 7.0}};
    for (const auto& e : cases) {
        // The pool is shared by both parts of the test, so it is cleared to make the expected
        // value that of this case alone.
        std::fill(pool.begin(), pool.end(), 0.0);
        std::vector<double> gw_conc{0.0, 0.0, 7.0};
        int nnodes[] = {0, 1};
        // Stream cell 1 has a single entry, which ties node 2 of link 1 to groundwater cell 2, the
        // cell given 7 g/m3 above. Position 0 is padding in the lists and in the row pointers.
        int link[] = {0, 1}, node[] = {0, 2}, cell[] = {0, 2};
        const int* link_rows[] = {nullptr, link};
        const int* node_rows[] = {nullptr, node};
        const int* cell_rows[] = {nullptr, cell};
        double vol[] = {0.0, e.volume};
        const double* vol_rows[] = {nullptr, vol};
        wq_stream_gw_view w;
        w.water_table_given = true;
        w.conc = conc.data();
        w.gw_conc = gw_conc.data();
        w.pool = pool.data();
        w.nstream_cells = 1;
        w.stream_cell_nnodes = nnodes;
        w.gst_link = link_rows;
        w.gst_node = node_rows;
        w.gst_gnum = cell_rows;
        w.gst_qriv_vol = vol_rows;
        // The exchange is given as volumes here, so the expected mass has no factor of 60 s,
        // unlike the case without a water table.
        stream_gw_constituent_exchange(c.network(), w, 60.0);
        EXPECT_DOUBLE_EQ(pool[static_cast<std::size_t>(k)], e.expected) << "volume " << e.volume;
    }
}

TEST(ChanWqKinetics, PoolsReleaseInShareOfTheirPeriod) {
    struct release_case {
        double period, released;
    } cases[] = {{60.0, 12.0}, {60.005, 12.0}, {120.0, 6.0}};
    for (const auto& r : cases) {
        double pool = 12.0;
        EXPECT_DOUBLE_EQ(release_pool(pool, r.period, 60.0), r.released) << "period " << r.period;
        EXPECT_DOUBLE_EQ(pool, 12.0 - r.released);
    }
}

TEST(ChanWqKinetics, NodePoolsNeverTakeTheNodeBelowZeroAndBookThePointMass) {
    struct node_case {
        const char* what;
        // Pools are masses and point is a rate per second. A positive outlet is a loss to the
        // node, while a negative lateral is one.
        double mass, outlet, lateral, gw, decay, point;
        // The left values are what stays in the pools and the booked values are what reaches the
        // totals. An outlet of 25 g from a node of 10 g books 10 g and drops the rest, whereas a
        // lateral loss keeps its unmet part. With 10 g in the node, the outlet takes 4 g first, so
        // a lateral loss of 9 g gets 6 g and leaves -3 g owed.
        double rate, outlet_left, lateral_left, outlet_booked, lateral_booked, point_booked;
    } cases[] = {
        {"gains in full", 10.0, 0.0, 6.0, 0.0, 0.0, 0.0, 0.1, 0.0, 0.0, 0.0, 6.0, 0.0},
        {"outlet larger than the node", 10.0, 25.0, 0.0, 0.0, 0.0, 0.0, -10.0 / 60.0, 0.0, 0.0, 10.0, 0.0, 0.0},
        // The plane's water already holds the whole lateral loss: what the node
        // cannot give now stays owed in the pool.
        {"loss limited to what is left", 10.0, 4.0, -9.0, 0.0, 0.0, 0.0, -10.0 / 60.0, 0.0, -3.0, 4.0, -6.0, 0.0},
        {"point input adds its mass", 0.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.5, 0.0, 0.0, 0.0, 0.0, 30.0},
        {"point input beside a loss", 10.0, 4.0, 0.0, 0.0, 0.0, 0.5, 0.5 - 4.0 / 60.0, 0.0, 0.0, 4.0, 0.0, 30.0},
        {"point withdrawal takes what the node holds", 10.0, 0.0, 0.0, 0.0, 0.0, -1.0, -10.0 / 60.0, 0.0, 0.0,
         0.0, 0.0, -10.0},
    };
    for (const auto& n : cases) {
        // The transfer changes the pools through pointers, so each case works on copies and the
        // table stays as written.
        double outlet = n.outlet, lateral = n.lateral, gw = n.gw, decay = n.decay;
        double outlet_total = 0.0, lateral_total = 0.0, gw_total = 0.0, decay_total = 0.0;
        wq_node_pools p;
        p.outlet = &outlet;
        p.lateral = &lateral;
        p.gw = &gw;
        p.decay = &decay;
        // Periods equal to the interval offer each pool in full, so a limited result comes from
        // the node's mass and not from the release share.
        p.outlet_period = p.lateral_period = p.gw_period = p.decay_period = 60.0;
        p.outlet_total = &outlet_total;
        p.lateral_total = &lateral_total;
        p.gw_total = &gw_total;
        p.decay_total = &decay_total;
        p.point_rate = n.point;
        double point_total = 0.0;
        p.point_total = &point_total;
        // The node's mass is not changed by the call; the net change comes back as a rate. A
        // withdrawal of 1 g/s over 60 s asks for 60 g, but a node of 10 g yields -10 / 60 and
        // books -10 g.
        EXPECT_NEAR(chan_node_pool_transfer(p, n.mass, 60.0), n.rate, 1e-12) << n.what;
        EXPECT_NEAR(point_total, n.point_booked, 1e-12) << n.what;
        EXPECT_DOUBLE_EQ(outlet, n.outlet_left) << n.what;
        EXPECT_DOUBLE_EQ(lateral, n.lateral_left) << n.what;
        EXPECT_DOUBLE_EQ(outlet_total, n.outlet_booked) << n.what;
        EXPECT_DOUBLE_EQ(lateral_total, n.lateral_booked) << n.what;
    }
}

// A lake's pools book what they move: decay gathered over a long dry spell,
// seepage and the plane's returns take no more than the lake holds with its
// gains, and what the plane already took stays owed in its pool.
TEST(ChanWqKinetics, LakePoolsTakeNoMoreThanTheLakeHolds) {
    struct lake_case {
        const char* what;
        // Decay is a loss when positive, while ov and gw are losses when negative. Gains count
        // before losses: 1 g with 0.5 g of rain can decay by 1.5 g, so the net rate is (0.5 - 1.5)
        // / 60.
        double mass, precip, ov, gw, decay;
        // Losses are served in turn: a lake of 2 g facing an ov of -5 g gives up 2 g, leaves -3 g
        // owed, and has nothing left for the decay.
        double rate, ov_left, ov_booked, gw_booked, decay_booked;
    } cases[] = {
        {"gains and losses in full", 10.0, 2.0, 3.0, -1.0, 4.0, 0.0, 0.0, 3.0, -1.0, 4.0},
        {"decay beyond the lake", 1.0, 0.5, 0.0, 0.0, 2000.0, -1.0 / 60.0, 0.0, 0.0, 0.0, 1.5},
        {"plane's take owed, decay gets nothing", 2.0, 0.0, -5.0, 0.0, 1.0, -2.0 / 60.0, -3.0, -2.0, 0.0, 0.0},
        {"seepage limited, its rest dropped", 2.0, 0.0, 0.0, -5.0, 0.0, -2.0 / 60.0, 0.0, 0.0, -2.0, 0.0},
    };
    for (const auto& n : cases) {
        double precip = n.precip, ov = n.ov, gw = n.gw, decay = n.decay, exchange = 0.0;
        double precip_total = 0.0, ov_total = 0.0, gw_total = 0.0, decay_total = 0.0, exchange_total = 0.0;
        wq_lake_pools p;
        p.precip = &precip;
        p.ov = &ov;
        p.gw = &gw;
        p.decay = &decay;
        p.exchange = &exchange;
        p.precip_period = p.ov_period = p.gw_period = p.decay_period = p.exchange_period = 60.0;
        p.precip_total = &precip_total;
        p.ov_total = &ov_total;
        p.gw_total = &gw_total;
        p.decay_total = &decay_total;
        p.exchange_total = &exchange_total;
        const double rate = lake_constituent_rate(p, n.mass, 60.0);
        EXPECT_NEAR(rate, n.rate, 1e-12) << n.what;
        EXPECT_GE(n.mass + rate * 60.0, -1e-12) << n.what;
        // Booked totals must explain the whole rate. Decay is booked as a positive loss, hence its
        // minus sign.
        EXPECT_NEAR(rate * 60.0, precip_total + ov_total + gw_total - decay_total + exchange_total, 1e-12) << n.what;
        EXPECT_DOUBLE_EQ(ov, n.ov_left) << n.what;
        EXPECT_DOUBLE_EQ(ov_total, n.ov_booked) << n.what;
        EXPECT_DOUBLE_EQ(gw_total, n.gw_booked) << n.what;
        EXPECT_DOUBLE_EQ(decay_total, n.decay_booked) << n.what;
        // Unlike the ov pool, seepage and decay keep no debt: their pools end empty even when the
        // lake could not supply the full amount.
        EXPECT_DOUBLE_EQ(gw, 0.0) << n.what;
        EXPECT_DOUBLE_EQ(decay, 0.0) << n.what;
    }
}

TEST(ChanWqKinetics, LakeSeepageCarriesLakeOrGroundwaterMass) {
    zorva::array3d<int> search;
    search.assign_zero_extents(2, 3, 3);
    // The last index picks the row (1) or the column (2) of a lake cell. The two cells sit at (1,
    // 1) and (1, 2), which cell_number turns into cells 1 and 2.
    search[1][1][1] = 1;
    search[1][2][1] = 1;
    search[1][1][2] = 1;
    search[1][2][2] = 2;
    int row0[] = {0, 0, 0}, row1[] = {0, 1, 2};
    const int* cell_number[] = {row0, row1};
    int losses[] = {0, 1}, ncells[] = {0, 2};
    double lake_conc[] = {0.0, 2.0}, gw_conc[] = {0.0, 0.0, 9.0}, pool[] = {0.0, 0.0};
    // Negative volume leaves the lake at its 2 g/m3 and positive volume enters at the cell's 9
    // g/m3: -20 + 27 leaves 7 g in the pool.
    double cell_volume[] = {0.0, -10.0, 3.0};
    wq_lake_gw_view v;
    v.nlakes = 1;
    v.lake_losses = losses;
    v.lake_ncells = ncells;
    v.lake_search = &search;
    v.cell_number = cell_number;
    v.lake_conc = lake_conc;
    v.gw_conc = gw_conc;
    v.pool = pool;
    v.cell_volume = cell_volume;
    // With this flag set, the cell volumes are zeroed once used, which the last two checks
    // confirm.
    v.last_constituent = true;
    lake_gw_constituent_exchange(v);
    EXPECT_DOUBLE_EQ(pool[1], -10.0 * 2.0 + 3.0 * 9.0);
    EXPECT_DOUBLE_EQ(cell_volume[1], 0.0);
    EXPECT_DOUBLE_EQ(cell_volume[2], 0.0);
}

}  // namespace
