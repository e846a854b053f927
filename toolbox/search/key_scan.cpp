// Pattern scanning of keyword lines; see key_scan.h.
#include "toolbox/search/key_scan.h"

#include <cctype>

#include "common/number_read.h"

namespace toolbox {
namespace {

// The cast is needed because std::isspace is undefined for negative char values other than EOF.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void skip_space(std::string_view text, std::size_t& at) {
    while (at < text.size() && is_space(text[at])) ++at;
}

// Reads one conversion of kind 'd', 'g' or 's' at `at`; false when it fails.
bool read_field(std::string_view text, std::size_t& at, char kind, std::size_t width, ScanField& field) {
    // Blanks are skipped for words as well as numbers, which is why "stop%98s" also accepts "stop
    // now".
    skip_space(text, at);
    if (at >= text.size()) return false;
    std::size_t used = 0;
    if (kind == 'd') {
        if (!rt::read_integer(text.substr(at), field.integer, used)) return false;
    } else if (kind == 'g') {
        if (!rt::read_decimal(text.substr(at), field.number, used)) return false;
    } else {
        while (at + used < text.size() && !is_space(text[at + used])) ++used;
        field.word = std::string(text.substr(at, used));
        // The width never shortens a word. "%5s" on "abcdefg" stores all seven characters and sets
        // too_long, leaving the caller to decide; a width of 0 means no limit.
        field.too_long = width > 0 && used > width;
    }
    at += used;
    return true;
}

}  // namespace

// Returns how many conversions succeeded before the first mismatch, and fields holds exactly
// those. Text left over after the pattern is ignored, so a remark behind a value does no harm.
int ScanPattern(std::string_view text, std::string_view pattern, std::vector<ScanField>& fields) {
    fields.clear();
    std::size_t at = 0;
    std::size_t p = 0;
    while (p < pattern.size()) {
        const char c = pattern[p];
        // A blank in the pattern matches any run of whitespace, including none.
        if (is_space(c)) {
            skip_space(text, at);
            ++p;
            continue;
        }
        if (c != '%') {
            if (at >= text.size() || text[at] != c) break;
            ++at;
            ++p;
            continue;
        }
        ++p;
        std::size_t width = 0;
        while (p < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[p])) != 0) {
            width = width * 10 + static_cast<std::size_t>(pattern[p] - '0');
            ++p;
        }
        if (p < pattern.size() && pattern[p] == 'l') ++p;
        if (p >= pattern.size()) break;
        const char conv = pattern[p++];
        // Any conversion letter other than d and s is read as a decimal number, so %lg and %lf
        // behave alike.
        const char kind = conv == 'd' ? 'd' : (conv == 's' ? 's' : 'g');
        ScanField field;
        if (!read_field(text, at, kind, width, field)) break;
        fields.push_back(std::move(field));
    }
    return static_cast<int>(fields.size());
}

// Empty lines are kept, but a final newline adds none: "a\n\nb\n" gives "a", "" and "b". A
// carriage return stays on its line, where the scanner treats it as whitespace.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return lines;
}

}  // namespace toolbox
