// Shared set-up of the output writer tests: a run state on a small grid with
// one cell outside the watershed, run inside a scratch folder (the writers
// name their files relative to the working folder), and file reading.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "support/test_support.h"

namespace output_testing {

// Grid of 2 rows x 3 columns, cell (1,2) outside: cells 1..5 in row order.
class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        zorva::construct_model_state(s_);
        zorva::clear_error(zorva::err_rec);
        s_.grid.rows = s_.grid.map_rows = 2;
        s_.grid.cols = s_.grid.map_cols = 3;
        s_.grid.gridsize = 10.0;
        s_.grid.grid_north = 120.0;
        s_.grid.grid_south = 100.0;
        s_.grid.grid_east = 530.0;
        s_.grid.grid_west = 500.0;
        s_.grid.cell_number = zorva::alloc_2d_int(s_.grid.rows + 1, s_.grid.cols + 1);
        int k = 0;
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 3; ++j)
                if (!(i == 1 && j == 2)) s_.grid.cell_number[i][j] = ++k;
        s_.grid.ncells = k;
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        zorva::clear_error(zorva::err_rec);
    }

    // A per-cell vector holding `first`, first + step, ... in cells 1..ncells.
    void fill(zorva::array1d<double>& a, double first, double step) {
        a.assign_zero(static_cast<std::size_t>(s_.grid.ncells));
        for (int i = 1; i <= s_.grid.ncells; ++i) a[i] = first + step * (i - 1);
    }
    std::string read(const std::string& name) const { return dir_.read(name); }

    testing_support::TempDir dir_;
    zorva::model_state s_;

private:
    std::filesystem::path previous_;
};

}  // namespace output_testing
