// End-to-end runs of the model program on a small project whose Richards soil
// columns sit on a simulated aquifer: the soil columns follow the moving water
// table through a rain event and the run closes with its balance lines. The
// soil books hold the unsaturated columns only, so they close with the soil's
// own fluxes; the same columns without a water table take in the rain too.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "summary_values.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;
using summary_values::value_after;

// 3 x 3 cells of 10 m, ground at 10 m falling towards the outlet, a water
// table 0.5 m down, held at the ground-level-minus-1 m on the right column.
// The aquifer conductivity is given in cm/h; with `water_table` false the
// columns drain freely at their bottom and no aquifer is simulated.
void write_project(const TempDir& dir, const std::string& gw_hycond, bool water_table = true) {
    const std::string header = "north: 30\nsouth: 0\neast: 30\nwest: 0\nrows: 3\ncols: 3\n";
    dir.write("run.msk", header + "1 1 1\n1 1 1\n1 1 1\n");
    dir.write("run.ele", header + "10.2 10.1 10.0\n10.2 10.1 10.0\n10.2 10.1 10.0\n");
    dir.write("run.wt", header + "9.7 9.6 9.0\n9.7 9.6 9.0\n9.7 9.6 9.0\n");
    dir.write("run.bot", header + "0 0 0\n0 0 0\n0 0 0\n");
    dir.write("run.gwb", header + "1 1 2\n1 1 2\n1 1 2\n");
    dir.write("run.soil", header + "1 1 1\n1 1 1\n1 1 1\n");
    // One Brooks-Corey soil class of three layers (10, 20 and 70 cm with 2, 5
    // and 10 cm nodes): Ks (cm/h), saturated, residual, initial, wilting and
    // field moisture, thickness, lambda, bubbling pressure, node spacing.
    dir.write("run.tab",
              "1 0\n1\n"
              "1.0 0.45 0.05 0.25 0.10 0.30 10 0.5 10 2\n"
              "1.0 0.45 0.05 0.25 0.10 0.30 20 0.5 10 5\n"
              "1.0 0.45 0.05 0.25 0.10 0.30 70 0.5 10 10\n");
    const std::string aquifer =
        "WATER_TABLE run.wt\nGW_SIMULATION\nGW_TIMESTEP 600\nAQUIFER_BOTTOM run.bot\nAQUIFER_DELTA_Z 0.5\n"
        "GW_BOUNDFILE run.gwb\nGW_UNIF_POROSITY 0.3\nGW_UNIF_HYCOND " +
        gw_hycond + "\nGW_RELAX_COEFF 1.2\nGW_LSOR_CON 0.00001\n";
    dir.write("run.prj",
              "ZORVAPROJECT\n"
              "WATERSHED_MASK run.msk\nELEVATION run.ele\n"
              "GRIDSIZE 10\nROWS 3\nCOLS 3\nTIMESTEP 10\nTOT_TIME 180\n"
              "PRECIP_UNIF\nRAIN_INTENSITY 20\nRAIN_DURATION 60\nSTART_DATE 2004 7 15\nSTART_TIME 6 0\n"
              "MANNING_N 0.05\nOUTROW 2\nOUTCOL 3\nOUTSLOPE 0.01\nHYD_FREQ 10\n"
              "INF_RICHARDS\nRICHARDS_C_OPTION brooks\nSOIL_TYPE_MAP run.soil\nSOIL_LAYER_INPUT_FILE run.tab\n" +
                  (water_table ? aquifer : std::string()) + "SUMMARY run.sum\nOUTLET_HYDRO run.otl\n");
}

struct soil_books {
    double start, end, infiltrated, down, into_gw, overall_error, richards_error;
};

soil_books run_and_read(const TempDir& dir) {
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    const std::string s = dir.read("run.sum");
    const double trickle = value_after(s, "Sat/unsat. trickery (into gw) =");
    return {value_after(s, "Initial volume in soils="),
            value_after(s, "Final volume in soils="),
            value_after(s, "Total amount of infiltration="),
            value_after(s, "Total downward flux from unsaturated zone="),
            std::isnan(trickle) ? 0.0 : trickle,
            value_after(s, "Overall mass balance error ="),
            value_after(s, "Richard equation mass balance error")};
}

TEST(GroundwaterRichardsRun, ColumnsFollowTheWaterTableToTheEndOfTheRun) {
    TempDir dir;
    write_project(dir, "0.0001");
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(result.out.find("couple_water_table"), std::string::npos) << result.out;
    const std::string summary = dir.read("run.sum");
    for (const char* line : {"Initial volume in groundwater=", "Final volume in groundwater=",
                             "Final volume in soils=", "Total recharge inputs to groundwater=",
                             "Total flux of gw across bounds="})
        EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
    // The soil books start from the water above the water table, which the
    // column set-up reports.
    EXPECT_NEAR(value_after(summary, "Initial volume in soils="),
                value_after(summary, "Inital volume of water in soil column="), 0.01);
}

// A water table that moves through the columns over the run (aquifer
// conductivity 1 cm/h drains towards the fixed-head column): the soils gain
// what infiltrated and what rose from the aquifer, nothing from the aquifer
// nodes below the columns, and the whole run closes. Without a water table the
// columns take in the rain and lose what drains from their bottom.
TEST(GroundwaterRichardsRun, SoilBooksCloseWithTheSoilFluxes) {
    for (const bool water_table : {true, false}) {
        SCOPED_TRACE(water_table ? "moving water table" : "no water table");
        TempDir dir;
        write_project(dir, "1", water_table);
        const soil_books b = run_and_read(dir);
        EXPECT_GT(b.infiltrated, 1.0);
        EXPECT_NEAR(b.end - b.start, b.infiltrated - b.down - b.into_gw, 0.02);
        EXPECT_LT(std::fabs(b.richards_error), 0.01);
        EXPECT_LT(std::fabs(b.overall_error), 0.05);
    }
}

// With the default iteration limit of one the columns' sub-steps stop before
// they converge; the run warns about them once, at the end of the event, not
// once per interval.
TEST(GroundwaterRichardsRun, UnconvergedSubStepsAreWarnedAboutOncePerEvent) {
    TempDir dir;
    write_project(dir, "1", false);
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    std::size_t warnings = 0;
    const std::string part = "stopped at their iteration limit";
    for (auto at = result.out.find(part); at != std::string::npos; at = result.out.find(part, at + 1)) ++warnings;
    EXPECT_EQ(warnings, 1u) << result.out;
    EXPECT_NE(result.out.find("Warning: up to the end of event 1, "), std::string::npos) << result.out;
}

}  // namespace
