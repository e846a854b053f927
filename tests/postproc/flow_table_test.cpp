// End-to-end tests of the post-processor `main`: it runs in a scratch folder on
// small hydrograph and dates fixtures and the flow table it writes is checked.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

const char* const kHydrograph = "torrand_cal_1982.otl";
const char* const kDates = "dates_for_sim_outlet_hydrograph.txt";
const char* const kTable = "sim_flows_ssf.txt";
// Each parameterised case plants this text as the table before the run, so a fault must leave it
// untouched and a success must replace it, even when the new table is empty.
const char* const kStale = "stale rows of an earlier run\n";

std::string fixture(const std::string& name) {
    return testing_support::read_file(std::string(TESTS_DIR) + "/postproc/fixtures/flow_table/" + name);
}

// The flow arrives already padded to its 16-character field, such as six blanks before
// "1.50000000"; nothing is padded here, so a wrong width in the program's output shows up as a
// mismatch.
std::string row(const std::string& date, const std::string& time, const std::string& flow16) {
    return "sim_flows   " + date + "     " + time + "     " + flow16 + "\n";
}

struct Case {
    const char* name;
    const char* hydrograph;  // fixture, or nullptr for no file
    const char* dates;       // fixture, or nullptr for no file
    int exit_code;
    std::string table;       // expected flow table
    const char* message;     // expected on the console ("" for silence)
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages;
// without it the struct would appear as raw bytes. It has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FlowTable : public ::testing::TestWithParam<Case> {};

TEST_P(FlowTable, WritesTheExpectedTable) {
    const Case& c = GetParam();
    TempDir dir;
    if (c.hydrograph != nullptr) dir.write(kHydrograph, fixture(c.hydrograph));
    if (c.dates != nullptr) dir.write(kDates, fixture(c.dates));
    dir.write(kTable, kStale);

    const auto result = run_program(MAIN_BIN, "", dir.path());

    EXPECT_EQ(result.exit_code, c.exit_code);
    // Reading a missing file throws, so this check is fatal and comes before the comparison.
    ASSERT_TRUE(dir.exists(kTable));
    EXPECT_EQ(dir.read(kTable), c.table);
    EXPECT_FALSE(dir.exists(std::string(kTable) + ".part"));
    // An empty message demands complete silence. Any other is searched for as a substring, because
    // the console text may also hold whatever else both output streams printed.
    if (c.message[0] == '\0') {
        EXPECT_EQ(result.out, "");
    } else {
        EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    }
}

const std::string kThreeRows = row("05/01/1982", "00:00", "      1.50000000") +
                               row("05/01/1982", "00:15", "      2.25000000") +
                               row("05/01/1982", "00:30", "      3.12500000");

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowTable,
    ::testing::Values(
        Case{"three_dates_five_lines", "hydrograph_five.otl", "dates_three.txt", 0, kThreeRows, ""},
        Case{"trailing_line_break_adds_no_row", "hydrograph_five.otl", "dates_three_newline.txt", 0, kThreeRows, ""},
        Case{"empty_dates_give_empty_table", "hydrograph_five.otl", "dates_empty.txt", 0, "", ""},
        Case{"short_hydrograph_repeats_last_discharge", "hydrograph_two.otl", "dates_three.txt", 0,
             row("05/01/1982", "00:00", "      1.50000000") + row("05/01/1982", "00:15", "      0.25000000") +
                 row("05/01/1982", "00:30", "      0.25000000"),
             "main: warning: \"torrand_cal_1982.otl\" holds 2 discharges for 3 dates: rows 3 to 3 of "
             "\"sim_flows_ssf.txt\" repeat its last discharge\n"},
        Case{"pair_cut_short_counts_as_the_end", "hydrograph_cut.otl", "dates_three.txt", 0,
             row("05/01/1982", "00:00", "      1.50000000") + row("05/01/1982", "00:15", "      1.50000000") +
                 row("05/01/1982", "00:30", "      1.50000000"),
             "rows 2 to 3 of \"sim_flows_ssf.txt\" repeat its last discharge\n"},
        Case{"date_without_time_ends_the_rows", "hydrograph_five.otl", "dates_lone_date.txt", 0,
             row("05/01/1982", "00:00", "      1.50000000"), ""},
        Case{"tabs_and_crlf_separate_words", "hydrograph_five.otl", "dates_crlf.txt", 0,
             row("05/01/1982", "00:00", "      1.50000000") + row("05/01/1982", "00:15", "      2.25000000"), ""},
        Case{"empty_dates_with_empty_hydrograph", "hydrograph_empty.otl", "dates_empty.txt", 0, "", ""},
        // Faults: reported on the console with a non-zero status, never undefined values;
        // the table of the earlier run is kept.
        Case{"empty_hydrograph_is_reported", "hydrograph_empty.otl", "dates_three.txt", 1, kStale,
             "\"torrand_cal_1982.otl\" holds no discharge for the first date"},
        Case{"missing_hydrograph_is_reported", nullptr, "dates_three.txt", 1, kStale,
             "cannot open \"torrand_cal_1982.otl\" for reading"},
        Case{"missing_dates_file_is_reported", "hydrograph_five.otl", nullptr, 1, kStale,
             "cannot open \"dates_for_sim_outlet_hydrograph.txt\" for reading"},
        Case{"non_number_in_hydrograph_is_reported", "hydrograph_qnan.otl", "dates_three.txt", 1, kStale,
             "\"torrand_cal_1982.otl\" line 2: \"1.#QNAN\" is not a number"}),
    [](const ::testing::TestParamInfo<Case>& param_info) { return std::string(param_info.param.name); });

TEST(FlowTableWords, DateAndTimeWordsUpToNinetyNineCharactersAreCopied) {
    TempDir dir;
    // 99 characters is the longest word accepted; the next test starts at 100, so the two together
    // pin the limit from both sides.
    const std::string date(99, 'd');
    const std::string time(99, 't');
    dir.write(kHydrograph, "0 1.5\n");
    dir.write(kDates, date + " " + time + "\n");

    const auto result = run_program(MAIN_BIN, "", dir.path());

    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(dir.read(kTable), row(date, time, "      1.50000000"));
}

TEST(FlowTableWords, LongerWordsAreRefusedNamingFileAndLine) {
    struct Long {
        std::string dates;
        const char* message;
    };
    const Long cases[] = {
        {"01/01/1982 00:00\n" + std::string(100, 'd') + " 00:15\n",
         "\"dates_for_sim_outlet_hydrograph.txt\" line 2: the date word is longer than 99 characters"},
        {"01/01/1982\n" + std::string(5000, 't') + "\n",
         "\"dates_for_sim_outlet_hydrograph.txt\" line 2: the time word is longer than 99 characters"},
    };
    for (const Long& c : cases) {
        TempDir dir;
        dir.write(kHydrograph, "0 1.5\n15 2.5\n");
        dir.write(kDates, c.dates);

        const auto result = run_program(MAIN_BIN, "", dir.path());

        EXPECT_EQ(result.exit_code, 1);
        EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
        // No earlier table is planted here, so this shows that a refused run creates none, even
        // though the first pair of the first case is valid.
        EXPECT_FALSE(dir.exists(kTable));
    }
}

TEST(FlowTableNumbers, LargeAndExponentDischargesKeepTheFieldLayout) {
    TempDir dir;
    // The discharge is the second word of a line; the first never reaches the table. 1500 needs
    // three blanks to fill 16 characters, -123456.125 with eight decimals fills them exactly, and
    // 12345678.5 takes 17, so the field must widen rather than cut digits.
    dir.write(kHydrograph, "2.4450865e+06 1.5e3\n2445086.6 -123456.125\n2445086.7 12345678.5\n");
    dir.write(kDates, "a 1\nb 2\nc 3\n");

    const auto result = run_program(MAIN_BIN, "", dir.path());

    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(dir.read(kTable), row("a", "1", "   1500.00000000") + row("b", "2", "-123456.12500000") +
                                    row("c", "3", "12345678.50000000"));
}

}  // namespace
