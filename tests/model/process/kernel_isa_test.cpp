// The hot kernels compiled for the wider instruction sets give the numbers of
// the baseline kernels to the last bit: each set this processor runs routes
// the same small problems as the baseline, and every value written is
// compared bit for bit. Also: the set chosen for the process is one the
// processor runs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/process/kernel_dispatch.h"
#include "model/process/richards_props.h"
#include "tests/model/overland_test_support.h"

namespace {

using namespace zorva;

// The wider sets, by name.
struct wide_set {
    // The enumerators must rise with the width of the set, because the test of the chosen set
    // compares them as integers.
    kernel_isa isa;
    const char* name;
};
constexpr wide_set wide_sets[] = {{kernel_isa::v3, "x86-64-v3"}, {kernel_isa::v4, "x86-64-v4"}};

// Index of the first value of a and b (count each) whose bits differ, or -1.
std::ptrdiff_t first_difference(const double* a, const double* b, std::size_t count) {
    // Comparing bit patterns is stricter than ==: it tells -0.0 from 0.0, and it accepts a NaN
    // when both sides hold the same one.
    for (std::size_t i = 0; i < count; ++i)
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i]))
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

void expect_same_bits(const std::vector<double>& base, const std::vector<double>& wide, const std::string& what) {
    // A fatal assertion leaves only this helper, so the caller goes on to its next comparison.
    ASSERT_EQ(base.size(), wide.size()) << what;
    const std::ptrdiff_t at = first_difference(base.data(), wide.data(), base.size());
    EXPECT_EQ(at, -1) << what << " differs at " << at << ": " << base[static_cast<std::size_t>(at < 0 ? 0 : at)]
                      << " vs " << wide[static_cast<std::size_t>(at < 0 ? 0 : at)];
}

TEST(KernelIsa, ChosenSetRunsOnThisProcessor) {
    EXPECT_TRUE(kernel_isa_supported(kernel_isa::base));
    EXPECT_TRUE(kernel_isa_supported(selected_kernel_isa()));
    EXPECT_NE(plain_explicit_route_for(selected_kernel_isa()), nullptr);
    EXPECT_NE(richards_solve_for(selected_kernel_isa()), nullptr);
    for (const wide_set& s : wide_sets) {
        if (kernel_isa_supported(s.isa)) {
            // Holding for every supported set, this means the process picks the widest one
            // available.
            EXPECT_GE(static_cast<int>(selected_kernel_isa()), static_cast<int>(s.isa)) << s.name;
        }
        // A kernel pointer is null exactly when its set was not built, whether or not this
        // processor could run it.
        EXPECT_EQ(plain_explicit_route_for(s.isa) != nullptr, kernel_isa_built(s.isa)) << s.name;
    }
}

// A bumpy 23 x 17 plane (more cells than one block of the single pass and a
// partial last block) with dikes, retention depths, varied roughness and
// depths from dry through films too thin for the fast cube root to deep
// water, routed by the single pass.
struct plain_case {
    overland_testing::test_plane plane{23, 17, 0.002};
    std::vector<double> ring;
    int ring_cells = 0;
    double cleared = 0.0;
    plain_stop stop = plain_stop::done;

    // The seed fixes every draw, so two cases built from the same seed start out identical and can
    // be handed to different kernels.
    explicit plain_case(unsigned seed) {
        std::mt19937 random(seed);
        auto uniform = [&](double lo, double hi) {
            // Dividing by max - min makes both ends of the range reachable. Each call uses one
            // draw, so adding or removing a call changes every value after it.
            return lo + (hi - lo) * static_cast<double>(random() - random.min()) /
                            static_cast<double>(random.max() - random.min());
        };
        overland_testing::test_plane& p = plane;
        for (int i = 1; i <= p.n; ++i) {
            p.z[i] += uniform(-0.05, 0.05);
            p.rough[i] = uniform(0.02, 0.2);
            p.reten[i] = random() % 4 == 0 ? uniform(0.0, 0.01) : 0.0;
            const unsigned kind = random() % 8;
            // Of the eight kinds, one is dry, one holds 1e-120, one is a film of up to 1e-4, and
            // the other five reach up to 0.3.
            p.depth[i] = kind == 0 ? 0.0 : kind == 1 ? 1e-120 : kind == 2 ? uniform(0.0, 1e-4) : uniform(0.0, 0.3);
            // About one cell in ten draws a dike code of 0, 2 or 4, so a third of those still end
            // up without a dike.
            p.dike[i] = random() % 10 == 0 ? 2 * static_cast<int>(random() % 3) : 0;
        }
        // The slopes depend on the elevations, so they are set only after the loop has roughened
        // the plane.
        p.set_slopes();
        ring_cells = plain_ring_cells(p.grid());
        // One buffer holds both inflow rings, each with one element to spare. With 32 ring cells
        // it has 66 values and the second ring starts at 33.
        ring.assign(2 * (static_cast<std::size_t>(ring_cells) + 1), 0.0);
    }

    // The pass only borrows pointers into this case, so depths, fluxes and rings stay changed
    // after the call and the next call starts from them.
    void route(plain_route_fn* kernel, double sub, bool rows_first, double dt) {
        plain_pass pass;
        pass.depth = plane.depth.data();
        pass.inflow_x = ring.data();
        pass.inflow_y = ring.data() + ring_cells + 1;
        // Masking with ring_cells - 1 wraps an index correctly only if the ring size is a power of
        // two.
        pass.ring_mask = ring_cells - 1;
        pass.flux_x = plane.fx.data();
        pass.flux_y = plane.fy.data();
        pass.sub = sub;
        pass.rows_first = rows_first;
        stop = kernel(plane.grid(), pass, dt, cleared);
    }
};

TEST(KernelIsa, WideSinglePassGivesTheBaselineBits) {
    // Sub-steps the faces pass and ones some fail; both summing orders.
    struct call {
        double sub, dt;
        bool rows_first;
    };
    const call calls[] = {{0.5, 2.0, false}, {0.5, 2.0, true}, {1.0, 3.0, false}, {30.0, 60.0, true}};
    int compared = 0;
    for (const wide_set& s : wide_sets) {
        // Only support is checked before the kernel is fetched and called, so a set that was not
        // built must count as unsupported here.
        if (!kernel_isa_supported(s.isa)) continue;
        for (unsigned seed = 1; seed <= 3; ++seed) {
            // Both cases live through all four calls, so a difference that arises in one call also
            // feeds the calls after it.
            plain_case base(seed), wide(seed);
            for (const call& c : calls) {
                base.route(plain_explicit_route_for(kernel_isa::base), c.sub, c.rows_first, c.dt);
                wide.route(plain_explicit_route_for(s.isa), c.sub, c.rows_first, c.dt);
                const std::string what = std::string(s.name) + " seed " + std::to_string(seed) + " sub " +
                                         std::to_string(c.sub) + ": ";
                EXPECT_EQ(base.stop, wide.stop) << what;
                EXPECT_EQ(std::bit_cast<std::uint64_t>(base.cleared), std::bit_cast<std::uint64_t>(wide.cleared))
                    << what;
                expect_same_bits(base.plane.depth, wide.plane.depth, what + "depth");
                expect_same_bits(base.plane.fx, wide.plane.fx, what + "column-face flux");
                expect_same_bits(base.plane.fy, wide.plane.fy, what + "row-face flux");
                expect_same_bits(base.ring, wide.ring, what + "inflow ring");
                ++compared;
            }
        }
    }
    // Without the skip, a machine with no wider set would report a pass although nothing was
    // compared.
    if (compared == 0) GTEST_SKIP() << "no wider instruction set built or run here";
}

// Columns of 30 nodes in two soil layers over a water table, with heads from
// dry to ponded, varied soils, evapotranspiration and surface water, for
// one Richards interval.
struct richards_case {
    static constexpr int ncells = 24;
    static constexpr int nnodes = 30;
    richards_node_arrays n;
    std::vector<double> sub_step, recharge, cum_infil, root, ov, rate, infil, wet, dry, cum_et, rain;
    std::vector<int> wt_node, state;
    // Eight scratch columns of nnodes + 3 values, so nnodes + 2, the size given to the kernel, is
    // still a valid index.
    std::vector<std::vector<double>> work = std::vector<std::vector<double>>(8, std::vector<double>(nnodes + 3));
    double et = 0.0;
    richards_report report;

    explicit richards_case(unsigned seed) {
        std::mt19937 random(seed);
        auto uniform = [&](double lo, double hi) {
            return lo + (hi - lo) * static_cast<double>(random() - random.min()) /
                            static_cast<double>(random.max() - random.min());
        };
        for (auto* a : {&n.PHEAD, &n.KHEAD, &n.THETA, &n.WATCAP, &n.WATFLUX, &n.SOURCE, &n.DZ, &n.KS, &n.THETAS,
                        &n.THETAR, &n.THETAWP, &n.THETAFC, &n.LAM, &n.BP, &n.thehac, &n.BChc})
            a->assign_zero(ncells, nnodes + 2);
        // Per-cell vectors have one extra element because cells count from 1.
        for (auto* v : {&sub_step, &recharge, &cum_infil, &root, &ov, &rate, &infil, &wet, &dry, &cum_et, &rain})
            v->assign(ncells + 1, 0.0);
        wt_node.assign(ncells + 1, nnodes);
        state.assign(ncells + 1, 1);
        for (int c = 1; c <= ncells; ++c) {
            const auto k = static_cast<std::size_t>(c);
            // This factor scales suction, so a larger value gives a drier column: at node 0 the
            // head is between -60 and -63 for a factor of 1, and between 0 and -3 for a factor of
            // 0.
            const double wetness = uniform(0.0, 1.0);
            for (int layer = 0; layer < 2; ++layer) {
                const double ks = uniform(0.1, 5.0), ts = uniform(0.35, 0.5), tr = uniform(0.0, 0.06);
                const double lam = uniform(0.15, 0.7), bp = uniform(-40.0, -5.0);
                // The upper layer covers nodes 0 to 11 and the lower one 12 to 31, so the node
                // below the water table node also gets soil values.
                for (int j = layer * 12; j <= (layer == 0 ? 11 : nnodes + 1); ++j) {
                    n.DZ[c][j] = 2.0, n.KS[c][j] = ks, n.THETAS[c][j] = ts, n.THETAR[c][j] = tr;
                    n.LAM[c][j] = lam, n.BP[c][j] = bp;
                    n.thehac[c][j] = ts * 2.0 / 2.4;
                    // The Brooks-Corey head at a relative water content of 2 / 2.4, matching
                    // thehac above. With bp = -10 and lam = 0.5 it is -10 x 1.44 = -14.4.
                    n.BChc[c][j] = bp * std::pow(2.0 / 2.4, -1.0 / lam);
                }
            }
            for (int j = 0; j <= nnodes; ++j) {
                n.PHEAD[c][j] = -(nnodes - j) * 2.0 * wetness - uniform(0.0, 3.0);
                soil_theta_from_head(n, c, j, 1);
            }
            // The loop gave this node a head between 0 and -3. The water table node needs a
            // positive one, so it is set after the loop, and its soil properties are computed from
            // the new head.
            n.PHEAD[c][nnodes] = 1.0;
            soil_props(n, c, nnodes, 1);
            sub_step[k] = uniform(0.001, 0.05);
            root[k] = uniform(0.1, 0.5);
            // Every third column has surface water and every fourth has rain, so columns 12 and 24
            // have both.
            ov[k] = c % 3 == 0 ? uniform(0.0, 0.05) : 0.0;
            rain[k] = c % 4 == 0 ? 1e-6 : 0.0;
            wet[k] = dry[k] = uniform(0.0, 2e-5);
        }
    }

    // The kernel works on this case's own arrays, so a second call continues from the heads and
    // totals the first one left. The cell, option and work records are filled by position, so
    // their order must follow the struct definitions.
    void solve(richards_solve_fn* kernel) {
        const richards_cells cells{ncells,        &n,           wt_node.data(),   sub_step.data(), state.data(),
                                   recharge.data(), cum_infil.data(), root.data(), ov.data(),      rate.data(),
                                   infil.data(),  wet.data(),   dry.data(),       cum_et.data(),   rain.data(),
                                   nullptr,       nullptr,      nullptr};
        const richards_options opt{1, 1, 0, 20, 0.5, 0.01, 1, 1};
        const richards_work w{nnodes + 2,     work[0].data(), work[1].data(), work[2].data(), work[3].data(),
                              work[4].data(), work[5].data(), work[6].data(), work[7].data()};
        et = kernel(cells, opt, w, 1800.0, report);
    }

    // Every node value and per-cell result, in one list.
    std::vector<double> values() const {
        std::vector<double> all;
        // Six arrays of 24 columns by 32 nodes come first, so a reported index can be traced back:
        // 1000 is 768 + 7 x 32 + 8, which is KHEAD, column 8, node 8.
        for (const array2d<double>* a : {&n.PHEAD, &n.KHEAD, &n.THETA, &n.WATCAP, &n.WATFLUX, &n.SOURCE})
            for (int c = 1; c <= ncells; ++c)
                for (int j = 0; j <= nnodes + 1; ++j) all.push_back((*a)[c][j]);
        for (const std::vector<double>* v : {&sub_step, &recharge, &cum_infil, &ov, &rate, &infil, &cum_et})
            all.insert(all.end(), v->begin(), v->end());
        all.push_back(et);
        return all;
    }
};

TEST(KernelIsa, WideRichardsSolverGivesTheBaselineBits) {
    int compared = 0;
    for (const wide_set& s : wide_sets) {
        if (!kernel_isa_supported(s.isa)) continue;
        for (unsigned seed = 1; seed <= 3; ++seed) {
            richards_case base(seed), wide(seed);
            // Repeated intervals let a difference too small to show in one result grow through the
            // state carried forward.
            for (int interval = 1; interval <= 3; ++interval) {
                base.solve(richards_solve_for(kernel_isa::base));
                wide.solve(richards_solve_for(s.isa));
                const std::string what =
                    std::string(s.name) + " seed " + std::to_string(seed) + " interval " + std::to_string(interval);
                expect_same_bits(base.values(), wide.values(), what);
                EXPECT_EQ(base.report.sub_steps, wide.report.sub_steps) << what;
                EXPECT_EQ(base.report.node_solutions, wide.report.node_solutions) << what;
                EXPECT_EQ(base.report.nan_solutions, wide.report.nan_solutions) << what;
                EXPECT_EQ(base.report.unconverged, wide.report.unconverged) << what;
            }
            // Two kernels that did nothing would also agree, so the baseline must have taken at
            // least one sub-step.
            EXPECT_GT(base.report.sub_steps, 0);
            ++compared;
        }
    }
    if (compared == 0) GTEST_SKIP() << "no wider instruction set built or run here";
}

}  // namespace
