// Growth and release of the run state's checked arrays and row arrays; called
// by the constituent set-up, the table readers and the state's destruction.
#include "model/core/checked_array.h"

#include "common/print_format.h"

namespace zorva {

// Grows and frees two kinds of 1-based container. The free functions pass their arguments on to
// the members, while row_array keeps a pointer table whose slot 0 is an unused null, an ownership
// flag per slot and the blocks behind the owned rows. Owned and borrowed rows share one numbering,
// in the order they were added.
void report_bad_range() { rt::print("Error: bad range addressed in array\n"); }

void grow_double_array(checked_array<double>& a, int k) { a.grow(k); }
void grow_double_array_fill(checked_array<double>& a, int k, double value) { a.grow(k, value); }
void grow_int_array(checked_array<int>& a, int k) { a.grow(k); }
void grow_int_array_fill(checked_array<int>& a, int k, int value) { a.grow(k, value); }

double* row_array::row(int i) const {
    if (i < 1 || i > nrows_) return nullptr;
    return row_table_[static_cast<std::size_t>(i)];
}

void row_array::adopt_column_count(int ncols) {
    // The first positive column count holds until release; later counts do not resize the rows.
    if (ncols != -1 && ncols_ == 0 && ncols > 0) ncols_ = ncols;
}

void row_array::add_rows(int ncols, int k, bool fill, double value) {
    adopt_column_count(ncols);
    if (k <= 0) return;
    if (row_table_.empty()) {
        row_table_.assign(1, nullptr);
        owned_.assign(1, 0);
    }
    // Limits the fill to the allocated columns: with 5 columns, ncols 3 fills elements 1 to 3,
    // while 8 or -1 fills 1 to 5.
    int count = (ncols == -1 || ncols > ncols_) ? ncols_ : ncols;
    for (int r = 0; r < k; ++r) {
        std::vector<double> block(static_cast<std::size_t>(ncols_) + 1, 0.0);
        if (fill)
            for (int j = 1; j <= count; ++j) block[static_cast<std::size_t>(j)] = value;
        storage_.push_back(std::move(block));
        // This pointer survives a reallocation of storage_, since moving an inner vector keeps its
        // heap block.
        row_table_.push_back(storage_.back().data());
        owned_.push_back(1);
    }
    nrows_ += k;
}

void row_array::attach_rows(int ncols, double* const* table) {
    adopt_column_count(ncols);
    if (row_table_.empty()) {
        row_table_.assign(1, nullptr);
        owned_.assign(1, 0);
    }
    for (int r = 1; r <= attached_row_count; ++r) {
        // Only addresses are copied, so the caller's rows must outlive their use here; a null
        // table adds ten null rows.
        row_table_.push_back(table ? table[r] : nullptr);
        owned_.push_back(0);
    }
    nrows_ += attached_row_count;
}

void row_array::release() {
    std::vector<std::vector<double>>().swap(storage_);
    std::vector<double*>().swap(row_table_);
    std::vector<unsigned char>().swap(owned_);
    nrows_ = 0;
    ncols_ = 0;
}

void row_array_add_rows(row_array& r, int ncols, int k) { r.add_rows(ncols, k, false, 0.0); }
void row_array_add_rows_fill(row_array& r, int ncols, int k, double value) { r.add_rows(ncols, k, true, value); }
void row_array_attach_rows(row_array& r, int ncols, double* const* table) { r.attach_rows(ncols, table); }
double* row_array_get_row(const row_array& r, int i) { return r.row(i); }
void free_row_array(row_array& r) { r.release(); }

}  // namespace zorva
