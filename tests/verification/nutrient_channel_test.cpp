// A whole run of zorva with nutrients on a small plane drained by a channel:
// nitrate on the wet plane runs off into the channel and out of the outlet,
// every constituent balance closes, and a second run in the same process
// writes the same files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "erosion_summary.h"
#include "repeat_run.h"
#include "support/test_support.h"

namespace {

using testing_support::TempDir;
using verification_testing::between;
using verification_testing::values_after;

// A 5 x 6 plane falling east and towards its middle row, 2 cm of water on it
// at the start, drained by a trapezoid link of 7 nodes along the middle row;
// rain of 100 mm/h for `rain_minutes`, a run of `run_minutes`.
void write_project(const TempDir& dir, int run_minutes = 90, int rain_minutes = 30) {
    const std::string head = "north: 150\nsouth: 0\neast: 180\nwest: 0\nrows: 5\ncols: 6\n";
    std::string ones, depth, elevation;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) {
            char v[32];
            std::snprintf(v, sizeof v, "%.4f", 10.30 + 0.04 * std::abs(r - 2) - 0.06 * c);
            const std::string gap = c < 5 ? " " : "\n";
            ones += "1" + gap;
            depth += "0.02" + gap;
            elevation += v + gap;
        }
    dir.write("plane.msk", head + ones);
    dir.write("env.idx", head + ones);
    dir.write("plane.dep", head + depth);
    dir.write("plane.ele", head + elevation);
    dir.write("aq.env", "AQUATIC_ENV_KVT10\nOV_MAP env.idx\nNUM_IDS 1\nID 1\nDEFAULT\n");
    std::string cif = "ZORVA_CHAN\nALPHA 1.0\nBETA 1.0\nTHETA 0.7\nLINKS 1\nMAXNODES 7\nCONNECT 1 0 0\nLINK 1\n"
                      "DX 30.0\nNODES 7\nTRAPEZOID\nMANNINGS_N 0.04\n";
    std::string gst = "GRIDSTREAMFILE\nSTREAMCELLS 6\n";
    for (int n = 1; n <= 7; ++n) {
        char node[160];
        std::snprintf(node, sizeof node,
                      "NODE %d\nXSEC\nBOTTOM_WIDTH 2.0\nBANKFULL_DEPTH 1.0\nSIDE_SLOPE 1.5\nELEV %.4f\n", n,
                      9.33 - 0.06 * (n - 1));
        cif += node;
        if (n < 7) gst += "CELLIJ 3 " + std::to_string(n) + "\nNUMNODES 1\nLINKNODE 1 " + std::to_string(n) + " 1.0\n";
    }
    dir.write("plane.cif", cif);
    dir.write("plane.gst", gst);
    dir.write("plane.prj",
              "ZORVAPROJECT\nGRIDSIZE 30\nROWS 5\nCOLS 6\nTIMESTEP 30\nTOT_TIME " + std::to_string(run_minutes) +
                  "\nHYD_FREQ 5\nOUTROW 3\nOUTCOL 6\n"
                  "OUTSLOPE 0.01\nMANNING_N 0.05\nSUMMARY plane.sum\nOUTLET_HYDRO plane.otl\nOVERTYPE explicit\n"
                  "WATERSHED_MASK plane.msk\nELEVATION plane.ele\nPRECIP_UNIF\nRAIN_INTENSITY 100\nRAIN_DURATION " +
                  std::to_string(rain_minutes) +
                  "\nSTART_DATE 2004 7 15\nSTART_TIME 6 0\nOV_INIT_DEPTH plane.dep\n"
              "CHANNEL_INPUT plane.cif\nSTREAM_CELL plane.gst\nCHAN_EXPLIC\nNON_ORTHO_CHANNELS\n"
              "NUTRIENTS\nNTR_SUM ntr.sum\nAQ_ENV aq.env\nOV_INIT_NO3 250\nST_INIT_NO3 50\n");
}

TEST(NutrientChannel, NitrateRunsOffThroughTheChannelAndEveryBalanceCloses) {
    TempDir dir;
    write_project(dir);
    auto files = verification_testing::expect_same_files_twice(dir, "plane.prj");
    ASSERT_TRUE(files.count("plane.sum") && files.count("ntr.sum"));
    EXPECT_NE(files["ntr.sum"].find("Closing the nutrient output files...\n"), std::string::npos);
    const std::string& sum = files["plane.sum"];
    const auto errors = values_after(sum, "Contam mass balance error");
    EXPECT_GE(errors.size(), 5u * 10u);  // event and run blocks of ten species
    for (double e : errors) EXPECT_NEAR(e, 0.0, 0.01);

    // 250 g/m3 in 2 cm of water on 30 cells of 900 m2: 135 kg.
    const std::string overland = between(sum, "Overland Contaminant Transport Summary for Nitrate (NO3-)",
                                         "Contam mass balance error");
    const std::string channel = between(sum, "Channel Contaminant Transport Summary for Nitrate (NO3-)",
                                        "Contam mass balance error");
    EXPECT_NEAR(values_after(overland, "Initial Mass on Overland").at(0), 135.0, 0.005);
    const double to_stream = values_after(overland, "Mass loss to stream").at(0);
    EXPECT_GT(to_stream, 100.0);
    EXPECT_NEAR(values_after(channel, "Mass gain from overland").at(0), to_stream, 0.011);
    EXPECT_GT(values_after(channel, "Outlet mass flux").at(0), 100.0);
}

// Runs that end while the plane still drains into the channel: the water a
// stream cell has just given the channel carries its nitrate with the next
// exchange, so at the end that mass is still the plane's. Every block of
// every species closes when its printed terms are summed, and the plane's
// loss to the stream is the channel's gain.
TEST(NutrientChannel, MassOnItsWayToTheChannelAtTheEndIsCounted) {
    struct run_case {
        int run_minutes, rain_minutes;
    };
    for (const run_case r : {run_case{30, 60}, run_case{45, 60}, run_case{90, 30}}) {
        SCOPED_TRACE("run " + std::to_string(r.run_minutes) + " min, rain " + std::to_string(r.rain_minutes));
        TempDir dir;
        write_project(dir, r.run_minutes, r.rain_minutes);
        const auto result = testing_support::run_program(ZORVA_BIN, "plane.prj", dir.path());
        ASSERT_EQ(result.exit_code, 0) << result.out;
        const std::string sum = dir.read("plane.sum");
        EXPECT_EQ(verification_testing::expect_every_block_closes(sum), 5u * 10u);
        const auto to_stream = values_after(sum, "Mass loss to stream");
        const auto from_land = values_after(sum, "Mass gain from overland");
        ASSERT_EQ(to_stream.size(), from_land.size());
        for (std::size_t b = 0; b < to_stream.size(); ++b) EXPECT_EQ(to_stream[b], from_land[b]) << "block " << b;
    }
}

}  // namespace
