// The model program's command line, run end to end: which mode each form
// starts, the usage text and the exit status.
#include <gtest/gtest.h>

#include <string>

#include "model/core/command_line.h"
#include "support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

const std::string start_line = "Serial version of ZORVA starting...\n";

std::string usage() { return testing_support::console_of([] { zorva::print_usage(); }); }

TEST(CommandLine, UsageTextIsExact) {
    EXPECT_EQ(usage(), testing_support::read_file(std::string(TESTS_DIR) + "/model/fixtures/usage.txt"));
}

struct ModeCase {
    const char* args;
    int exit_code;
    std::string expected;  // whole output after the start line
};

// Command lines that run nothing say so: the usage text asked for (exit 0), a
// mode without a program (exit 1), a bad command line (usage or message, exit 2).
TEST(CommandLine, CommandLinesThatRunNothingSaySo) {
    TempDir dir;
    const std::string whole = "not a whole number: write it right behind the option";
    const ModeCase cases[] = {
        {"", 0, usage()},
        {"-h", 0, usage()},
        {"-h file.in", 0, usage()},
        {"-b3 file.in", 1, "Error: batch mode (-b) has no program in this version of zorva: nothing was run.\n"},
        {"-b file.in", 1, "Error: batch mode (-b) has no program in this version of zorva: nothing was run.\n"},
        {"-s file.in", 1,
         "Error: sensitivity mode (-s) has no program in this version of zorva: nothing was run.\n"},
        {"-t file.in", 2, usage()},
        {"-cfoo sce.in", 2, usage()},
        {"project.prj other.prj", 2, usage()},
        {"-c sce.in extra", 2, usage()},
        {"-m3 mc.in extra", 2, usage()},
        {"-mabc mc.in", 2,
         "Error: the run count of the option -mabc is " + whole + " (-m25 makes 25 runs, -m alone one run).\n"},
        {"-m3x mc.in", 2,
         "Error: the run count of the option -m3x is " + whole + " (-m25 makes 25 runs, -m alone one run).\n"},
        {"-m2.5 mc.in", 2,
         "Error: the run count of the option -m2.5 is " + whole + " (-m25 makes 25 runs, -m alone one run).\n"},
    };
    for (const auto& c : cases) {
        auto r = run_program(ZORVA_BIN, c.args, dir.path());
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args;
        EXPECT_EQ(r.out, start_line + c.expected) << c.args;
    }
    EXPECT_FALSE(dir.exists("out_time.dat"));
    EXPECT_FALSE(dir.exists("log_file_p0.log"));
}

TEST(CommandLine, VersionBannerNeedsASecondWord) {
    TempDir dir;
    auto banner = run_program(ZORVA_BIN, "-v x", dir.path());
    EXPECT_EQ(banner.exit_code, 0);
    EXPECT_NE(banner.out.find("ZORVA Alpha version Tessaly 5.00f\n \n"), std::string::npos);
    EXPECT_NE(banner.out.find("Intended for use with KMX Version 8.1 or higher\n \n"), std::string::npos);

    // A lone -v is a project file name: the run cannot open it and fails.
    auto run = run_program(ZORVA_BIN, "-v", dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("Error opening project file named: -v"), std::string::npos);
    EXPECT_TRUE(dir.exists("out_time.dat"));
}

TEST(CommandLine, RunCountFollowsTheOption) {
    struct Case {
        std::vector<const char*> argv;
        int mode;
        int count;
        const char* file;
    };
    const Case cases[] = {
        {{"zorva", "-m25", "mc.in"}, zorva::mode_montecarlo, 25, "mc.in"},
        {{"zorva", "-m", "mc.in"}, zorva::mode_montecarlo, 1, "mc.in"},
        {{"zorva", "-m+7", "mc.in"}, zorva::mode_montecarlo, 7, "mc.in"},
        {{"zorva", "-b3", "b.in"}, zorva::mode_batch, 3, ""},
        {{"zorva", "-c", "sce.in"}, zorva::mode_sce, 1, "sce.in"},
        {{"zorva", "-v"}, zorva::mode_project, 1, "-v"},
    };
    for (const auto& c : cases) {
        zorva::command_line cmd;
        const int count = zorva::parse_command_line(cmd, static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(cmd.mode, c.mode) << c.argv[1];
        EXPECT_EQ(count, c.count) << c.argv[1];
        EXPECT_EQ(cmd.input_file, c.file) << c.argv[1];
    }
}

// A run count that is no int makes no trial: a message and exit status 2 (a
// bad command line); one below 1 is refused by the Monte Carlo mode (status 1).
TEST(CommandLine, RunCountOutsideItsRangeIsRefused) {
    TempDir dir;
    dir.write("mc.in", "none.prj\npairs.txt\nobs.txt\n1\n0 1\n");
    struct Case {
        const char* args;
        int exit_code;
        const char* message;
    };
    const Case cases[] = {
        {"-m99999999999 mc.in", 2, "Error: the run count of the option -m99999999999 lies outside the range"},
        {"-m-2147483649 mc.in", 2, "Error: the run count of the option -m-2147483649 lies outside the range"},
        {"-m999999999999999999999 mc.in", 2, "Error: the run count of the option -m999999999999999999999 lies"},
        {"-b99999999999 b.in", 2, "Error: the run count of the option -b99999999999 lies outside the range"},
        {"-m-1 mc.in", 1, "Error: the Monte Carlo run count must be 1 or more (-1 given).\n"},
    };
    for (const Case& c : cases) {
        auto r = run_program(ZORVA_BIN, c.args, dir.path());
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_FALSE(dir.exists("log_file_p0.log")) << c.args;
    }
}

}  // namespace
