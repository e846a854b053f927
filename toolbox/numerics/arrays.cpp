// Allocation and release of the toolbox's 1-based vectors, matrices and 3-d
// arrays; a failure throws through numerical_error.
#include "toolbox/numerics/arrays.h"

#include <limits>
#include <new>
#include <stdexcept>

#include "toolbox/numerics/numerical_error.h"

namespace {

// Element count a*b + extra, or -1 when negative or too large.
long block_size(long a, long b, long extra) {
    // An empty range is accepted, anything shorter is not: for a vector, bounds 1..0 give a = 0
    // and a block of just the spare element, while bounds 1..-1 give a = -1 and fail.
    if (a < 0 || b < 0) return -1;
    const long limit = std::numeric_limits<long>::max() / 2;
    // The limit is tested by division before multiplying, because overflow of a signed long is
    // undefined behaviour.
    if (b != 0 && a > (limit - extra) / b) return -1;
    return a * b + extra;
}

template <class T>
std::vector<T> zeroed_block(long count, const char* failure) {
    // A large count can pass this test and still fail to allocate; the catch clauses below turn
    // that into the same numerical_error, so callers meet one kind of failure.
    if (count < 0 || static_cast<unsigned long>(count) > std::vector<T>().max_size()) numerical_error(failure);
    try {
        return std::vector<T>(static_cast<std::size_t>(count), T{});
    } catch (const std::bad_alloc&) {
        numerical_error(failure);
    } catch (const std::length_error&) {
        numerical_error(failure);
    }
}

template <class T>
NumVector<T> make_vector(long nl, long nh, const char* failure) {
    return NumVector<T>(zeroed_block<T>(block_size(nh - nl + 1, 1, 1), failure), nl, nh);
}

template <class T>
NumMatrix<T> make_matrix(long nrl, long nrh, long ncl, long nch) {
    const long nrow = nrh - nrl + 1;
    const long ncol = nch - ncl + 1;
    std::vector<T*> rows = zeroed_block<T*>(block_size(nrow, 1, 1), "allocation failure 1 in matrix()");
    std::vector<T> data = zeroed_block<T>(block_size(nrow, ncol, 1), "allocation failure 2 in matrix()");
    // The offset of 1 skips the spare element: bounds [1..2][1..3] give 7 elements, with row 1 at
    // offset 1 and row 2 at offset 4. The pointers stay valid after the moves below, because
    // moving a std::vector hands over its buffer without relocating the elements.
    for (long i = 0; i < nrow; ++i) rows[static_cast<std::size_t>(i)] = data.data() + 1 + i * ncol;
    return NumMatrix<T>(std::move(rows), std::move(data), nrl, nrh, ncl, nch);
}

}  // namespace

DoubleVector dvector(long nl, long nh) { return make_vector<double>(nl, nh, "allocation failure in dvector()"); }
IntVector ivector(long nl, long nh) { return make_vector<int>(nl, nh, "allocation failure in ivector()"); }
FloatVector vector(long nl, long nh) { return make_vector<float>(nl, nh, "allocation failure in vector()"); }
UCharVector cvector(long nl, long nh) {
    return make_vector<unsigned char>(nl, nh, "allocation failure in cvector()");
}
ULongVector lvector(long nl, long nh) {
    return make_vector<unsigned long>(nl, nh, "allocation failure in lvector()");
}

DoubleMatrix double_matrix(long nrl, long nrh, long ncl, long nch) { return make_matrix<double>(nrl, nrh, ncl, nch); }
FloatMatrix matrix(long nrl, long nrh, long ncl, long nch) { return make_matrix<float>(nrl, nrh, ncl, nch); }
IntMatrix int_matrix(long nrl, long nrh, long ncl, long nch) { return make_matrix<int>(nrl, nrh, ncl, nch); }

// No elements are copied: the view points into a and must not be used once a is released or
// destroyed. With rows 2..3 and columns 2..4 re-based to 1, 1, m[2][3] is a[3][4]. oldch serves
// only the range check, as the view keeps no upper bounds.
FloatMatrixView submatrix(FloatMatrix& a, long oldrl, long oldrh, long oldcl, long oldch, long newrl, long newcl) {
    const long nrow = oldrh - oldrl + 1;
    if (oldch < oldcl - 1) numerical_error("allocation failure in submatrix()");
    std::vector<float*> rows = zeroed_block<float*>(block_size(nrow, 1, 0), "allocation failure in submatrix()");
    for (long i = 0; i < nrow; ++i) rows[static_cast<std::size_t>(i)] = &a[oldrl + i][oldcl];
    return FloatMatrixView(std::move(rows), newrl, newcl);
}

// The caller keeps ownership of a, which must hold nrow * ncol floats and outlive the view. Bounds
// [1..2][1..3] put m[2][3] at a[3 + 2] = a[5].
FloatMatrixView convert_matrix(float* a, long nrl, long nrh, long ncl, long nch) {
    const long nrow = nrh - nrl + 1;
    const long ncol = nch - ncl + 1;
    if (ncol < 0) numerical_error("allocation failure in convert_matrix()");
    std::vector<float*> rows = zeroed_block<float*>(block_size(nrow, 1, 0), "allocation failure in convert_matrix()");
    for (long i = 0; i < nrow; ++i) rows[static_cast<std::size_t>(i)] = a + i * ncol;
    return FloatMatrixView(std::move(rows), nrl, ncl);
}

// No row pointers are stored; NumTensor3 computes each offset from ncol and ndep. For
// [1..2][1..3][1..4] the block has 25 elements, and t[2][3][4] lies at 1 + 12 + 8 + 3 = 24, the
// last one.
FloatTensor3 f3tensor(long nrl, long nrh, long ncl, long nch, long ndl, long ndh) {
    const long nrow = nrh - nrl + 1;
    const long ncol = nch - ncl + 1;
    const long ndep = ndh - ndl + 1;
    if (block_size(nrow, 1, 1) < 0) numerical_error("allocation failure 1 in f3tensor()");
    const long plane = block_size(ncol, ndep, 0);
    if (plane < 0) numerical_error("allocation failure 2 in f3tensor()");
    std::vector<float> data = zeroed_block<float>(block_size(nrow, plane, 1), "allocation failure 3 in f3tensor()");
    return FloatTensor3(std::move(data), nrl, ncl, ndl, ncol, ndep);
}

// The bounds given to these release functions are ignored: the whole block is freed whatever they
// say, and a second release finds nothing left to free.
void release_dvector(DoubleVector& v, long, long) { v.release(); }
void release_ivector(IntVector& v, long, long) { v.release(); }
void release_vector(FloatVector& v, long, long) { v.release(); }
void release_cvector(UCharVector& v, long, long) { v.release(); }
void release_lvector(ULongVector& v, long, long) { v.release(); }
void release_double_matrix(DoubleMatrix& m, long, long, long, long) { m.release(); }
void release_matrix(FloatMatrix& m, long, long, long, long) { m.release(); }
void release_int_matrix(IntMatrix& m, long, long, long, long) { m.release(); }
// Frees only the row pointers of the view; the floats remain with the matrix or array they belong
// to.
void release_submatrix(FloatMatrixView& m, long, long, long, long) { m.release(); }
void release_convert_matrix(FloatMatrixView& m, long, long, long, long) { m.release(); }
void release_f3tensor(FloatTensor3& t, long, long, long, long, long, long) { t.release(); }
