// Announce lines and formatted stream reads shared by the soil,
// groundwater and initial-state readers.
#include "model/input/reader_support.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <string>

#include "common/number_read.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"

namespace zorva {

// Either destination can be off without affecting the other: super-quiet silences the console
// only, and the summary file gets the line whenever it is open.
void announce(model_state& state, const char* fmt, ...) {
    va_list args;
    if (!state.run.options.super_quiet) {
        va_start(args, fmt);
        rt::vfprint(stdout, fmt, args);
        va_end(args);
    }
    if (state.run.summary_fp) {
        // The console print has used up the argument list, so it is started again from fmt;
        // carrying on with the old one would be undefined.
        va_start(args, fmt);
        rt::vfprint(state.run.summary_fp.get(), fmt, args);
        va_end(args);
    }
}

namespace {

// Next white-space separated word of the stream; false at the end.
bool scan_word(std::FILE* in, std::string& word) {
    word.clear();
    int ch = std::fgetc(in);
    while (ch != EOF && std::isspace(ch)) ch = std::fgetc(in);
    // The white-space character that ends the word is consumed with it, and a word cut short by
    // the end of the stream still counts.
    while (ch != EOF && !std::isspace(ch)) {
        word.push_back(static_cast<char>(ch));
        ch = std::fgetc(in);
    }
    return !word.empty();
}

}  // namespace

bool scan_int(std::FILE* in, int& value) {
    std::string word;
    if (!scan_word(in, word)) return false;
    long v = 0;
    std::size_t used = 0;
    // The range test comes before the cast, so value keeps its old content after any failure.
    if (!rt::read_integer(word, v, used) || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

bool scan_double(std::FILE* in, double& value) {
    std::string word;
    if (!scan_word(in, word)) return false;
    std::size_t used = 0;
    return rt::read_decimal(word, value, used);
}

}  // namespace zorva
