// 1-based vectors, matrices and a 3-d array for the toolbox's dense routines.
// Each owns its storage (element 0 / the spare element allocated and zeroed);
// callers make them with dvector, ivector, double_matrix etc. below.
#pragma once

#include <cstddef>
#include <vector>

// A vector v[nl..nh]: one block of nh - nl + 2 elements, index nl at the
// block's second element (the first is a spare, zero and unused).
template <class T>
class NumVector {
public:
    NumVector() = default;
    NumVector(std::vector<T>&& block, long nl, long nh) : data_(std::move(block)), nl_(nl), nh_(nh) {}
    NumVector(NumVector&&) noexcept = default;
    NumVector& operator=(NumVector&&) noexcept = default;
    NumVector(const NumVector&) = delete;
    NumVector& operator=(const NumVector&) = delete;

    T& operator[](long i) { return data_[static_cast<std::size_t>(i - nl_ + 1)]; }
    const T& operator[](long i) const { return data_[static_cast<std::size_t>(i - nl_ + 1)]; }

    long low() const { return nl_; }
    long high() const { return nh_; }
    bool empty() const { return data_.empty(); }
    // The whole block, spare element first.
    T* block() { return data_.data(); }
    const T* block() const { return data_.data(); }
    void release() {
        std::vector<T>().swap(data_);
        nl_ = 1;
        nh_ = 0;
    }

private:
    std::vector<T> data_;
    long nl_ = 1;
    long nh_ = 0;
};

// One row of a matrix, indexed by column.
template <class T>
class NumRow {
public:
    NumRow(T* first, long ncl) : first_(first), ncl_(ncl) {}
    T& operator[](long j) const { return first_[j - ncl_]; }

private:
    T* first_;  // element of column ncl
    long ncl_;
};

// A matrix m[nrl..nrh][ncl..nch]: a block of row pointers and one data block
// of rows*cols + 1 elements; row nrl starts at the data block's second element.
template <class T>
class NumMatrix {
public:
    NumMatrix() = default;
    NumMatrix(std::vector<T*>&& rows, std::vector<T>&& block, long nrl, long nrh, long ncl, long nch)
        : rows_(std::move(rows)), data_(std::move(block)), nrl_(nrl), nrh_(nrh), ncl_(ncl), nch_(nch) {}
    NumMatrix(NumMatrix&&) noexcept = default;
    NumMatrix& operator=(NumMatrix&&) noexcept = default;
    NumMatrix(const NumMatrix&) = delete;
    NumMatrix& operator=(const NumMatrix&) = delete;

    NumRow<T> operator[](long i) { return NumRow<T>(rows_[static_cast<std::size_t>(i - nrl_)], ncl_); }
    NumRow<const T> operator[](long i) const {
        return NumRow<const T>(rows_[static_cast<std::size_t>(i - nrl_)], ncl_);
    }

    long row_low() const { return nrl_; }
    long row_high() const { return nrh_; }
    long col_low() const { return ncl_; }
    long col_high() const { return nch_; }
    bool empty() const { return data_.empty(); }
    // Data block first, then row pointers, as the release order is given.
    void release() {
        std::vector<T>().swap(data_);
        std::vector<T*>().swap(rows_);
        nrl_ = ncl_ = 1;
        nrh_ = nch_ = 0;
    }

private:
    std::vector<T*> rows_;  // rows_[i - nrl] points at column ncl of row i
    std::vector<T> data_;
    long nrl_ = 1;
    long nrh_ = 0;
    long ncl_ = 1;
    long nch_ = 0;
};

// Row pointers over storage owned elsewhere (submatrix, convert_matrix).
template <class T>
class NumMatrixView {
public:
    NumMatrixView() = default;
    NumMatrixView(std::vector<T*>&& rows, long nrl, long ncl) : rows_(std::move(rows)), nrl_(nrl), ncl_(ncl) {}

    NumRow<T> operator[](long i) const { return NumRow<T>(rows_[static_cast<std::size_t>(i - nrl_)], ncl_); }
    bool empty() const { return rows_.empty(); }
    void release() { std::vector<T*>().swap(rows_); }

private:
    std::vector<T*> rows_;  // rows_[i - nrl] points at column ncl of row i
    long nrl_ = 1;
    long ncl_ = 1;
};

// A 3-d array t[nrl..nrh][ncl..nch][ndl..ndh] in one contiguous data block.
template <class T>
class NumTensor3 {
public:
    NumTensor3() = default;
    NumTensor3(std::vector<T>&& block, long nrl, long ncl, long ndl, long ncols, long ndepth)
        : data_(std::move(block)), nrl_(nrl), ncl_(ncl), ndl_(ndl), ncols_(ncols), ndepth_(ndepth) {}
    NumTensor3(NumTensor3&&) noexcept = default;
    NumTensor3& operator=(NumTensor3&&) noexcept = default;
    NumTensor3(const NumTensor3&) = delete;
    NumTensor3& operator=(const NumTensor3&) = delete;

    // One plane of the array, indexed by the second and then the third index.
    class Plane {
    public:
        Plane(T* first, long ncl, long ndl, long ndepth) : first_(first), ncl_(ncl), ndl_(ndl), ndepth_(ndepth) {}
        NumRow<T> operator[](long j) const { return NumRow<T>(first_ + (j - ncl_) * ndepth_, ndl_); }

    private:
        T* first_;  // element [ncl][ndl] of the plane
        long ncl_, ndl_, ndepth_;
    };

    Plane operator[](long i) {
        return Plane(data_.data() + 1 + (i - nrl_) * ncols_ * ndepth_, ncl_, ndl_, ndepth_);
    }
    bool empty() const { return data_.empty(); }
    void release() { std::vector<T>().swap(data_); }

private:
    std::vector<T> data_;
    long nrl_ = 1;
    long ncl_ = 1;
    long ndl_ = 1;
    long ncols_ = 0;
    long ndepth_ = 0;
};

using DoubleVector = NumVector<double>;
using IntVector = NumVector<int>;
using FloatVector = NumVector<float>;
using UCharVector = NumVector<unsigned char>;
using ULongVector = NumVector<unsigned long>;
using DoubleMatrix = NumMatrix<double>;
using FloatMatrix = NumMatrix<float>;
using IntMatrix = NumMatrix<int>;
using FloatMatrixView = NumMatrixView<float>;
using FloatTensor3 = NumTensor3<float>;

// Allocation. Contents start at zero. A failed allocation (or bounds that give a
// negative size) throws through numerical_error.
DoubleVector dvector(long nl, long nh);
IntVector ivector(long nl, long nh);
FloatVector vector(long nl, long nh);
UCharVector cvector(long nl, long nh);
ULongVector lvector(long nl, long nh);
DoubleMatrix double_matrix(long nrl, long nrh, long ncl, long nch);
FloatMatrix matrix(long nrl, long nrh, long ncl, long nch);
IntMatrix int_matrix(long nrl, long nrh, long ncl, long nch);
// Rows oldrl..oldrh, columns from oldcl, of `a`, re-based to start at newrl, newcl.
FloatMatrixView submatrix(FloatMatrix& a, long oldrl, long oldrh, long oldcl, long oldch, long newrl, long newcl);
// Row pointers over a flat row-major array a[0..]: m[nrl][ncl] is a[0].
FloatMatrixView convert_matrix(float* a, long nrl, long nrh, long ncl, long nch);
FloatTensor3 f3tensor(long nrl, long nrh, long ncl, long nch, long ndl, long ndh);

// Release before the owner goes out of scope (the owner frees anyway).
void release_dvector(DoubleVector& v, long nl, long nh);
void release_ivector(IntVector& v, long nl, long nh);
void release_vector(FloatVector& v, long nl, long nh);
void release_cvector(UCharVector& v, long nl, long nh);
void release_lvector(ULongVector& v, long nl, long nh);
void release_double_matrix(DoubleMatrix& m, long nrl, long nrh, long ncl, long nch);
void release_matrix(FloatMatrix& m, long nrl, long nrh, long ncl, long nch);
void release_int_matrix(IntMatrix& m, long nrl, long nrh, long ncl, long nch);
void release_submatrix(FloatMatrixView& m, long nrl, long nrh, long ncl, long nch);
void release_convert_matrix(FloatMatrixView& m, long nrl, long nrh, long ncl, long nch);
void release_f3tensor(FloatTensor3& t, long nrl, long nrh, long ncl, long nch, long ndl, long ndh);
