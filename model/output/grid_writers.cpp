// ESRI ASCII grid and GRASS ASCII raster writers. Values are taken in cell
// order (1, 2, 3 ...) while the grid is walked row by row from the north.
#include "model/output/grid_writers.h"

#include <cmath>

#include "common/print_format.h"

namespace zorva {

namespace {

constexpr double no_data = -9999.99;

// The grid rows: `outside` for cells outside the watershed, each value
// printed with `value_format`, a line end after each row.
void write_grid_rows(std::FILE* out, int rows, int cols, const array2d<int>& cell_number,
                     const array1d<double>& values, const char* value_format, double outside) {
    long next = 1;
    for (int i = 1; i <= rows; ++i) {
        const int* row = cell_number[i];
        for (int j = 1; j <= cols; ++j) {
            const double v = row[j] == 0 ? outside : values[next++];
            rt::fprint(out, value_format, v);
        }
        std::fputc('\n', out);
    }
}

// The ESRI rows, each value "%6.2lf ", formatted into a chunk that goes out
// with one write when it fills.
void write_esri_rows(std::FILE* out, int rows, int cols, const array2d<int>& cell_number,
                     const array1d<double>& values) {
    constexpr std::size_t chunk_size = 16384;
    constexpr std::size_t longest_value = 400;  // "%6.2lf " of the largest double
    char chunk[chunk_size];
    std::size_t used = 0;
    long next = 1;
    for (int i = 1; i <= rows; ++i) {
        const int* row = cell_number[i];
        for (int j = 1; j <= cols + 1; ++j) {
            if (used + longest_value > chunk_size) {
                std::fwrite(chunk, 1, used, out);
                used = 0;
            }
            if (j > cols) {
                chunk[used++] = '\n';
                break;
            }
            const double v = row[j] == 0 ? no_data : values[next++];
            used += rt::fixed_to_chars(chunk + used, chunk_size - used, v, 6, 2);
            chunk[used++] = ' ';
        }
    }
    std::fwrite(chunk, 1, used, out);
}

}  // namespace

void write_ascii_grid(std::FILE* out, int rows, int cols, const array2d<int>& cell_number,
                      const array1d<double>& values, double north, double south, double east, double west,
                      double cellsize) {
    rt::fprint(out, "ncols \t%d\n", cols);
    rt::fprint(out, "nrows \t%d\n", rows);
    rt::fprint(out, "xllcenter %9.2lf\n", std::fmin(east, west) + cellsize / 2.0);
    rt::fprint(out, "yllcenter %9.2lf\n", std::fmin(north, south) + cellsize / 2.0);
    rt::fprint(out, "cellsize %9.2lf\n", cellsize);
    rt::fprint(out, "NODATA_value -9999.99\n");
    write_esri_rows(out, rows, cols, cell_number, values);
}

void write_ascii_map(std::FILE* out, const array1d<double>& values, const array2d<int>& cell_number, int rows,
                     int cols, double cellsize, double north, double south, double east, double west) {
    write_ascii_grid(out, rows, cols, cell_number, values, north, south, east, west, cellsize);
}

void write_grass_map(std::FILE* out, int rows, int cols, const array2d<int>& cell_number,
                     const array1d<double>& values, double north, double south, double east, double west) {
    rt::fprint(out, "north: %9.2lf\n", north);
    rt::fprint(out, "south: %9.2lf\n", south);
    rt::fprint(out, "east: %9.2lf\n", east);
    rt::fprint(out, "west: %9.2lf\n", west);
    rt::fprint(out, "rows: %5d\n", rows);
    rt::fprint(out, "cols: %5d\n", cols);
    write_grid_rows(out, rows, cols, cell_number, values, "%lf ", 0.0);
}

}  // namespace zorva
