// Radar rainfall grids: the radar file header, the pairing of watershed cells
// with radar cells, the radar values of one record and their copy onto the
// cells' rain rates. Called by the precipitation event reader (header) and the
// precipitation steps (pairing, values, copy).
#include "model/input/radar_grid.h"

#include <climits>
#include <cstdio>
#include <string>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_handle.h"
#include "model/core/file_open.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/input/reader_support.h"

namespace zorva {

namespace {

constexpr int radar_header_lines = 6;
constexpr double inches_to_mm = 25.4;
constexpr int radar_mapping_error = 102;
// Bounds the memory one header can ask for: 25 million doubles take about 200 MB. It also keeps
// rows times columns within int, which radar_to_cells relies on for its total.
constexpr long long max_radar_values = 25'000'000;

file_handle open_radar(const std::string& name) {
    std::string copy = name;
    file_handle f = open_file(copy, "r");
    if (!f) refuse_input("Error: cannot open radar grid file %s.\n", name.c_str());
    return f;
}

// The value word of header line `n` (its first word dropped); false after a
// refusal naming the file and line.
bool header_value(std::FILE* in, const std::string& name, int n, double& value, bool whole) {
    std::string line;
    std::string word;
    if (!read_line(line, in)) {
        refuse_input("Error: radar grid file %s ends at header line %d.\n", name.c_str(), n);
        return false;
    }
    next_word(word, line);
    next_word(word, line);
    long i = 0;
    const bool ok = whole ? rt::parse_integer(word, i) : rt::parse_decimal(word, value);
    if (ok && whole) value = static_cast<double>(i);
    // Whole values are the column and row counts, held to 1..100000 so the casts to int in
    // read_header cannot overflow. Decimal values pass without a range test here;
    // read_radar_header tests the cell size itself.
    if (ok && (!whole || (i >= 1 && i <= 100000))) return true;
    refuse_input("Error: header line %d of radar grid file %s does not give a %s: %s\n", n, name.c_str(),
                 whole ? "positive whole number" : "number", word.c_str());
    return false;
}

// Columns and rows (lines 1 and 2); the other four lines into `rest` when given.
bool read_header(std::FILE* in, const std::string& name, int& cols, int& rows, double* rest) {
    double c = 0.0, r = 0.0, dropped = 0.0;
    if (!header_value(in, name, 1, c, true) || !header_value(in, name, 2, r, true)) return false;
    cols = static_cast<int>(c);
    rows = static_cast<int>(r);
    for (int n = 3; n <= radar_header_lines; ++n)
        if (!header_value(in, name, n, rest ? rest[n - 3] : dropped, false)) return false;
    return true;
}

// Whole radar cells of `size` in the distance `offset` (not negative). A
// count past the int range (or not a number, from an odd header) gives
// INT_MAX, which lies outside every grid.
int radar_index(double offset, double size) {
    // The offset is not negative, so the cast rounds down: an offset of 2500 with size 1000 gives
    // 2.5 and index 2, the third cell.
    const double k = offset / size;
    return k < static_cast<double>(INT_MAX) ? static_cast<int>(k) : INT_MAX;
}

}  // namespace

int read_radar_header(radar_grid_rec& g, const std::string& file_name) {
    file_handle f = open_radar(file_name);
    if (!f) return -1;
    double rest[4] = {0.0, 0.0, 0.0, 0.0};
    int cols = 0, rows = 0;
    if (!read_header(f.get(), file_name, cols, rows, rest)) return -1;
    g.radar_xll = rest[0];
    g.radar_yll = rest[1];
    g.radar_cell_size = rest[2];
    g.radar_extra = rest[3];
    // Multiplied as long long because two counts of 100000 give 10,000,000,000, which a 32-bit int
    // cannot hold.
    if (static_cast<long long>(cols) * rows > max_radar_values) {
        refuse_input("Error: radar grid file %s has %d rows and %d columns, more values than ZORVA holds.\n",
                     file_name.c_str(), rows, cols);
        return -1;
    }
    // Written as a negation so that a NaN size is refused too; radar_index divides by this value.
    if (!(g.radar_cell_size > 0.0)) {
        refuse_input("Error: radar grid file %s gives a cell size that is not positive.\n", file_name.c_str());
        return -1;
    }
    // A header of the same size keeps the array and its earlier values until read_radar_grid
    // overwrites them; a first or differently sized one starts from zeros.
    if (!g.values_exist || cols != g.radar_cols || rows != g.radar_rows)
        g.radar_values.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0.0);
    g.values_exist = true;
    g.radar_cols = cols;
    g.radar_rows = rows;
    g.radar_west = g.radar_xll;
    // The header gives the lower edge, but rows are counted down from the top. With a lower edge
    // of 1000 and 10 rows of size 100, the north edge is 2000.
    g.radar_north = g.radar_yll + rows * g.radar_cell_size;
    return 0;
}

void init_cell_grid_record(model_state& s, radar_grid_rec& g) {
    g.model_cols = s.grid.map_cols;
    g.model_rows = s.grid.map_rows;
    g.model_west = s.grid.grid_west;
    g.model_north = s.grid.grid_north;
    g.model_cell_size = s.grid.gridsize;
    // A pointer into the state, not a copy: radar_to_cells writes the rates through it, so the
    // state must outlive its use here.
    g.cell_rain = &s.overland.rain_rate;
    g.model_ncells = s.grid.ncells;
    // Cell numbers start at 1, so slot 0 is spare. This sizing has to come before
    // map_cells_to_radar, which skips cells that lie beyond the vector.
    g.cell_radar_index.assign(static_cast<std::size_t>(s.grid.ncells) + 1, 0);
}

void map_cells_to_radar(radar_grid_rec& g, const array2d<int>& cell_number) {
    if (!g.values_exist) {
        refuse_input("Error: precip data not allocated\n");
        return;
    }
    for (int i = 1; i <= g.model_rows; ++i) {
        for (int j = 1; j <= g.model_cols; ++j) {
            const int cell = cell_number[i][j];
            if (cell <= 0) continue;
            // Half a cell is taken off because i and j count from 1: with west 500 and cell size
            // 30, column 3 has its centre at 575.
            const double x = g.model_west + (j - 0.5) * g.model_cell_size;
            const double y = g.model_north - (i - 0.5) * g.model_cell_size;
            // A centre north or west of the radar grid takes the first row or column, which also
            // keeps the offset given to radar_index from being negative. Only the south and east
            // sides can fail the test below.
            const int r = y <= g.radar_north ? radar_index(g.radar_north - y, g.radar_cell_size) : 0;
            const int c = x >= g.radar_west ? radar_index(x - g.radar_west, g.radar_cell_size) : 0;
            if (r > g.radar_rows - 1 || c > g.radar_cols - 1) {
                rt::print("Error!! p_I=%d, p_J=%d\n", r, c);
                stop_run(radar_mapping_error);
                return;
            }
            // The index is row by row from 0, the order in which read_radar_grid stores values:
            // with 50 columns, row 2 and column 7 give 107.
            if (static_cast<std::size_t>(cell) < g.cell_radar_index.size())
                g.cell_radar_index[static_cast<std::size_t>(cell)] = g.radar_cols * r + c;
        }
    }
}

int read_radar_grid(radar_grid_rec& g, const std::string& file_name) {
    file_handle f = open_radar(file_name);
    if (!f) return -1;
    int cols = 0, rows = 0;
    if (!read_header(f.get(), file_name, cols, rows, nullptr)) return -1;
    // Both counts must match, not just their product: a 4 by 6 file has as many values as a 6 by 4
    // one, but the stored cell indices would then point at the wrong places.
    if (cols != g.radar_cols || rows != g.radar_rows) {
        refuse_input("Error: radar grid file %s has %d rows and %d columns; the event's radar grid has %d rows "
                     "and %d columns.\n",
                     file_name.c_str(), rows, cols, g.radar_rows, g.radar_cols);
        return -1;
    }
    double peak = 0.0;
    const std::size_t n = g.radar_values.size();
    for (std::size_t k = 0; k < n; ++k) {
        double v = 0.0;
        if (!scan_double(f.get(), v)) {
            refuse_input("Error: radar grid file %s ends or holds a word that is not a number at value %d of row "
                         "%d.\n",
                         file_name.c_str(), static_cast<int>(k % static_cast<std::size_t>(cols)) + 1,
                         static_cast<int>(k / static_cast<std::size_t>(cols)) + 1);
            return -1;
        }
        // Negative values and NaN fail the comparison and become 0; the rest are converted, so 0.5
        // is stored as 12.7.
        v = v > 0.0 ? v * inches_to_mm : 0.0;
        g.radar_values[k] = v;
        if (v > peak) peak = v;
    }
    rt::print("Peak rainfall rate read: %lf mm/hr\n", peak);
    return 0;
}

void radar_to_cells(radar_grid_rec& g) {
    const int total = g.radar_rows * g.radar_cols;
    double peak = 0.0;
    // Returns without touching the rates when init_cell_grid_record has not set the pointer and
    // sized the index vector.
    if (g.cell_rain == nullptr || g.cell_radar_index.size() < static_cast<std::size_t>(g.model_ncells) + 1) return;
    array1d<double>& rain = *g.cell_rain;
    for (int cell = 1; cell <= g.model_ncells; ++cell) {
        const int k = g.cell_radar_index[static_cast<std::size_t>(cell)];
        // Checked before radar_values is indexed. A refusal here leaves the cells already passed
        // with their new rates and the later ones with their old rates.
        if (k < 0 || k > total - 1) {
            refuse_input("Error: cellnum=%d, totcells=%d\n", k, total);
            return;
        }
        const double v = g.radar_values[static_cast<std::size_t>(k)];
        rain[cell] = v < 0.0 ? 0.0 : v;
        if (rain[cell] > peak) peak = rain[cell];
    }
    rt::print("Peak rainfall applied to watershed: %lf mm/hr\n", peak);
}

}  // namespace zorva
