// Whole runs of zorva with soil erosion on a small plane of three size
// classes (sand, silt, clay) under intense rain, in both erosion modes, bare
// and drained by an erodible trapezoid channel: sediment leaves the outlet,
// every balance of the summary closes, the outlet sediment hydrograph carries
// the volume the summary says left, and a second run in the same process
// writes the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "erosion_summary.h"
#include "repeat_run.h"
#include "support/test_support.h"

namespace {

using testing_support::TempDir;
using verification_testing::number_rows;
using verification_testing::between;
using verification_testing::values_after;

constexpr int nclasses = 3;
constexpr double class_density = 2.65 * 998.2;  // kg/m3, every class
constexpr double row_seconds = 300.0;           // HYD_FREQ 5

// A 5 x 6 plane falling east and towards its middle row, whose last cell is
// the outlet; with `channel`, an erodible trapezoid link of 7 nodes runs
// along the middle row.
void write_project(const TempDir& dir, int soil_erosion, bool channel) {
    const std::string head = "north: 150\nsouth: 0\neast: 180\nwest: 0\nrows: 5\ncols: 6\n";
    std::string ones, elevation;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) {
            char v[32];
            std::snprintf(v, sizeof v, "%.4f", 10.30 + 0.04 * std::abs(r - 2) - 0.06 * c);
            ones += std::string("1") + (c < 5 ? " " : "\n");
            elevation += std::string(v) + (c < 5 ? " " : "\n");
        }
    dir.write("plane.msk", head + ones);
    dir.write("soil.idx", head + ones);
    dir.write("plane.ele", head + elevation);
    dir.write("plane.cmt",
              "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP soil.idx A\nSEDIMENTS\nNUM_SED 3\nheader\n"
              "Sand                                    2.65 0.5 sand.out\n"
              "Silt                                    2.65 0.03 silt.out\n"
              "Clay                                    2.65 0.001 clay.out\n"
              "SOIL_EROSION_PROPS A\nNUM_IDS 1\nNUM_SED 3\nheader\n"
              "1     soil                                                                            "
              "0.5 1.0 0.0 60 2e-5 1.0 0 1.0 0.3 0.4 0.3\n");
    std::string prj =
        "ZORVAPROJECT\nGRIDSIZE 30\nROWS 5\nCOLS 6\nTIMESTEP 30\nTOT_TIME 90\nHYD_FREQ 5\nOUTROW 3\nOUTCOL 6\n"
        "OUTSLOPE 0.01\nMANNING_N 0.05\nSUMMARY plane.sum\nOUTLET_HYDRO plane.otl\nOVERTYPE explicit\n"
        "WATERSHED_MASK plane.msk\nELEVATION plane.ele\nPRECIP_UNIF\nRAIN_INTENSITY 100\nRAIN_DURATION 30\n"
        "START_DATE 2004 7 15\nSTART_TIME 6 0\nMAPPING_TABLE plane.cmt\nSOIL_EROSION " +
        std::to_string(soil_erosion) + "\nOUTLET_SED_FLUX sed.otl\nSAND_SIZE 0.0625\nWATER_TEMP 15\nSED_POROSITY 0.4\n";
    if (channel) {
        prj += "CHANNEL_INPUT plane.cif\nSTREAM_CELL plane.gst\nCHAN_EXPLIC\nNON_ORTHO_CHANNELS\n";
        std::string cif = "ZORVA_CHAN\nALPHA 1.0\nBETA 1.0\nTHETA 0.7\nLINKS 1\nMAXNODES 7\nCONNECT 1 0 0\nLINK 1\n"
                          "DX 30.0\nNODES 7\nTRAP_ERODE\nMANNINGS_N 0.04\n";
        std::string gst = "GRIDSTREAMFILE\nSTREAMCELLS 6\n";
        for (int n = 1; n <= 7; ++n) {
            char node[200];
            std::snprintf(node, sizeof node,
                          "NODE %d\nXSEC\nBOTTOM_WIDTH 2.0\nBANKFULL_DEPTH 1.0\nSIDE_SLOPE 1.5\nMAX_EROSION 0.5\n"
                          "ELEV %.4f\n",
                          n, 9.33 - 0.06 * (n - 1));
            cif += node;
            if (n < 7)
                gst += "CELLIJ 3 " + std::to_string(n) + "\nNUMNODES 1\nLINKNODE 1 " + std::to_string(n) + " 1.0\n";
        }
        dir.write("plane.cif", cif);
        dir.write("plane.gst", gst);
    }
    dir.write("plane.prj", prj);
}

void expect_all_near_zero(const std::string& text, const std::string& label, double tolerance) {
    const auto values = values_after(text, label);
    EXPECT_FALSE(values.empty()) << label;
    for (double v : values) EXPECT_NEAR(v, 0.0, tolerance) << label;
}

// Per size class, the eroded volume is found again as deposited, still
// suspended, given to the stream and gone out (each printed to 0.01 m3).
void expect_class_volumes_add_up(const std::string& sum) {
    const auto eroded = values_after(sum, "Erosion    ");
    const auto deposited = values_after(sum, "Deposition    ");
    const auto current = values_after(sum, "Current in Suspension");
    const auto stream = values_after(sum, "Loss to stream    ");
    const auto exiting = values_after(sum, "Exiting watershed");
    ASSERT_EQ(eroded.size(), std::size_t{nclasses});
    ASSERT_EQ(deposited.size(), eroded.size());
    ASSERT_EQ(current.size(), eroded.size());
    ASSERT_EQ(stream.size(), eroded.size());
    ASSERT_EQ(exiting.size(), eroded.size());
    for (std::size_t k = 0; k < eroded.size(); ++k) {
        EXPECT_GT(eroded[k], 0.1) << "class " << k + 1;
        EXPECT_NEAR(eroded[k], deposited[k] + current[k] + stream[k] + exiting[k], 0.025) << "class " << k + 1;
    }
    expect_all_near_zero(sum, "Overland erosion mass balance error", 0.01);
}

// Volume (m3) of column `col` of the outlet sediment hydrograph over the run,
// and the count of its positive rows.
struct column_total {
    double volume = 0.0;
    int positive_rows = 0;
};

column_total hydrograph_column(const std::string& text, std::size_t col, double seconds = row_seconds) {
    column_total t;
    for (const auto& row : number_rows(text)) {
        if (row.size() <= col) continue;
        t.volume += row[col] * seconds;
        if (row[col] > 0.0) ++t.positive_rows;
    }
    return t;
}

// Runs the project twice in one process (the files must match) and returns
// the first run's summary and outlet sediment hydrograph.
std::map<std::string, std::string> run_twice(int soil_erosion, bool channel) {
    TempDir dir;
    write_project(dir, soil_erosion, channel);
    auto files = verification_testing::expect_same_files_twice(dir, "plane.prj");
    EXPECT_TRUE(files.count("plane.sum") && files.count("sed.otl"));
    return files;
}

TEST(ErosionPlane, SedimentLeavesTheOutletAndEveryBalanceCloses) {
    struct mode_case {
        int card;
        bool classes_as_constituents;
    };
    for (const mode_case m : {mode_case{2, false}, mode_case{12, true}}) {
        SCOPED_TRACE("SOIL_EROSION " + std::to_string(m.card));
        auto files = run_twice(m.card, false);
        const std::string& sum = files["plane.sum"];
        expect_class_volumes_add_up(sum);

        // The summary's volume out against the hydrograph's, row by row.
        double out = 0.0;
        if (m.classes_as_constituents) {
            const std::string run_blocks = between(sum, "Overland Transport Summaries", "Global Transport Summaries");
            for (double kg : values_after(run_blocks, "Outlet mass flux")) out += kg / class_density;
        } else {
            for (double v : values_after(sum, "Exiting watershed")) out += v;
        }
        const column_total sed = hydrograph_column(files["sed.otl"], 1);
        EXPECT_GT(sed.positive_rows, 10);
        EXPECT_GT(out, 0.01);
        EXPECT_NEAR(sed.volume, out, 0.15 * out);
        if (!m.classes_as_constituents) continue;
        expect_all_near_zero(sum, "Contam mass balance error", 0.01);

        // The event's blocks of the size classes book what the run's do: the
        // soil taken up and the mass out.
        const std::string event_blocks = sum.substr(0, sum.find("Overland Erosion Summary"));
        const std::string run_blocks = between(sum, "Overland Transport Summaries", "Global Transport Summaries");
        const auto event_out = values_after(event_blocks, "Outlet mass flux");
        const auto run_out = values_after(run_blocks, "Outlet mass flux");
        ASSERT_EQ(event_out.size(), std::size_t{nclasses});
        ASSERT_EQ(run_out.size(), event_out.size());
        for (std::size_t k = 0; k < event_out.size(); ++k) EXPECT_EQ(event_out[k], run_out[k]) << "class " << k + 1;
        for (double kg : values_after(event_blocks, "Uptake from soil")) EXPECT_GT(kg, 1.0);
        // The run's blocks weigh the entrained soil against what settled, so
        // their balance lines are a real check of the classes.
        const auto taken = values_after(run_blocks, "Uptake from soil");
        const auto settled = values_after(run_blocks, "Mass decay loss");
        ASSERT_EQ(taken.size(), event_out.size());
        ASSERT_EQ(settled.size(), event_out.size());
        for (std::size_t k = 0; k < taken.size(); ++k) EXPECT_GT(settled[k], 0.0) << "class " << k + 1;
    }
}

// The size classes of erosion mode 2 switch the overland transport on; an
// overland point-source card beside them adds nothing and every balance closes.
TEST(ErosionPlane, OverlandPointSourcesBesideSizeClassesAddNothing) {
    TempDir dir;
    write_project(dir, 12, false);
    dir.write("plane.prj", dir.read("plane.prj") + "OV_POINT_SOURCE points.txt\n");
    const auto result = testing_support::run_program(ZORVA_BIN, "plane.prj", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out;
    const std::string sum = dir.read("plane.sum");
    expect_class_volumes_add_up(sum);
    expect_all_near_zero(sum, "Contam mass balance error", 0.01);
    expect_all_near_zero(sum, "Point source mass gain", 0.0);
    expect_all_near_zero(sum, "volume from overland point sources:", 0.0);
    EXPECT_EQ(sum.find("#"), std::string::npos) << sum;
}

// A contaminant of the mapping table whose soil store holds 0.35 kg on every
// cell (10.5 kg in all), taken up into the water and decaying there, carried
// on by the channel. With `soil_erosion` 0 the project has no erosion.
void write_contaminant_project(const TempDir& dir, int soil_erosion) {
    write_project(dir, soil_erosion == 0 ? 2 : soil_erosion, true);
    // The contaminant's map name is matched with its quotes.
    std::string table = dir.read("plane.cmt");
    for (const std::string card : {"INDEX_MAP soil.idx ", "SOIL_EROSION_PROPS "})
        table.replace(table.find(card + "A"), card.size() + 1, card + "\"A\"");
    char row[200];
    std::snprintf(row, sizeof row, "%-6d%-80s0 0.5 0.02 0.35 0 0\n", 1, "soil");
    dir.write("plane.cmt", table +
                               "CONTAMINANT_TRANSPORT\nNUM_CONTAM 1\n\"Bromide\" \"A\" \"bromide.out\"\n"
                               "PRECIP_CONC 0\nNUM_IDS 1\nid description values\n" + row);
    std::string prj = dir.read("plane.prj") + "OV_CON_TRANS\nCHAN_CON_TRANS\nCHAN_DISP_COEF 1.0\n";
    if (soil_erosion == 0) {
        for (const std::string card : {"SOIL_EROSION 2\n", "OUTLET_SED_FLUX sed.otl\n"})
            prj.erase(prj.find(card), card.size());
    }
    dir.write("plane.prj", prj);
}

// Writes the project of SOIL_EROSION `card` with `write`, runs it and
// returns its summary (empty when the run fails).
std::string summary_of(void (*write)(const TempDir&, int), int card) {
    TempDir dir;
    write(dir, card);
    const auto result = testing_support::run_program(ZORVA_BIN, "plane.prj", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    return result.exit_code == 0 ? dir.read("plane.sum") : std::string();
}

// With and without erosion, in both modes, the contaminant's soil store is
// released through one uptake, booked once: every block (overland, channel
// and global, of the contaminant and the size classes) closes from its
// printed terms and the uptake is what left the store.
TEST(ErosionChannel, TableContaminantSoilStoreIsTakenUpAndBookedOnce) {
    for (const int card : {0, 2, 12}) {
        SCOPED_TRACE("SOIL_EROSION " + std::to_string(card));
        const std::string sum = summary_of(write_contaminant_project, card);
        ASSERT_FALSE(sum.empty());
        const std::size_t constituents = card == 12 ? 1 + nclasses : 1;
        EXPECT_EQ(verification_testing::expect_every_block_closes(sum), 5 * constituents);
        const std::string run_block = between(sum, "Overland Transport Summaries", "Channel Transport Summaries");
        const auto taken = values_after(run_block, "Uptake from soil");
        const auto before = values_after(run_block, "Initial undissolved mass");
        const auto after = values_after(run_block, "Final undissolved mass");
        ASSERT_FALSE(taken.empty());
        ASSERT_FALSE(before.empty());
        ASSERT_FALSE(after.empty());
        EXPECT_NEAR(before[0], 10.5, 0.01);
        EXPECT_GT(taken[0], 1.0);
        EXPECT_NEAR(taken[0], before[0] - after[0], 0.011);
        EXPECT_GT(values_after(run_block, "Mass decay loss").at(0), 0.01);
    }
}

// The plane in a long-term run of two storms of 100 mm/h for 30 minutes,
// two hours apart.
void write_long_term_project(const TempDir& dir, int soil_erosion, bool channel) {
    write_project(dir, soil_erosion, channel);
    std::string prj = dir.read("plane.prj");
    for (const char* card : {"PRECIP_UNIF\n", "RAIN_INTENSITY 100\n", "RAIN_DURATION 30\n", "START_DATE 2004 7 15\n",
                             "START_TIME 6 0\n"})
        prj.erase(prj.find(card), std::string(card).size());
    dir.write("plane.prj", prj + "PRECIP_FILE plane.gag\nLONG_TERM\nLATITUDE 36.0\nLONGITUDE 85.0\nGMT -6\n"
                                 "HMET_RUVO plane.met\nET_CALC_DEARDORFF\n");
    std::string storms;
    for (const char* hour : {"11", "13"})
        storms += std::string("EVENT storm\nNRGAG 1\nNRPDS 2\nCOORD 90 75\nRATES 2004 7 15 ") + hour +
                  " 0 100\nRATES 2004 7 15 " + hour + " 30 0\n";
    dir.write("plane.gag", storms);
    std::string weather;
    for (int hour = 10; hour <= 18; ++hour)
        weather += "2004 7 15 " + std::to_string(hour) + " 29.92 60 3 5 75 300.0 500.0\n";
    dir.write("plane.met", weather);
    // Long-term runs keep the soil's water between the storms.
    std::string cards = "INF_REDIST\n";
    for (const auto& [card, value] : {std::pair<const char*, const char*>{"ALBEDO", "0.2"}, {"CONDUCTIVITY", "0.5"},
                                      {"CAPILLARY", "10.0"}, {"POROSITY", "0.45"}, {"MOISTURE", "0.20"},
                                      {"PORE_INDEX", "0.30"}, {"RESIDUAL_SAT", "0.05"}}) {
        std::string map = "north: 150\nsouth: 0\neast: 180\nwest: 0\nrows: 5\ncols: 6\n";
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 6; ++c) map += std::string(value) + (c < 5 ? " " : "\n");
        const std::string name = std::string(card) + ".map";
        dir.write(name, map);
        cards += std::string(card) + " " + name + "\n";
    }
    dir.write("plane.prj", dir.read("plane.prj") + cards);
}

// Each storm's erosion summary books that storm's amounts: its erosion is
// found again in what it deposited, left in suspension, gave the streams and
// carried out (summed here from the printed lines, to their 0.01 m3).
TEST(ErosionPlane, EachLongTermEventBooksItsOwnErosion) {
    for (const int card : {2, 12}) {
        SCOPED_TRACE("SOIL_EROSION " + std::to_string(card));
        const std::string sum = summary_of([](const TempDir& d, int c) { write_long_term_project(d, c, false); }, card);
        ASSERT_FALSE(sum.empty());
        const auto eroded = values_after(sum, "Erosion    ");
        const auto deposited = values_after(sum, "Deposition    ");
        const auto current = values_after(sum, "Current in Suspension");
        const auto stream = values_after(sum, "Loss to stream    ");
        const auto exiting = values_after(sum, "Exiting watershed");
        const auto errors = values_after(sum, "Overland erosion mass balance error");
        // Each storm starts with what the one before left suspended and deposited.
        const auto init_susp = values_after(sum, "Initial in Suspension");
        const auto init_dep = values_after(sum, "Initial Deposition");
        ASSERT_EQ(eroded.size(), std::size_t{2 * nclasses});
        ASSERT_EQ(init_susp.size(), eroded.size());
        ASSERT_EQ(init_dep.size(), eroded.size());
        ASSERT_EQ(deposited.size(), eroded.size());
        ASSERT_EQ(current.size(), eroded.size());
        ASSERT_EQ(stream.size(), eroded.size());
        ASSERT_EQ(exiting.size(), eroded.size());
        ASSERT_EQ(errors.size(), eroded.size());
        for (std::size_t b = 0; b < eroded.size(); ++b) {
            SCOPED_TRACE("event " + std::to_string(b / nclasses + 1) + ", class " + std::to_string(b % nclasses + 1));
            // In mode 2 the second storm detaches first what the first one
            // left deposited, so only mode 1 erodes new soil in both.
            if (card == 2 || b < nclasses) {
                EXPECT_GT(eroded[b], 0.1);
            }
            EXPECT_NEAR(eroded[b] + init_susp[b] + init_dep[b], deposited[b] + current[b] + stream[b] + exiting[b],
                        0.035);
            EXPECT_NEAR(errors[b], 0.0, 0.5);
        }
    }
}

// Each storm's channel sediment block books that storm's amounts: it starts
// from the sand and wash load the channels held when the storm began, and its sand and its wash load are found again in
// what stayed in the channels, settled in lakes and left at the outlet.
TEST(ErosionChannel, EachLongTermEventBalancesItsOwnChannelSediment) {
    const std::string sum = summary_of([](const TempDir& d, int c) { write_long_term_project(d, c, true); }, 2);
    ASSERT_FALSE(sum.empty());
    const auto sand_init = values_after(sum, "Initial quantity of sand in channels:");
    const auto sand_in = values_after(sum, "Total sand transported into channels:");
    const auto sand_final = values_after(sum, "Final volume of sand in channels:");
    const auto sand_out = values_after(sum, "Total sand runoff at watershed outlet:");
    const auto wash_init = values_after(sum, "Initial wash-load in channels:");
    const auto wash_in = values_after(sum, "Total wash-load (silt+clay) into channels:");
    const auto wash_final = values_after(sum, "Total wash-load remaining in suspension:");
    const auto wash_out = values_after(sum, "Total wash-load runoff at watershed outlet:");
    ASSERT_EQ(sand_init.size(), 2u);
    for (const auto* v : {&sand_in, &sand_final, &sand_out, &wash_init, &wash_in, &wash_final, &wash_out})
        ASSERT_EQ(v->size(), 2u);
    EXPECT_GT(sand_out[0], 0.5);
    for (std::size_t e = 0; e < 2; ++e) {
        SCOPED_TRACE("event " + std::to_string(e + 1));
        EXPECT_NEAR(sand_init[e] + sand_in[e], sand_final[e] + sand_out[e], 0.15);
        EXPECT_NEAR(wash_init[e] + wash_in[e], wash_final[e] + wash_out[e], 0.15);
    }
    // The second storm starts with what the first left in the channels (less
    // what the flow between them carried on), not with the run's first bed.
    EXPECT_LT(sand_init[1], sand_init[0] - 0.5);
    EXPECT_LE(sand_init[1], sand_final[0] + 0.05);
}

TEST(ErosionChannel, ModeOneMovesSandOutAndChangesTheBed) {
    auto files = run_twice(2, true);
    const std::string& sum = files["plane.sum"];
    expect_class_volumes_add_up(sum);
    for (const char* label : {"Mass conservation error for wash load:", "Mass conservation error for sand load:",
                              "Overall channel sediment mass cons. error:"})
        expect_all_near_zero(sum, label, 1e-4);
    const auto sand_out = values_after(sum, "Total sand runoff at watershed outlet:");
    const auto bed_before = values_after(sum, "Initial quantity of sand in channels:");
    const auto bed_after = values_after(sum, "Final volume of sand in channels:");
    ASSERT_EQ(sand_out.size(), 1u);
    ASSERT_EQ(bed_before.size(), 1u);
    ASSERT_EQ(bed_after.size(), 1u);
    EXPECT_GT(sand_out[0], 1.0);
    EXPECT_LT(bed_after[0], bed_before[0] - 1.0);
    EXPECT_GT(values_after(sum, "Total wash-load runoff at watershed outlet:").at(0), 0.5);
    // Columns: silt, clay (wash load), then sand.
    EXPECT_GT(hydrograph_column(files["sed.otl"], 3).positive_rows, 5);
}

// With a row on every pass, the outlet sediment hydrograph's sand column
// carries all the sand the summary books as leaving: most of it is the bed's
// own sand, of no size class.
TEST(ErosionChannel, SandColumnCarriesAllTheSandThatLeaves) {
    TempDir dir;
    write_project(dir, 2, true);
    std::string prj = dir.read("plane.prj");
    prj.replace(prj.find("HYD_FREQ 5"), 10, "HYD_FREQ 0.5");
    dir.write("plane.prj", prj);
    const auto result = testing_support::run_program(ZORVA_BIN, "plane.prj", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out;
    const auto sand_out = values_after(dir.read("plane.sum"), "Total sand runoff at watershed outlet:");
    ASSERT_EQ(sand_out.size(), 1u);
    EXPECT_GT(sand_out[0], 1.0);
    // Columns: silt, clay (wash load), then sand; one row per 30 s pass.
    EXPECT_NEAR(hydrograph_column(dir.read("sed.otl"), 3, 30.0).volume, sand_out[0], 0.01 * sand_out[0]);
}

TEST(ErosionChannel, ModeTwoClassesTravelThroughTheChannelAsConstituents) {
    auto files = run_twice(12, true);
    const std::string& sum = files["plane.sum"];
    expect_class_volumes_add_up(sum);
    expect_all_near_zero(sum, "Contam mass balance error", 0.01);
    // The channel's own sediment routing does not run: no block of it.
    EXPECT_EQ(sum.find("Channel sediment routing mass quantities"), std::string::npos);
    EXPECT_EQ(sum.find("Yang's eqn"), std::string::npos);

    // Every block closes from its printed terms, the classes' global blocks
    // with the soil they entrained as their input.
    EXPECT_EQ(verification_testing::expect_every_block_closes(sum), 5u * nclasses);
    EXPECT_EQ(values_after(sum, "Soil entrainment inputs").size(), std::size_t{nclasses});
    // Each block names its class.
    for (const auto& block : verification_testing::printed_blocks(sum))
        EXPECT_NE(block.heading.find("Sediment Size"), std::string::npos) << block.heading;
    const std::string overland = between(sum, "Overland Transport Summaries", "Channel Transport Summaries");
    const std::string channel = between(sum, "Channel Transport Summaries", "Global Transport Summaries");
    const auto to_stream = values_after(overland, "Mass loss to stream");
    const auto from_land = values_after(channel, "Mass gain from overland");
    const auto kept = values_after(channel, "Final Mass in Channels");
    const auto out = values_after(channel, "Outlet mass flux");
    ASSERT_EQ(to_stream.size(), std::size_t{nclasses});
    ASSERT_EQ(from_land.size(), to_stream.size());
    ASSERT_EQ(kept.size(), to_stream.size());
    ASSERT_EQ(out.size(), to_stream.size());
    // Hydrograph columns in class order: silt, clay (wash load), then sand.
    const std::size_t column_of_class[nclasses] = {3, 1, 2};
    for (std::size_t k = 0; k < out.size(); ++k) {
        SCOPED_TRACE("class " + std::to_string(k + 1));
        EXPECT_GT(from_land[k], 1.0);
        EXPECT_EQ(from_land[k], to_stream[k]);  // one amount, booked once
        EXPECT_NEAR(from_land[k], kept[k] + out[k], 0.011);
        EXPECT_GT(out[k], 1.0);
        const column_total sed = hydrograph_column(files["sed.otl"], column_of_class[k]);
        EXPECT_GT(sed.positive_rows, 5);
        EXPECT_NEAR(sed.volume, out[k] / class_density, 0.15 * out[k] / class_density);
    }
}

}  // namespace
