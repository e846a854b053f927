// Parameter replacement (see replace_params.h): the replace-parameter file,
// the value file and the line filter that read_line applies while
// replacement is on.
#include "model/core/replace_params.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string_view>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/line_reader.h"

namespace zorva {


namespace {

// Widest field width or precision a pair's format may ask for; keeps the
// printed value short.
constexpr int max_format_field = 99;

// Reads one line without filtering (the replacement files themselves are
// never filtered); drops the newline and a carriage return before it.
bool read_raw_line(std::FILE* in, std::string& line) {
    line.clear();
    int c = std::getc(in);
    // End of file counts as "no line" only before the first character, so an empty line and a last
    // line without a newline both still return true.
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        c = std::getc(in);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Reads the count at the head of the replace-parameter file and skips the
// white space after it, as "%d\n" does.
bool read_pair_count(std::FILE* in, int& count) {
    int c = std::getc(in);
    while (c != EOF && std::isspace(c)) c = std::getc(in);
    std::string digits;
    if (c == '+' || c == '-') {
        digits.push_back(static_cast<char>(c));
        c = std::getc(in);
    }
    while (c != EOF && std::isdigit(c)) {
        digits.push_back(static_cast<char>(c));
        c = std::getc(in);
    }
    while (c != EOF && std::isspace(c)) c = std::getc(in);
    // The first character that is not white space belongs to the first pair line, so it goes back
    // for read_raw_line to find.
    if (c != EOF) std::ungetc(c, in);
    long value = 0;
    // The range is checked while the value is still a long, since narrowing first could turn a
    // huge count into a plausible one. A zero or negative count passes and makes the caller read
    // no pairs.
    if (!rt::parse_integer(digits, value) || value < INT_MIN || value > INT_MAX) return false;
    count = static_cast<int>(value);
    return true;
}

void print_malformed(const std::string& line) {
    rt::print("Error: Improperly formatted line in the replacement parameter file\nline:%s\n", line.c_str());
}

// Reads 0..2 digits of a width or precision; false when more follow.
bool read_field_digits(const std::string& f, std::size_t& i) {
    int value = 0;
    int digits = 0;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) {
        value = value * 10 + (f[i] - '0');
        ++digits;
        ++i;
        // The third digit ends the check: "12" gives 12 and passes, "100" is refused. Stopping
        // here also keeps value from overflowing on a long run of digits.
        if (digits > 2) return false;
    }
    return value <= max_format_field;
}

// Checks one conversion starting after its '%'; sets type and long_arg.
bool check_conversion(const std::string& f, std::size_t& i, int& type, bool& long_arg) {
    while (i < f.size() && std::string_view("-+ #0").find(f[i]) != std::string_view::npos) ++i;
    if (!read_field_digits(f, i)) return false;
    if (i < f.size() && f[i] == '.') {
        ++i;
        if (!read_field_digits(f, i)) return false;
    }
    long_arg = false;
    if (i < f.size() && f[i] == 'l') {
        long_arg = true;
        ++i;
    }
    // A '*' width is refused below, as it is neither a digit nor an accepted conversion letter. It
    // would need a second argument, and format_pair_value passes just one.
    if (i >= f.size()) return false;
    // A single 'l' has been taken by now, so in "%lld" the second 'l' lands here and is refused.
    const char conv = f[i++];
    if (conv == 'd' || conv == 'i') {
        type = 0;
        return true;
    }
    if (std::string_view("fFeEgG").find(conv) != std::string_view::npos) {
        type = 1;
        return true;
    }
    return false;
}

// Position just after the next '%' from `from` on that starts a conversion
// ("%%" is a plain percent sign); npos when there is none.
std::size_t next_conversion(const std::string& format, std::size_t from) {
    for (std::size_t i = from; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        // In "5%%%d" the scan meets the percent sign at 1, skips the pair and returns 4, the index
        // of 'd'. A lone percent sign at the end returns format.size(), not npos, so
        // check_conversion sees it and refuses it.
        return i + 1;
    }
    return std::string::npos;
}

// Looks at the first conversion alone, which is enough because parse_replace_pair stores only
// formats with exactly one. An 'l' before a floating conversion, as in "%4.2lf", changes nothing,
// hence the test on type.
bool format_uses_long(const std::string& format) {
    std::size_t i = next_conversion(format, 0);
    if (i == std::string::npos) return false;
    int type = 0;
    bool long_arg = false;
    check_conversion(format, i, type, long_arg);
    return long_arg && type == 0;
}

// The argument passed must have the very type the conversion names: double for type 1, long for
// "%ld", int otherwise.
std::string format_pair_value(const replace_pair& pair) {
    if (pair.type == 1) return rt::format(pair.format.c_str(), pair.dvalue);
    if (format_uses_long(pair.format)) return rt::format(pair.format.c_str(), static_cast<long>(pair.ivalue));
    return rt::format(pair.format.c_str(), pair.ivalue);
}

}  // namespace

// Accepts exactly one conversion, to go with the single value a pair holds: "%d %d" counts 2 and
// "100%%" counts 0, so both are refused. Each check moves i past its conversion, where the next
// search resumes. The caller's type is written only on success.
bool replace_format_is_safe(const std::string& format, int& type) {
    int conversions = 0;
    int found_type = 0;
    for (std::size_t i = next_conversion(format, 0); i != std::string::npos; i = next_conversion(format, i)) {
        bool long_arg = false;
        if (!check_conversion(format, i, found_type, long_arg)) return false;
        ++conversions;
    }
    if (conversions != 1) return false;
    type = found_type;
    return true;
}

int parse_replace_pair(const std::string& line) {
    // Searching from the end picks the last brackets on the line, and text before them is ignored:
    // "depth [a] [N] %d" gives the tag "[N]". The tag keeps its brackets, which replace_in_line
    // relies on when it tries pairs only at a '['.
    const std::size_t open = line.rfind('[');
    const std::size_t close = line.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        print_malformed(line);
        return -1;
    }
    std::string rest = line.substr(close + 1);
    std::string format;
    next_word(format, rest);
    replace_pair pair;
    pair.tag = line.substr(open, close - open + 1);
    if (pair.tag.size() > max_tag_length) {
        print_malformed(line);
        rt::print("---> The tag %s is longer than %d characters.\n", pair.tag.c_str(),
                  static_cast<int>(max_tag_length));
        return -1;
    }
    if (format.size() > max_format_length) {
        print_malformed(line);
        rt::print("---> The format %s is longer than %d characters.\n", format.c_str(),
                  static_cast<int>(max_format_length));
        return -1;
    }
    if (!replace_format_is_safe(format, pair.type)) {
        print_malformed(line);
        rt::print("---> The format must be a C-style format in quotes, such as \"%%4.2lf\"\n");
        return -1;
    }
    pair.tag_len = static_cast<int>(pair.tag.size());
    pair.format = format;
    // Duplicate tags are not refused. Each takes its own value, but replace_pair_at uses the first
    // one stored.
    replace_pair_list.push_back(std::move(pair));
    return 0;
}

int read_replace_params(const std::string& file_name) {
    std::string name = file_name;
    file_handle in = open_file(name, "r");
    if (!in) {
        rt::print("Error: unable to open the replace parameter file.\n");
        return -1;
    }
    int count = 0;
    if (!read_pair_count(in.get(), count)) {
        rt::print("Error: unable to read the number of parameters in the parameter list file\n");
        return -1;
    }
    std::string line;
    for (int i = 0; i < count; ++i) {
        if (!read_raw_line(in.get(), line)) {
            rt::print("Error: unexpected end of parameter list file after %d parameters. Expecting %d\n", i,
                      count);
            return -1;
        }
        if (line.size() > max_pair_line_length) {
            print_malformed(line);
            rt::print("---> The line is longer than %d characters.\n", static_cast<int>(max_pair_line_length));
            // A line that is too long is passed over but still uses up one of the announced count.
            continue;
        }
        parse_replace_pair(line);
    }
    return 0;
}

// Values are matched to pairs by list order, not by tag, so the pairs must be read first. With [A]
// as "%d" and [B] as "%.2f", the line "3 0.5" gives A the integer 3 and B the double 0.5.
void parse_replace_vals(std::string line) {
    for (replace_pair& pair : replace_pair_list) {
        if (pair.type == 1) {
            next_double(line, pair.dvalue);
        } else {
            next_int(line, pair.ivalue);
        }
    }
}

int read_replace_vals(const std::string& file_name) {
    std::string name = file_name;
    file_handle in = open_file(name, "r");
    if (!in) {
        rt::print("Error: unable to open the value file %s", name.c_str());
        return -1;
    }
    if (replace_line_number < 0) {
        rt::print("Error: REPLACE_LINE must be 1 or more to choose a line of the value file %s\n", name.c_str());
        return -1;
    }
    std::string value_line;
    std::string line;
    // replace_line_number counts from 0 here: with 2, the loop reads three lines and value_line
    // ends as the third. If the file ends sooner, the last line read is used.
    for (int n = 0; n <= replace_line_number && read_raw_line(in.get(), line); ++n) {
        if (line.size() > max_value_line_length) {
            rt::print("Error: line %d of the value file %s is longer than %d characters.\n", n + 1, name.c_str(),
                      static_cast<int>(max_value_line_length));
            return -1;
        }
        value_line = line;
    }
    parse_replace_vals(value_line);
    // Set only after the values are in place; the error returns above leave replace_on unchanged.
    replace_on = 1;
    return 0;
}

// Gives 1 after a replacement, 0 when no tag matches at pos and -1 when the result would be too
// long, which leaves the line untouched. pos must not lie beyond the end of the line, or compare
// throws.
int replace_pair_at(std::string& line, std::size_t pos, std::size_t& length) {
    for (const replace_pair& pair : replace_pair_list) {
        if (line.compare(pos, pair.tag.size(), pair.tag) != 0) continue;
        const std::string value = format_pair_value(pair);
        // Worked out before the line is changed: a 10-character line with a 3-character tag and a
        // 5-character value gives 12.
        const std::size_t new_length = line.size() - pair.tag.size() + value.size();
        if (new_length > max_replaced_line_length) {
            rt::print("Error: replacing %s would make the line longer than %d characters: %s\n", pair.tag.c_str(),
                      static_cast<int>(max_replaced_line_length), line.c_str());
            return -1;
        }
        line.replace(pos, pair.tag.size(), value);
        length = line.size();
        return 1;
    }
    return 0;
}

int replace_in_line(std::string& line) {
    std::size_t length = line.size();
    // The size is read afresh on each turn because a replacement changes it. With A as 5, "K [A]
    // [B]" becomes "K 5 [B]" at position 2, and the scan goes on from 3 to meet the next '[' at 4.
    for (std::size_t pos = 0; pos < line.size(); ++pos) {
        if (line[pos] != '[') continue;
        // Both 1 and -1 move on, since the over-long case has already printed its own error. Only
        // 0 is reported below, and the unmatched '[' stays in the line.
        if (replace_pair_at(line, pos, length) != 0) continue;
        const std::string message = rt::format("Error: unable to match replace pair: %s\n", line.c_str());
        // The message goes through "%s" because it holds text from the line, where a percent sign
        // would otherwise be read as a conversion.
        rt::print("%s", message.c_str());
        note_error_message(message);
    }
    return 0;
}

// Leaves replace_on as it is. With the list empty, replace_in_line reports each '[' as unmatched.
void free_replace_pairs() { replace_pair_list.clear(); }

}  // namespace zorva
