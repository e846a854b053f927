// Reader of the six-key text raster: the header by position, then the values,
// real maps line by line and integer maps as a free stream, into the whole
// grid or compacted over the mask cells. Called by every map reader of the run.
#include "model/input/raster.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"

namespace zorva {

namespace {

void fail_end_of_file(const std::string& file_name) {
    refuse_input("Unexpected end of file in file: %s\n", file_name.c_str());
}

enum class token_status { ok, end_of_file };

// Skips white space, then takes at most `width` characters of a word
// (width 0: the whole word). The end of the stream before any character
// is end_of_file.
token_status read_word(std::FILE* in, std::size_t width, std::string& word) {
    word.clear();
    int ch = std::fgetc(in);
    while (ch != EOF && (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'))
        ch = std::fgetc(in);
    if (ch == EOF) return token_status::end_of_file;
    while (ch != EOF && !(ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f')) {
        word.push_back(static_cast<char>(ch));
        if (width != 0 && word.size() == width) return token_status::ok;
        ch = std::fgetc(in);
    }
    if (ch != EOF) std::ungetc(ch, in);
    return token_status::ok;
}

// One header line: a key word of at most `width` characters (not compared)
// and a value word. False when the line could not be read; the message is
// printed and reported.
bool read_header_value(std::FILE* in, const std::string& file_name, std::size_t width,
                       std::string& value_word) {
    std::string key_word;
    if (read_word(in, width, key_word) == token_status::end_of_file ||
        read_word(in, 0, value_word) == token_status::end_of_file) {
        fail_end_of_file(file_name);
        return false;
    }
    return true;
}

void fail_header(const char* key, const std::string& word, const std::string& file_name) {
    rt::print("Error: the %s value \"%s\" of the header is not a number in map: %s\n", key,
              word.c_str(), file_name.c_str());
    stop_run(error_already_printed);
}

bool read_header_double(std::FILE* in, const std::string& file_name, std::size_t width,
                        const char* key, double& out) {
    std::string word;
    if (!read_header_value(in, file_name, width, word)) return false;
    double value = 0.0;
    if (!rt::parse_decimal(word, value)) {
        fail_header(key, word, file_name);
        return false;
    }
    out = value;
    return true;
}

bool read_header_int(std::FILE* in, const std::string& file_name, const char* key, int& out) {
    std::string word;
    if (!read_header_value(in, file_name, 5, word)) return false;
    long value = 0;
    if (!rt::parse_integer(word, value) || value < INT_MIN || value > INT_MAX) {
        fail_header(key, word, file_name);
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// Where the values of one read go, with the bounds that keep every store
// inside the grid's interior and the destination's extent.
struct map_target {
    int mode = 0;
    array2d<int>* grid = nullptr;
    array1d<double>* reals = nullptr;
    array1d<int>* ints = nullptr;
    int last_row = 0;  // last grid row (and column) that may be looked up
    int last_col = 0;
    std::ptrdiff_t next_index = 1;  // next compacted index
    std::ptrdiff_t last_index = 0;  // last compacted index that may be stored
};

bool is_mask_cell(const map_target& t, int i, int j) {
    return i <= t.last_row && j <= t.last_col && (*t.grid)[i][j] != 0;
}

struct value_tally {
    int zero_cells = 0;
    bool nonzero_seen = false;
};

void store_real(map_target& t, value_tally& tally, int i, int j, double value) {
    if (value != 0.0) tally.nonzero_seen = true;
    if (!is_mask_cell(t, i, j)) return;
    const std::ptrdiff_t k = t.next_index++;
    if (k <= t.last_index) (*t.reals)[k] = value;
    if (value == 0.0) ++tally.zero_cells;
}

void refuse_value(const std::string& word, int i, int j, const char* kind, const std::string& file_name) {
    rt::print("Error: the value \"%s\" at row %d column %d is not %s in map: %s\n", word.c_str(), i, j, kind,
              file_name.c_str());
    stop_run(error_already_printed);
}

bool is_row_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// Walks the words of one row line without changing it.
struct row_words {
    std::string_view line;
    std::size_t pos = 0;

    // False when the line has no word left.
    bool next(std::string_view& word) {
        while (pos < line.size() && is_row_separator(line[pos])) ++pos;
        if (pos >= line.size()) return false;
        const std::size_t start = pos;
        while (pos < line.size() && !is_row_separator(line[pos])) ++pos;
        word = line.substr(start, pos - start);
        return true;
    }
};

// The value of one word of a real row. A watershed cell must hold a number;
// elsewhere (no-data words are common there) a word that is not a number
// reads as 0.0 and a number followed by other characters keeps its number.
bool real_value(const map_target& t, std::string_view word, int i, int j, const std::string& file_name,
                double& value) {
    value = 0.0;
    if (is_mask_cell(t, i, j)) {
        if (rt::parse_decimal(word, value)) return true;
        refuse_value(std::string(word), i, j, "a number", file_name);
        return false;
    }
    std::size_t used = 0;
    if (!rt::read_decimal(word, value, used)) value = 0.0;
    return true;
}

void store_int(map_target& t, value_tally& tally, int i, int j, int value) {
    if (value != 0) tally.nonzero_seen = true;
    if (t.mode == raster_int_grid) {
        if (i <= t.last_row && j <= t.last_col) (*t.grid)[i][j] = value;
        return;
    }
    if (!is_mask_cell(t, i, j)) return;
    const std::ptrdiff_t k = t.next_index++;
    if (k <= t.last_index) (*t.ints)[k] = value;
}

// Modes 1 and 3: each row is one line, read whole whatever its length.
// False when the read ended with a reported failure.
bool read_real_rows(std::FILE* in, const std::string& file_name, int rows, int cols,
                    map_target& t, value_tally& tally) {
    std::string line;
    for (int i = 1; i <= rows; ++i) {
        if (std::feof(in) || read_whole_line(line, in) == 0) {
            fail_end_of_file(file_name);
            return false;
        }
        row_words words{line};
        for (int j = 1; j <= cols; ++j) {
            std::string_view word;
            double value = 0.0;
            if (!words.next(word)) {
                // The line has no values left: the rest of the row reads as
                // zeros, which past the grid's last column go nowhere (a
                // header's huge column count costs no walk over them).
                if (j > t.last_col) break;
            } else if (!real_value(t, word, i, j, file_name, value)) {
                return false;
            }
            store_real(t, tally, i, j, value);
        }
    }
    return true;
}

// Modes 2 and 4. False when the read ended with a reported failure.
bool read_int_stream(std::FILE* in, const std::string& file_name, int rows, int cols,
                     map_target& t, value_tally& tally) {
    std::string word;
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= cols; ++j) {
            if (read_word(in, 0, word) == token_status::end_of_file) {
                fail_end_of_file(file_name);
                return false;
            }
            long value = 0;
            if (!rt::parse_integer(word, value) || value < INT_MIN || value > INT_MAX) {
                refuse_value(word, i, j, "an integer", file_name);
                return false;
            }
            store_int(t, tally, i, j, static_cast<int>(value));
        }
    }
    return true;
}

bool size_matches(const std::string& file_name, int rows, int cols, int expected_rows, int expected_cols) {
    const bool rows_differ = rows != expected_rows;
    const bool cols_differ = cols != expected_cols;
    if (!rows_differ && !cols_differ) return true;
    if (rows_differ && cols_differ)
        rt::print("Incorrect number of rows and columns in map: %s\n", file_name.c_str());
    else if (rows_differ)
        rt::print("Incorrect number of rows in map: %s\n", file_name.c_str());
    else
        rt::print("Incorrect number of columns in map: %s\n", file_name.c_str());
    stop_run(error_already_printed);
    return false;
}

std::ptrdiff_t last_index_of(std::size_t extent) {
    return extent == 0 ? 0 : static_cast<std::ptrdiff_t>(extent) - 1;
}

map_target make_target(int mode, array2d<int>& grid, array1d<double>* first, array1d<double>* second,
                       array1d<int>* ints, int expected_rows, int expected_cols) {
    map_target t;
    t.mode = mode;
    t.grid = &grid;
    if (!grid.empty()) {
        // The interior of a [0..rows+1][0..cols+1] grid is 1..rows, 1..cols.
        t.last_row = std::min(expected_rows, static_cast<int>(grid.rows()) - 1);
        t.last_col = std::min(expected_cols, static_cast<int>(grid.cols()) - 1);
    }
    if (mode == raster_reals_first) t.reals = first;
    if (mode == raster_reals_second) t.reals = second;
    if (mode == raster_int_cells) t.ints = ints;
    if (t.reals) t.last_index = last_index_of(t.reals->extent());
    if (t.ints) t.last_index = last_index_of(t.ints->extent());
    // Compacted modes without a destination look nothing up.
    if ((mode == raster_reals_first || mode == raster_reals_second) && !t.reals) t.last_row = 0;
    if (mode == raster_int_cells && !t.ints) t.last_row = 0;
    return t;
}

}  // namespace

void read_ascii_map(std::FILE* in, const std::string& file_name, int mode,
                    double& north, double& south, double& east, double& west,
                    int& map_rows, int& map_cols,
                    array2d<int>& grid,
                    array1d<double>* first, array1d<double>* second, array1d<int>* ints,
                    int expected_rows, int expected_cols) {
    if (!read_header_double(in, file_name, 6, "north", north)) return;
    if (!read_header_double(in, file_name, 6, "south", south)) return;
    if (!read_header_double(in, file_name, 5, "east", east)) return;
    if (!read_header_double(in, file_name, 5, "west", west)) return;
    if (!read_header_int(in, file_name, "rows", map_rows)) return;
    if (!read_header_int(in, file_name, "cols", map_cols)) return;
    // Skip the white space after the last header value, as the header read does.
    int ch = std::fgetc(in);
    while (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f') ch = std::fgetc(in);
    if (ch != EOF) std::ungetc(ch, in);

    map_target target = make_target(mode, grid, first, second, ints, expected_rows, expected_cols);
    value_tally tally;
    const bool real_mode = mode == raster_reals_first || mode == raster_reals_second;
    const bool read_ok = real_mode ? read_real_rows(in, file_name, map_rows, map_cols, target, tally)
                                   : read_int_stream(in, file_name, map_rows, map_cols, target, tally);
    if (!read_ok) return;
    if (!size_matches(file_name, map_rows, map_cols, expected_rows, expected_cols)) return;

    if (!tally.nonzero_seen) rt::print("Warning: Map contains only zero values. Map: %s\n", file_name.c_str());
    if (tally.zero_cells > 0)
        rt::print("Warning: Map contains %d cells with zero values. Map: %s\n", tally.zero_cells,
                  file_name.c_str());
}

void read_cell_map(model_state& state, std::FILE* in, const std::string& file_name, int mode,
                   array1d<double>* reals, array1d<int>* ints) {
    array1d<double>* first = mode == raster_reals_first ? reals : nullptr;
    array1d<double>* second = mode == raster_reals_second ? reals : nullptr;
    read_ascii_map(in, file_name, mode, state.grid.grid_north, state.grid.grid_south, state.grid.grid_east,
                   state.grid.grid_west, state.grid.map_rows, state.grid.map_cols, state.grid.cell_number, first,
                   second, ints, state.grid.rows, state.grid.cols);
}

void read_grid_map(model_state& state, std::FILE* in, const std::string& file_name, array2d<int>& grid) {
    read_ascii_map(in, file_name, raster_int_grid, state.grid.grid_north, state.grid.grid_south, state.grid.grid_east,
                   state.grid.grid_west, state.grid.map_rows, state.grid.map_cols, grid, nullptr, nullptr, nullptr,
                   state.grid.rows, state.grid.cols);
}

}  // namespace zorva
