// The run driver end to end: a run that cannot start still shuts down, appends
// its timing line, prints the run time and exits with status 1; over-long
// project names are refused.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

TEST(RunDriver, MissingProjectFileReportsAndTimesTheRun) {
    TempDir dir;
    dir.write("out_time.dat", "total time (s):     1.00\n");
    auto r = run_program(ZORVA_BIN, "missing.prj", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("Error opening project file named: missing.prj\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nError: The specified project file was not found.\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("Run time: +[0-9]+\\.[0-9]{2}\\(s\\) \n$")));

    // One line appended per run, the earlier content kept.
    const std::string times = dir.read("out_time.dat");
    EXPECT_TRUE(std::regex_match(times, std::regex("total time \\(s\\):     1\\.00\n"
                                                   "total time \\(s\\): +[0-9]+\\.[0-9]{2}\n")))
        << times;
}

TEST(RunDriver, OverlongProjectNameIsRefusedAsUnopenable) {
    TempDir dir;
    const std::string name(300, 'p');
    auto r = run_program(ZORVA_BIN, name, dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("Error: The specified project file was not found.\n"), std::string::npos);
    EXPECT_NE(r.out.find("longer than 251 characters"), std::string::npos);
    EXPECT_TRUE(dir.exists("out_time.dat"));
}

}  // namespace
