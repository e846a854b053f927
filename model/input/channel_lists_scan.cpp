// Numbers read one at a time across lines for the channel list readers.
#include "model/input/channel_lists_scan.h"

#include <climits>

#include "common/number_read.h"
#include "model/core/error_record.h"

namespace zorva {

namespace {

// Splits a text stream into words at white space and converts each word to a number. A word that
// fails to convert has already been consumed, and word() and line() go on describing it until the
// next read, which is what refuse_not_number relies on.
bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool number_scanner::next_word() {
    word_.clear();
    int c = std::fgetc(in_);
    while (c != EOF && is_space(c)) {
        if (c == '\n') ++line_;
        c = std::fgetc(in_);
    }
    if (c == EOF) return false;
    word_line_ = line_;
    while (c != EOF && !is_space(c)) {
        word_.push_back(static_cast<char>(c));
        c = std::fgetc(in_);
    }
    // The separator goes back so that a newline is counted by the next read, and so that skip_line
    // stops at the end of this line instead of swallowing the following one.
    if (c != EOF) std::ungetc(c, in_);
    return true;
}

scan_result number_scanner::next_int(int& value) {
    if (!next_word()) return scan_result::end;
    long v = 0;
    // An integer outside the range of int counts as not_number and leaves `value` unchanged.
    if (!rt::parse_integer(word_, v) || v < INT_MIN || v > INT_MAX) return scan_result::not_number;
    value = static_cast<int>(v);
    return scan_result::number;
}

scan_result number_scanner::next_double(double& value) {
    if (!next_word()) return scan_result::end;
    return rt::parse_decimal(word_, value) ? scan_result::number : scan_result::not_number;
}

void number_scanner::skip_line() {
    int c = std::fgetc(in_);
    while (c != EOF && c != '\n') c = std::fgetc(in_);
    if (c == '\n') ++line_;
}

void refuse_not_number(const number_scanner& scan, const char* what, const std::string& path) {
    refuse_input("Error: %s in file %s is not a number (line %d: \"%s\").\n", what, path.c_str(), scan.line(),
                 scan.word().c_str());
}

}  // namespace zorva
