// Tests of the line reader and word routines: separators, quoted words,
// numbers that are not numbers, CRLF files and lines longer than one piece.
#include "model/core/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/core/file_handle.h"
#include "model_test_support.h"
#include "support/test_support.h"

namespace zorva {
namespace {

std::vector<std::string> read_all_lines(const std::string& text) {
    testing_support::TempDir dir;
    file_handle f = model_testing::open_text(dir, "in.txt", text);
    std::vector<std::string> lines;
    std::string line = "stale";
    while (read_line(line, f.get()) == 1) lines.push_back(line);
    EXPECT_EQ(read_line(line, f.get()), 0);  // stays at the end
    return lines;
}

using Lines = std::vector<std::string>;

TEST(ReadLine, LinesWithAndWithoutLineEnds) {
    struct Case {
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"a b\nlast", {"a b", "last"}},
        {"one\n\nthree\n", {"one", "", "three"}},
        {"a\rb\n", {"a\rb"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_all_lines(c.text), c.lines);
    }
}

TEST(ReadLine, CrlfFilesReadExactlyLikeLfFiles) {
    const std::string pieces[] = {"ZORVAPROJECT", "", "GRIDSIZE 30, 2", "\"a file.txt\" 3"};
    std::string lf;
    std::string crlf;
    for (const std::string& p : pieces) {
        lf += p + "\n";
        crlf += p + "\r\n";
    }
    EXPECT_EQ(read_all_lines(crlf), read_all_lines(lf));
    EXPECT_EQ(read_all_lines(lf), Lines(std::begin(pieces), std::end(pieces)));
}

TEST(ReadLine, LongLinesComeBackInPieces) {
    const std::size_t piece = max_line_piece;
    const std::string full(piece, 'x');
    struct Case {
        std::string name;
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"longer than a piece", full + "abcde\nnext\n", {full, "abcde", "next"}},
        {"exactly a piece", full + "\nnext\n", {full, "", "next"}},
        {"exactly a piece, crlf", full + "\r\nnext\r\n", {full, "", "next"}},
        {"one short of a piece, crlf", full.substr(1) + "\r\nnext\r\n", {full.substr(1), "next"}},
        {"one short of a piece, lone cr", full.substr(1) + "\rz\n", {full.substr(1) + "\r", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_all_lines(c.text), c.lines);
    }
}

TEST(NextWord, WordsOffTheFrontOfALine) {
    struct Case {
        std::string line;
        Lines words;
        std::string rest;  // the line after the words were taken and one more call failed
    };
    const Case cases[] = {
        {"a, b\tc", {"a", "b", "c"}, ""},
        {"  ,,a ,", {"a"}, ""},
        {"\"my file, v2.txt\" 3", {"my file, v2.txt", "3"}, ""},
        {"ab\"c d", {"ab\"c", "d"}, ""},
        {"\"a b\"x", {"a b", "x"}, ""},
        {"\"no closing quote, here", {"no closing quote, here"}, ""},
        {" \t, ", {}, " \t, "},
        {"\"\" x", {}, "   x"},
        {"a \"\"", {"a"}, "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        std::string word = "stale";
        Lines words;
        while (next_word(word, line) == 1) words.push_back(word);
        EXPECT_EQ(word, "");
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(line, c.rest);
    }
}

TEST(NextWord, QuotedWordLeavesTheRestOfTheLine) {
    std::string line = "\"C:/my data/rain.gag\" 3 x";
    std::string word;
    ASSERT_EQ(next_word(word, line), 1);
    EXPECT_EQ(word, "C:/my data/rain.gag");
    EXPECT_EQ(line, "3 x");
}

TEST(NextWord, OverlongWordIsCutAndItsRestConsumed) {
    std::string line = std::string(300, 'w') + " next";
    std::string word;
    ASSERT_EQ(next_word(word, line), 1);
    EXPECT_EQ(word, std::string(max_word_length, 'w'));
    EXPECT_EQ(line, "next");
    line = "\"" + std::string(270, 'q') + "\" after";
    ASSERT_EQ(next_word(word, line), 1);
    EXPECT_EQ(word.size(), max_word_length);
    EXPECT_EQ(line, "after");
}

TEST(NextDouble, WordsAndWhatTheyReadAs) {
    struct Case {
        std::string line;
        int result;
        double value;
        std::string rest;
    };
    const Case cases[] = {
        {"2.5 x", 1, 2.5, "x"},
        {"  ,-1.25e2,7", 1, -125.0, "7"},
        {"name 3", 1, 0.0, "3"},
        {"12abc 4", 1, 12.0, "4"},
        {"inf 1", 1, 0.0, "1"},
        {"nan", 1, 0.0, ""},
        {"-infinity", 1, 0.0, ""},
        {"0x10 2", 1, 0.0, "2"},
        {"\"5\" 2", 1, 0.0, "2"},
        {" \t, ", 0, 0.0, " \t, "},
        {"", 0, 0.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        double value = 99.0;
        EXPECT_EQ(next_double(line, value), c.result);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(line, c.rest);
    }
}

TEST(NextInt, WordsAndWhatTheyReadAs) {
    struct Case {
        std::string line;
        int result;
        int value;
        std::string rest;
    };
    const Case cases[] = {
        {"7.9 x", 1, 7, "x"},
        {"-3,4", 1, -3, "4"},
        {"+12", 1, 12, ""},
        {"abc 5", 1, 0, "5"},
        {"0x10", 1, 0, ""},
        {"inf", 1, 0, ""},
        {"2147483647", 1, 2147483647, ""},
        {"99999999999 1", 1, 0, "1"},  // beyond a 32-bit integer: not a number
        {"   ", 0, 0, "   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        int value = 99;
        EXPECT_EQ(next_int(line, value), c.result);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(line, c.rest);
    }
}

TEST(SecondWord, Positions) {
    struct Case {
        std::string line;
        std::size_t pos;
    };
    const Case cases[] = {
        {"GRIDSIZE 30", 9}, {"GRIDSIZE", 7},  {"CARD,5", 5},   {"CARD, 5", 6},
        {"  CARD \t x y", 9}, {"CARD\n5", 5}, {"", 0},        {"CARD  ", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(second_word(c.line), c.pos);
    }
}

TEST(StripQuotes, OneQuoteEachEnd) {
    const std::pair<std::string, std::string> cases[] = {
        {"\"abc\"", "abc"}, {"\"abc", "abc"}, {"abc\"", "abc"}, {"\"", ""},
        {"", ""},           {"a\"b", "a\"b"}, {"\"\"x\"\"", "\"x\""},
    };
    for (const auto& [in, out] : cases) {
        std::string text = in;
        strip_quotes(text);
        EXPECT_EQ(text, out) << in;
    }
}

TEST(RemoveLeadingChars, CountsAndEmptyText) {
    struct Case {
        std::string text;
        int n;
        int result;
        std::string after;
    };
    const Case cases[] = {
        {"abcdef", 2, 0, "cdef"}, {"abc", 3, 0, ""}, {"abc", 5, 0, ""}, {"", 1, -1, ""}, {"abc", 1, 0, "bc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.n));
        std::string text = c.text;
        EXPECT_EQ(remove_leading_chars(text, c.n), c.result);
        EXPECT_EQ(text, c.after);
    }
}

}  // namespace
}  // namespace zorva
