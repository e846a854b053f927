// Reading a 2,000 x 2,000 index map with its mapping table (one ROUGHNESS
// card of 20 classes) into per-cell values, against reading the same file's
// numbers with one strtod loop. Both report bytes read per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/time_series.h"
#include "model/input/map_table.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSide = 2000;
constexpr int kClasses = 20;

// Both benchmarks read the files this writes once: a map of 4,000,000 class numbers and the table
// that gives each class its value.
struct IndexMapCase {
    // Declared before the two paths below, because members are initialised in declaration order
    // and both are built from it.
    fs::path dir = fs::temp_directory_path() / ("bench_index_map_" + std::to_string(std::rand()));
    fs::path table = dir / "table.cmt";
    fs::path map = dir / "land.idx";
    std::uintmax_t map_bytes = 0;

    IndexMapCase() {
        fs::create_directories(dir);
        std::ofstream idx(map, std::ios::binary);
        idx << "north: 2000\nsouth: 0\neast: 2000\nwest: 0\nrows: " << kSide << "\ncols: " << kSide << "\n";
        for (int r = 0; r < kSide; ++r) {
            // Class numbers stay within 1 to 20, the IDs the table lists: row 0, column 7 gives 1
            // + 21 % 20 = 2.
            for (int c = 0; c < kSide; ++c) idx << 1 + (r * 7 + c * 3) % kClasses << ' ';
            idx << '\n';
        }
        // Closing writes out the buffered text; without it the size taken next could fall short of
        // the whole map.
        idx.close();
        map_bytes = fs::file_size(map);
        std::ofstream t(table, std::ios::binary);
        t << "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP " << map.string() << " Land\nROUGHNESS Land\nNUM_IDS " << kClasses
          << "\nID DESCRIPTION VALUE\n";
        for (int k = 1; k <= kClasses; ++k) {
            char row[128];
            // Fixed columns: the ID fills 6 characters and the description 80, so the value starts
            // at offset 86. Class 3 gets 0.03.
            std::snprintf(row, sizeof row, "%-6d%-80s%g\n", k, "class", 0.01 * k);
            t << row;
        }
    }
    ~IndexMapCase() { fs::remove_all(dir); }
};

// Built on the first call and kept until the program exits, so the cost of writing the files is
// paid once and its destructor then removes the folder.
IndexMapCase& the_case() {
    static IndexMapCase c;
    return c;
}

void BM_ReadIndexMapWithTable(benchmark::State& st) {
    IndexMapCase& c = the_case();
    auto s = std::make_unique<zorva::model_state>();
    zorva::construct_model_state(*s);
    s->grid.rows = s->grid.cols = kSide;
    // One extra row and column, since the cells are indexed from 1 to kSide.
    s->grid.cell_number = zorva::alloc_2d_int(kSide + 1, kSide + 1);
    int n = 0;
    // Numbers the cells row by row from 1, so row 2, column 1 is cell 2001 and the last is
    // 4,000,000.
    for (int i = 1; i <= kSide; ++i)
        for (int j = 1; j <= kSide; ++j) s->grid.cell_number[i][j] = ++n;
    s->grid.ncells = n;
    zorva::array1d<double> out;
    out.assign_zero(static_cast<std::size_t>(n));
    zorva::ts_index_read = 1;
    for (auto _ : st) {
        zorva::read_map_table(*s, c.table.string(), zorva::mt_card_roughness,
                              {&out, nullptr, nullptr, nullptr, nullptr, nullptr});
        if (zorva::err_rec.fatal) st.SkipWithError("the index map was refused");
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the map's bytes alone, not the table's, so this rate and the strtod loop's share one
    // numerator.
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(c.map_bytes));
}
BENCHMARK(BM_ReadIndexMapWithTable)->Unit(benchmark::kMillisecond);

// The reference: every number of the file through strtod, the file read whole.
void BM_StrtodLoop(benchmark::State& st) {
    IndexMapCase& c = the_case();
    for (auto _ : st) {
        // Opened and read inside the timed loop, so the rate includes the file access as well as
        // the parsing.
        std::ifstream in(c.map, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const char* p = text.c_str();
        while (*p && (*p < '0' || *p > '9') && *p != '-') ++p;  // skip the header words
        double sum = 0.0;
        char* end = nullptr;
        for (;;) {
            const double v = std::strtod(p, &end);
            // No number starts here: at the terminating zero the text is done, otherwise one
            // character is stepped over, which carries the scan through the remaining header
            // words. Blanks between numbers need no such step, as strtod skips them itself.
            if (end == p) {
                if (!*p) break;
                ++p;
                continue;
            }
            sum += v;
            p = end;
        }
        // Keeps the sum in use, so the parsing cannot be optimised away.
        benchmark::DoNotOptimize(sum);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(c.map_bytes));
}
BENCHMARK(BM_StrtodLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
