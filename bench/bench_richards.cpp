// Richards node-updates per second: 10,000 columns of 50 nodes over a water
// table, ponded at the start and left to infiltrate; one iteration is one
// 10-minute interval of every column. A node-update is one node's head
// solved: "node_updates" counts the nodes of every Picard iteration's system
// (each iteration is a pass over the column, as the channel benchmark counts
// its predictor and corrector passes); "node_sub_steps" counts the nodes
// times the sub-steps they were advanced by (each sub-step takes several
// iterations).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/kernel_label.h"
#include "model/process/richards_props.h"
#include "model/process/richards_solver.h"

namespace {

using namespace zorva;

constexpr int ncells = 10000;
constexpr int nnodes = 50;

struct columns {
    richards_node_arrays n;
    std::vector<double> sub_step, recharge, cum_infil, ov, rate, infil, zero;
    std::vector<int> wt_node, state;
    std::vector<std::vector<double>> work = std::vector<std::vector<double>>(8, std::vector<double>(nnodes + 3));

    columns() {
        for (auto* a : {&n.PHEAD, &n.KHEAD, &n.THETA, &n.WATCAP, &n.WATFLUX, &n.SOURCE, &n.DZ, &n.KS, &n.THETAS,
                        &n.THETAR, &n.THETAWP, &n.THETAFC, &n.LAM, &n.BP, &n.thehac, &n.BChc})
            a->assign_zero(ncells, nnodes + 2);
        for (auto* v : {&sub_step, &recharge, &cum_infil, &ov, &rate, &infil, &zero}) v->assign(ncells + 1, 0.0);
        wt_node.assign(ncells + 1, nnodes);
        state.assign(ncells + 1, 2);
        for (int c = 1; c <= ncells; ++c) {
            for (int k = 0; k <= nnodes; ++k) {
                n.DZ[c][k] = 2.0, n.KS[c][k] = 1.0, n.THETAS[c][k] = 0.42, n.LAM[c][k] = 0.4, n.BP[c][k] = -15.0;
                n.thehac[c][k] = 0.42 * 2.0 / 2.4;
                n.BChc[c][k] = -15.0 * std::pow(2.0 / 2.4, -1.0 / 0.4);
                n.PHEAD[c][k] = -(nnodes - k) * 2.0;
                soil_theta_from_head(n, c, k, 1);
            }
            n.PHEAD[c][nnodes] = 1.0;
            soil_props(n, c, nnodes, 1);
            sub_step[static_cast<std::size_t>(c)] = 0.01;
            ov[static_cast<std::size_t>(c)] = 0.02;
        }
    }
};

void BM_richards_interval(benchmark::State& st) {
    columns col;
    const richards_cells cells{ncells,          &col.n,           col.wt_node.data(), col.sub_step.data(),
                               col.state.data(), col.recharge.data(), col.cum_infil.data(), col.zero.data(),
                               col.ov.data(),   col.rate.data(),  col.infil.data(),  col.zero.data(),
                               col.zero.data(), col.zero.data(),  col.zero.data(),   nullptr,
                               nullptr,         nullptr};
    const richards_options opt{1, 1, 0, 20, 0.5, 0.01, 0, 1};
    auto& w = col.work;
    const richards_work work{nnodes + 2,  w[0].data(), w[1].data(), w[2].data(),
                             w[3].data(), w[4].data(), w[5].data(), w[6].data(), w[7].data()};
    double node_updates = 0.0, node_sub_steps = 0.0;
    for (auto _ : st) {
        richards_report report;
        benchmark::DoNotOptimize(richards_solve(cells, opt, work, 600.0, report));
        node_updates += static_cast<double>(report.node_solutions);
        node_sub_steps += static_cast<double>(report.sub_steps) * (nnodes - 1);
    }
    st.counters["node_updates"] = benchmark::Counter(node_updates, benchmark::Counter::kIsRate);
    st.counters["node_sub_steps"] = benchmark::Counter(node_sub_steps, benchmark::Counter::kIsRate);
    st.counters["iterations_per_sub_step"] = node_updates / node_sub_steps;
    st.SetLabel(kernel_label());
}
BENCHMARK(BM_richards_interval)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
