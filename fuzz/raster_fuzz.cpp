// The ASCII raster reader in its four modes over a 3 x 4 grid; the first byte
// picks the mode, the rest is the map file.
#include "fuzz/fuzz_model.h"
#include "model/core/allocators.h"
#include "model/input/raster.h"

ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int mode = 1 + data[0] % 4;
    auto f = fuzz::open_input("map.asc", data + 1, size - 1);
    auto s = fuzz::make_state(3, 4, true);
    if (mode == 2) {
        zorva::array2d<int> grid = zorva::alloc_2d_int(s->grid.rows + 1, s->grid.cols + 1);
        zorva::read_grid_map(*s, f.get(), "map.asc", grid);
    } else {
        zorva::array1d<double> reals;
        zorva::array1d<int> ints;
        zorva::alloc_1d_double(s->grid.ncells, reals);
        zorva::alloc_1d_int(s->grid.ncells, ints);
        zorva::read_cell_map(*s, f.get(), "map.asc", mode, mode == 4 ? nullptr : &reals, mode == 4 ? &ints : nullptr);
    }
    fuzz::drop_state(s);
    fuzz::reset();
    return 0;
}
