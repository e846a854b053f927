// The stream mapping-table file with its stream map over two links of 3 and
// 2 nodes. The first byte picks the card (1..6) and which file the rest
// replaces: the table (naming the fixed stream map "st.map") or the map.
#include "fuzz/fuzz_model.h"
#include "model/input/stream_map.h"
#include "model/input/table_inventory.h"

ZORVA_FUZZ_INIT

namespace {

const char* const fixed_table =
    "ZORVA_STREAM_INDEX_MAP_TABLES\nST_INDEX_MAP st.map Reaches\nKVT_P Reaches\nNUM_IDS 2\nheader\n"
    "1     class                                                                           1 2 3\n"
    "2     class                                                                           10 20 30\n";
const char* const fixed_map = "STREAM_MAP\nNLINKS 2\nMAXNODES 3\n1 2 1\n2 0\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool table_given = (data[0] & 1) == 0;
    const int card = table_given ? 1 + (data[0] >> 1) % 6 : zorva::st_card_kvt_p;
    if (table_given) {
        fuzz::write_file("st.map", fixed_map);
        fuzz::write_input("st.cmt", data + 1, size - 1);
    } else {
        fuzz::write_file("st.cmt", fixed_table);
        fuzz::write_input("st.map", data + 1, size - 1);
    }
    zorva::array1d<int> nx1;
    nx1.assign_zero(2);
    nx1[1] = 3;
    nx1[2] = 2;
    const zorva::stream_network net{2, 3, &nx1};
    zorva::array2d<double> c[4];
    for (auto& a : c) a.assign_zero(3, 2);
    zorva::read_st_map_table("st.cmt", card, {&c[0], &c[1], &c[2], &c[3]}, net);
    if ((data[0] & 2) != 0) {
        auto s = fuzz::make_state(1, 1, false);
        s->run.options.st_mapping_table = "st.cmt";
        zorva::st_map_table_inventory(*s);
        fuzz::drop_state(s);
    }
    fuzz::reset();
    return 0;
}
