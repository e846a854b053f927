// The mapping-table file with its index map over a 3 x 4 watershed. The first
// byte picks the card (1..23) and which file the rest replaces: the table
// (naming the fixed index map "land.idx") or the index map (read through a
// fixed ROUGHNESS table). A fuzzed table is also taken through the inventory.
#include "fuzz/fuzz_model.h"
#include "model/input/map_table.h"
#include "model/input/table_inventory.h"

ZORVA_FUZZ_INIT

namespace {

const char* const fixed_table =
    "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP \"land.idx\" \"Land Use\"\n\n"
    "ROUGHNESS \"Land Use\"\nNUM_IDS 2\nID DESCRIPTION VALUE\n"
    "1     class                                                                           0.1\n"
    "2     class                                                                           0.2\n";
const char* const fixed_map =
    "north: 30\nsouth: 0\neast: 40\nwest: 0\nrows: 3\ncols: 4\n1 2 1 2\n2 1 2 1\n1 1 2 2\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool table_given = (data[0] & 1) == 0;
    const int card = table_given ? 1 + (data[0] >> 1) % 23 : 1;
    if (table_given) {
        fuzz::write_file("land.idx", fixed_map);
        fuzz::write_input("table.cmt", data + 1, size - 1);
    } else {
        fuzz::write_file("table.cmt", fixed_table);
        fuzz::write_input("land.idx", data + 1, size - 1);
    }
    auto s = fuzz::make_state(3, 4, true);
    zorva::array1d<double> cols[6];
    zorva::map_table_columns dest{};
    for (int k = 0; k < 6; ++k) {
        cols[k].assign_zero(static_cast<std::size_t>(s->grid.ncells));
        dest[static_cast<std::size_t>(k)] = &cols[k];
    }
    double conc[8] = {};
    zorva::read_map_table(*s, "table.cmt", card, dest, 0, conc);
    if (table_given) {
        fuzz::reset();
        s->run.options.mapping_table = "table.cmt";
        zorva::map_table_inventory(*s);
    }
    fuzz::drop_state(s);
    fuzz::reset();
    return 0;
}
