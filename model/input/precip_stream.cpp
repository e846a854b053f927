// Word and line reading of the precipitation file with line counting.
#include "model/input/precip_stream.h"

#include <cctype>
#include <climits>

#include "common/number_read.h"
#include "model/core/replace_params.h"

namespace zorva {

bool precip_stream::word(std::string& out) {
    out.clear();
    int ch = std::fgetc(in_);
    while (ch != EOF && std::isspace(ch)) {
        if (ch == '\n') ++line_;
        ch = std::fgetc(in_);
    }
    word_line_ = line_;
    while (ch != EOF && !std::isspace(ch)) {
        out.push_back(static_cast<char>(ch));
        ch = std::fgetc(in_);
    }
    // The separator goes back unread: if it is the line break, the next word or rest_of_line call
    // consumes and counts it, so line_ advances once per break.
    if (ch != EOF) std::ungetc(ch, in_);
    return !out.empty();
}

bool precip_stream::rest_of_line(std::string& out) {
    out.clear();
    word_line_ = line_;
    int ch = std::fgetc(in_);
    if (ch == EOF) return false;
    while (ch != EOF && ch != '\n') {
        out.push_back(static_cast<char>(ch));
        ch = std::fgetc(in_);
    }
    if (ch == '\n') ++line_;
    if (!out.empty() && out.back() == '\r') out.pop_back();
    if (replace_on) replace_in_line(out);
    return true;
}

int stream_int(precip_stream& s, int& value, std::string& word) {
    if (!s.word(word)) return -1;
    long number = 0;
    // The range test comes before the cast because long can be wider than int; a number outside
    // the range gives 0 and leaves value as it was.
    if (!rt::parse_integer(word, number) || number < INT_MIN || number > INT_MAX) return 0;
    value = static_cast<int>(number);
    return 1;
}

int stream_double(precip_stream& s, double& value, std::string& word) {
    if (!s.word(word)) return -1;
    return rt::parse_decimal(word, value) ? 1 : 0;
}

}  // namespace zorva
