// A fixed list of drawn watersheds that the model runs to its end with every
// balance closing (or that the card checks refuse naming their cards), with
// the step check on. A seed that fails in a soak run joins the list once its
// fault is mended.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "watershed_project.h"

namespace watersheds {
namespace {

const std::vector<std::uint64_t> seeds = {
    1, 9, 16, 23, 31, 35, 51, 55, 58, 77, 82, 93, 94, 122, 137, 150, 174, 181, 195, 197,
    204, 220, 222, 231, 234, 235, 237, 240, 250, 270, 278, 283, 288, 293, 300, 309, 311, 332, 335, 343,
    352, 356, 357, 375, 378,
    1797562549, 1797562587, 1797562477, 1797562590, 1797562439,  // long-term Richards and pipes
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

}  // namespace
}  // namespace watersheds
