// Allocators of the model's 1-based arrays (see allocators.h). Sizes are worked
// out in size_t and checked before anything is allocated; a size that
// overflows, a negative size or an allocation that fails stops the run.
#include "model/core/allocators.h"

#include <algorithm>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"

namespace zorva {


namespace {

void print_size_zero() { rt::print("Error: Attempting to allocate array of size 0\n"); }

void print_named_failure(const std::string& name) {
    rt::print("Error allocating memory for variable %s\n", name.c_str());
}

// A size that cannot be had ends the run: its message, the stop, and the
// unwinding to the run driver, so that nothing is written into memory the
// run never got.
[[noreturn]] void allocation_failed(const char* name, std::initializer_list<long long> extents) {
    std::string shape;
    for (long long e : extents) shape += (shape.empty() ? "" : " x ") + std::to_string(e);
    if (name) print_named_failure(name);
    refuse_input("Error: unable to allocate memory for an array of %s values; the run stops.\n", shape.c_str());
    throw allocation_failure("unable to allocate an array of " + shape + " values");
}

// A process on a 64-bit machine addresses at most 128 TiB: a larger request can never be had.
constexpr std::size_t address_space_bytes = std::size_t{1} << 47;

// Product of the extents, refused (false) when it overflows or exceeds what a
// vector of T or the address space can hold.
template <class T>
bool element_count(std::initializer_list<std::size_t> extents, std::size_t& count) {
    const std::size_t limit = std::min(std::vector<T>().max_size(), address_space_bytes / sizeof(T));
    std::size_t product = 1;
    for (std::size_t e : extents) {
        if (e != 0 && product > limit / e) return false;
        product *= e;
    }
    count = product;
    return product <= limit;
}

// Runs `fill` on `out`; false (and `out` released) when the memory is not to be had.
template <class Array, class Fill>
bool zero_filled(Array& out, Fill fill) {
    try {
        fill();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    out.release();
    return false;
}

// Sizes of a [rows + 1][cols + 1] table: elements and bytes, or false.
template <class T>
bool table_bytes(int rows, int cols, std::size_t& bytes) {
    const std::size_t r = static_cast<std::size_t>(rows) + 1;
    const std::size_t c = static_cast<std::size_t>(cols) + 1;
    std::size_t elements = 0;
    std::size_t pointers = 0;
    if (!element_count<T>({r, c}, elements) || !element_count<T*>({r}, pointers)) return false;
    bytes = elements * sizeof(T) + pointers * sizeof(T*);
    return true;
}

// Fills a [rows + 1][cols + 1] table; false (and the table empty) on failure.
template <class T>
bool fill_table(int rows, int cols, array2d<T>& out) {
    std::size_t bytes = 0;
    if (rows < 0 || cols < 0 || !table_bytes<T>(rows, cols, bytes)) {
        out.release();
        return false;
    }
    if (!zero_filled(out, [&] { out.assign_zero(static_cast<std::size_t>(rows), static_cast<std::size_t>(cols)); }))
        return false;
    alloc_bytes += bytes;
    return true;
}

// Fills an a x b x c array (extents as counts of each index range).
template <class T>
bool fill_cube(std::size_t a, std::size_t b, std::size_t c, array3d<T>& out) {
    std::size_t elements = 0;
    std::size_t level2 = 0;
    std::size_t top = 0;
    if (!element_count<T>({a, b, c}, elements) || !element_count<T*>({a, b}, level2) ||
        !element_count<T**>({a}, top)) {
        out.release();
        return false;
    }
    if (!zero_filled(out, [&] { out.assign_zero_extents(a, b, c); })) return false;
    alloc_bytes += elements * sizeof(T) + level2 * sizeof(T*) + top * sizeof(T**);
    return true;
}

template <class T>
bool fill_vector(int n, array1d<T>& out) {
    out.release();
    if (n == -1) {
        print_size_zero();
        return false;
    }
    std::size_t count = 0;
    if (n < 0 || !element_count<T>({static_cast<std::size_t>(n) + 1}, count) ||
        !zero_filled(out, [&] { out.assign_zero(static_cast<std::size_t>(n)); }))
        allocation_failed(nullptr, {n + 1LL});
    alloc_bytes += count * sizeof(T);
    return true;
}

template <class T>
array2d<T> plain_table(int rows, int cols, const char* name) {
    array2d<T> out;
    if (rows == 0 || cols == 0) {
        print_size_zero();
        return out;
    }
    if (!fill_table(rows, cols, out)) allocation_failed(name, {rows + 1LL, cols + 1LL});
    return out;
}

// alloc_2d_double with its progress lines.
array2d<double> traced_double_table(int rows, int cols, const char* name) {
    array2d<double> out;
    rt::print("%d: frows=%lld, fcols=%lld, allocating main array\n", process_number, rows + 1LL, cols + 1LL);
    rt::print("%d: success allocating main array\n", process_number);
    rt::print("%d:doing memset...\n", process_number);
    rt::print("%d: mallocing block of memory for arrays\n", process_number);
    if (!fill_table(rows, cols, out)) {
        rt::print("%d: failure. \n", process_number);
        allocation_failed(name, {rows + 1LL, cols + 1LL});
    }
    rt::print("%d: success, doing memset\n", process_number);
    return out;
}

array2d<double> double_table(int rows, int cols, bool trace, const char* name) {
    if (rows == 0 || cols == 0) {
        print_size_zero();
        return {};
    }
    if (trace) return traced_double_table(rows, cols, name);
    return plain_table<double>(rows, cols, name);
}

array3d<double> double_cube(int a, int b, int c, const char* name) {
    array3d<double> out;
    if (a == 0 || b == 0 || c == 0) {
        print_size_zero();
        return out;
    }
    if (a < 0 || b < 0 || c < 0 ||
        !fill_cube(static_cast<std::size_t>(a) + 1, static_cast<std::size_t>(b) + 1,
                   static_cast<std::size_t>(c) + 1, out))
        allocation_failed(name, {a + 1LL, b + 1LL, c + 1LL});
    return out;
}

bool channel_int_table(array2d<int>& out, int n, int m, const char* name) {
    out.release();
    if (n == 0 || m == 0) {
        print_size_zero();
        print_named_failure(name);
    }
    if (!fill_table(n, m, out)) allocation_failed(name, {n + 1LL, m + 1LL});
    return true;
}

}  // namespace

bool alloc_1d_double(int n, array1d<double>& out) { return fill_vector(n, out); }

bool alloc_1d_int(int n, array1d<int>& out) { return fill_vector(n, out); }

array2d<double> alloc_2d_double(int rows, int cols, bool trace) { return double_table(rows, cols, trace, nullptr); }

array2d<int> alloc_2d_int(int rows, int cols) { return plain_table<int>(rows, cols, nullptr); }

array2d<char> alloc_2d_char(int rows, int cols) { return plain_table<char>(rows, cols, nullptr); }

bool alloc_2d_double_named(int rows, int cols, array2d<double>& out, const std::string& name) {
    out.release();
    out = double_table(rows, cols, name.starts_with("Mrb"), name.c_str());
    if (out.empty()) print_named_failure(name);
    return !out.empty();
}

array3d<double> alloc_3d_double(int a, int b, int c) { return double_cube(a, b, c, nullptr); }

bool alloc_3d_double_named(int a, int b, int c, array3d<double>& out, const std::string& name) {
    rt::print("Allocating 3D variable %s\n", name.c_str());
    out.release();
    out = double_cube(a, b, c, name.c_str());
    if (out.empty()) print_named_failure(name);
    return !out.empty();
}

array3d<int> alloc_3d_int4(int n, int m) {
    array3d<int> out;
    if (n == 0 || m == 0) {
        print_size_zero();
        return out;
    }
    if (n < 0 || m < 0 || !fill_cube(static_cast<std::size_t>(n) + 1, 4, static_cast<std::size_t>(m) + 1, out))
        allocation_failed(nullptr, {n + 1LL, 4LL, m + 1LL});
    return out;
}

bool alloc_pointsource_table(array2d<int>& out, int n, int m) {
    return channel_int_table(out, n, m, "stream_pointsource");
}

bool alloc_pump_table(array2d<int>& out, int n, int m) { return channel_int_table(out, n, m, "stream_pumps"); }

}  // namespace zorva
