// A fixed list of drawn watersheds that the model runs to its end with every
// balance closing (or that the card checks refuse naming their cards), with
// the step check on. A seed that fails in a soak run joins the list once its
// fault is mended.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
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
    1797577681,  // misc: an overland lake falling back below the rim it spilled over
    1797576605,  // misc: channel nutrient outlet asking more of its node than it holds
    1797576875,  // misc: Richards roots drawing on the nodes below a top node at its wilting point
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

}  // namespace
}  // namespace watersheds
