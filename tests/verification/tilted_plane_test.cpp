// Whole runs of zorva against results that do not depend on its code: a
// tilted plane under steady rain reaches the discharge rain x area at the time
// the kinematic-wave solution gives, along its rising limb; every run's water
// balance closes from the volumes it writes; and a project run twice in one
// process writes the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/run/run_simulation.h"
#include "repeat_run.h"
#include "support/test_support.h"

namespace {

using testing_support::console_of;
using testing_support::run_program;
using testing_support::TempDir;

// A plane of `rows` x `cols` cells falling southward by `slope`, rain of
// `rain_mm_h` for the whole run, and the outlet at the middle of the southern
// edge. The mask has a border of outside cells.
struct plane {
    int rows = 40;
    int cols = 1;
    double cell = 30.0;
    double slope = 0.01;
    double manning_n = 0.03;
    double rain_mm_h = 50.0;
    int minutes = 120;

    double area() const { return rows * cols * cell * cell; }
    double rain_m_s() const { return rain_mm_h / 1000.0 / 3600.0; }
    // Time (s) at which the kinematic wave from the top edge reaches the outlet.
    double equilibrium_time() const {
        const double length = rows * cell;
        return std::pow(manning_n * length / (std::sqrt(slope) * std::pow(rain_m_s(), 2.0 / 3.0)), 0.6);
    }

    void write(const TempDir& dir) const {
        const int grid_rows = rows + 2, grid_cols = cols + 2;
        char head[200];
        std::snprintf(head, sizeof head, "north: %.1f\nsouth: 0.0\neast: %.1f\nwest: 0.0\nrows: %d\ncols: %d\n",
                      grid_rows * cell, grid_cols * cell, grid_rows, grid_cols);
        std::ostringstream mask, elev;
        mask << head;
        elev << head;
        for (int r = 1; r <= grid_rows; ++r) {
            for (int c = 1; c <= grid_cols; ++c) {
                const bool inside = r > 1 && r < grid_rows && c > 1 && c < grid_cols;
                mask << (inside ? 1 : 0) << (c < grid_cols ? " " : "\n");
                char z[32];
                std::snprintf(z, sizeof z, "%.6f", inside ? 100.0 - slope * cell * (r - 2) : 0.0);
                elev << z << (c < grid_cols ? " " : "\n");
            }
        }
        dir.write("plane.msk", mask.str());
        dir.write("plane.ele", elev.str());
        std::ostringstream prj;
        prj << "ZORVAPROJECT\nWATERSHED_MASK plane.msk\nELEVATION plane.ele\nROWS " << grid_rows << "\nCOLS "
            << grid_cols << "\nGRIDSIZE " << cell << "\nOUTROW " << grid_rows - 1 << "\nOUTCOL "
            << (grid_cols + 1) / 2 << "\nOUTSLOPE " << slope << "\nTOT_TIME " << minutes
            << "\nTIMESTEP 5\nHYD_FREQ 1\nMAP_FREQ 60\nMAP_TYPE 0\nSTART_DATE 2004 7 15\nSTART_TIME 12 0\n"
               "PRECIP_UNIF\nRAIN_INTENSITY "
            << rain_mm_h << "\nRAIN_DURATION " << minutes << "\nOVERTYPE explicit\nMANNING_N " << manning_n
            << "\nSUMMARY plane.sum\nOUTLET_HYDRO plane.otl\n";
        dir.write("plane.prj", prj.str());
    }
};

// (minutes, m3/s) rows of an outlet hydrograph; lines of any other form are
// passed over.
std::vector<std::pair<double, double>> hydrograph(const std::string& text) {
    std::vector<std::pair<double, double>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        double t = 0.0, q = 0.0;
        char rest = 0;
        if (std::sscanf(line.c_str(), "%lf %lf %c", &t, &q, &rest) == 2) rows.emplace_back(t, q);
    }
    return rows;
}

// The volume of the summary line that begins with `label` (text up to its
// first '=' or ':'), or NaN when the line is absent.
double summary_volume(const std::string& summary, const std::string& label) {
    std::istringstream in(summary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(label, 0) != 0) continue;
        const auto at = line.find_first_of("=:", label.size() - 1);
        if (at != std::string::npos) return std::strtod(line.c_str() + at + 1, nullptr);
    }
    return std::nan("");
}

// Runs the built program on the project in `dir`. A build that lacks a
// physics step the project needs fails here, naming the routine: a physics
// regression must never pass as a skipped test.
void run_zorva(const TempDir& dir, std::string& out) {
    const auto result = run_program(ZORVA_BIN, "plane.prj", dir.path());
    out = result.out;
    for (const char* missing : {"this build of ZORVA does not include", "not part of this build"})
        ASSERT_EQ(out.find(missing), std::string::npos) << "physics missing from this build:\n" << out;
    ASSERT_EQ(result.exit_code, 0) << out;
}

// Minutes at which the hydrograph first reaches `q` (linear between rows).
double first_reach(const std::vector<std::pair<double, double>>& rows, double q) {
    for (size_t k = 1; k < rows.size(); ++k)
        if (rows[k].second >= q) {
            const auto& [t0, q0] = rows[k - 1];
            const auto& [t1, q1] = rows[k];
            return q1 > q0 ? t0 + (t1 - t0) * (q - q0) / (q1 - q0) : t1;
        }
    return std::nan("");
}

TEST(TiltedPlane, ReachesRainTimesAreaAlongTheKinematicWave) {
    TempDir dir;
    const plane p;
    p.write(dir);
    std::string out;
    ASSERT_NO_FATAL_FAILURE(run_zorva(dir, out));
    const auto rows = hydrograph(dir.read("plane.otl"));
    ASSERT_GT(rows.size(), 10u);
    const double q_eq = p.rain_m_s() * p.area();
    EXPECT_NEAR(rows.back().second, q_eq, 0.01 * q_eq);

    // Equilibrium: the kinematic wave from the top edge reaches the outlet at
    // t_e; the cell scheme approaches q_eq asymptotically, so the time is
    // taken where the hydrograph comes within 5 % of it, (0.95)^(3/5) t_e.
    const double t_e = p.equilibrium_time() / 60.0;
    EXPECT_NEAR(first_reach(rows, 0.95 * q_eq), std::pow(0.95, 0.6) * t_e, 0.10 * t_e);
    // Rising limb: q / q_eq = (t / t_e)^(5/3) before equilibrium.
    for (double share : {0.25, 0.5, 0.75}) {
        SCOPED_TRACE(share);
        const double expected = std::pow(share, 5.0 / 3.0);
        EXPECT_NEAR(first_reach(rows, expected * q_eq) / t_e, share, 0.10);
    }
}

// Rain = outlet volume + storage change + losses, from the volumes the run
// writes; each printed volume carries up to half a unit of its last place.
void expect_balance_closes(const std::string& summary) {
    auto v = [&](const char* label) {
        const double x = summary_volume(summary, label);
        EXPECT_FALSE(std::isnan(x)) << "no line " << label << "\n" << summary;
        return x;
    };
    const double rain = v("Total amount of precip");
    const double stored = v("Final volume on surface") - v("Initial volume on surface") +
                          v("Final volume in channels") - v("Initial volume in channels") +
                          v("Final volume in soils") - v("Initial volume in soils");
    const double lost = v("Total amount of discharge") + v("Total amount of interception") +
                        v("Total amount of evaporation") + v("Total direct evaporation") +
                        v("Volume lost to specified slope boundary") +
                        v("Volume lost to specified head boundary") -
                        v("Volume gained from specified head boundary");
    ASSERT_GT(rain, 0.0);
    const double rounding = 13 * 0.005;
    EXPECT_NEAR(rain, stored + lost, 1e-6 * rain + rounding);
}

TEST(TiltedPlane, WaterBalanceClosesFromTheWrittenVolumes) {
    struct plane_case {
        int rows, cols;
        double cell;
        int minutes;
    };
    // A narrow plane still rising, and a wide one of large rain volume.
    for (const plane_case& c : {plane_case{40, 1, 30.0, 30}, plane_case{30, 30, 100.0, 60}}) {
        SCOPED_TRACE(c.cols);
        TempDir dir;
        plane p;
        p.rows = c.rows;
        p.cols = c.cols;
        p.cell = c.cell;
        p.minutes = c.minutes;
        p.write(dir);
        std::string out;
        ASSERT_NO_FATAL_FAILURE(run_zorva(dir, out));
        expect_balance_closes(dir.read("plane.sum"));
    }
}

TEST(TiltedPlane, SameProjectTwiceInOneProcessWritesTheSameFiles) {
    TempDir dir;
    plane p;
    p.minutes = 30;
    p.write(dir);
    std::string out;
    ASSERT_NO_FATAL_FAILURE(run_zorva(dir, out));
    const auto first = verification_testing::expect_same_files_twice(dir, "plane.prj");
    EXPECT_TRUE(first.count("plane.otl"));
}

}  // namespace
