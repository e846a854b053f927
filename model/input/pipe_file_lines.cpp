// Loading and number reading of the pipe-network input files.
#include "model/input/pipe_file_lines.h"

#include <cctype>

#include "common/number_read.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"

namespace zorva {

namespace {

// Blanks are skipped before each word is cut, so runs of spaces or tabs count as one separator and
// trailing blanks add no empty word. A blank line gives an empty list, which callers test for
// before reading word 0.
std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

}  // namespace

pipe_file_lines pipe_file_lines::load(std::FILE* in, const std::string& name) {
    pipe_file_lines f;
    f.name = name;
    std::string line;
    // Blank lines are kept too, so the entry at index i holds line number i + 1.
    int number = 0;
    while (read_whole_line(line, in)) f.lines.push_back({++number, split_words(line)});
    return f;
}

// The index is not checked, so i must name a line that exists. The constant false lets a caller
// report and fail in one return.
bool pipe_file_lines::refuse(std::size_t i, const char* what) const {
    refuse_input("Error: %s, line %d: %s.\n", name.c_str(), lines[i].number, what);
    return false;
}

bool pipe_file_lines::int_at(std::size_t i, std::size_t w, int& value, int lo, int hi, const char* what) const {
    long v = 0;
    const auto& words = lines[i].words;
    if (w >= words.size() || !rt::parse_integer(words[w], v)) {
        refuse_input("Error: %s, line %d: %s %s is missing or not a whole number.\n", name.c_str(),
                     lines[i].number, words.empty() ? "" : words[0].c_str(), what);
        return false;
    }
    // The range is tested while the number is still a long, so the cast below cannot cut it. On
    // failure value keeps what it held.
    if (v < lo || v > hi) {
        refuse_input("Error: %s, line %d: %s %ld lies outside %d to %d.\n", name.c_str(), lines[i].number, what, v,
                     lo, hi);
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

bool pipe_file_lines::real_at(std::size_t i, std::size_t w, double& value) const {
    const auto& words = lines[i].words;
    if (w >= words.size() || !rt::parse_decimal(words[w], value))
        return refuse(i, "a value is missing or not a decimal number");
    return true;
}

std::string lower_word(const std::string& word) {
    std::string out = word;
    // The unsigned char cast matters because tolower is undefined for negative char values other
    // than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace zorva
