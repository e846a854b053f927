// The front end's hydrograph file: the outlet block and one block per
// hydrograph location, ten values per line, without their times.
#include "model/output/kmx_hydrograph.h"

#include <cstddef>
#include <string>
#include <vector>

#include "common/print_format.h"
#include "model/core/line_reader.h"

namespace zorva {

namespace {

// One value of a block of ten per line.
void block_value(std::FILE* out, double value, long j) {
    rt::fprint(out, "%11.4lf", value);
    rt::fprint(out, (j + 1) % 10 == 0 ? "\n" : " ");
}

// The location count on the first line of the location input file.
long location_count(std::FILE* locations) {
    std::string line;
    if (locations == nullptr || !read_line(line, locations)) return 0;
    int count = 0;
    next_int(line, count);
    return count > 0 ? count : 0;
}

void write_outlet_block(std::FILE* outlet, std::FILE* out, long nhydro_rows) {
    std::string line;
    for (long j = 0; j < nhydro_rows; ++j) {
        if (!read_line(line, outlet)) return;
        double time = 0.0, q = 0.0;
        next_double(line, time);
        next_double(line, q);
        block_value(out, q, j);
    }
}

// The location discharges of every series row, then one block per location.
void write_location_blocks(std::FILE* series, std::FILE* out, long count, long nhydro_rows) {
    const auto columns = static_cast<std::size_t>(count);
    std::vector<double> hydro_table(static_cast<std::size_t>(nhydro_rows) * columns, 0.0);
    std::string line;
    for (long j = 0; j < nhydro_rows && series != nullptr && read_line(line, series); ++j) {
        double value = 0.0;
        next_double(line, value);  // the time column
        for (std::size_t k = 0; k < columns; ++k) {
            next_double(line, value);
            hydro_table[static_cast<std::size_t>(j) * columns + k] = value;
        }
    }
    for (std::size_t k = 0; k < columns; ++k) {
        rt::fprint(out, "\n");
        for (long j = 0; j < nhydro_rows; ++j)
            block_value(out, hydro_table[static_cast<std::size_t>(j) * columns + k], j);
    }
}

}  // namespace

void write_kmx_hydrograph_file(std::FILE* locations, std::FILE* series, std::FILE* outlet, std::FILE* out,
                               long start_date_code, long start_time_code, long hyd_write_interval,
                               long nhydro_rows) {
    rt::fprint(out, "KOLMERA_KMX_HYDROGRAPH_FILE\n");
    const long count = location_count(locations);
    rt::fprint(out, "%ld\n%ld\n%ld\n%ld\n%ld\n", count, start_date_code, start_time_code, hyd_write_interval,
               nhydro_rows);
    std::string line;
    for (long k = 0; k < count; ++k) {
        if (!read_line(line, locations)) line.clear();
        rt::fprint(out, "%s\n", line.c_str());
    }
    write_outlet_block(outlet, out, nhydro_rows);
    if (count > 0) write_location_blocks(series, out, count, nhydro_rows);
}

}  // namespace zorva
