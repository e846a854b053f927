// A fixed list of drawn watersheds that the model runs to its end with every
// balance closing (or that the card checks refuse naming their cards), with
// the step check on. A seed that fails in a soak run joins the list once its
// fault is mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "watershed_project.h"

namespace watersheds {
namespace {

const std::vector<std::uint64_t> seeds = {
    1, 9, 16, 23, 31, 35, 51, 55, 58, 77, 82, 93, 94, 122, 137, 150, 174, 181, 195, 197,
    204, 220, 222, 231, 234, 235, 237, 240, 250, 270, 278, 283, 288, 293, 300, 309, 311, 332, 379, 343,
    352, 356, 357, 380, 378,
    1797562482, 5022, 5086, 5053, 5025, 387, 389, 391, 40089, 40184,  // drawn shapes
    1797563368, 1797563386, 1797563403, 1797562541, 1797563338, 1797570110,  // lakes
    1797562490, 1797562566, 1797562611, 1797563324, 1797563505, 1797568144,  // transport
    1797562432, 1797563337,  // groundwater
    1797562549, 1797562587, 1797562590, 1797562439,  // long-term Richards and pipes
    5242, 20029, 20326, 20469, 20520, 20584, 31274, 50163, 50196,  // ade with lakes
    1797672574, 1797700183,  // long-term outlet series and run balance
    1797562477, 1797700133, 1797572485, 1797572505,  // pipes: outflows cut to the water held, channel outfalls
    1797672525, 1797672649, 1797700035, 1797572470, 1797676961, 1797677021,  // constituent mass with channel lakes
    3, 88, 434, 626, 2256,  // draw: an overland lake beside a channel lake
    1797570022, 1797568008,  // erosion: lakes giving the plane all they held; wash load settling in dry nodes
    20387, 1797577519,  // groundwater: Richards storage coefficients that cycled; root extraction below a dry top node
    1797577681,  // misc: an overland lake falling back below the rim it spilled over
    1797576605,  // misc: channel nutrient outlet asking more of its node than it holds
    1797576875,  // misc: Richards roots drawing on the nodes below a top node at its wilting point
    1797585489,  // channel sediment, second round: wash load settled in dry nodes against a channel lake
    1797577911,  // channel step: all but dry nodes
    // outlet, long-term lakes
    1797576986, 1797577247, 1797577872, 1797577912, 1797577959, 1797585558, 4568, 1797978107,
    3787, 1797577262, 1797578880, 1797578582, 1797578632,  // outlet, single events
    1797576948, 1797611416,  // groundwater: a long-term run whose aquifer clock is due with no time behind it
    // mass with lakes, third round: channel lake outflow leaving what its debt to the plane takes
    1797576998, 1797579092,
    1797576995, 1797577810, 1797578539, 1797777683, 1797878121, 1797990037,  // groundwater, third round
    1797576624, 1797650049,  // mass step check: channel nodes giving more than they hold across a junction or upstream
    1797584887, 1797578975,  // outlet series: a long-term lake draining between the rows of a minute's channel step
    1797578260, 1797611423,  // overland lakes: explicit routing beside one, a pass taking more than a cell held
    1797650032, 1797630261,  // groundwater: an aquifer clock due with no time behind it (Penman); the floor's water
    1797700321,  // mass with lakes, fourth round: a lake block holding only the rounding of a trace given back
    1797610146, 1797630107,  // mass with lakes, fourth round: lake decay and lake blocks that once did not close
    1797650121, 1797585528,  // culvert: reverse flow emptying the node below it, whose own outflow then ran it dry
    6533,  // outlet series: a long-term channel lake above its weir letting out most of its water within the first step
};

class DrawnWatershed : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(DrawnWatershed, RunsToItsEndAndCloses) {
    testing_support::TempDir dir;
    const drawn_project p = draw_watershed(GetParam(), dir.path());
    const verdict v = judge_watershed(p, dir.path(), ZORVA_BIN, 60);
    EXPECT_TRUE(v.pass) << v.word << "\n"
                        << v.detail << "cards: " << p.cards << "\nproject:\n" << dir.read("run.prj")
                        << "\nconsole (tail):\n"
                        << [&] {
                               const std::string out = dir.read("console.txt");
                               return out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
                           }();
}

INSTANTIATE_TEST_SUITE_P(Seeds, DrawnWatershed, ::testing::ValuesIn(seeds),
                         [](const ::testing::TestParamInfo<std::uint64_t>& s) {
                             return "seed" + std::to_string(s.param);
                         });

// The same seed draws the same project, file for file.
TEST(WatershedGenerator, SameSeedSameProject) {
    testing_support::TempDir a, b;
    const drawn_project pa = draw_watershed(20261218, a.path());
    const drawn_project pb = draw_watershed(20261218, b.path());
    EXPECT_EQ(pa.cards, pb.cards);
    for (const auto& entry : std::filesystem::directory_iterator(a.path())) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(a.read(name), b.read(name)) << name;
    }
}

// FNV-1a digest of a drawn project's files, names and contents, in name order.
std::uint64_t project_digest(const testing_support::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::uint64_t h = 14695981039346656037ull;
    const auto add = [&h](const std::string& text) {
        for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
        h = (h ^ 0xffu) * 1099511628211ull;
    };
    for (const std::string& name : names) {
        add(name);
        add(dir.read(name));
    }
    return h;
}

// A seed draws one project whichever compiler built the generator: the
// operands of + are evaluated in an order each compiler chooses, so draws
// made inside one expression once gave the sanitizer build (clang) other
// weather, soils, structures and tables than the gcc build for the same seed,
// and its failures could not be reproduced. The seeds between them draw every
// weather kind, structure, lake, pipes, groundwater and transport table.
TEST(WatershedGenerator, ASeedDrawsTheSameProjectWithEveryCompiler) {
    const struct {
        std::uint64_t seed;
        std::uint64_t digest;
    } cases[] = {
        {6533, 4997924555463987327ull},       {1797585528, 9439727600208309754ull},
        {1797650121, 6526282774179997977ull}, {1797600051, 13009400291080145579ull},
        {1797586625, 14058206524921768268ull}, {1797576938, 16978814539265441419ull},
        {1797600255, 727687003849137452ull},  {1797630239, 9442560850166821593ull},
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        const drawn_project p = draw_watershed(c.seed, dir.path());
        EXPECT_EQ(project_digest(dir), c.digest) << "seed " << c.seed << " [" << p.cards << "]";
    }
}

// The number printed after `label` in `text`, NaN when there is none.
double value_after(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + label.size(), nullptr);
}

// A channel lake whose stage stands 1.4 m above its downstream neighbour's
// ground, under predictor-corrector overland routing: its faces once gave
// that neighbour more in the first step than the lake and the whole surface
// held, and the run stopped. The lake gives no more than it holds.
TEST(WatershedGenerator, ChannelLakeGivesTheSurfaceNoMoreThanItHolds) {
    testing_support::TempDir dir;
    draw_watershed(5242, dir.path());
    ASSERT_NE(dir.read("run.prj").find("OVERTYPE ade-pc"), std::string::npos);
    const auto run = testing_support::run_program(ZORVA_BIN, "run.prj", dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string sum = dir.read("run.sum");
    const double start = value_after(sum, "Initial volume in perennial lakes");
    const double end = value_after(sum, "Final volume in perennial lakes");
    const double in = value_after(sum, "Volume of flow into lakes=");
    const double out = value_after(sum, "Volume of flow from lakes=");
    EXPECT_GT(start, 1000.0);
    EXPECT_GE(end, 0.0);
    EXPECT_LE(out, start + in + 0.01);
    EXPECT_NEAR(start + in - out, end, 0.05);
}

// A long-term run whose lakes gave the plane back what they held at the
// start: each block's percentage reads against what came in, so a gain
// printed negative counts as mass that left, and a block that starts with
// mass and loses it all is no block without inputs.
TEST(WatershedGenerator, PercentOfABlockReadsAgainstWhatCameIn) {
    testing_support::TempDir dir;
    draw_watershed(1797570022, dir.path());
    const auto run = testing_support::run_program(ZORVA_BIN, "run.prj", dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string sum = dir.read("run.sum");
    const std::vector<std::string> inputs = {"Initial Mass in Channels",  "Initial Mass in Lakes",
                                             "Mass gain from overland",   "Point source mass gain",
                                             "Flow from lake to channel", "Mass channel trib inflow",
                                             "Lake chan exchange mass",   "Groundwater mass gain/loss",
                                             "Precip mass flux",          "Precip Mass",
                                             "Lake inflow mass",          "Lake chan cell exchange"};
    const std::vector<std::string> outputs = {
        "Final Mass in Channels", "Final Mass in Lakes", "Exchange with lakes (-)", "Flows to lake",
        "Outlet mass flux",       "Mass decay loss",     "Mass lake outlet flow",   "Lake outflow mass"};
    int negative = 0;
    for (auto at = sum.find("Mass gain from overland"); at != std::string::npos;
         at = sum.find("Mass gain from overland", at + 1)) {
        if (value_after(sum.substr(at), "Mass gain from overland") > -0.5) continue;
        const auto start = sum.rfind("Amounts are total", at), end = sum.find("Contam mass balance error", at);
        ASSERT_NE(start, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        const std::string block = sum.substr(start, end - start);
        double in = 0.0, out = 0.0;
        for (const auto& term : inputs)
            if (const double v = value_after(block, "\n" + term); std::isfinite(v))
                (v > 0.0 ? in : out) += std::fabs(v);
        for (const auto& term : outputs)
            if (const double v = value_after(block, "\n" + term); std::isfinite(v)) out += v;
        ++negative;
        const std::string error = sum.substr(end, sum.find('\n', end) - end);
        ASSERT_GT(in, 0.5) << block;
        EXPECT_NE(error.find("percent"), std::string::npos) << block << error;
        EXPECT_NEAR(value_after(error, "Contam mass balance error"), (in - out) / in * 100.0, 0.05 + 2.0 / in)
            << block << error;
    }
    EXPECT_GT(negative, 0) << sum;
}

// A long-term erosion run whose channel nodes run dry between the storms:
// the wash load a dry node holds settles into its bed sand, and each event's
// channel sediment block shows it, out of the wash load and into the sand,
// so both balances close over their printed terms.
TEST(WatershedGenerator, WashLoadSettledInADryNodeLeavesTheWashAndJoinsTheSand) {
    testing_support::TempDir dir;
    draw_watershed(1797568008, dir.path());
    const auto run = testing_support::run_program(ZORVA_BIN, "run.prj", dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string sum = dir.read("run.sum");
    int settled_blocks = 0;
    for (auto at = sum.find("Channel sediment routing mass quantities:"); at != std::string::npos;
         at = sum.find("Channel sediment routing mass quantities:", at + 1)) {
        const std::string block = sum.substr(at, sum.find("Overall channel sediment", at) - at);
        auto v = [&](const char* label) {
            const double x = value_after(block, label);
            return std::isfinite(x) ? x : 0.0;
        };
        const double settled = v("Total wash-load settled in dry channels:");
        settled_blocks += block.find("Total wash-load settled in dry channels:") != std::string::npos;
        SCOPED_TRACE(block);
        EXPECT_NEAR(v("Initial wash-load in channels:") + v("Total wash-load (silt+clay) into channels:"),
                    v("Total wash-load remaining in suspension:") + v("Total wash-load runoff at watershed outlet:") +
                        v("Total wash-load settled in lakes:") + settled,
                    0.25);  // each term printed to 0.1 m3
        EXPECT_NEAR(v("Initial quantity of sand in channels:") + v("Total sand transported into channels:") + settled,
                    v("Final volume of sand in channels:") + v("Total sand runoff at watershed outlet:") +
                        v("Total sand settled in lakes:"),
                    0.25);
        EXPECT_NEAR(value_after(block, "Mass conservation error for wash load:"), 0.0, 0.5);
        EXPECT_NEAR(value_after(block, "Mass conservation error for sand load:"), 0.0, 0.5);
    }
    EXPECT_GT(settled_blocks, 0) << sum;
}

}  // namespace
}  // namespace watersheds
