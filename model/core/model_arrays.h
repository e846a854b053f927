// Owned 1-based arrays of the model: element 0 exists and is unused, every
// element starts at zero, and two- and three-dimensional arrays are row-pointer
// tables into one contiguous block, so a[i][j] reads as in the model's loops.
// The allocators that fill these (with the model's messages) are in allocators.h.
// Builds without NDEBUG check every first index against the held extent.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace zorva {

// True when i indexes one of the `size` elements held.
inline bool index_held(std::ptrdiff_t i, std::size_t size) {
    return i >= 0 && static_cast<std::size_t>(i) < size;
}

template <class T>
class array1d {
public:
    array1d() = default;
    array1d(array1d&&) noexcept = default;
    array1d& operator=(array1d&&) noexcept = default;
    array1d(const array1d&) = delete;
    array1d& operator=(const array1d&) = delete;

    // n values, elements 0..n, all zero.
    void assign_zero(std::size_t n) { v_.assign(n + 1, T{}); }
    void release() { std::vector<T>().swap(v_); }

    T& operator[](std::ptrdiff_t i) {
        assert(index_held(i, v_.size()));
        return v_[static_cast<std::size_t>(i)];
    }
    const T& operator[](std::ptrdiff_t i) const {
        assert(index_held(i, v_.size()));
        return v_[static_cast<std::size_t>(i)];
    }
    T* data() { return v_.empty() ? nullptr : v_.data(); }
    const T* data() const { return v_.empty() ? nullptr : v_.data(); }
    bool empty() const { return v_.empty(); }
    explicit operator bool() const { return !v_.empty(); }
    // Number of elements held, element 0 included.
    std::size_t extent() const { return v_.size(); }

private:
    std::vector<T> v_;
};

template <class T>
class array2d {
public:
    array2d() = default;
    array2d(array2d&&) noexcept = default;
    array2d& operator=(array2d&&) noexcept = default;
    array2d(const array2d&) = delete;
    array2d& operator=(const array2d&) = delete;

    // rows x cols values, [0..rows][0..cols], all zero.
    void assign_zero(std::size_t rows, std::size_t cols) {
        block_.assign((rows + 1) * (cols + 1), T{});
        table_.resize(rows + 1);
        for (std::size_t i = 0; i <= rows; ++i) table_[i] = block_.data() + i * (cols + 1);
        rows_ = rows;
        cols_ = cols;
    }
    void release() {
        std::vector<T>().swap(block_);
        std::vector<T*>().swap(table_);
        rows_ = cols_ = 0;
    }

    T* operator[](std::ptrdiff_t i) {
        assert(index_held(i, table_.size()));
        return table_[static_cast<std::size_t>(i)];
    }
    const T* operator[](std::ptrdiff_t i) const {
        assert(index_held(i, table_.size()));
        return table_[static_cast<std::size_t>(i)];
    }
    T** rows_table() { return table_.empty() ? nullptr : table_.data(); }
    const T* const* rows_table() const { return table_.empty() ? nullptr : table_.data(); }
    T* block() { return block_.empty() ? nullptr : block_.data(); }
    bool empty() const { return table_.empty(); }
    explicit operator bool() const { return !table_.empty(); }
    std::size_t rows() const { return rows_; }
    std::size_t cols() const { return cols_; }

private:
    std::vector<T> block_;
    std::vector<T*> table_;
    std::size_t rows_ = 0;
    std::size_t cols_ = 0;
};

template <class T>
class array3d {
public:
    array3d() = default;
    array3d(array3d&&) noexcept = default;
    array3d& operator=(array3d&&) noexcept = default;
    array3d(const array3d&) = delete;
    array3d& operator=(const array3d&) = delete;

    // Extents given as counts of the index ranges: [0..a-1][0..b-1][0..c-1].
    // The 1-based allocators pass a + 1, b + 1, c + 1 (or 4 for a middle
    // dimension indexed 0..3).
    void assign_zero_extents(std::size_t a, std::size_t b, std::size_t c) {
        block_.assign(a * b * c, T{});
        level2_.resize(a * b);
        top_.resize(a);
        for (std::size_t i = 0; i < a; ++i) {
            top_[i] = level2_.data() + i * b;
            for (std::size_t j = 0; j < b; ++j) level2_[i * b + j] = block_.data() + (i * b + j) * c;
        }
    }
    void release() {
        std::vector<T>().swap(block_);
        std::vector<T*>().swap(level2_);
        std::vector<T**>().swap(top_);
    }

    T** operator[](std::ptrdiff_t i) {
        assert(index_held(i, top_.size()));
        return top_[static_cast<std::size_t>(i)];
    }
    T* const* operator[](std::ptrdiff_t i) const {
        assert(index_held(i, top_.size()));
        return top_[static_cast<std::size_t>(i)];
    }
    T*** table() { return top_.empty() ? nullptr : top_.data(); }
    T* block() { return block_.empty() ? nullptr : block_.data(); }
    bool empty() const { return top_.empty(); }
    explicit operator bool() const { return !top_.empty(); }

private:
    std::vector<T> block_;
    std::vector<T*> level2_;
    std::vector<T**> top_;
};

// What an entry adapter hands its kernels: an array's elements, or a table's
// row pointers (null while nothing is allocated).
template <class T>
T* plain(array1d<T>& a) {
    return a.data();
}
template <class T>
T* const* plain(array2d<T>& a) {
    return a.rows_table();
}

}  // namespace zorva
