// The model state and the per-input reset of the model's fuzz targets.
#include "fuzz/fuzz_model.h"

#include "model/core/allocators.h"
#include "model/core/elev_series.h"
#include "model/core/error_record.h"
#include "model/core/memory_budget.h"
#include "model/core/replace_params.h"
#include "model/core/time_series.h"

namespace fuzz {

std::unique_ptr<zorva::model_state> make_state(int rows, int cols, bool mask) {
    // Sizes read from an input are planned against a budget well inside the
    // fuzzer's memory limit, so a huge size meets the model's refusal.
    zorva::set_memory_budget(std::size_t{256} << 20);
    auto s = std::make_unique<zorva::model_state>();
    zorva::construct_model_state(*s);
    s->grid.rows = rows;
    s->grid.cols = cols;
    s->grid.gridsize = 10.0;
    s->grid.cell_number = zorva::alloc_2d_int(rows + 1, cols + 1);
    int k = 0;
    if (mask)
        for (int i = 1; i <= rows; ++i)
            for (int j = 1; j <= cols; ++j) s->grid.cell_number[i][j] = ++k;
    s->grid.ncells = k;
    return s;
}

void drop_state(std::unique_ptr<zorva::model_state>& state) {
    zorva::destroy_model_state(*state);
    state.reset();
}

void reset() {
    zorva::clear_error(zorva::err_rec);
    zorva::free_time_series_list();
    zorva::free_elev_series_list();
    zorva::free_replace_pairs();
}

}  // namespace fuzz
