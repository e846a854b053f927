// Break-point depth tables: rows of a V and a rectangle against hand-computed
// geometry, the two-section warnings and pair rule, tables of the nodes between
// sections, the row-count, depth-step, island and level-edge refusals, and the
// erodible per-node tables and bed update.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "channel_network_support.h"
#include "model/input/xsec_tables.h"
#include "support/test_support.h"

namespace {

using testing_support::console_of;
using zorva::err_rec;

using section = std::vector<std::pair<double, double>>;

// The sections of one link and the reader's pair arrays.
struct link_sections {
    zorva::breakpoint_link bp;
    // Both are indexed [pair][section] and count from 1, so xbp[3][2] is the station of the third
    // pair of the second section.
    zorva::array2d<double> xbp, ybp;
};

// Turns zero-based lists into the one-based link layout. The sections must be given in node order,
// at least one of them, and num_interp needs an entry for each section, since none of this is
// checked here.
link_sections make_link(int link, int type, int nodes, const std::vector<std::pair<int, section>>& sections,
                        const std::vector<int>& num_interp) {
    link_sections ls;
    zorva::breakpoint_link& bp = ls.bp;
    bp.link = link;
    bp.type = type;
    bp.nodes = nodes;
    bp.nsections = static_cast<int>(sections.size());
    bp.mannings_n = 0.05;
    // One slot more than there are sections, because slot 0 stays unused and section k of the list
    // lands in slot k + 1.
    bp.section_node.assign(sections.size() + 1, 0);
    bp.section_npairs.assign(sections.size() + 1, 0);
    bp.section_num_interp.assign(sections.size() + 1, 0);
    std::size_t max_pairs = 0;
    // The pair arrays are rectangular, so the longest section sets the row count. A shorter
    // section leaves its tail unfilled, and section_npairs tells how far it may be read.
    for (const auto& sec : sections) max_pairs = std::max(max_pairs, sec.second.size());
    ls.xbp = zorva::alloc_2d_double(static_cast<int>(max_pairs), bp.nsections, false);
    ls.ybp = zorva::alloc_2d_double(static_cast<int>(max_pairs), bp.nsections, false);
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const int s = static_cast<int>(k) + 1;
        bp.section_node[k + 1] = sections[k].first;
        bp.section_npairs[k + 1] = static_cast<int>(sections[k].second.size());
        bp.section_num_interp[k + 1] = num_interp[k];
        for (std::size_t i = 0; i < sections[k].second.size(); ++i) {
            ls.xbp[static_cast<int>(i) + 1][s] = sections[k].second[i].first;
            ls.ybp[static_cast<int>(i) + 1][s] = sections[k].second[i].second;
        }
    }
    // The link's range comes from the first and last sections listed, which is why their order
    // matters. Nodes of the link outside this range have no section on one side.
    bp.first_node = bp.section_node[1];
    bp.last_node = bp.section_node[static_cast<std::size_t>(bp.nsections)];
    return ls;
}

// The counter is the number of tables made so far and runs on from link to link. A caller building
// several links starts it at 0 and passes the same variable each time.
bool build(zorva::model_state& s, link_sections& ls, int& counter) {
    return zorva::read_breakpoint_xsecs(s, ls.bp, ls.xbp, ls.ybp, counter);
}

// Manning conveyance, area / n * (area / perimeter)^(2/3). The factor 20 is 1 / 0.05, the
// roughness make_link sets, so the two must change together.
double conveyance(double area, double perimeter) { return area * 20.0 * std::pow(area / perimeter, 2.0 / 3.0); }

// Sides at 45 degrees and a depth of 1. At depth y the area is y * y, the top width 2y and the
// perimeter 2 * sqrt(2) * y.
const section v_shape = {{0, 1}, {1, 0}, {2, 1}};
// Vertical walls and a depth of 1. At depth y the area is 2y, the top width stays 2 and the
// perimeter is 2 + 2y, as the free surface is not counted.
const section rectangle = {{0, 1}, {0, 0}, {2, 0}, {2, 1}};

struct row_case {
    const char* name;
    section points;
    int num_interp;
    double dy;
    std::vector<double> area, top_width, perimeter;
};

TEST(XsecTables, RowsMatchHandComputedGeometry) {
    const double r2 = std::sqrt(2.0);
    // Depth step and row count belong together: a depth of 1 over 2 rows gives 0.5, over 4 rows
    // 0.25. Row j stands at depth j * dy, so the first row is already above the bed and the last
    // is at the full depth. For the V, row 1 at 0.5 has area 0.25 and perimeter sqrt(2).
    const std::vector<row_case> cases = {
        {"V", v_shape, 2, 0.5, {0.25, 1.0}, {1.0, 2.0}, {r2, 2 * r2}},
        {"rectangle", rectangle, 4, 0.25, {0.5, 1.0, 1.5, 2.0}, {2, 2, 2, 2}, {2.5, 3.0, 3.5, 4.0}},
    };
    for (const row_case& c : cases) {
        auto s = channel_testing::network_state(1, 3);
        channel_testing::make_tables(*s, 1, c.num_interp);
        // Set for the sake of the xi1 and xdkda checks at the end of the loop.
        s->channel.chan_mesh = 1;
        auto ls = make_link(1, 20, 3, {{2, c.points}}, {c.num_interp});
        int counter = 0;
        ASSERT_TRUE(build(*s, ls, counter)) << c.name;
        EXPECT_EQ(counter, 1);
        EXPECT_DOUBLE_EQ(s->channel.table_dy[1], c.dy) << c.name;
        EXPECT_EQ(s->channel.table_npairs[1], static_cast<int>(c.points.size()));
        // The only section is at node 2, yet nodes 1 and 3 must point to its table as well, and no
        // further table is made for them.
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(s->channel.table_num[n][1], 1);
        for (int j = 1; j <= c.num_interp; ++j) {
            const auto r = static_cast<std::size_t>(j - 1);
            EXPECT_NEAR(s->channel.xarea[j][1], c.area[r], 1e-12) << c.name << " row " << j;
            EXPECT_NEAR(s->channel.xtw[j][1], c.top_width[r], 1e-12) << c.name << " row " << j;
            EXPECT_NEAR(s->channel.xp[j][1], c.perimeter[r], 1e-12) << c.name << " row " << j;
            EXPECT_NEAR(s->channel.xk[j][1], conveyance(c.area[r], c.perimeter[r]), 1e-9) << c.name << " row " << j;
        }
        // Mesh: xi1[2] = xtw[1] dy dy; xdkda[1] is the first forward quotient.
        EXPECT_NEAR(s->channel.xi1[1][1], 0.5 * c.dy * c.dy * c.top_width[0], 1e-12);
        // For the V this is 1 * 0.5 * 0.5 = 0.25, and for the rectangle 2 * 0.25 * 0.25 = 0.125.
        EXPECT_NEAR(s->channel.xi1[2][1], c.top_width[0] * c.dy * c.dy, 1e-12);
        EXPECT_NEAR(s->channel.xdkda[1][1],
                    (s->channel.xk[2][1] - s->channel.xk[1][1]) / (s->channel.xarea[2][1] - s->channel.xarea[1][1]),
                    1e-12);
    }
}

TEST(XsecTables, NodesBetweenSectionsInterpolateTheirTables) {
    auto s = channel_testing::network_state(2, 4);
    channel_testing::make_tables(*s, 5, 4);
    // Link 1: one section, one table. Link 2: rectangles 2 m and 4 m wide at nodes 1 and 3.
    auto first = make_link(1, 20, 4, {{2, v_shape}}, {2});
    const section wide = {{0, 1}, {0, 0}, {4, 0}, {4, 1}};
    auto second = make_link(2, 20, 4, {{1, rectangle}, {3, wide}}, {4, 4});
    int counter = 0;
    ASSERT_TRUE(build(*s, first, counter));
    ASSERT_TRUE(build(*s, second, counter));
    // One table for link 1, then three for link 2: its two sections and the node between them.
    EXPECT_EQ(counter, 4);
    // Link 2 goes on from link 1's table 1, and its tables are numbered in node order, so the
    // interpolated node 2 takes number 3 and the second section number 4.
    EXPECT_EQ(s->channel.table_num[1][2], 2);
    EXPECT_EQ(s->channel.table_num[2][2], 3);
    EXPECT_EQ(s->channel.table_num[3][2], 4);
    EXPECT_EQ(s->channel.table_num[4][2], 4);  // after the last section: the last section's table
    for (int j = 1; j <= 4; ++j) {
        const double y = 0.25 * j;
        // Node 2 is halfway, so each value is the mean of the two sections' rows. At y = 0.5 the
        // areas 1 and 2 give 1.5, and the perimeters 3 and 5 give 4.
        EXPECT_NEAR(s->channel.xarea[j][3], 3.0 * y, 1e-12);
        EXPECT_NEAR(s->channel.xtw[j][3], 3.0, 1e-12);
        EXPECT_NEAR(s->channel.xp[j][3], 3.0 + 2.0 * y, 1e-12);
    }
}

TEST(XsecTables, TwoSectionsOfDifferentLengthsUseTheShorterCount) {
    section twelve, ten;
    // The bed is lowest at station 5 and the right bank rises to 1.2. Without the last two pairs
    // the section ends at station 9, at 0.8.
    for (int k = 0; k < 12; ++k) twelve.push_back({k, std::fabs(k - 5.0) / 5.0});
    for (int k = 0; k < 10; ++k) ten.push_back({k, std::fabs(k - 4.5) / 4.5});
    auto s = channel_testing::network_state(1, 3);
    channel_testing::make_tables(*s, 2, 20);
    auto ls = make_link(1, 20, 3, {{1, twelve}, {2, ten}}, {10, 20});
    int counter = 0;
    // Unequal pair counts in a link of two sections bring a warning only, so the build must still
    // succeed.
    const std::string out = console_of([&] { EXPECT_TRUE(build(*s, ls, counter)); });
    EXPECT_NE(out.find("which they are not for link 1."), std::string::npos) << out;
    EXPECT_NE(out.find("Disregarding the last 2 pairs of the first cross-section."), std::string::npos) << out;
    EXPECT_NE(out.find("for both cross-section in link 1."), std::string::npos) << out;
    EXPECT_EQ(s->channel.table_npairs[1], 10);
    // Only the pair counts are evened out. The second table still has the 20 rows asked for,
    // although the first section asked for 10.
    EXPECT_EQ(s->channel.table_npts[2], 20);
}

TEST(XsecTables, AllNegativeSectionTakesItsOwnExtremes) {
    auto s = channel_testing::network_state(1, 2);
    channel_testing::make_tables(*s, 1, 2);
    // Elevations run from -2 to -1, a depth of 1, so two rows are 0.5 apart and the full area is
    // 1. A highest point that started from 0 would give a depth of 2 and a step of 1.
    auto ls = make_link(1, 20, 2, {{1, {{-2, -1}, {-1, -2}, {0, -1}}}}, {2});
    int counter = 0;
    ASSERT_TRUE(build(*s, ls, counter));
    EXPECT_DOUBLE_EQ(s->channel.table_dy[1], 0.5);
    EXPECT_NEAR(s->channel.xarea[2][1], 1.0, 1e-12);
}

struct refusal_case {
    const char* name;
    std::vector<std::pair<int, section>> sections;
    std::vector<int> num_interp;
    int type;
    const char* message;
};

TEST(XsecTables, BadSectionsAreRefused) {
    section jagged;
    // Stations 0 to 100 alternate between 1 and 0, which makes 50 separate troughs at the odd
    // stations.
    for (int k = 0; k <= 100; ++k) jagged.push_back({k, k % 2 == 0 ? 1.0 : 0.0});
    // Half a unit deep, so that 10000 rows give a step of 0.5 / 10000 = 0.00005.
    section shallow = {{0, 0.5}, {1, 0}, {2, 0.5}};
    // The edge from station 2 to 3 is level at elevation 1. With a depth of 2 and two rows, the
    // first row falls exactly on that edge.
    section plateau = {{0, 2}, {1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 2}};
    // Each case has one defect, and the message text tells which check refused it. The short later
    // section needs three sections, because a link of exactly two would come under the rule that
    // evens out pair counts. Type 21 repeats some checks for erodible links.
    const std::vector<refusal_case> cases = {
        {"no rows", {{1, v_shape}}, {0}, 20, "number of interpolation points [0] for table 1 in link 1 is invalid"},
        {"too many rows", {{1, v_shape}}, {30001}, 20, "interpolation points [30001] for table 1 in link 1"},
        {"step too small", {{1, shallow}}, {10000}, 20, "interpolation distance [0.00005] produced by the number"},
        {"fifty islands",
         {{1, jagged}},
         {1},
         20,
         "\n\nThere is a serious problem with a channel cross-section in\nlink 1."},
        {"level plateau", {{1, plateau}}, {2}, 20, "Error in your channel (1). Each Z values must be different"},
        {"short later section",
         {{1, v_shape}, {2, v_shape}, {3, {{0, 1}, {1, 0}}}},
         {2, 2, 2},
         20,
         "section 3 of link 1 has 2 pairs"},
        {"erodible without rows", {{1, v_shape}}, {0}, 21, "number of interpolation points [0] for table 1 in link 1"},
        {"short erodible section",
         {{1, v_shape}, {2, {{0, 1}, {1, 0}}}},
         {2, 2},
         21,
         "section 2 of link 1 has 2 pairs"},
        {"two sections at a node", {{2, v_shape}, {2, v_shape}}, {2, 2}, 20, "section 2 of link 1 stands at node 2"},
    };
    for (const refusal_case& c : cases) {
        auto s = channel_testing::network_state(1, 3);
        // Room for 30001 rows, the largest count among the cases, and for three tables, one for
        // each node.
        channel_testing::make_tables(*s, 3, 30001);
        // The jagged section has 101 pairs, the most of all cases. The erodible arrays made below
        // have the same size and matter to the type 21 cases.
        s->channel.max_npairs = 101;
        s->channel.nbreak_erode_links = 1;
        s->channel.break_erode_index[1] = 1;
        s->channel.xbp_lnn = zorva::alloc_3d_double(1, 4, 101);
        s->channel.ybp_lnn = zorva::alloc_3d_double(1, 4, 101);
        auto ls = make_link(1, c.type, 3, c.sections, c.num_interp);
        int counter = 0;
        const std::string out = console_of([&] { EXPECT_FALSE(build(*s, ls, counter)) << c.name; });
        // A refusal shows in two ways, the false result and the fatal flag, and both are checked
        // along with the message.
        EXPECT_EQ(err_rec.fatal, 1) << c.name;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
    }
}

TEST(XsecTables, StepAtTheSmallestAllowedPasses) {
    auto s = channel_testing::network_state(1, 2);
    channel_testing::make_tables(*s, 1, 5000);
    // A depth of 0.5 over 5000 rows gives a step of 0.0001, which must pass, while the 0.00005 of
    // the refusal test must not.
    auto ls = make_link(1, 20, 2, {{1, {{0, 0.5}, {1, 0}, {2, 0.5}}}}, {5000});
    int counter = 0;
    EXPECT_TRUE(build(*s, ls, counter));
    EXPECT_EQ(err_rec.fatal, 0);
}

// An erodible link of 3 nodes (nx1 2) with sections at nodes 1 and 3.
std::unique_ptr<zorva::model_state> erodible_state(link_sections& ls) {
    auto s = channel_testing::network_state(1, 3);
    channel_testing::make_tables(*s, 3, 4);
    s->channel.link_type[1] = 21;
    // One more than the four pairs of either section, matching the last extent of the two point
    // arrays below.
    s->channel.max_npairs = 5;
    s->channel.nbreak_erode_links = 1;
    s->channel.break_erode_index[1] = 1;
    s->channel.xbp_lnn = zorva::alloc_3d_double(1, 4, 5);
    s->channel.ybp_lnn = zorva::alloc_3d_double(1, 4, 5);
    // Unevenly spaced stations across a width of 4, so resampling to four even stations moves the
    // inner points.
    const section lower = {{0, 11}, {1, 10}, {2, 10}, {4, 11}};
    // Already evenly spaced at 2, so even resampling leaves these points where they are. The width
    // differs from the lower section, so stations as well as elevations must be interpolated
    // between the nodes.
    const section upper = {{0, 13}, {2, 12}, {4, 13}, {6, 13}};
    // Handed back through the reference, since the caller still has to pass the link to build.
    ls = make_link(1, 21, 3, {{1, lower}, {3, upper}}, {4, 4});
    return s;
}

TEST(XsecTables, ErodibleNodesGetResampledAndInterpolatedPoints) {
    link_sections ls;
    auto s = erodible_state(ls);
    int counter = 0;
    ASSERT_TRUE(build(*s, ls, counter));
    EXPECT_EQ(counter, 3);
    // Unlike a fixed link, every node of an erodible link has a table of its own, numbered as the
    // node.
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(s->channel.table_num[n][1], n);
    // Node 1: stations 0, 4/3, 8/3, 4 with elevations interpolated along the section.
    EXPECT_NEAR(s->channel.xbp_lnn[1][1][2], 4.0 / 3.0, 1e-12);
    EXPECT_NEAR(s->channel.ybp_lnn[1][1][2], 10.0, 1e-12);
    // Station 8/3 lies a third of the way from (2, 10) to (4, 11), hence 10 + 1/3.
    EXPECT_NEAR(s->channel.ybp_lnn[1][1][3], 10.0 + 1.0 / 3.0, 1e-12);
    // Node 2 lies halfway between the section nodes.
    for (int k = 1; k <= 4; ++k) {
        // The second point, for example, is at (4/3 + 2) / 2 = 5/3 with elevation (10 + 12) / 2 =
        // 11.
        EXPECT_NEAR(s->channel.xbp_lnn[1][2][k], 0.5 * (s->channel.xbp_lnn[1][1][k] + s->channel.xbp_lnn[1][3][k]),
                    1e-12);
        EXPECT_NEAR(s->channel.ybp_lnn[1][2][k], 0.5 * (s->channel.ybp_lnn[1][1][k] + s->channel.ybp_lnn[1][3][k]),
                    1e-12);
    }
    // Node 1 runs from 10 to 11, a depth of 1 over 4 rows.
    EXPECT_NEAR(s->channel.table_dy[1], 0.25, 1e-12);
    EXPECT_GT(s->channel.xarea[4][2], 0.0);
}

// The erodible link built, with the bed-update arrays made.
std::unique_ptr<zorva::model_state> built_erodible_state() {
    link_sections ls;
    auto s = erodible_state(ls);
    int counter = 0;
    EXPECT_TRUE(build(*s, ls, counter));
    // Made after the build, as only xsec_update needs them here. The index orders differ:
    // ch_sand_vol goes by node, then link, while max_yp and ch_sand_vol0 go by link, then node.
    s->transport.ch_sand_vol = zorva::alloc_3d_double(3, 1, 1);
    s->channel.max_yp = zorva::alloc_2d_double(1, 3, false);
    s->transport.ch_sand_vol0 = zorva::alloc_2d_double(1, 3, false);
    return s;
}

TEST(XsecTables, BedUpdateWithoutVolumeChangeMovesNothing) {
    auto s = built_erodible_state();
    s->transport.sed_porosity_value = 0.4;
    // Nodes 1 and 2 only, because nx1 is 2 for this link.
    for (int n = 1; n <= 2; ++n) {
        s->channel.bel[n][1] = 10.0;
        s->channel.max_yp[1][n] = 10.5;
        // Equal start and current volumes mean no sand was lost or gained, so neither points nor
        // bed level may move, whatever the porosity.
        s->transport.ch_sand_vol0[1][n] = 3.0;
        s->transport.ch_sand_vol[n][1][0] = 3.0;
    }
    const double before = s->channel.ybp_lnn[1][1][2];
    EXPECT_TRUE(zorva::xsec_update(*s));
    EXPECT_DOUBLE_EQ(s->channel.ybp_lnn[1][1][2], before);
    EXPECT_DOUBLE_EQ(s->channel.bel[1][1], 10.0);
}

TEST(XsecTables, BedUpdateErodesTheVolumeLost) {
    auto s = built_erodible_state();
    s->transport.sed_porosity_value = 0.5;
    // Limits the update to node 1, the only node given a bed level and water level in this test.
    s->channel.nx1[1] = 1;
    s->channel.bel[1][1] = 10.0;
    // Level with the top of the node's section, so all its points are at or under water.
    s->channel.max_yp[1][1] = 11.0;
    s->transport.ch_sand_vol0[1][1] = 0.2;  // 0.2 m3 of sand lost: 0.4 m3 of bed
    // Copied first because the update overwrites the elevations in place. The copy counts from 0,
    // so pair k is before[k - 1].
    const std::vector<double> before = {s->channel.ybp_lnn[1][1][1], s->channel.ybp_lnn[1][1][2],
                                        s->channel.ybp_lnn[1][1][3], s->channel.ybp_lnn[1][1][4]};
    ASSERT_TRUE(zorva::xsec_update(*s));
    double volume = 0.0;
    // Trapezoid rule over the drop of the bed between neighbouring points. The sum is an area, so
    // comparing it with a volume holds only for a reach of unit length.
    for (int k = 2; k <= 4; ++k) {
        const double dx = s->channel.xbp_lnn[1][1][k] - s->channel.xbp_lnn[1][1][k - 1];
        volume += 0.5 * dx *
                  ((before[static_cast<std::size_t>(k - 1)] - s->channel.ybp_lnn[1][1][k]) +
                   (before[static_cast<std::size_t>(k - 2)] - s->channel.ybp_lnn[1][1][k - 1]));
    }
    // The bed volume is the sand volume over the solid share, 0.2 / (1 - 0.5) = 0.4, matched to a
    // relative 1e-5.
    EXPECT_NEAR(volume, 0.4, 0.4e-5);
    EXPECT_LT(s->channel.bel[1][1], 10.0);
}

TEST(XsecTables, BedUpdateRefusesANegativeDepth) {
    auto s = built_erodible_state();
    s->channel.bel[1][1] = 10.0;
    // Below the bed level of 10, which makes the depth -1. The update must stop the run instead of
    // working with it.
    s->channel.max_yp[1][1] = 9.0;
    const std::string out = console_of([&] { EXPECT_FALSE(zorva::xsec_update(*s)); });
    EXPECT_NE(out.find("program stopped for negative depth, node 1, link 1"), std::string::npos) << out;
    EXPECT_EQ(err_rec.fatal, 1);
}

}  // namespace
