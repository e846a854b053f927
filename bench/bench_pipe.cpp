// Pipe-network solver: one simulated hour (10 s intervals) of a chain of 200
// superlinks of 50 circular pipes each (10,000 pipes) under a steady inflow;
// reports pipe updates per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "model/core/allocators.h"
#include "model/core/model_state.h"
#include "model/input/superlink_reader.h"
#include "model/process/superlink_work.h"

namespace {

// Builds a network description as text, has the superlink reader load it into a model state
// through temporary files, then times the solver on it. The view handed to the solver points into
// that state, so the state must outlive the timed loop. Each iteration prepares the work storage,
// starts a run and advances it through the whole hour.
constexpr int superlinks = 200, pipes = 50;
constexpr double pipe_length = 20.0, slope = 0.002, dt = 10.0;

std::string chain_network() {
    std::string t;
    char line[160];
    // Fall along one pipe: 0.002 * 20 = 0.04, so a superlink of 50 pipes falls 2.0.
    const double drop = slope * pipe_length;
    for (int l = 1; l <= superlinks; ++l) {
        std::snprintf(line, sizeof line, "CONNECT %d %d %d\n", l, l, l + 1);
        t += line;
    }
    // One more junction than superlinks, since link l joins junctions l and l + 1. The lower
    // elevation goes from 500 at junction 1 to 100 at junction 201.
    for (int j = 1; j <= superlinks + 1; ++j) {
        const double z = 500.0 - (j - 1) * pipes * drop;
        std::snprintf(line, sizeof line, "SJUNC %d %.4f %.4f 1.0 %d 0 0 1 1\n", j, z + 5.0, z,
                      j == superlinks + 1 ? 11 : 10);
        t += line;
    }
    for (int l = 1; l <= superlinks; ++l) {
        std::snprintf(line, sizeof line, "SLINK %d %d\n", l, pipes);
        t += line;
        for (int k = 1; k <= pipes + 1; ++k) {
            // Counts pipes from the head of the chain, so the last node of link l lies at 500 - 2
            // * l, level with junction l + 1 and with the first node of the next link.
            const double z = 500.0 - ((l - 1) * pipes + k - 1) * drop;
            std::snprintf(line, sizeof line, "NODE %d %.4f %.4f 0.0 0 0 0 1 1\n", k, z + 5.0, z);
            t += line;
        }
        for (int k = 1; k <= pipes; ++k) {
            std::snprintf(line, sizeof line, "PIPE %d 1 1.0 0.0 %g 0.013 %g 0.0\n", k, slope, pipe_length);
            t += line;
        }
    }
    return t;
}

std::unique_ptr<zorva::model_state> chain_state() {
    auto s = std::make_unique<zorva::model_state>();
    zorva::construct_model_state(*s);
    s->grid.rows = s->grid.cols = 1;
    s->grid.gridsize = 10.0;
    // Two by two because indices start at 1: the single cell sits at [1][1].
    s->grid.cell_number = zorva::alloc_2d_int(2, 2);
    s->grid.cell_number[1][1] = 1;
    const auto dir = std::filesystem::temp_directory_path();
    const auto net = dir / "bench_pipe_net.txt", cells = dir / "bench_pipe_cells.gpi";
    std::FILE* f = std::fopen(net.string().c_str(), "w");
    std::fputs(chain_network().c_str(), f);
    // Closing flushes the text, which must be complete before the file is opened again for
    // reading.
    std::fclose(f);
    f = std::fopen(cells.string().c_str(), "w");
    std::fputs("GRIDPIPEFILE\nPIPECELLS 1\nCELLIJ 2 2\nNUMPIPES 1\nSPIPE 1 1 1.0\n", f);
    std::fclose(f);
    std::FILE* a = std::fopen(net.string().c_str(), "r");
    std::FILE* b = std::fopen(cells.string().c_str(), "r");
    zorva::read_superlink_file(a, b, *s);
    std::fclose(a);
    std::fclose(b);
    std::filesystem::remove(net);
    std::filesystem::remove(cells);
    return s;
}

void BM_PipeNetworkHour(benchmark::State& bs) {
    auto s = chain_state();
    zorva::superlink_work& w = zorva::superlink_storage();
    zorva::pipe_view v = zorva::pipe_view_of(*s);
    // These two pointers are set here, apart from pipe_view_of, and stay valid only while the
    // state's arrays keep their storage.
    v.ov_depth = s->overland.ov_depth.data();
    v.sjunc_outlet_q = s->channel.sjunc_outlet_q.data();
    // 360 intervals of 10 s make 3600 s.
    constexpr int steps = 360;
    for (auto _ : bs) {
        // Repeated in every iteration, so preparing and starting the run count towards the
        // measured time.
        w.fit(v);
        zorva::superlink_start_run(v, w);
        for (int i = 0; i < steps; ++i) {
            // Set before every advance, so each interval starts with 0.5 at junction 1 whatever
            // the previous one left there.
            s->pipes.sjunc_inflow[1] = 0.5;
            zorva::superlink_advance(v, w, dt);
        }
        benchmark::DoNotOptimize(w.stored_volume);
    }
    // One iteration counts 360 * 200 * 50 = 3,600,000 pipe updates; kIsRate divides the total by
    // the measured time.
    bs.counters["pipe_updates_per_s"] =
        benchmark::Counter(static_cast<double>(bs.iterations()) * steps * superlinks * pipes,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PipeNetworkHour)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
