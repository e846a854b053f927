// One time step of a gridded dataset file: the time, the watershed flags and
// the values of every grid cell, as text lines or as little-endian fields.
// Called by write_maps and the end-of-run outputs, which also write the end card.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/print_format.h"
#include "model/core/process_memory.h"
#include "model/output/binary_fields.h"
#include "model/output/dataset_files.h"

namespace zorva {

namespace {

constexpr std::int32_t time_step_card = 200;
constexpr std::int32_t end_card = 210;

// Encoded flags and values of the last binary step; grows with the largest grid.
std::vector<unsigned char>& step_bytes() { return kept<std::vector<unsigned char>>(kept_store::dataset_bytes); }

void write_ascii_step(std::FILE* out, int rows, int cols, const array2d<int>& cell_number,
                      const array1d<double>& values, double minutes) {
    rt::fprint(out, "TS 1 %lf\n", minutes);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) rt::fprint(out, "%d\n", cell_number[i][j] != 0 ? 1 : 0);
    long next = 1;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) rt::fprint(out, "%lf\n", cell_number[i][j] != 0 ? values[next++] : 0.0);
}

void write_binary_step(std::FILE* out, int rows, int cols, const array2d<int>& cell_number,
                       const array1d<double>& values, double minutes) {
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    std::vector<unsigned char>& bytes = step_bytes();
    if (bytes.size() < count * 10) bytes.resize(count * 10);
    unsigned char* flag_at = bytes.data();
    unsigned char* value_at = bytes.data() + count * 2;
    long next = 1;
    for (int i = 1; i <= rows; ++i) {
        const int* row = cell_number[i];
        for (int j = 1; j <= cols; ++j) {
            const bool inside = row[j] != 0;
            store_little_endian(flag_at, static_cast<std::int16_t>(inside ? 1 : 0));
            store_little_endian(value_at, inside ? values[next++] : 0.0);
            flag_at += 2;
            value_at += 8;
        }
    }
    put_int32(out, time_step_card);
    put_int16(out, 1);
    put_double(out, minutes);
    std::fwrite(bytes.data(), 1, count * 10, out);
}

}  // namespace

void write_dataset_step(std::FILE* out, int rows, int cols, const array2d<int>& cell_number,
                        const array1d<double>& values, int binary, double minutes) {
    if (binary) {
        write_binary_step(out, rows, cols, cell_number, values, minutes);
    } else {
        write_ascii_step(out, rows, cols, cell_number, values, minutes);
    }
}

void write_dataset_end(std::FILE* out, int binary) {
    if (binary) {
        put_int32(out, end_card);
    } else {
        rt::fprint(out, "ENDDS\n");
    }
}

}  // namespace zorva
