// Tests of the restart file (a written state read back is the same state,
// to the last bit) and of the stop file (requests end the run with reports
// flushed; anything else is removed and the run goes on).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "toolbox/estimation/restart_file.h"
#include "toolbox/estimation/stop_file.h"
#include "toolbox_test_fixture.h"

namespace {

using namespace toolbox;
using testing_support::TempDir;
using toolbox_test::ControlSpec;
using toolbox_test::ScopedCwd;

// Builds a state whose matrices, phi history, phis and parameter arrays depend on seed, so states
// from two seeds differ there and a read that leaves one of them alone shows up. NADJ must be set
// in the record first, because it sizes the matrices and start_values.
RestartState make_state(const ControlRecord& r, int rows, double seed) {
    RestartState s;
    s.J = double_matrix(1, rows, 1, r.NADJ);
    s.Jbest = double_matrix(1, rows, 1, r.NADJ);
    s.phi_history = dvector(1, std::max(r.NOPTMAX, 1) + 1);
    s.best_params = dvector(1, r.NPAR);
    s.best_sim = dvector(1, r.NOBS);
    s.start_values = dvector(1, r.NADJ);
    for (int i = 1; i <= rows; ++i) {
        for (int k = 1; k <= r.NADJ; ++k) {
            // Long digit strings, and in Jbest negative numbers near 1e-300, make a loss of
            // digits, sign or exponent visible; Jbest[1][1] is about -8.25e-301 for seed 3.3.
            s.J[i][k] = seed * i / (k + 2.0);
            s.Jbest[i][k] = -seed / (3.0 * i + k) * 1e-300;
        }
    }
    s.iteration = r.NOPTMAX + 1;  // the end of the last iteration: one more than the history holds
    s.phi = seed / 7.0;
    for (int k = 1; k <= r.NOPTMAX + 1; ++k) s.phi_history[k] = seed * std::sqrt(k + 0.5);
    for (int i = 1; i <= r.NPAR; ++i) s.best_params[i] = std::log10(seed + i);
    for (int j = 1; j <= r.NOBS; ++j) s.best_sim[j] = 1.0 / (seed * j);
    s.best_phi = 0.1 * seed;
    s.best_iteration = 2;
    s.switched = 1;
    s.largest_change = 1.0 / 3.0;
    s.small_change_count = 1;
    s.last_change = 2.0 / 3.0;
    for (int k = 1; k <= r.NADJ; ++k) s.start_values[k] = 1e10 / (seed + k);
    s.total_runs = 17;
    return s;
}

// Compares with EXPECT_EQ and not with a tolerance, as the file must give back the same doubles.
// Both states need arrays sized for r and rows, which set the loop limits.
void expect_same(const RestartState& a, const RestartState& b, const ControlRecord& r, int rows) {
    for (int i = 1; i <= rows; ++i) {
        for (int k = 1; k <= r.NADJ; ++k) {
            EXPECT_EQ(a.J[i][k], b.J[i][k]);
            EXPECT_EQ(a.Jbest[i][k], b.Jbest[i][k]);
        }
    }
    EXPECT_EQ(a.iteration, b.iteration);
    EXPECT_EQ(a.phi, b.phi);
    for (int k = 1; k <= r.NOPTMAX + 1; ++k) EXPECT_EQ(a.phi_history[k], b.phi_history[k]);
    for (int i = 1; i <= r.NPAR; ++i) EXPECT_EQ(a.best_params[i], b.best_params[i]);
    for (int j = 1; j <= r.NOBS; ++j) EXPECT_EQ(a.best_sim[j], b.best_sim[j]);
    EXPECT_EQ(a.best_phi, b.best_phi);
    EXPECT_EQ(a.best_iteration, b.best_iteration);
    EXPECT_EQ(a.switched, b.switched);
    EXPECT_EQ(a.largest_change, b.largest_change);
    EXPECT_EQ(a.small_change_count, b.small_change_count);
    EXPECT_EQ(a.last_change, b.last_change);
    for (int k = 1; k <= r.NADJ; ++k) EXPECT_EQ(a.start_values[k], b.start_values[k]);
    EXPECT_EQ(a.total_runs, b.total_runs);
}

struct RecordState {
    double simval, simtrial, parval, groupphi, lambda;
};

TEST(ToolboxRestartFile, WrittenStateReadsBackExactlyInBothLayouts) {
    for (const bool estimation : {true, false}) {
        SCOPED_TRACE(estimation ? "estimation" : "regularisation");
        TempDir dir;
        ScopedCwd cwd(dir.path());
        ControlSpec spec;
        spec.broyden = "1 1 0.123456789012345678 1";
        spec.prior = {"p1 1.0 * a = 2.0 1.0 heads"};
        ControlRecord r;
        ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);
        // Set by hand, because the record is read here without the step that counts the adjustable
        // parameters; both a and b are adjustable.
        r.NADJ = 2;
        // In the estimation layout the prior rows belong to the Jacobian, 3 + 1 = 4 rows here; in
        // the regularisation layout it has the 3 observation rows alone.
        const int rows = r.NOBS + (estimation ? r.NPRIOR : 0);
        OutputFileNames names;
        FilesNamesForWrite("case.pst", names);
        // This sum is 0.30000000000000004 as a double, not 0.3, and the search in the written text
        // at the end relies on that.
        r.obs[2].SIMVAL = 0.1 + 0.2;
        r.obs[3].SIMTRIAL = -1.0 / 3.0;
        r.params[2].PARVAL = std::log10(7.0);
        r.obs_groups[1].GROUPPHI = 12345.678901234567;
        r.RLAMBDA1 = 5.0 / 7.0;
        const RestartState saved = make_state(r, rows, 3.3);
        ASSERT_EQ(estimation ? WriteRestartFile(saved, r, names) : WriteRestartFileReg(saved, r, names), 0);

        ControlRecord back;
        ASSERT_EQ(toolbox_test::read_control(back, spec.text()), 0);
        back.NADJ = 2;
        // Cleared so that a later 1 can come from the restart file alone; in the regularisation
        // layout the 0 has to survive the read.
        back.BROYDEN = 0;
        back.NPARRECALC = 0;
        // Seed 1.0 gives arrays of the right size with other contents than the saved state, which
        // was made with 3.3.
        RestartState loaded = make_state(back, rows, 1.0);
        ASSERT_EQ(estimation ? ReadRestartFile(loaded, back, names) : ReadRestartFileReg(loaded, back, names), 0);
        expect_same(saved, loaded, r, rows);
        EXPECT_EQ(back.obs[2].SIMVAL, r.obs[2].SIMVAL);
        EXPECT_EQ(back.obs[3].SIMTRIAL, r.obs[3].SIMTRIAL);
        EXPECT_EQ(back.params[2].PARVAL, r.params[2].PARVAL);
        EXPECT_EQ(back.obs_groups[1].GROUPPHI, r.obs_groups[1].GROUPPHI);
        EXPECT_EQ(back.RLAMBDA1, r.RLAMBDA1);
        if (estimation) {
            // The Broyden settings of the restart file replace the control file's.
            EXPECT_EQ(back.BROYDEN, 1);
            EXPECT_EQ(back.BROYDENCOND, 1);
            EXPECT_EQ(back.BROYDENPHIRAT, 0.123456789012345678);
            EXPECT_EQ(back.NPARRECALC, 1);
        } else {
            EXPECT_EQ(back.BROYDEN, 0);
        }
        const std::string text = dir.read("case.rst");
        EXPECT_NE(text.find("0.30000000000000004\n"), std::string::npos) << "17 significant digits";
    }
}

// The written file, item by item: Broyden settings, both Jacobians, the
// iteration, phi and its history, the best values, the record's simulated
// values, parameters, group phi and lambda, the change counters, the start
// values and the run count.
TEST(ToolboxRestartFile, EstimationLayoutItemOrder) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    ControlSpec spec;
    spec.broyden = "1 0 0.5 2";
    spec.noptmax = 2;
    spec.obs = {"y1 10.0 1.0 heads"};
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);
    // One adjustable parameter out of two shows which blocks follow which count: the Jacobian row
    // and the start values have one entry, the best and current parameters two.
    r.NADJ = 1;
    OutputFileNames names;
    FilesNamesForWrite("case.pst", names);
    RestartState s;
    s.J = double_matrix(1, 1, 1, 1);
    s.Jbest = double_matrix(1, 1, 1, 1);
    s.phi_history = dvector(1, 2);
    s.best_params = dvector(1, 2);
    s.best_sim = dvector(1, 1);
    s.start_values = dvector(1, 1);
    // The values are exact binary fractions, so their shortest decimal text is known beforehand:
    // 0.03125 is 1/32.
    s.J[1][1] = 1.5;
    s.Jbest[1][1] = 2.5;
    s.iteration = 2;
    s.phi = 4.0;
    s.phi_history[1] = 8.0;
    s.phi_history[2] = 6.0;
    s.best_params[1] = 0.25;
    s.best_params[2] = 0.75;
    s.best_sim[1] = 9.5;
    s.best_phi = 3.0;
    s.best_iteration = 1;
    s.switched = 0;
    // These values live in the record, not in the state; the writer takes them from there and puts
    // them between the switch flag and the change counters.
    r.obs[1].SIMVAL = 10.5;
    r.obs[1].SIMTRIAL = 11.5;
    r.params[1].PARVAL = 1.25;
    r.params[2].PARVAL = 2.0;
    r.obs_groups[1].GROUPPHI = 0.125;
    r.RLAMBDA1 = 5.0;
    s.largest_change = 0.0625;
    s.small_change_count = 3;
    s.last_change = 0.03125;
    s.start_values[1] = 2.0;
    s.total_runs = 7;
    ASSERT_EQ(WriteRestartFile(s, r, names), 0);
    // Reals in the shortest form that reads back exactly.
    EXPECT_EQ(dir.read("case.rst"),
              "1\n0\n0.5\n2\n"
              "1.5\t\n"
              "2.5\t\n"
              "2\n4\n"
              "8\n6\n"
              "0.25\n0.75\n"
              "9.5\n"
              "3\n1\n0\n"
              "10.5\n"
              "11.5\n"
              "1.25\n2\n"
              "0.125\n"
              "5\n"
              "0.0625\n3\n0.03125\n"
              "2\n"
              "7\n");
}

TEST(ToolboxRestartFile, ShortFileIsRefusedAndMissingFileEndsTheRun) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, ControlSpec{}.text()), 0);
    r.NADJ = 2;
    OutputFileNames names;
    FilesNamesForWrite("case.pst", names);
    RestartState s = make_state(r, r.NOBS, 1.0);
    // Four Broyden settings and the first of three Jacobian rows: the text ends in the middle of
    // the first matrix.
    dir.write("case.rst", "0\n0\n0.5\n0\n1.5\t2.5\t\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadRestartFile(s, r, names), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("case.rst is incomplete or damaged"), std::string::npos);
    // A file written for more iterations than the history now holds.
    RestartState longer = make_state(r, r.NOBS + r.NPRIOR, 1.0);
    // With NOPTMAX = 5 make_state sets iteration 6. After NOPTMAX drops to 2 the history has 3
    // entries, so six values from the file would run past its end, and the reader refuses the
    // file.
    ASSERT_EQ(WriteRestartFile(longer, r, names), 0);
    r.NOPTMAX = 2;
    RestartState shorter = make_state(r, r.NOBS + r.NPRIOR, 1.0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadRestartFile(shorter, r, names), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("more iterations than NOPTMAX now allows"),
              std::string::npos);
    // A missing file is a failure of the run.
    std::remove("case.rst");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadRestartFile(s, r, names), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error opening the restart file.\n"), std::string::npos);
}

TEST(ToolboxStopFile, NoRequestIsRemovedAndTheRunGoesOn) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    EXPECT_EQ(CheckStopFile(), 0);
    // None of these is a request: zero, a word, an empty file and a number outside 1 to 3, the
    // last without a line end. The file is removed each time, so the next check does not meet it
    // again.
    for (const char* content : {"0\n", "word\n", "", "7"}) {
        dir.write("pest.stp", content);
        EXPECT_EQ(CheckStopFile(), 0);
        EXPECT_FALSE(dir.exists("pest.stp")) << content;
    }
}

TEST(ToolboxStopFileDeathTest, RequestsEndTheRunWithReportsFlushed) {
    const struct {
        const char* content;
        const char* message;
    } cases[] = {{"1\n", ""},
                 {" 2", "does not currently support\nceasing execution"},
                 {"3\n", "does not currently support pausing execution"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        TempDir dir;
        ScopedCwd cwd(dir.path());
        dir.write("pest.stp", c.content);
        // The statement runs in a child process, so redirecting stdout and ending the program
        // leave the test itself running. The report is neither flushed nor closed here: its text
        // is still in the stdio buffer when CheckStopFile ends the process, and it reaches the
        // disk only if that end flushes open streams, as exit does and _exit need not.
        EXPECT_EXIT(
            {
                std::freopen("console.txt", "w", stdout);
                std::FILE* report = std::fopen("report.rec", "w");
                std::fputs("last iteration", report);
                CheckStopFile();
            },
            testing::ExitedWithCode(1), "");
        EXPECT_EQ(dir.read("report.rec"), "last iteration");
        EXPECT_NE(dir.read("console.txt").find(c.message), std::string::npos);
        // After a request the file stays in the folder, unlike the contents that are no request.
        EXPECT_TRUE(dir.exists("pest.stp"));
    }
}

}  // namespace
