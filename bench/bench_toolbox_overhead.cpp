// The toolbox's own cost per model run (template writing, instruction
// reading and the objective-function bookkeeping) for 14, 2,000 and 20,000
// observations, against the bare cost of starting a command through the
// command interpreter ("sh -c true"), which every model run pays as well.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/toolbox_bench_case.h"
#include "toolbox/estimation/control_file.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/model_run.h"
#include "toolbox/estimation/objective.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/templates.h"

namespace {

namespace fs = std::filesystem;
constexpr int kParameters = 10;

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A scratch folder holding a control file, a template of 10 parameters, an
// instruction file and a model output file for `nobs` observations; the
// folder is the working folder while the case lives.
struct OverheadCase : ToolboxBenchCase {
    explicit OverheadCase(int nobs)
        : ToolboxBenchCase("bench_toolbox_" + std::to_string(nobs) + "_" + std::to_string(std::rand())) {
        std::string pst = "pcf\n* control data\nnorestart estimation\n";
        pst += std::to_string(kParameters) + " " + std::to_string(nobs) + " 1 0 2\n1 1 single point 1 0 0\n";
        pst += "5.0 2.0 0.3 0.03 10\n3.0 3.0 0.001 0\n0.1 noaui\n5 0.01 3 3 0.01 3\n1 1 1\n0 0 0.5 0\n0.0\n";
        pst += "* parameter groups\ng1 relative 0.01 0.0 always_2 2.0 parabolic\n* parameter data\n";
        std::string tpl = "ptf #\n";
        for (int i = 1; i <= kParameters; ++i) {
            const std::string name = "par" + std::to_string(i);
            pst += name + (i % 2 ? " none" : " log") + " relative 2.5 0.1 100 g1 1.0 0.0 1\n";
            tpl += "  value of " + name + " = #" + name + "            #  ! comment\n";
        }
        pst += "* observation groups\nheads\nflows\n* observation data\n";
        std::string ins = "pif $\n$RESULTS$\n";
        std::string out = "model output header\nRESULTS\n";
        for (int j = 1; j <= nobs; ++j) {
            const std::string name = "obs" + std::to_string(j);
            pst += name + " 1.5 1.0 " + (j % 2 ? "heads" : "flows") + "\n";
            ins += j % 3 == 0 ? "l1 [" + name + "]22:35\n" : "l1 w w !" + name + "!\n";
            out += "  " + name + std::string(12 - name.size(), ' ') + "   " + std::to_string(1.0 + j * 1e-3) + "\n";
        }
        pst += "* model command line\ntrue\n* model input/output\nmodel.tpl model.in\nmodel.ins model.out\n";
        pst += "* prior information\n";
        write_text("case.pst", pst);
        write_text("model.tpl", tpl);
        write_text("model.ins", ins);
        write_text("model.out", out);
        start(pst);
    }
};

// Everything one model run costs the toolbox except the command itself.
void BM_ToolboxOverheadPerRun(benchmark::State& state) {
    OverheadCase c(static_cast<int>(state.range(0)));
    double phi = 0.0;
    for (auto _ : state) {
        if (toolbox::WriteModelInputFiles(c.r, c.names, toolbox::slot_current, c.templates) != 0) std::abort();
        if (toolbox::ReadModelOutputFiles(c.r, c.names, toolbox::slot_current, c.instructions) != 0) std::abort();
        toolbox::CalculateMeasurementPhi(c.r, 0, phi);
        benchmark::DoNotOptimize(phi);
    }
    state.counters["observations"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ToolboxOverheadPerRun)->Arg(14)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bare start of the same command through the command interpreter.
void BM_BareShellStart(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(std::system("true"));
}
BENCHMARK(BM_BareShellStart)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
