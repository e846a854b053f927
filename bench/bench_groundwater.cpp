// Groundwater solver cost: cell-relaxations per second of the line relaxation
// on a 1,000 x 1,000 aquifer (one pass per iteration), and one whole solve of
// a pumped 200 x 200 aquifer per iteration, counting the heap allocations
// made inside the timed solves (none expected).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "model/core/model_state.h"
#include "model/process/groundwater.h"
#include "model/process/groundwater_fields.h"
#include "tests/model/groundwater_test_support.h"

namespace {

std::atomic<long> heap_allocations{0};

}  // namespace

void* operator new(std::size_t n) {
    heap_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// The replacement new takes its memory from malloc, so free is its match;
// GCC, seeing the inlined pair, takes them for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using zorva::model_state;

// A size x size aquifer of 10 m cells, 100 m thick, fixed heads on the edge
// and a well drawing 0.05 m3/s at the centre (as a static flux).
std::unique_ptr<model_state> aquifer(int size) {
    gw_testing::aquifer a;
    a.size = size;
    a.bottom = -100.0;
    a.relax = 1.8;
    a.tolerance = 1e-6;
    auto s = gw_testing::make_aquifer(a, [size](int r, int c) {
        return (r == 1 || c == 1 || r == size || c == size) ? 2 : 1;
    });
    s->groundwater.gw_static_flux[s->grid.cell_number[size / 2][size / 2]] = 0.05 / 100.0;
    return s;
}

// One relaxation pass per iteration: a tolerance no pass can miss.
void BM_LineRelaxationPass(benchmark::State& state) {
    auto s = aquifer(1000);
    zorva::gw_solve(*s, {3600.0});  // fills the conductances and the system
    zorva::gw_fields f = zorva::gw_fields_from_state(*s);
    f.line.tolerance = 1e300;
    for (auto _ : state) {
        zorva::gw_line_sor(f.line, f.head);
        benchmark::ClobberMemory();
    }
    state.counters["cell_relaxations_per_s"] =
        benchmark::Counter(static_cast<double>(s->grid.ncells) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_SolveOneHour(benchmark::State& state) {
    auto s = aquifer(200);
    zorva::gw_solve(*s, {3600.0});  // the solver's process-wide work arrays
    const long before = heap_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(zorva::gw_solve(*s, {3600.0}));
    state.counters["allocations_per_solve"] =
        static_cast<double>(heap_allocations.load() - before) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_LineRelaxationPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveOneHour)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
