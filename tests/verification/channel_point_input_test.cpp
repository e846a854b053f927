// Whole runs of zorva with a channel point inflow carrying a contaminant (the
// CHAN_CON_INPUT file): a 3 km link fed 2 m3/s at its head receives another
// 2 m3/s at 100 g/m3 for the whole two hours. The water and the mass it brings
// are booked where they enter, so the event and run water balances and the
// channel and global constituent blocks close when their printed terms are
// summed, with and without channel sediment routing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "erosion_summary.h"
#include "support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;
using verification_testing::between;
using verification_testing::values_after;

constexpr double point_q = 2.0;       // m3/s
constexpr double point_conc = 100.0;  // g/m3
constexpr double run_seconds = 7200.0;  // the last pass lies a step past it: the inflow ends 0.3 % above
constexpr double point_volume = point_q * run_seconds;              // 14,400 m3
constexpr double point_mass = point_volume * point_conc / 1000.0;  // 1,440 kg

const std::string header = "north: 150\nsouth: 0\neast: 150\nwest: 0\nrows: 5\ncols: 5\n";

std::string uniform_map(const std::string& value) {
    std::string rows;
    for (int r = 0; r < 5; ++r) rows += value + " " + value + " " + value + " " + value + " " + value + "\n";
    return header + rows;
}

// A 5 x 5 plane with a ten-node link of 300 m spacing along its middle row,
// 2 m3/s at its head, the point inflow at node 5 and light rain; with
// `sediment`, the link is an erodible trapezoid and sediment routes (erosion
// mode 1).
void write_project(const TempDir& dir, bool sediment) {
    dir.write("run.msk", uniform_map("1"));
    dir.write("run.idx", uniform_map("1"));
    dir.write("run.ele", header +
                             "12.0 11.8 11.6 11.4 11.2\n11.5 11.3 11.1 10.9 10.7\n11.0 10.8 10.6 10.4 10.2\n"
                             "11.5 11.3 11.1 10.9 10.7\n12.0 11.8 11.6 11.4 11.2\n");
    std::string cif = "ZORVA_CHAN\nALPHA 1.0\nBETA 1.0\nTHETA 0.7\nLINKS 1\nMAXNODES 10\nCONNECT 1 0 0\nLINK 1\n"
                      "DX 300.0\nNODES 10\n" +
                      std::string(sediment ? "TRAP_ERODE\n" : "TRAPEZOID\n") + "MANNINGS_N 0.035\n";
    for (int n = 1; n <= 10; ++n) {
        char node[200];
        std::snprintf(node, sizeof node,
                      "NODE %d\nXSEC\nBOTTOM_WIDTH 4.0\nBANKFULL_DEPTH 2.0\nSIDE_SLOPE 1.0\n%sELEV %.2f\n", n,
                      sediment ? "MAX_EROSION 0.5\n" : "", 10.0 - 0.3 * (n - 1));
        cif += node;
    }
    dir.write("run.cif", cif);
    std::string cells = "GRIDSTREAMFILE\nSTREAMCELLS 5\n";
    for (int c = 1; c <= 5; ++c)
        cells += "CELLIJ 3 " + std::to_string(c) + "\nNUMNODES 1\nLINKNODE 1 " + std::to_string(c) + " 1.0000\n";
    dir.write("run.gst", cells);
    char row[200];
    std::snprintf(row, sizeof row, "%-6d%-80s0 0 0 0 0 0\n", 1, "plane");
    std::string cmt = "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP run.idx \"A\"\n";
    if (sediment)
        cmt += "SEDIMENTS\nNUM_SED 2\nheader\n"
               "Sand                                    2.65 0.5 sand.out\n"
               "Clay                                    2.65 0.001 clay.out\n"
               "SOIL_EROSION_PROPS \"A\"\nNUM_IDS 1\nNUM_SED 2\nheader\n"
               "1     soil                                                                            "
               "0.5 1.0 0.0 60 2e-5 1.0 0 1.0 0.5 0.5\n";
    cmt += "CONTAMINANT_TRANSPORT\nNUM_CONTAM 1\n\"Tracer\" \"A\" \"tracer.out\"\nPRECIP_CONC 0.0\nNUM_IDS 1\n"
           "id description values\n" +
           std::string(row);
    dir.write("run.cmt", cmt);
    char point[100];
    std::snprintf(point, sizeof point, "1\n5 1 %.1f %.1f\n", point_q, point_conc);
    dir.write("points.txt", point);
    std::string prj =
        "ZORVAPROJECT\nROWS 5\nCOLS 5\nGRIDSIZE 30\nTIMESTEP 10\nTOT_TIME 120\nRAIN_INTENSITY 5\n"
        "RAIN_DURATION 30\nSTART_DATE 2004 7 15\nSTART_TIME 6 0\nHYD_FREQ 5\nOUTSLOPE 0.01\nOUTROW 3\n"
        "OUTCOL 5\nWATERSHED_MASK run.msk\nELEVATION run.ele\nPRECIP_UNIF\nMANNING_N 0.05\nSUMMARY run.sum\n"
        "OUTLET_HYDRO run.otl\nOVERTYPE explicit\nCHAN_EXPLIC\nCHANNEL_INPUT run.cif\nNON_ORTHO_CHANNELS\n"
        "STREAM_CELL run.gst\nMAPPING_TABLE run.cmt\nOV_CON_TRANS\nCHAN_CON_TRANS\nCHAN_CON_INPUT points.txt\n"
        "FIRST_ORDER_CHAN_Q 2.0\n";
    if (sediment) prj += "SOIL_EROSION 2\nOUTLET_SED_FLUX sed.otl\nSAND_SIZE 0.0625\nWATER_TEMP 15\nSED_POROSITY 0.4\n";
    dir.write("run.prj", prj);
}

// The one number after `label` in `text`.
double only(const std::string& text, const std::string& label) {
    const std::vector<double> v = values_after(text, label);
    EXPECT_EQ(v.size(), 1u) << label << " in\n" << text;
    return v.empty() ? 0.0 : v.front();
}

double sum_of(const std::string& text, const std::vector<std::string>& labels) {
    double total = 0.0;
    for (const std::string& label : labels) total += only(text, label);
    return total;
}

void expect_water_closes(const std::string& sum) {
    // The event: what came in and was there against what went and is left.
    const std::string event = between(sum, "Note: all volumes in cubic meters.", "mass conservation error:");
    EXPECT_NEAR(only(event, "volume of stream point sources:"), point_volume, 0.005 * point_volume);
    const double event_in =
        sum_of(event, {"initial volume of overland flow:", "initial volume in channels:", "volume of total rainfall:",
                       "volume of first-order chan inflow:", "volume of stream point sources:"});
    const double event_out = sum_of(event, {"volume remaining on surface:", "final volume in channels (cu. m):",
                                            "volume of discharge:", "volume of infiltrated water:",
                                            "volume of stream point sinks:"});
    EXPECT_NEAR(event_in, event_out, 0.005 * event_in) << event;
    // The run.
    const std::string run = between(sum, "GLOBAL MASS BALANCE CALCULATIONS", "Mass balance error of surface");
    EXPECT_NEAR(only(run, "Total channel point sources="), point_volume, 0.005 * point_volume);
    const double run_in = sum_of(run, {"Initial volume on surface=", "Initial volume in channels=",
                                       "Total amount of precip=", "Total first-order channel inflow=",
                                       "Total channel point sources="});
    const double run_out = sum_of(run, {"Final volume on surface=", "Final volume in channels=",
                                        "Total amount of discharge=", "Total amount of infiltration=",
                                        "Total amount of evaporation="});
    EXPECT_NEAR(run_in, run_out, 0.005 * run_in) << run;
}

// A channel block: initial + from overland + point = final + outlet.
void expect_channel_block_closes(const std::string& block) {
    EXPECT_NEAR(only(block, "Point source mass gain"), point_mass, 0.005 * point_mass) << block;
    const double in = sum_of(block, {"Initial Mass in Channels", "Mass gain from overland", "Point source mass gain"});
    const double out = sum_of(block, {"Final Mass in Channels", "Outlet mass flux"});
    EXPECT_NEAR(in, out, 0.01 * in) << block;
}

void expect_mass_closes(const std::string& sum) {
    SCOPED_TRACE("event channel block");
    expect_channel_block_closes(between(sum, "Channel Contaminant Transport Summary", "Contam mass balance error"));
    const std::string channel = between(sum, "Channel Transport Summaries", "Global Transport Summaries");
    SCOPED_TRACE("run channel block");
    expect_channel_block_closes(between(channel, "Channel Contaminant Transport Summary", "Contam mass balance error"));
    const std::string global = between(sum, "Global Transport Summaries", "Contam mass balance error");
    EXPECT_NEAR(only(global, "Point source inputs"), point_mass, 0.005 * point_mass) << global;
    const double in = sum_of(global, {"Total initial mass", "Point source inputs", "Precipitation inputs", "GW flux"});
    const double out = sum_of(global, {"Total final Mass", "Outlet mass flux", "Mass decay loss"});
    EXPECT_NEAR(in, out, 0.01 * in) << global;
}

TEST(ChannelPointInput, WaterAndMassOfTheInflowAreBookedWhereTheyEnter) {
    for (bool sediment : {false, true}) {
        SCOPED_TRACE(sediment ? "with channel sediment routing" : "without sediment");
        TempDir dir;
        write_project(dir, sediment);
        const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
        ASSERT_EQ(result.exit_code, 0) << result.out;
        const std::string sum = dir.read("run.sum");
        expect_water_closes(sum);
        expect_mass_closes(sum);
    }
}

}  // namespace
