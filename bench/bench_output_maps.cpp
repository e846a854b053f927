// Writing a 1,000 x 1,000 grid as one ESRI grid map and as one binary dataset
// step, each against one fwrite of the same number of bytes. Each reports the
// bytes written per second; the ratio of the times is the figure to watch
// (targets: the grid map within 10x, the binary step within 1.5x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/core/model_arrays.h"
#include "model/output/dataset_files.h"
#include "model/output/grid_writers.h"

namespace {

namespace fs = std::filesystem;
// Times repeated file writes against one GridCase that the benchmarks share. Its constructor fills
// the grid and writes each format once to learn its size; those sizes then set the length of the
// plain buffers and the byte counts reported. Each timed pass opens, writes and closes its file,
// so both sides of a comparison carry that cost.
constexpr int kSide = 1000;

struct GridCase {
    fs::path dir = fs::temp_directory_path() / ("bench_output_maps_" + std::to_string(std::rand()));
    zorva::array2d<int> cell_number;
    zorva::array1d<double> values;
    long grid_bytes = 0;
    long step_bytes = 0;

    GridCase() {
        fs::create_directories(dir);
        cell_number.assign_zero(kSide, kSide);
        values.assign_zero(static_cast<std::size_t>(kSide) * kSide);
        int k = 0;
        // Cells are numbered row by row from 1, and both arrays are indexed from 1: cell (1, 2)
        // gets k = 2 and cell (2, 1) gets k = 1001.
        for (int i = 1; i <= kSide; ++i)
            for (int j = 1; j <= kSide; ++j) {
                cell_number[i][j] = ++k;
                // The sum peaks at 48,000, below the modulus, so values run from 0.048 at (1, 1)
                // to 48.0 at (1000, 1000).
                values[k] = 0.001 * ((i * 31 + j * 17) % 100000);
            }
        write_grid(path("size.asc"));
        // The size is read after write_grid has closed the file, so bytes still buffered by stdio
        // are counted too.
        grid_bytes = static_cast<long>(fs::file_size(path("size.asc")));
        write_step(path("size.bin"));
        step_bytes = static_cast<long>(fs::file_size(path("size.bin")));
    }
    ~GridCase() { fs::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }
    void write_grid(const std::string& name) {
        std::FILE* f = std::fopen(name.c_str(), "w");
        zorva::write_ascii_grid(f, kSide, kSide, cell_number, values, 1000.0, 0.0, 1000.0, 0.0, 1.0);
        std::fclose(f);
    }
    void write_step(const std::string& name) {
        // Mode "wb" truncates, so the file holds one step however many iterations run, and newline
        // bytes are not translated.
        std::FILE* f = std::fopen(name.c_str(), "wb");
        zorva::write_dataset_step(f, kSide, kSide, cell_number, values, 1, 60.0);
        std::fclose(f);
    }
};

GridCase& the_case() {
    // Built on the first call, which each benchmark makes before its timed loop, so the filling
    // and sizing are not timed; destroyed at normal program exit.
    static GridCase c;
    return c;
}

void plain_write(const std::string& name, const std::vector<char>& bytes) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void BM_EsriGridMap(benchmark::State& st) {
    GridCase& c = the_case();
    const std::string name = c.path("grid.asc");
    for (auto _ : st) c.write_grid(name);
    st.SetBytesProcessed(st.iterations() * c.grid_bytes);
}

void BM_PlainWriteOfGridBytes(benchmark::State& st) {
    GridCase& c = the_case();
    // Filled before the loop, so the timed part is the file write alone.
    const std::vector<char> bytes(static_cast<std::size_t>(c.grid_bytes), '1');
    const std::string name = c.path("plain_grid");
    for (auto _ : st) plain_write(name, bytes);
    st.SetBytesProcessed(st.iterations() * c.grid_bytes);
}

void BM_BinaryDatasetStep(benchmark::State& st) {
    GridCase& c = the_case();
    const std::string name = c.path("step.bin");
    for (auto _ : st) c.write_step(name);
    st.SetBytesProcessed(st.iterations() * c.step_bytes);
}

void BM_PlainWriteOfStepBytes(benchmark::State& st) {
    GridCase& c = the_case();
    const std::vector<char> bytes(static_cast<std::size_t>(c.step_bytes), '\1');
    const std::string name = c.path("plain_step");
    for (auto _ : st) plain_write(name, bytes);
    st.SetBytesProcessed(st.iterations() * c.step_bytes);
}

BENCHMARK(BM_EsriGridMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteOfGridBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryDatasetStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteOfStepBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
