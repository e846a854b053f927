// Line and word services of the overland lake and low-spot file readers.
#include "model/input/lake_file_support.h"

#include <cctype>
#include <climits>
#include <string_view>

#include "common/number_read.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"

namespace zorva {

namespace {

std::string lower_case(std::string text) {
    // std::tolower is undefined for negative values other than EOF, hence the cast through
    // unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Always gives false, so a reader can report and fail in one return statement. An empty word means
// the line ran out, which gets the "has no" message.
bool refuse_value(const card_position& at, const char* what, const std::string& word) {
    if (word.empty())
        refuse_input("Error: the %s card on line %d of file %s has no %s.\n", at.card, at.line_no,
                     at.file_name.c_str(), what);
    else
        refuse_input("Error: the %s of the %s card on line %d of file %s is not a number: %s\n", what, at.card,
                     at.line_no, at.file_name.c_str(), word.c_str());
    return false;
}

}  // namespace

int read_card_file_line(std::FILE* in, const std::string& file_name, std::string& line, int& line_no) {
    if (!read_whole_line(line, in)) return 0;
    // Counted before the length test, so that the refusal names the overlong line itself.
    ++line_no;
    if (line.size() <= max_card_file_line) return 1;
    refuse_input("Error: line %d of file %s is longer than %d characters.\n", line_no, file_name.c_str(),
                 static_cast<int>(max_card_file_line));
    return -1;
}

bool header_word_passes(const std::string& line, const char* header) {
    // next_word takes the word off its argument, so a copy is used to keep the caller's line
    // whole.
    std::string copy = line;
    std::string word;
    next_word(word, copy);
    // The header must start with the word, not the reverse: "LOW" passes for "lowspot", while
    // "lowspots" fails.
    return std::string_view(header).starts_with(lower_case(word));
}

int strip_card_word(std::string& line, const char* card) {
    std::string word;
    next_word(word, line);
    return lower_case(word) == lower_case(card) ? 0 : 1;
}

bool take_card_int(std::string& line, const card_position& at, const char* what, int& value) {
    std::string word;
    next_word(word, line);
    long number = 0;
    // The number is parsed as a long and checked against the int limits before the cast, so an
    // oversized value is refused instead of being cut down. `value` changes only on success.
    if (!rt::parse_integer(word, number) || number < INT_MIN || number > INT_MAX) return refuse_value(at, what, word);
    value = static_cast<int>(number);
    return true;
}

bool take_card_double(std::string& line, const card_position& at, const char* what, double& value) {
    std::string word;
    next_word(word, line);
    // Unlike the integer reader, this one hands `value` straight to the parser and makes no range
    // test; limits are left to the caller.
    if (!rt::parse_decimal(word, value)) return refuse_value(at, what, word);
    return true;
}

}  // namespace zorva
