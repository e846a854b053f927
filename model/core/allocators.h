// Allocators of the model's 1-based arrays: every element zeroed, element 0
// present, the model's allocation messages printed on standard output and each
// allocation added to `alloc_bytes`. Called by the run driver, the readers and
// the set-up routines whenever they size a state array.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "model/core/model_arrays.h"

namespace zorva {

// Thrown by an allocator whose array cannot be had (a negative or overflowing
// size, or memory that is not to be had), after it printed its message and
// stopped the run (err_rec fatal). The run driver catches it and ends the run,
// so that no caller writes into an array that was never made.
class allocation_failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Running total of the bytes that the allocators below have handed out.
extern std::size_t& alloc_bytes;  // a member of process_mem

// n values, elements 0..n. n = -1 prints the size-0 message and stores none;
// any other negative n, or a failed allocation, stops the run (above).
// Returns true when an array was stored.
bool alloc_1d_double(int n, array1d<double>& out);
bool alloc_1d_int(int n, array1d<int>& out);

// [rows + 1][cols + 1] tables; a zero dimension prints the size-0 message and
// gives none (empty); any other failure stops the run. With `trace` on,
// alloc_2d_double prints its progress lines, each beginning with the process
// number.
array2d<double> alloc_2d_double(int rows, int cols, bool trace);
array2d<int> alloc_2d_int(int rows, int cols);
array2d<char> alloc_2d_char(int rows, int cols);

// As alloc_2d_double (traced for names beginning with "Mrb"); prints
// "Error allocating memory for variable <name>" whenever nothing was stored,
// before the stop of a failed allocation.
bool alloc_2d_double_named(int rows, int cols, array2d<double>& out, const std::string& name);

// [a + 1][b + 1][c + 1] doubles; a zero dimension prints the size-0 message.
array3d<double> alloc_3d_double(int a, int b, int c);
// Prints "Allocating 3D variable <name>" first, the error line when nothing was stored.
bool alloc_3d_double_named(int a, int b, int c, array3d<double>& out, const std::string& name);
// [n + 1][4][m + 1] integers; the middle index runs 0..3.
array3d<int> alloc_3d_int4(int n, int m);

// Channel point-source and pump tables: rows 1..n of m + 1 integers (row 0
// exists and is unused). A zero n or m prints the size-0 message and the error
// line with "stream_pointsource" / "stream_pumps", then builds the table all
// the same. A negative size or a failed allocation prints the error line and
// stops the run. Returns true when a table was stored.
bool alloc_pointsource_table(array2d<int>& out, int n, int m);
bool alloc_pump_table(array2d<int>& out, int n, int m);

}  // namespace zorva
