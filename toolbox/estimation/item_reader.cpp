// Whole-word item reads of the control file with one clear message for the
// first bad item; see item_reader.h.
#include "toolbox/estimation/item_reader.h"

#include <climits>
#include <cstdio>

#include "common/number_read.h"
#include "common/print_format.h"

namespace toolbox {

// Turns the words of a control-file row into text, integers or reals, and stops at the first bad
// item. Each typed read fetches a word through one shared helper, which checks the failure state,
// presence and length before any conversion. The first failure is printed and clears the state;
// after that, reads return false without consuming words, so a caller can chain reads and test
// once at the end.
void ItemReader::fail(const std::string& message) {
    if (!ok_) return;
    ok_ = false;
    if (row_ > 0) {
        rt::print("\nError in control file %s, section \"%s\", row %d (line %d): %s\n", file_.c_str(), section_,
                  row_, text_.word_line(), message.c_str());
    } else {
        rt::print("\nError in control file %s, section \"%s\" (line %d): %s\n", file_.c_str(), section_,
                  text_.word_line(), message.c_str());
    }
}

bool ItemReader::word(std::string& out, const char* item, std::size_t limit) {
    if (!ok_) return false;
    if (!text_.next_word(out)) {
        fail(std::string("item ") + item + " is missing");
        return false;
    }
    // A word of exactly `limit` characters is accepted.
    if (out.size() > limit) {
        fail(std::string("item ") + item + " is longer than " + std::to_string(limit) + " characters");
        return false;
    }
    return true;
}

bool ItemReader::text(std::string& out, const char* item, std::size_t limit) {
    return word(out, item, limit);
}

bool ItemReader::integer(int& out, const char* item) {
    if (!word(scratch_, item, word_limit)) return false;
    long value = 0;
    // The range is tested on the long, which may be wider than int, before it is narrowed. On
    // failure `out` keeps its former value.
    if (!rt::parse_integer(scratch_, value) || value < INT_MIN || value > INT_MAX) {
        fail(std::string("item ") + item + " (\"" + scratch_ + "\") is not an integer");
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool ItemReader::real(double& out, const char* item) {
    if (!word(scratch_, item, word_limit)) return false;
    double value = 0.0;
    if (!rt::parse_decimal(scratch_, value)) {
        fail(std::string("item ") + item + " (\"" + scratch_ + "\") is not a number");
        return false;
    }
    out = value;
    return true;
}

}  // namespace toolbox
