// The radar grid file over a 2 x 3 watershed of 10 m cells (north edge 20,
// west edge 0): header, cell pairing and values, as an event reads it.
#include "fuzz/fuzz_model.h"
#include "model/core/error_record.h"
#include "model/input/radar_grid.h"

ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_input("radar.asc", data, size);
    auto s = fuzz::make_state(2, 3, true);
    s->grid.map_rows = 2;
    s->grid.map_cols = 3;
    s->grid.grid_west = 0.0;
    s->grid.grid_north = 20.0;
    s->overland.rain_rate.assign_zero(static_cast<std::size_t>(s->grid.ncells));
    zorva::radar_grid_rec& g = s->precip.radar_grid;
    if (zorva::read_radar_header(g, path) == 0) {
        zorva::init_cell_grid_record(*s, g);
        zorva::map_cells_to_radar(g, s->grid.cell_number);
        if (!zorva::err_rec.fatal && zorva::read_radar_grid(g, path) == 0) zorva::radar_to_cells(g);
    }
    fuzz::drop_state(s);
    fuzz::reset();
    return 0;
}
