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
    if (status < 0) return -1;
    rt::print("%d %s series read from file %s\n", count, kind, name.c_str());
    return count;
}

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
    name = word;
    return true;
}

}  // namespace zorva
