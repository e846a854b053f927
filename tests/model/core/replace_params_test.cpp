// Tests of parameter replacement: pair lines, value lines, whole-line
// replacement through the line reader, and the refusal of unsafe or
// overlong formats, tags and lines.
#include "model/core/replace_params.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/core/file_handle.h"
#include "model/core/line_reader.h"
#include "model_test_support.h"
#include "support/test_support.h"

namespace zorva {
namespace {

using testing_support::console_of;

// Follows parameter replacement from the pair lines to the finished text. Pair lines fill the
// global replace_pair_list with a tag, a format and a type; a value line then gives each pair its
// number by position, and with replace_on set read_line puts the formatted numbers in place of the
// tags. The list, the flag and the chosen line number are globals, so they are cleared before and
// after each test.
class ReplaceParams : public ::testing::Test {
protected:
    void SetUp() override {
        free_replace_pairs();
        replace_on = 0;
        replace_line_number = 0;
    }
    // Clearing again at the end keeps replacement from staying switched on for later tests in the
    // same program.
    void TearDown() override { SetUp(); }

    testing_support::TempDir dir;
};

TEST_F(ReplaceParams, PairLinesSetTagFormatAndType) {
    // Text before the bracket is ignored, and the quotes around the format are not stored.
    EXPECT_EQ(parse_replace_pair("KS1 [KS1] \"%4.2lf\""), 0);
    EXPECT_EQ(parse_replace_pair("[N] %d"), 0);
    EXPECT_EQ(parse_replace_pair("text [A] more [B] %e"), 0);  // the last [ ] is the tag
    // An assertion that ends the test, since the iterator steps below need three entries.
    ASSERT_EQ(replace_pair_list.size(), 3u);
    auto it = replace_pair_list.begin();
    EXPECT_EQ(it->tag, "[KS1]");
    // The length counts the brackets: three characters and two brackets make 5.
    EXPECT_EQ(it->tag_len, 5);
    EXPECT_EQ(it->format, "%4.2lf");
    // Type 1 marks a floating-point conversion and type 0 an integer one, which decides whether
    // dvalue or ivalue is printed.
    EXPECT_EQ(it->type, 1);
    ++it;
    EXPECT_EQ(it->type, 0);
    ++it;
    EXPECT_EQ(it->tag, "[B]");
    EXPECT_EQ(it->type, 1);
}

TEST_F(ReplaceParams, UnsafeFormatsAndMalformedLinesAreRefused) {
    // A format has to consume exactly one number of the matching kind. %s and %n would take it for
    // a pointer, %*d and %d%d would need a second argument, and three-digit widths or precisions
    // are refused as well.
    const char* refused[] = {
        "[K] %s",          "[K] %n",        "[K] %d%d",         "[K] \"%5.2f%s\"", "[K] abc",
        "[K] %lld",        "[K] %*d",       "[K] %999d",        "[K] %.123f",      "[K] %p",
        "[K] %x",          "[K] %Lf",       "[K]",              "no brackets %d",  "] then [ %d",
        "[K] \"value=%5.1lf\"",  // 12 characters: over the format limit
        "[ABCDEFGHIJKLMNOPQRSTUVWXYZ] %d",  // 28-character tag
    };
    for (const char* line : refused) {
        const std::string out = console_of([&] { EXPECT_EQ(parse_replace_pair(line), -1) << line; });
        EXPECT_NE(out.find("Error: Improperly formatted line in the replacement parameter file\nline:"),
                  std::string::npos)
            << line;
    }
    // A refused line must leave no half-filled pair behind.
    EXPECT_TRUE(replace_pair_list.empty());
    const std::string out = console_of([] { parse_replace_pair("[K] %s"); });
    EXPECT_NE(out.find("---> The format must be a C-style format in quotes, such as \"%4.2lf\"\n"), std::string::npos);

    int type = -1;
    // The doubled percent sign in x=%g%% prints a literal percent and does not count as a second
    // conversion.
    for (const char* ok : {"%d", "%i", "%+05d", "%ld", "%f", "%lf", "%10.3e", "%G", "x=%g%%", "%-8.2F"}) {
        EXPECT_TRUE(replace_format_is_safe(ok, type)) << ok;
    }
}

TEST_F(ReplaceParams, ReplacesWholeLinesThroughTheLineReader) {
    ASSERT_EQ(parse_replace_pair("[K] %5.2lf"), 0);
    ASSERT_EQ(parse_replace_pair("[N] %d"), 0);
    replace_pair_list.front().dvalue = 1.5;
    replace_pair_list.back().ivalue = 7;
    replace_on = 1;
    file_handle f = model_testing::open_text(dir, "in.txt", "KS [K] rows [N] and [K]\n[UNKNOWN] [N]\nplain\n");
    std::string line;
    std::string out = console_of([&] { ASSERT_EQ(read_line(line, f.get()), 1); });
    // 1.5 printed with %5.2lf is five characters wide, so its padding blank joins the blank after
    // KS. Both occurrences of [K] are replaced.
    EXPECT_EQ(line, "KS  1.50 rows 7 and  1.50");
    EXPECT_EQ(out, "");
    out = console_of([&] { ASSERT_EQ(read_line(line, f.get()), 1); });
    // An unmatched tag stays in the text and is reported, but the read succeeds and the known tag
    // after it is still replaced.
    EXPECT_EQ(line, "[UNKNOWN] 7");
    EXPECT_EQ(out, "Error: unable to match replace pair: [UNKNOWN] [N]\n");
    ASSERT_EQ(read_line(line, f.get()), 1);
    EXPECT_EQ(line, "plain");
}

TEST_F(ReplaceParams, ReplacementNeverGrowsALinePastTheLimit) {
    ASSERT_EQ(parse_replace_pair("[K] %99.90f"), 0);
    replace_pair_list.front().dvalue = 1.0e300;  // about 400 characters printed
    // The value prints as 301 digits, a point and 90 decimals, 392 characters, while only 100 are
    // left before the limit.
    std::string line(max_replaced_line_length - 100, 'x');
    line += "[K]";
    const std::string before = line;
    const std::string out = console_of([&] { replace_in_line(line); });
    // The line is left whole instead of being cut at the limit.
    EXPECT_EQ(line, before);
    EXPECT_NE(out.find("would make the line longer than 19999 characters"), std::string::npos);
    line = "[K]";
    replace_in_line(line);
    EXPECT_LT(line.size(), 500u);
}

TEST_F(ReplaceParams, FilesPickTheChosenValueLine) {
    // The leading 3 counts the lines that follow, so the rejected third line still uses up its
    // place and the read returns 0 with two pairs.
    const auto params = dir.write("p.txt", "3\n  a [A] \"%4.2lf\"\n[B] %d\n[C] %s\n");
    const std::string out = console_of([&] { EXPECT_EQ(read_replace_params(params.string()), 0); });
    EXPECT_NE(out.find("line:[C] %s"), std::string::npos);  // rejected, still counted
    ASSERT_EQ(replace_pair_list.size(), 2u);

    const auto vals = dir.write("v.txt", "1.5 2\n2.5,3\n");
    // The line number counts from 0, so 2 asks for the third line. Values may be parted by blanks
    // or commas and go to the pairs in list order: 2.5 to [A] and 3 to [B].
    replace_line_number = 2;  // REPLACE_LINE 3: the file has two lines, the last is used
    EXPECT_EQ(read_replace_vals(vals.string()), 0);
    EXPECT_EQ(replace_on, 1);
    EXPECT_DOUBLE_EQ(replace_pair_list.front().dvalue, 2.5);
    EXPECT_EQ(replace_pair_list.back().ivalue, 3);

    const auto short_vals = dir.write("s.txt", "4.5\n");
    replace_line_number = 0;
    EXPECT_EQ(read_replace_vals(short_vals.string()), 0);
    EXPECT_DOUBLE_EQ(replace_pair_list.front().dvalue, 4.5);
    // The 3 from the read before must not survive here.
    EXPECT_EQ(replace_pair_list.back().ivalue, 0);  // missing value
}

TEST_F(ReplaceParams, FileErrorsReturnMinusOne) {
    std::string out = console_of([&] { EXPECT_EQ(read_replace_params(dir.file("none").string()), -1); });
    EXPECT_EQ(out, "Error: unable to open the replace parameter file.\n");
    const auto bad_count = dir.write("c.txt", "x\n");
    out = console_of([&] { EXPECT_EQ(read_replace_params(bad_count.string()), -1); });
    EXPECT_EQ(out, "Error: unable to read the number of parameters in the parameter list file\n");
    // Three parameters are announced but only one line follows.
    const auto short_file = dir.write("e.txt", "3\n[A] %d\n");
    out = console_of([&] { EXPECT_EQ(read_replace_params(short_file.string()), -1); });
    EXPECT_EQ(out, "Error: unexpected end of parameter list file after 1 parameters. Expecting 3\n");
    out = console_of([&] { EXPECT_EQ(read_replace_vals(dir.file("none").string()), -1); });
    // Replacement stays off when the values could not be read.
    EXPECT_EQ(replace_on, 0);
    // One character over the limit of 1023.
    const auto long_line = dir.write("l.txt", std::string(1024, '1') + "\n");
    out = console_of([&] { EXPECT_EQ(read_replace_vals(long_line.string()), -1); });
    EXPECT_NE(out.find("longer than 1023 characters"), std::string::npos);
    free_replace_pairs();
    EXPECT_TRUE(replace_pair_list.empty());
}

}  // namespace
}  // namespace zorva
