// End-to-end runs of the model program on small projects whose water must
// close: the event and run balances printed in the summary file weigh every
// volume the steps moved (overland lakes, Green-Ampt infiltration on a surface
// that dries, channel point sources and the first-order channel inflow).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "tests/support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

const std::string header = "north: 150\nsouth: 0\neast: 150\nwest: 0\nrows: 5\ncols: 5\n";

std::string uniform_map(const std::string& value) {
    std::string rows;
    for (int r = 0; r < 5; ++r) rows += value + " " + value + " " + value + " " + value + " " + value + "\n";
    return header + rows;
}

std::string project(const std::string& outlet) {
    return "ZORVAPROJECT\nROWS 5\nCOLS 5\nGRIDSIZE 30\nTIMESTEP 10\nTOT_TIME 120\nRAIN_INTENSITY 20\n"
           "RAIN_DURATION 30\nSTART_DATE 2004 7 15\nSTART_TIME 6 0\nHYD_FREQ 5\nOUTSLOPE 0.01\n" +
           outlet + "WATERSHED_MASK run.msk\nELEVATION run.ele\nPRECIP_UNIF\nMANNING_N 0.05\nSUMMARY run.sum\n"
                    "OUTLET_HYDRO run.otl\n";
}

// The number printed after `label` in the summary; fails the test when absent.
double number_after(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    EXPECT_NE(at, std::string::npos) << label << " not in:\n" << text;
    if (at == std::string::npos) return 1e300;
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

std::string run_project(const TempDir& dir) {
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    return dir.read("run.sum");
}

// A sloping plane toward its south-east corner.
const std::string plane = header +
                          "3.0 2.9 2.8 2.7 2.6\n2.9 2.8 2.7 2.6 2.5\n2.8 2.7 2.6 2.5 2.4\n"
                          "2.7 2.6 2.5 2.4 2.3\n2.6 2.5 2.4 2.3 2.2\n";

// A lake whose first stage lies above its neighbours spreads over them: the
// water it holds is the water it was given, in the lake's own balance, the
// event's and the run's.
TEST(WaterBalanceRun, OverlandLakeOnAPlaneHoldsOnlyItsWater) {
    TempDir dir;
    dir.write("run.msk", uniform_map("1"));
    dir.write("run.ele", plane);
    dir.write("lake.map", header + "0 0 0 0 0\n0 0 0 0 0\n0 0 1 0 0\n0 0 0 0 0\n0 0 0 0 0\n");
    dir.write("lake.txt", "ZORVA_OVERLAND_LAKE_FILE\nLAKE 1 2.7 0\n");
    dir.write("run.prj", project("OUTROW 5\nOUTCOL 5\n") + "OVERLAND_LAKE_MAP lake.map\nOVERLAND_LAKE_FILE lake.txt\n");
    const std::string sum = run_project(dir);
    const double rain = number_after(sum, "Total amount of precip=");
    const double held = number_after(sum, "Final volume in overland lakes:");
    EXPECT_LE(held, 90.0 + rain + 1e-6);
    EXPECT_NEAR(number_after(sum, "Overland lake mass bal error m^3:"), 0.0, 0.01);
    EXPECT_NEAR(number_after(sum, "mass conservation error:"), 0.0, 1e-5);
    EXPECT_NEAR(number_after(sum, "Overall mass balance error ="), 0.0, 1e-5);
    EXPECT_NEAR(number_after(sum, "Mass balance error of surface components ="), 0.0, 1e-5);
}

// Green-Ampt soon dries the surface; the outlet then books no discharge, and
// the water infiltrated leaves the run's balance unless the redistribution
// keeps it in its soil column (a single event of it too).
TEST(WaterBalanceRun, GreenAmptEventAndRunClose) {
    for (const std::string method : {"GREEN_AMPT\n", "INF_REDIST\nPORE_INDEX pore.map\nRESIDUAL_SAT resid.map\n"
                                                      "SOIL_MOIST_DEPTH 100\n"}) {
        SCOPED_TRACE(method);
        TempDir dir;
        dir.write("run.msk", uniform_map("1"));
        dir.write("run.ele", plane);
        for (const auto& [name, value] : {std::pair{"cond.map", "0.5"}, {"cap.map", "10"}, {"moist.map", "0.2"},
                                          {"por.map", "0.45"}, {"pore.map", "0.4"}, {"resid.map", "0.05"}})
            dir.write(name, uniform_map(value));
        dir.write("run.prj", project("OUTROW 5\nOUTCOL 5\n") + method +
                                 "CONDUCTIVITY cond.map\nCAPILLARY cap.map\nMOISTURE moist.map\nPOROSITY por.map\n");
        const std::string sum = run_project(dir);
        EXPECT_GT(number_after(sum, "Total amount of infiltration="), 0.0);
        EXPECT_NEAR(number_after(sum, "mass conservation error:"), 0.0, 1e-5);
        EXPECT_NEAR(number_after(sum, "Mass balance error of surface components ="), 0.0, 1e-5);
        EXPECT_NEAR(number_after(sum, "Overall mass balance error ="), 0.0, 1e-5);
    }
}

// One channel link along the middle row (its five routed nodes under the five
// stream cells), with a point-source series at its middle node or a
// first-order inflow at its head.
struct channel_source {
    const char* name;
    const char* point_source;   // card line in the channel file
    const char* first_order_q;  // project card
};
const channel_source channel_sources[] = {{"point source", "POINTSOURCE release\n", ""},
                                          {"first-order inflow", "", "FIRST_ORDER_CHAN_Q 0.1\n"}};

// Writes the channel project of `source`, its project file ending in `cards`.
void write_channel_project(const TempDir& dir, const channel_source& source, const std::string& cards) {
    dir.write("run.msk", uniform_map("1"));
    dir.write("run.ele", header +
                             "12.0 11.8 11.6 11.4 11.2\n11.5 11.3 11.1 10.9 10.7\n11.0 10.8 10.6 10.4 10.2\n"
                             "11.5 11.3 11.1 10.9 10.7\n12.0 11.8 11.6 11.4 11.2\n");
    dir.write("run.cif", std::string("ZORVA_CHAN\nALPHA 1.0\nBETA 1.0\nTHETA 0.7\nLINKS 1\nMAXNODES 6\n"
                                     "CONNECT 1 0 0\nLINK 1\nDX 30.0\nNODES 6\nTRAPEZOID\nMANNINGS_N 0.035\n"
                                     "NODE 1\nXSEC\nBOTTOM_WIDTH 2.0\nBANKFULL_DEPTH 1.00\nSIDE_SLOPE 1.0\n"
                                     "ELEV 10.0\nNODE 2\nELEV 9.8\nNODE 3\nELEV 9.6\n") +
                             source.point_source + "NODE 4\nELEV 9.4\nNODE 5\nELEV 9.2\nNODE 6\nELEV 9.0\n");
    std::string cells = "GRIDSTREAMFILE\nSTREAMCELLS 5\n";
    for (int c = 1; c <= 5; ++c)
        cells += "CELLIJ 3 " + std::to_string(c) + "\nNUMNODES 1\nLINKNODE 1 " + std::to_string(c) + " 1.0000\n";
    dir.write("run.gst", cells);
    dir.write("run.ts", "ZORVA_TS\nrelease\nABSOLUTE\n2004 7 15 0 0 0.2\n2004 7 16 0 0 0.2\nEND_TS\n");
    dir.write("run.prj", project("OUTROW 3\nOUTCOL 5\n") + source.first_order_q +
                             "OVERTYPE explicit\nTIME_SERIES_FILE run.ts\nCHAN_EXPLIC\nCHANNEL_INPUT run.cif\n"
                             "NON_ORTHO_CHANNELS\nSTREAM_CELL run.gst\n" + cards);
}

// Both balances book the water of the channel point sources and the first-order inflow.
TEST(WaterBalanceRun, ChannelPointSourcesAndFirstOrderInflowEnterBothBalances) {
    for (const channel_source& source : channel_sources) {
        SCOPED_TRACE(source.name);
        TempDir dir;
        write_channel_project(dir, source, "");
        const std::string sum = run_project(dir);
        // Two hours of 0.2 or 0.1 m3/s.
        const double added = *source.point_source ? number_after(sum, "Total channel point sources=")
                                                   : number_after(sum, "Total first-order channel inflow=");
        EXPECT_NEAR(added, *source.point_source ? 1440.0 : 720.0, 10.0);
        EXPECT_NEAR(added, *source.point_source ? number_after(sum, "volume of stream point sources:")
                                                : number_after(sum, "volume of first-order chan inflow:"),
                    0.1);
        EXPECT_NEAR(number_after(sum, "mass conservation error:"), 0.0, 1e-5);
        EXPECT_NEAR(number_after(sum, "Mass balance error of surface components ="), 0.0, 1e-5);
        EXPECT_NEAR(number_after(sum, "Overall mass balance error ="), 0.0, 1e-5);
    }
}

// Sacramento accounting under the channel project: Green-Ampt infiltration
// feeds the lumped store, which releases its outflow into the channels.
// `free_water` is the starting fraction of its free-water stores.
void write_sacramento_project(const TempDir& dir, const channel_source& source, const std::string& free_water) {
    for (const auto& [name, value] :
         {std::pair{"cond.map", "0.5"}, {"cap.map", "10"}, {"moist.map", "0.2"}, {"por.map", "0.45"}})
        dir.write(name, uniform_map(value));
    dir.write("sac.txt", "ZORVA_SACRAMENTO\nuztwm 100\nuzfwm 50\nuzk 0.3\nzperc 40\nrexp 2\nlztwm 120\n"
                         "lzfsm 60\nlzfpm 200\nlzsk 0.05\nlzpk 0.01\npfree 0.2\nuztwc 0\nuzfwc " +
                             free_water + "\nlztwc 0.5\nlzfsc " + free_water + "\nlzfpc " + free_water +
                             "\nsaved 0\n");
    write_channel_project(dir, source,
                          "GREEN_AMPT\nCONDUCTIVITY cond.map\nCAPILLARY cap.map\nMOISTURE moist.map\n"
                          "POROSITY por.map\nSACRAMENTO sac.txt\nTOPO_INDEX\n");
}

// A Sacramento store without free water keeps all the infiltrated water in
// its upper tension store and releases none: the channel point sources and the
// first-order inflow are then the only water the channels get, and every
// balance the summary prints closes on them.
TEST(WaterBalanceRun, SacramentoBalancesBookTheChannelSources) {
    for (const channel_source& source : channel_sources) {
        SCOPED_TRACE(source.name);
        TempDir dir;
        write_sacramento_project(dir, source, "0");
        const std::string sum = run_project(dir);
        EXPECT_NEAR(number_after(sum, "Volume of precip="), 225.0, 0.1);
        EXPECT_NEAR(number_after(sum, "Volume of outflow="), 0.0, 1e-9);
        EXPECT_NEAR(number_after(sum, "Residual="), 0.0, 1e-9);
        EXPECT_NEAR(number_after(sum, "mass conservation error:"), 0.0, 1e-5);
        EXPECT_NEAR(number_after(sum, "Mass balance error of surface components ="), 0.0, 1e-5);
        EXPECT_NEAR(number_after(sum, "Overall mass balance error ="), 0.0, 1e-5);
    }
}

// A store with free water releases an outflow every hour, which the channels
// take in over the following hour; what the last hour has not yet delivered
// when the run ends is the only water the balances miss. The surface balance
// counts the outflow as water entering the channels, so it misses the same
// volume as the overall balance (whose sign is the other way round).
TEST(WaterBalanceRun, SacramentoOutflowEntersTheSurfaceBalance) {
    TempDir dir;
    write_sacramento_project(dir, channel_sources[0], "0.5");
    const std::string sum = run_project(dir);
    const double outflow = number_after(sum, "Volume of outflow=");
    EXPECT_GT(outflow, 100.0);
    EXPECT_NEAR(number_after(sum, "Residual="), 0.0, 0.05);
    const double sources = number_after(sum, "Total channel point sources=");
    const double precip = number_after(sum, "Total amount of precip=");
    const double stored = number_after(sum, "Initial volume in soils=") +
                          number_after(sum, "Initial volume in groundwater=");
    const double surface_missed = number_after(sum, "Mass balance error of surface components =") / 100.0 *
                                  (precip + sources);
    const double overall_missed = -number_after(sum, "Overall mass balance error =") / 100.0 *
                                  (stored + precip + sources);
    EXPECT_GT(surface_missed, 0.0);
    EXPECT_LT(surface_missed, outflow);
    EXPECT_NEAR(surface_missed, overall_missed, 0.01);
}

}  // namespace
