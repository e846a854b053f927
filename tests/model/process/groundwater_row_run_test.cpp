// End-to-end runs of the model program on an aquifer of one row of eleven
// cells between two fixed heads, under each soil method: the runs end, and
// the groundwater, soil and whole-run balances of the summary close.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "summary_values.h"
#include "tests/support/test_support.h"

namespace {

using summary_values::value_after;
using testing_support::run_program;
using testing_support::TempDir;

// One row of 11 cells of 10 m.
std::string row_map(const std::string& first, const std::string& middle, const std::string& last) {
    std::string text = "north: 10\nsouth: 0\neast: 110\nwest: 0\nrows: 1\ncols: 11\n" + first;
    for (int c = 2; c <= 10; ++c) text += " " + middle;
    return text + " " + last + "\n";
}

std::string uniform_map(const std::string& value) { return row_map(value, value, value); }

struct aquifer_project {
    std::string soil_cards;        // the infiltration method and its inputs
    std::string water_table;       // heads of the first, middle and last cells (m)
    std::string hycond = "1";      // cm/h
    std::string leakage = "0";     // cm/h
    std::string gw_step = "3600";  // s
    std::string step = "10";       // s: the event's groundwater interval too
    int minutes = 600;
    std::string rain = "0.001";  // mm/h, for a minute
    std::string boundary = row_map("2", "1", "2");  // the boundary codes
};

// Ground at 12 m, aquifer bottom read at 0 m, fixed heads on the two end
// cells, 0.001 mm/h of rain (unless given) for a minute. The soil maps and tables serve every method.
void write_project(const TempDir& dir, const aquifer_project& p) {
    dir.write("run.msk", uniform_map("1"));
    dir.write("run.ele", uniform_map("12"));
    dir.write("run.wt", p.water_table);
    dir.write("run.bot", uniform_map("0"));
    dir.write("run.gwb", p.boundary);
    dir.write("run.soil", uniform_map("1"));
    // One Brooks-Corey soil class of three layers (10, 20 and 70 cm with 2, 5
    // and 10 cm nodes): Ks (cm/h), saturated, residual, initial, wilting and
    // field moisture, thickness, lambda, bubbling pressure, node spacing.
    dir.write("run.tab",
              "1 0\n1\n"
              "1.0 0.45 0.05 0.25 0.10 0.30 10 0.5 10 2\n"
              "1.0 0.45 0.05 0.25 0.10 0.30 20 0.5 10 5\n"
              "1.0 0.45 0.05 0.25 0.10 0.30 70 0.5 10 10\n");
    for (const auto& [name, value] : {std::pair{"cond", "0.00001"}, {"cap", "10"}, {"poro", "0.45"},
                                      {"pore", "0.5"}, {"res", "0.05"}, {"moist", "0.25"}})
        dir.write(std::string("run.") + name, uniform_map(value));
    dir.write("run.prj",
              "ZORVAPROJECT\nWATERSHED_MASK run.msk\nELEVATION run.ele\nGRIDSIZE 10\nROWS 1\nCOLS 11\n"
              "TIMESTEP " +
                  p.step + "\nTOT_TIME " + std::to_string(p.minutes) + "\nPRECIP_UNIF\nRAIN_INTENSITY " + p.rain +
                  "\nRAIN_DURATION 1\nSTART_DATE 2004 7 15\nSTART_TIME 6 0\n"
                  "MANNING_N 0.05\nOUTROW 1\nOUTCOL 11\nOUTSLOPE 0.01\nHYD_FREQ 60\n"
                  "WATER_TABLE run.wt\nGW_SIMULATION\nGW_TIMESTEP " +
                  p.gw_step +
                  "\nAQUIFER_BOTTOM run.bot\nAQUIFER_DELTA_Z 0.5\nGW_BOUNDFILE run.gwb\nGW_UNIF_POROSITY 0.3\n"
                  "GW_UNIF_HYCOND " +
                  p.hycond + "\nGW_LEAKAGE_RATE " + p.leakage +
                  "\nGW_RELAX_COEFF 1.2\nGW_LSOR_CON 0.00001\nSUMMARY run.sum\nOUTLET_HYDRO run.otl\n" + p.soil_cards);
}

// Runs the project; the summary file's text, empty when the run failed.
std::string run_summary(const TempDir& dir, const aquifer_project& p) {
    write_project(dir, p);
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    return result.exit_code == 0 ? dir.read("run.sum") : std::string();
}

const std::string richards =
    "INF_RICHARDS\nRICHARDS_C_OPTION brooks\nSOIL_TYPE_MAP run.soil\nSOIL_LAYER_INPUT_FILE run.tab\n";
const std::string green_ampt = "CONDUCTIVITY run.cond\nCAPILLARY run.cap\nPOROSITY run.poro\nMOISTURE run.moist\n";
const std::string redistribution = "INF_REDIST\n" + green_ampt +
                                   "PORE_INDEX run.pore\nRESIDUAL_SAT run.res\nSOIL_MOIST_DEPTH 1\n"
                                   "TOP_LAYER_DEPTH 0.2\n";

// Richards columns over the aquifer for two days: a water table that starts
// flat between the fixed heads moves through the columns; the columns' books
// close with their fluxes to the aquifer, the boundary cells' flux is what the
// solve moved, and the aquifer is measured from the bottom under its column
// nodes (ten nodes of AQUIFER_DELTA_Z below the bottom that was read).
TEST(GroundwaterRowRun, RichardsColumnsOverTheAquiferCloseTheirBalances) {
    const struct {
        const char* hycond;
        const char* leakage;
    } cases[] = {{"1", "0"}, {"400", "0.01"}, {"4000", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("conductivity ") + c.hycond + " cm/h, leakage " + c.leakage);
        TempDir dir;
        aquifer_project p{richards, row_map("10", "9", "8"), c.hycond, c.leakage};
        p.minutes = 2 * 1440;
        const std::string s = run_summary(dir, p);
        EXPECT_LT(std::fabs(value_after(s, "Richard equation mass balance error")), 0.001) << s;
        EXPECT_LT(std::fabs(value_after(s, "Overall mass balance error =")), 0.2) << s;
        EXPECT_LT(std::fabs(value_after(s, "Mass Balance error =")), 0.2) << s;
        // (10 + 9 x 9 + 8 + 11 x 5) m x 0.3 x 100 m2
        EXPECT_NEAR(value_after(s, "GW volume start ="), 4620.0, 0.01) << s;
    }
}

// A fixed head that takes no recharge (code 5) holds its head as code 2
// does: the water its neighbours give it or take from it crosses the
// boundary, in the run's boundary flux, and the aquifer's and the whole run's
// balances close (that flux was once booked nowhere). The same heads move the
// same water whichever of the two codes the ends carry.
TEST(GroundwaterRowRun, FixedHeadsThatTakeNoRechargeBookTheirBoundaryFlux) {
    double flux_of_code_2 = 0.0;
    for (const char* code : {"2", "5"}) {
        SCOPED_TRACE(std::string("fixed heads of code ") + code);
        TempDir dir;
        aquifer_project p{richards, row_map("10", "9", "8"), "400", "0"};
        p.minutes = 1440;
        p.boundary = row_map(code, "1", code);
        const std::string s = run_summary(dir, p);
        EXPECT_LT(std::fabs(value_after(s, "Overall mass balance error =")), 0.05) << s;
        EXPECT_LT(std::fabs(value_after(s, "Mass Balance error =")), 0.05) << s;
        const double flux = value_after(s, "Flux across head boundaries=");
        EXPECT_GT(std::fabs(flux), 5.0) << s;
        if (std::string(code) == "2") flux_of_code_2 = flux;
        else EXPECT_NEAR(flux, flux_of_code_2, 0.01 * std::fabs(flux_of_code_2)) << s;
    }
}

// Of the Green-Ampt methods only redistribution keeps a soil column that
// follows the water table; under the others the aquifer runs on its own, and
// every run goes through the groundwater step and closes the aquifer's books.
TEST(GroundwaterRowRun, EverySoilMethodRunsOverTheAquifer) {
    const std::string methods[] = {"GREEN_AMPT\n" + green_ampt,
                                   "INF_LAYERED_SOIL\nSOIL_TYPE_MAP run.soil\nSOIL_LAYER_INPUT_FILE run.tab\n",
                                   redistribution};
    for (const std::string& method : methods) {
        SCOPED_TRACE(method);
        TempDir dir;
        const std::string s = run_summary(dir, {method, row_map("10", "9", "8")});
        EXPECT_LT(std::fabs(value_after(s, "Mass Balance error =")), 0.01) << s;
    }
}

// The water the Green-Ampt and layered Green-Ampt methods take in reaches no
// store of the run, aquifer or not: it leaves the run, whose balance closes.
TEST(GroundwaterRowRun, GreenAmptInfiltrationOverTheAquiferLeavesTheRun) {
    const std::string methods[] = {"GREEN_AMPT\nCONDUCTIVITY run.ks\nCAPILLARY run.cap\nPOROSITY run.poro\n"
                                   "MOISTURE run.moist\n",
                                   "INF_LAYERED_SOIL\nSOIL_TYPE_MAP run.soil\nSOIL_LAYER_INPUT_FILE run.tab\n"};
    for (const std::string& method : methods) {
        SCOPED_TRACE(method);
        TempDir dir;
        dir.write("run.ks", uniform_map("1"));  // cm/h
        aquifer_project p{method, row_map("10", "9", "8")};
        p.rain = "500";
        p.minutes = 60;
        const std::string s = run_summary(dir, p);
        EXPECT_GT(value_after(s, "Total amount of infiltration="), 0.5) << s;
        EXPECT_LT(std::fabs(value_after(s, "Overall mass balance error =")), 0.01) << s;
    }
}

TEST(GroundwaterRowRun, AquiferWithoutAnInfiltrationMethodIsRefused) {
    TempDir dir;
    write_project(dir, {"", row_map("10", "9", "8")});
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("GW_SIMULATION needs an infiltration method card (GREEN_AMPT, INF_REDIST, "
                              "INF_LAYERED_SOIL or INF_RICHARDS)"),
              std::string::npos)
        << result.out;
}

// A water table draining to the fixed heads below the redistribution
// column's accounting depth leaves drained soil that holds water: that water
// comes from the aquifer, which books it among its inputs.
TEST(GroundwaterRowRun, WaterLeftInDrainedSoilComesFromTheAquifer) {
    TempDir dir;
    aquifer_project p{redistribution, row_map("8", "9.5", "8"), "400"};
    p.minutes = 2 * 1440;
    const std::string s = run_summary(dir, p);
    const double trickle = value_after(s, "Sat/unsat. trickery (into gw) =");
    EXPECT_LT(trickle, -100.0) << s;
    EXPECT_NEAR(value_after(s, "Total inputs to groundwater="), trickle, 0.01) << s;
    EXPECT_LT(std::fabs(value_after(s, "Mass Balance error =")), 0.01) << s;
    EXPECT_LT(std::fabs(value_after(s, "Overall mass balance error =")), 0.01) << s;
}

// The water a falling water table leaves in the drained soil is taken from
// the aquifer at its next solve; the run ends while the table still falls, so
// what the last steps moved is booked at the end: the aquifer's inputs match
// what went to the soil, and the whole run closes whatever the step.
TEST(GroundwaterRowRun, WaterMovedInTheLastStepsReachesTheFinalBalance) {
    for (const char* step : {"10", "600"}) {
        SCOPED_TRACE(std::string("time step ") + step + " s");
        TempDir dir;
        aquifer_project p{redistribution, row_map("8", "9.5", "8"), "400"};
        p.step = step;
        p.minutes = 180;
        const std::string s = run_summary(dir, p);
        EXPECT_NEAR(value_after(s, "Total inputs to groundwater="), value_after(s, "Sat/unsat. trickery (into gw) ="),
                    0.01)
            << s;
        EXPECT_LT(std::fabs(value_after(s, "Mass Balance error =")), 0.01) << s;
        EXPECT_LT(std::fabs(value_after(s, "Overall mass balance error =")), 0.01) << s;
    }
}

}  // namespace
