// The whole model on a synthetic watershed of one million 30 m cells: one
// simulated hour of a 25 mm/h storm, explicit overland routing only, run as
// the built program. Reports simulated seconds per wall second, cell-steps
// and time-loop passes per second, the same per second of the program's
// processor time (steady on a shared machine), and its peak memory per cell
// (targets: 10 million cell-steps per second, under 400 bytes per cell).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int side = 1000;          // watershed cells along each edge
constexpr double cell = 30.0;       // m
constexpr double step_s = 10.0;     // overland time step
constexpr double simulated_s = 3600.0;

// Ridges every 3 km across a plane falling southward at 1 %; a border of
// outside cells around the square watershed; the outlet on the southern edge.
void write_watershed(const fs::path& dir) {
    const int n = side + 2;
    char head[200];
    std::snprintf(head, sizeof head, "north: %.1f\nsouth: 0.0\neast: %.1f\nwest: 0.0\nrows: %d\ncols: %d\n", n * cell,
                  n * cell, n, n);
    std::ofstream mask(dir / "big.msk"), elev(dir / "big.ele");
    mask << head;
    elev << head;
    std::string mrow, erow;
    char z[32];
    for (int r = 0; r < n; ++r) {
        mrow.clear();
        erow.clear();
        for (int c = 0; c < n; ++c) {
            const bool inside = r > 0 && r < n - 1 && c > 0 && c < n - 1;
            mrow += inside ? "1 " : "0 ";
            const double ridge = 2.0 * std::fabs(std::sin(std::numbers::pi * c * cell / 3000.0));
            std::snprintf(z, sizeof z, "%.3f ", inside ? 500.0 - 0.01 * r * cell + ridge : 0.0);
            erow += z;
        }
        mask << mrow << "\n";
        elev << erow << "\n";
    }
    std::ofstream prj(dir / "big.prj");
    prj << "ZORVAPROJECT\nWATERSHED_MASK big.msk\nELEVATION big.ele\nROWS " << n << "\nCOLS " << n
        << "\nGRIDSIZE " << cell << "\nOUTROW " << n - 1 << "\nOUTCOL " << n / 2
        << "\nOUTSLOPE 0.01\nTOT_TIME 60\nTIMESTEP " << step_s
        << "\nHYD_FREQ 5\nMAP_FREQ 60\nMAP_TYPE 3\nSTART_DATE 2004 7 15\nSTART_TIME 12 0\nPRECIP_UNIF\n"
           "RAIN_INTENSITY 25.0\nRAIN_DURATION 60\nOVERTYPE explicit\nMANNING_N 0.05\nQUIET\n"
           "SUMMARY big.sum\nOUTLET_HYDRO big.otl\n";
}

// The first line of the run's console that begins with "Error".
std::string first_error(const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Error", 0) == 0) return line;
    return "no error line in the console";
}

double seconds_of(const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); }

void BM_WholeModelOverlandHour(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("zorva_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    write_watershed(dir);
    const std::string command = "cd '" + dir.string() + "' && '" ZORVA_BIN "' big.prj > big.log 2>&1";
    double wall = 0.0;
    int status = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        status = std::system(command.c_str());
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
    }
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const double cells = double(side) * side;
    const double passes = simulated_s / step_s;
    state.counters["sim_s_per_wall_s"] = simulated_s / wall;
    state.counters["cell_steps_per_s"] = cells * passes / wall;
    state.counters["passes_per_s"] = passes / wall;
    const double cpu = seconds_of(children.ru_utime) + seconds_of(children.ru_stime);
    if (cpu > 0.0) {
        state.counters["sim_s_per_cpu_s"] = simulated_s / cpu;
        state.counters["cell_steps_per_cpu_s"] = cells * passes / cpu;
    }
    state.counters["peak_bytes_per_cell"] = double(children.ru_maxrss) * 1024.0 / cells;
    if (status != 0) state.SkipWithError(("zorva stopped: " + first_error(dir / "big.log")).c_str());
    fs::remove_all(dir);
}

BENCHMARK(BM_WholeModelOverlandHour)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
