// The run record and the sensitivity file of a short estimation follow their
// layouts line for line: compared with golden files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "estimation_test_support.h"

namespace {

using toolbox_test::ControlSpec;
using toolbox_test::script_spec;
using toolbox_test::ScriptModel;

// The layouts hold no time stamp; a "Built on" line would be masked here.
std::string masked(std::string text) {
    const std::size_t at = text.find("Built on ");
    if (at != std::string::npos) text.replace(at, text.find('\n', at) - at, "Built on <time>");
    return text;
}

TEST(ToolboxRunRecord, RecordAndSensitivityFileMatchTheGoldenFiles) {
    ScriptModel m({"a", "b", "c", "d"}, "a * x + b * x * x + c + 0 * d", 4);
    ControlSpec spec =
        script_spec({"a none relative 1.0 -10 10 g1 1.0 0.0 1", "b none relative 1.0 -10 10 g1 1.0 0.0 1",
                     "c fixed relative 0.5 -10 10 g1 1.0 0.0 1", "d tied relative 2.0 -10 10 g1 1.0 0.0 1"},
                    ScriptModel::observations({5.5, 14.5, 27.5, 44.5}, {1.0, 1.0, 0.5, 0.0}));
    spec.ties = {"d b"};
    spec.obs_groups = {"obs", "empty"};
    spec.noptmax = 2;
    const auto run = m.run(spec);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string golden = std::string(TESTS_DIR) + "/toolbox/fixtures/golden/";
    EXPECT_EQ(masked(m.dir.read("case.rec")), testing_support::read_file(golden + "case.rec"));
    EXPECT_EQ(masked(m.dir.read("case.sen")), testing_support::read_file(golden + "case.sen"));
    EXPECT_EQ(m.dir.read("case.par"), "2.992321\n1.994041\n0.500000\n3.988082\n");
}

}  // namespace
