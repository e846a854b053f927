// Shared pieces of the time-series and elevation-series readers (see series_rows.h).
#include "model/core/series_rows.h"

#include <cctype>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_handle.h"
#include "model/core/file_open.h"
#include "model/core/line_reader.h"
#include "model/core/time_series.h"

namespace zorva {

// Reads series files made of blocks, each a start line, a name line, rows of key and value and an
// end line, and interpolates in the rows. The file loop calls the given block reader until it
// returns something other than 1. Within a block the head must be read before the rows, because
// both take lines from the same stream position. Lines of the head and rows pass through one
// length check, and refusals are printed, stored through stop_run and passed up as -1. The lookup
// functions rely on the non-decreasing key order that the row reader enforces.
int read_series_file(const std::string& file_name, const char* kind,
                     int (*read_block)(std::FILE* in, const std::string& file_name)) {
    std::string name = file_name;
    file_handle in = open_file(name, "r");
    if (!in) {
        std::string title = kind;
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
        rt::print("Error: %s series file not found [%s]\n", title.c_str(), name.c_str());
        return 0;
    }
    int count = 0;
    int status = 0;
    while ((status = read_block(in.get(), name)) == 1) ++count;
    // A refused block makes the whole file fail, even when earlier blocks were read and counted.
    if (status < 0) return -1;
    rt::print("%d %s series read from file %s\n", count, kind, name.c_str());
    return count;
}

// A line of exactly `limit` characters is still accepted.
int read_series_line(std::FILE* in, std::string& line, std::size_t limit, const char* kind,
                     const std::string& file_name) {
    if (!read_line(line, in)) return 0;
    if (line.size() <= limit) return 1;
    rt::print("Error: a line of the %s series file %s is longer than %d characters:\n%s\n", kind,
              file_name.c_str(), static_cast<int>(limit), line.c_str());
    stop_run(error_already_printed, {}, file_name);
    return -1;
}

std::vector<std::string> row_words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
        // Trailing blanks leave pos equal to start, so they add no empty word.
        if (pos > start) words.emplace_back(line, start, pos - start);
    }
    return words;
}

void refuse_series_row(const char* what, const char* kind, const std::string& name, int row,
                       const std::string& file_name, const std::string& line) {
    rt::print("Error: %s in row %d of %s series [%s] in file %s:\n%s\n", what, row, kind, name.c_str(),
              file_name.c_str(), line.c_str());
    stop_run(error_already_printed, name, file_name, row, 0);
}

bool series_name_from_line(std::string line, std::string& name, const char* kind,
                           const std::string& file_name) {
    std::string word;
    std::string rest = line;
    // The word reader cuts a long word, so measure the first word itself.
    next_word(word, rest);
    std::size_t start = line.find_first_not_of(" \t,");
    std::size_t length = word.size();
    // An unquoted name is measured up to the next blank, tab or comma: "abc def" gives 3. A quoted
    // name, which may contain those separators, keeps the length of the word that next_word
    // returned.
    if (start != std::string::npos && line[start] != '"') {
        const std::size_t end = line.find_first_of(" \t,", start);
        length = (end == std::string::npos ? line.size() : end) - start;
    }
    if (length > max_series_name_length) {
        rt::print("Error: the %s series name %s in file %s is longer than %d characters.\n", kind, line.c_str(),
                  file_name.c_str(), static_cast<int>(max_series_name_length));
        stop_run(error_already_printed, {}, file_name);
        return false;
    }
    // `name` changes only on acceptance; a refused line leaves the caller's value as it was.
    name = word;
    return true;
}

int read_series_head(std::FILE* in, const series_form& form, const std::string& file_name, std::string& name,
                     bool& started) {
    started = false;
    std::string line;
    int status = 0;
    while ((status = read_series_line(in, line, max_series_line_length, form.kind, file_name)) == 1) {
        // Only the first 8 characters count, so text after the start word is ignored, and lines
        // before it are skipped without a message.
        if (line.compare(0, 8, form.start) == 0) break;
    }
    if (status <= 0) return status;
    started = true;
    status = read_series_line(in, line, max_series_line_length, form.kind, file_name);
    if (status == 1 && !series_name_from_line(line, name, form.kind, file_name)) return -1;
    return status;
}

// `count` is both input and output: it numbers the rows in messages and must match the rows
// already in `keys`. Rows accepted before a refusal stay in the vectors.
int read_series_rows(std::FILE* in, const series_form& form, const std::string& file_name, const std::string& name,
                     const std::function<bool(const std::string&, double&, double&)>& parse,
                     std::vector<double>& keys, std::vector<double>& values, int& count) {
    std::string line;
    int status = 0;
    while ((status = read_series_line(in, line, max_series_line_length, form.kind, file_name)) == 1) {
        if (line.compare(0, 6, form.end) == 0) break;
        const int row = count + 1;
        double key = 0.0;
        double value = 0.0;
        if (!parse(line, key, value)) {
            refuse_series_row(form.short_row, form.kind, name, row, file_name, line);
            return -1;
        }
        // Equal keys pass, which allows a jump in value: keys 5, 5 are kept, while a following 4
        // is refused.
        if (count > 0 && key < keys.back()) {
            refuse_series_row(form.decreasing, form.kind, name, row, file_name, line);
            return -1;
        }
        keys.push_back(key);
        values.push_back(value);
        ++count;
    }
    return status < 0 ? -1 : 1;
}

// An x on a shared boundary belongs to the earlier interval: with keys 0, 10, 20 and x = 10, the
// result is 0 from row 0 but 1 from row 1. Fewer than two rows always give -1.
int find_row_interval(const std::vector<double>& keys, int count, int from, double x) {
    for (int i = from; i < count - 1; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (keys[k] <= x && x <= keys[k + 1]) return i;
    }
    return -1;
}

double interpolate_rows(const std::vector<double>& keys, const std::vector<double>& values, int i, double x) {
    const auto k = static_cast<std::size_t>(i);
    const double span = keys[k + 1] - keys[k];
    // Rows with the same key would otherwise divide by zero below.
    if (!(span > 0.0)) return values[k + 1];
    const double f = (x - keys[k]) / span;
    // Keys 10 and 20 with values 2 and 6 give f = 0.25 at x = 12.5, hence 0.75 * 2 + 0.25 * 6 = 3.
    return (1.0 - f) * values[k] + f * values[k + 1];
}

}  // namespace zorva
