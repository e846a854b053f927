// Growable containers for the constituent bookkeeping of the run state:
// checked_array, a 1-based vector that records any access outside 1..n, and
// row_array, a 1-based list of rows that are either owned or borrowed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zorva {

template <class T>
class checked_array {
public:
    checked_array() = default;
    checked_array(const checked_array&) = delete;
    checked_array& operator=(const checked_array&) = delete;

    // Element i, 1 <= i <= n. Any other index sets the bad-index flag and lands
    // on a scratch slot outside the block, so nothing outside it is touched.
    T& operator[](long i) {
        if (i < 1 || i > n_) {
            bad_index_ = true;
            scratch_ = T{};
            return scratch_;
        }
        return data_[static_cast<std::size_t>(i)];
    }

    // Grows by k elements; the new elements are set to `fill`.
    void grow(int k, T fill = T{}) {
        if (k <= 0) return;
        data_.resize(static_cast<std::size_t>(n_) + static_cast<std::size_t>(k) + 1, fill);
        n_ += k;
    }

    // Reports a bad access once, then frees the block.
    void release();

    int n() const { return n_; }
    bool bad_index() const { return bad_index_; }
    bool empty() const { return data_.empty(); }
    T* data() { return data_.empty() ? nullptr : data_.data(); }
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

private:
    std::vector<T> data_;
    int n_ = 0;
    bool bad_index_ = false;
    std::string name_;
    T scratch_{};
};

void report_bad_range();

template <class T>
void checked_array<T>::release() {
    if (bad_index_) report_bad_range();
    std::vector<T>().swap(data_);
}

void grow_double_array(checked_array<double>& a, int k);
void grow_double_array_fill(checked_array<double>& a, int k, double value);
void grow_int_array(checked_array<int>& a, int k);
void grow_int_array_fill(checked_array<int>& a, int k, int value);
template <class T>
void free_checked_array(checked_array<T>& a) {
    a.release();
}

class row_array {
public:
    row_array() = default;
    row_array(const row_array&) = delete;
    row_array& operator=(const row_array&) = delete;

    int ncols() const { return ncols_; }
    int nrows() const { return nrows_; }
    // Row i (elements 0..ncols), or nullptr when i lies outside 1..nrows.
    double* row(int i) const;
    bool owned(int i) const { return i >= 1 && i <= nrows_ && owned_[static_cast<std::size_t>(i)] != 0; }

    void add_rows(int ncols, int k, bool fill, double value);
    void attach_rows(int ncols, double* const* table);
    void release();

private:
    void adopt_column_count(int ncols);

    int ncols_ = 0;
    int nrows_ = 0;
    std::vector<double*> row_table_;
    std::vector<unsigned char> owned_;
    std::vector<std::vector<double>> storage_;  // the owned rows' blocks
};

// Number of borrowed rows that attaching adds: the constituent set-up hands
// over tables of ten rows.
constexpr int attached_row_count = 10;

void row_array_add_rows(row_array& r, int ncols, int k);
void row_array_add_rows_fill(row_array& r, int ncols, int k, double value);
void row_array_attach_rows(row_array& r, int ncols, double* const* table);
double* row_array_get_row(const row_array& r, int i);
void free_row_array(row_array& r);

}  // namespace zorva
