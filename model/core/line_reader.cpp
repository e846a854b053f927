// Line reader and word routines (see line_reader.h). They work on the caller's
// strings in place; nothing is allocated once the strings have grown to size.
#include "model/core/line_reader.h"

#include <climits>
#include <cstring>
#include <string_view>

#include "common/number_read.h"
#include "model/core/replace_params.h"

namespace zorva {

namespace {

bool is_word_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\n'; }

bool is_blank_separator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::size_t skip_separators(const std::string& line, std::size_t pos) {
    while (pos < line.size() && is_word_separator(line[pos])) ++pos;
    return pos;
}

// Cuts a trailing newline, and a carriage return before it, from a piece of
// `len` characters; a piece that filled the buffer and ends in a carriage
// return whose newline is still in the stream is a whole line too.
std::size_t cut_line_end(char* buf, std::size_t len, std::FILE* in) {
    if (len > 0 && buf[len - 1] == '\n') {
        --len;
        if (len > 0 && buf[len - 1] == '\r') --len;
        return len;
    }
    if (len == max_line_piece && buf[len - 1] == '\r') {
        const int next = std::getc(in);
        if (next == '\n') return len - 1;
        if (next != EOF) std::ungetc(next, in);
    }
    return len;
}

// End of the unquoted word that begins at `start`: the next separator or the
// end of the line.
std::size_t plain_word_end(const std::string& line, std::size_t start) {
    std::size_t end = start;
    while (end < line.size() && !is_word_separator(line[end])) ++end;
    return end;
}

// Takes the next word off the line and hands it to `read`, which stores its
// number in `value` (left 0 when the word does not begin with one).
template <class T, class Read>
int next_number(std::string& line, T& value, Read read) {
    value = T{};
    const std::size_t start = skip_separators(line, 0);
    if (start >= line.size()) return 0;
    const std::size_t end = plain_word_end(line, start);
    read(std::string_view(line).substr(start, end - start), value);
    line.erase(0, skip_separators(line, end));
    return 1;
}

}  // namespace

int read_line(std::string& line, std::FILE* in) {
    char buf[max_line_piece + 1];
    if (in == nullptr || std::fgets(buf, static_cast<int>(sizeof buf), in) == nullptr) return 0;
    const std::size_t len = cut_line_end(buf, std::strlen(buf), in);
    line.assign(buf, len);
    if (replace_on) replace_in_line(line);
    return 1;
}

int read_whole_line(std::string& line, std::FILE* in) {
    line.clear();
    if (in == nullptr) return 0;
    char buf[4096];
    bool any = false;
    while (std::fgets(buf, static_cast<int>(sizeof buf), in) != nullptr) {
        any = true;
        const std::size_t len = std::strlen(buf);
        line.append(buf, len);
        if (len > 0 && buf[len - 1] == '\n') break;
    }
    if (!any) return 0;
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    if (replace_on) replace_in_line(line);
    return 1;
}

int next_word(std::string& word, std::string& line) {
    word.clear();
    std::size_t pos = skip_separators(line, 0);
    if (pos >= line.size()) return 0;
    bool quoted = false;
    if (line[pos] == '"') {
        line[pos] = ' ';
        ++pos;
        quoted = true;
    }
    const std::size_t start = pos;
    std::size_t end = pos;
    if (quoted) {
        while (end < line.size() && line[end] != '"') ++end;
        pos = end;
        if (pos < line.size()) {
            line[pos] = ' ';
            ++pos;
        }
    } else {
        end = plain_word_end(line, start);
        pos = end;
    }
    if (end == start) return 0;
    const std::size_t len = end - start;
    word.assign(line, start, len < max_word_length ? len : max_word_length);
    line.erase(0, skip_separators(line, pos));
    return 1;
}

int next_double(std::string& line, double& value) {
    return next_number(line, value, [](std::string_view word, double& v) {
        double number = 0.0;
        std::size_t used = 0;
        if (rt::read_decimal(word, number, used)) v = number;
    });
}

int next_int(std::string& line, int& value) {
    return next_number(line, value, [](std::string_view word, int& v) {
        long number = 0;
        std::size_t used = 0;
        if (rt::read_integer(word, number, used) && number >= INT_MIN && number <= INT_MAX)
            v = static_cast<int>(number);
    });
}

std::size_t second_word(const std::string& line) {
    if (line.empty()) return 0;
    int words = 0;
    bool after_separator = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool separator = is_blank_separator(line[i]);
        if (!separator && after_separator && ++words == 2) return i;
        after_separator = separator;
    }
    return line.size() - 1;
}

void strip_quotes(std::string& text) {
    if (text.empty()) return;
    if (text.front() == '"') text.erase(0, 1);
    if (!text.empty() && text.back() == '"') text.pop_back();
}

int remove_leading_chars(std::string& text, int n) {
    if (text.empty()) return -1;
    if (n <= 0) return 0;
    const std::size_t count = static_cast<std::size_t>(n);
    if (count <= text.size()) {
        text.erase(0, count);
    } else {
        text.clear();
    }
    return 0;
}

}  // namespace zorva
