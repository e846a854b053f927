// Reader of an index map (the six-key header, then one integer class ID per
// grid cell) for the mapping-table readers. Reads the file in large blocks,
// since index maps can hold millions of cells.
#include <climits>
#include <string>

#include "common/number_read.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/input/map_table.h"

namespace zorva {

namespace {

// Text maps are split into words from a block buffer and turned into a table of class IDs, which
// can then spread per-class values over the cells. The header comes first and must match the model
// grid in size before the ID table is cleared and filled. Each grid position then uses up one
// word, whether or not it lies in the watershed, and IDs of watershed cells are checked against
// the caller's limits. Failures are reported where they are found, and false tells the caller to
// go no further. Rows, columns and cells count from 1.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// White-space separated words of a stream, read in blocks.
class word_scanner {
public:
    // The scanner borrows the stream and does not close it. Since it reads ahead in blocks, the
    // stream's own position afterwards is not just behind the last word.
    explicit word_scanner(std::FILE* in) : in_(in) {}

    // The next word, at most `width` characters of it (0: the whole word);
    // false at the end of the stream.
    bool next(std::string& word, std::size_t width = 0) {
        word.clear();
        int c = peek();
        while (c != EOF && is_space(static_cast<char>(c))) c = advance();
        if (c == EOF) return false;
        while (c != EOF && !is_space(static_cast<char>(c))) {
            word.push_back(static_cast<char>(c));
            c = advance();
            // The width lets a key be split from a value that follows without a space: with width
            // 6, "north:4100" gives "north:" now and "4100" on the next call. The last kept
            // character has already been stepped over at this point.
            if (width != 0 && word.size() == width) break;
        }
        return true;
    }

    enum class status { ok, end, bad };

    // The next word as an integer of int range.
    status next_int(int& value, std::string& word) {
        // The text stays in word, so the caller can quote it when the result is bad.
        if (!next(word)) return status::end;
        const char* p = word.c_str();
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        if (*p == '\0') return status::bad;
        long long v = 0;
        for (; *p; ++p) {
            if (*p < '0' || *p > '9') return status::bad;
            v = v * 10 + (*p - '0');
            // Testing after each digit keeps a long row of digits from overflowing v. The limit is
            // INT_MAX + 1, so the digits of -2147483648 pass; without the minus sign that number
            // is refused below.
            if (v > static_cast<long long>(INT_MAX) + 1) return status::bad;
        }
        if (negative) v = -v;
        if (v > INT_MAX || v < INT_MIN) return status::bad;
        value = static_cast<int>(v);
        return status::ok;
    }

private:
    int peek() {
        if (pos_ == len_ && !fill()) return EOF;
        // The cast keeps a byte of 0xFF apart from EOF, which is negative.
        return static_cast<unsigned char>(buf_[pos_]);
    }
    // May be called only after peek or advance has returned a character, since it moves on without
    // checking the buffer's end.
    int advance() {
        ++pos_;
        return peek();
    }
    // A read error gives no bytes and so looks the same as the end of the stream.
    bool fill() {
        len_ = std::fread(buf_, 1, sizeof buf_, in_);
        pos_ = 0;
        return len_ > 0;
    }

    std::FILE* in_;
    char buf_[1 << 16];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
};

// The key is read but not compared with anything, so the header lines are told apart by their
// order alone.
bool header_word(word_scanner& s, const std::string& name, std::size_t key_width, std::string& value) {
    std::string key;
    if (s.next(key, key_width) && s.next(value)) return true;
    stop_run(error_code::index_map_short, {}, name);
    return false;
}

bool header_double(word_scanner& s, const std::string& name, std::size_t width, const char* key, double& out) {
    std::string word;
    if (!header_word(s, name, width, word)) return false;
    if (rt::parse_decimal(word, out)) return true;
    refuse_input("Error: the %s value \"%s\" of the header is not a number in index map: %s\n", key, word.c_str(),
                 name.c_str());
    return false;
}

// The width is 5 because "rows:" and "cols:" have five characters.
bool header_int(word_scanner& s, const std::string& name, const char* key, int& out) {
    std::string word;
    if (!header_word(s, name, 5, word)) return false;
    long v = 0;
    if (rt::parse_integer(word, v) && v >= INT_MIN && v <= INT_MAX) {
        out = static_cast<int>(v);
        return true;
    }
    refuse_input("Error: the %s value \"%s\" of the header is not an integer in index map: %s\n", key, word.c_str(),
                 name.c_str());
    return false;
}

// The order of the calls is the order of the header lines. Each value goes straight into s.grid,
// so a failure further down leaves the earlier values replaced.
bool read_header(model_state& s, word_scanner& in, const std::string& name) {
    return header_double(in, name, 6, "north", s.grid.grid_north) &&
           header_double(in, name, 6, "south", s.grid.grid_south) &&
           header_double(in, name, 5, "east", s.grid.grid_east) &&
           header_double(in, name, 5, "west", s.grid.grid_west) && header_int(in, name, "rows", s.grid.map_rows) &&
           header_int(in, name, "cols", s.grid.map_cols);
}

// The size difference is reported once, with its own code when both rows and columns differ.
bool size_matches(const model_state& s, const std::string& name) {
    const bool rows_differ = s.grid.map_rows != s.grid.rows;
    const bool cols_differ = s.grid.map_cols != s.grid.cols;
    if (rows_differ && cols_differ) stop_run(error_code::index_map_rows_cols, {}, name);
    else if (rows_differ) stop_run(error_code::index_map_rows, {}, name);
    else if (cols_differ) stop_run(error_code::index_map_cols, {}, name);
    return !rows_differ && !cols_differ;
}

}  // namespace

bool read_index_map(model_state& state, std::FILE* in, const std::string& name, array2d<int>& ids,
                    int largest_id, int min_id) {
    model_state& s = state;
    word_scanner scan(in);
    if (!read_header(s, scan, name) || !size_matches(s, name)) return false;
    // Clearing comes after the size check, so a map of the wrong size leaves ids untouched. Cells
    // outside the watershed keep this 0.
    ids.assign_zero(static_cast<std::size_t>(s.grid.rows), static_cast<std::size_t>(s.grid.cols));
    std::string word;
    for (int r = 1; r <= s.grid.rows; ++r) {
        const int* mask = s.grid.cell_number[r];
        int* row = ids[r];
        for (int c = 1; c <= s.grid.cols; ++c) {
            int id = 0;
            const auto got = scan.next_int(id, word);
            if (got == word_scanner::status::end) {
                stop_run(error_code::index_map_short, {}, name);
                return false;
            }
            if (got == word_scanner::status::bad) {
                refuse_input("Error: the value \"%s\" is not an integer ID, index map: %s [row %d:col %d]\n",
                             word.c_str(), name.c_str(), r, c);
                return false;
            }
            // The skip must come after the word is read, or the later IDs would shift to the wrong
            // cells. Outside the watershed a value must be an integer, but its size is not
            // checked.
            if (mask[c] == 0) continue;
            // Both limits are inclusive: with min_id 1 and largest_id 4, the IDs 1 to 4 pass.
            if (id > largest_id) {
                stop_run(error_code::index_id_above_table, {}, name, r, c);
                return false;
            }
            if (id < min_id) {
                refuse_input("Error: index ID %d of a watershed cell is below %d, file: %s [row %d:col %d]\n", id,
                             min_id, name.c_str(), r, c);
                return false;
            }
            row[c] = id;
        }
    }
    return true;
}

bool read_named_index_map(model_state& state, const std::string& map_file, array2d<int>& ids, int largest_id,
                          int min_id) {
    std::string name = map_file;
    file_handle in = open_file(name, "r");
    if (!in) {
        stop_run(error_code::index_map_not_opened, {}, map_file);
        return false;
    }
    return read_index_map(state, in.get(), map_file, ids, largest_id, min_id);
}

void scatter_by_id(const model_state& state, const array2d<int>& ids, const std::vector<double>& by_id,
                   array1d<double>& out) {
    // The signed type matters for an empty array: last becomes -1 and the first cell returns at
    // once, where an unsigned value would wrap around.
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(out.extent()) - 1;
    const std::size_t nids = by_id.size();
    std::ptrdiff_t cell = 0;
    for (int r = 1; r <= state.grid.rows; ++r) {
        const int* mask = state.grid.cell_number[r];
        const int* row = ids[r];
        for (int c = 1; c <= state.grid.cols; ++c) {
            if (mask[c] == 0) continue;
            // The target index counts watershed cells row by row and does not use the number
            // stored in the mask, so out must follow that order.
            ++cell;
            if (cell > last) return;
            // A negative ID turns into a very large number and so takes 0.0, as does one past the
            // table: with four entries, IDs 0 to 3 are looked up and 4 gives 0.0.
            const auto id = static_cast<std::size_t>(row[c]);
            out[cell] = id < nids ? by_id[id] : 0.0;
        }
    }
}

}  // namespace zorva
