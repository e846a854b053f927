// End-to-end refusals of input that cannot work, on a three-link channel
// network in the positional form: link codes the form cannot route,
// hydrograph locations past a link's computational nodes, output folders that
// do not exist and companion files without a name all stop the run at
// start-up (exit status 1) with a message naming the file, link, card or
// folder; card words the reader does not know are listed again at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

const std::string grid_header = "north: 150\nsouth: 0\neast: 150\nwest: 0\nrows: 5\ncols: 5\n";

const std::string project =
    "ZORVAPROJECT\nROWS 5\nCOLS 5\nGRIDSIZE 30\nTIMESTEP 10\nTOT_TIME 120\nRAIN_INTENSITY 5\nRAIN_DURATION 30\n"
    "START_DATE 2004 7 15\nSTART_TIME 6 0\nHYD_FREQ 5\nOUTSLOPE 0.01\nOUTROW 3\nOUTCOL 5\nWATERSHED_MASK run.msk\n"
    "ELEVATION run.ele\nPRECIP_UNIF\nMANNING_N 0.05\nSUMMARY run.sum\nOVERTYPE explicit\nCHAN_EXPLIC\n"
    "CHANNEL_INPUT run.cif\nFIRST_ORDER_CHAN_Q 2.0\nLINKS run.msk\nNODES run.msk\nEXPLIC_HOTSTART\n"
    "DIS_PROFILE run.dsp\n";

// Three links of five nodes in a row (room for `max_nodes` a link); link 2 as
// given by its link line and node block.
std::string channel_file(const std::string& link2_line, const std::string& link2_block,
                         const std::string& max_nodes) {
    std::string nodes;
    for (double bel : {12.0, 11.7, 11.4, 11.1, 10.8}) nodes += "0.035 4.0 2.0 1.0 " + std::to_string(bel) + "\n";
    std::string last;
    for (double bel : {9.0, 8.7, 8.4, 8.1, 7.8}) last += "0.035 4.0 2.0 1.0 " + std::to_string(bel) + "\n";
    return "1.0\n1.0\n0.7\n300.0\n10.0\n0.0\n0.0\n3 " + max_nodes + "\n1 1 0 0 0 2\n" + link2_line +
           "\n3 1 1 2 0 0\n1 5\n" + nodes + link2_block + "3 5\n" + last;
}

const std::string trapezoid_block =
    "2 5\n0.035 4.0 2.0 1.0 10.50\n0.035 4.0 2.0 1.0 10.20\n0.035 4.0 2.0 1.0 9.90\n0.035 4.0 2.0 1.0 9.60\n"
    "0.035 4.0 2.0 1.0 9.30\n";

struct network_run {
    TempDir dir;
    std::string max_nodes = "5";
    std::string memory_limit_kb;  // when given, the run's virtual memory limit

    // Writes the grids, the channel file and the starting profiles; `cards`
    // are added to the project.
    testing_support::RunResult run(const std::string& cards, const std::string& link2_line = "2 1 1 1 0 3",
                                   const std::string& link2_block = trapezoid_block) {
        dir.write("run.msk", grid_header + "1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1\n");
        dir.write("run.ele", grid_header + "12.0 11.8 11.6 11.4 11.2\n11.5 11.3 11.1 10.9 10.7\n"
                                           "11.0 10.8 10.6 10.4 10.2\n11.5 11.3 11.1 10.9 10.7\n"
                                           "12.0 11.8 11.6 11.4 11.2\n");
        dir.write("run.cif", channel_file(link2_line, link2_block, max_nodes));
        std::string profile;
        for (int l = 1; l <= 3; ++l)
            for (int n = 1; n <= (l == 3 ? 5 : 4); ++n)
                profile += std::to_string(n) + " " + std::to_string(l) + " -100.0\n";
        dir.write("run.wsp", profile);
        dir.write("run.dsp", "");
        dir.write("run.prj", project + cards);
        if (memory_limit_kb.empty()) return run_program(ZORVA_BIN, "run.prj", dir.path());
        return run_program("/bin/sh", "-c \"ulimit -v " + memory_limit_kb + "; exec '" + ZORVA_BIN + "' run.prj\"",
                           dir.path());
    }
};

const std::string sound_cards = "WAT_SURF_PROFILE run.wsp\nOUTLET_HYDRO run.otl\n";

bool said(const testing_support::RunResult& r, const std::string& text) {
    return r.out.find(text) != std::string::npos;
}

// Only trapezoid codes (1, 12 and 30) are routed by the positional form; a
// lake, a lake-taken link, a break point, a structure or a further positional
// code is refused naming the file, the link and the code.
TEST(InputRefusalRun, PositionalFormRefusesLinkCodesItCannotRoute) {
    const std::string lake_block = "2 4\n0.035 4.0\n0.035 4.0\n0.035 4.0\n0.035 4.0\n";
    std::string two_slope_block = "2 5\n";
    for (int n = 0; n < 5; ++n) two_slope_block += "0.035 4.0 2.0 1.0 1.5 " + std::to_string(10.5 - 0.3 * n) + "\n";
    struct code_case {
        int code;
        std::string block;
    };
    const code_case cases[] = {{44, trapezoid_block}, {4, lake_block},      {20, trapezoid_block},
                               {21, trapezoid_block}, {9, two_slope_block}, {2, trapezoid_block},
                               {3, trapezoid_block},  {31, trapezoid_block}};
    for (const code_case& c : cases) {
        SCOPED_TRACE(c.code);
        network_run net;
        const auto r = net.run(sound_cards, "2 " + std::to_string(c.code) + " 1 1 0 3", c.block);
        EXPECT_EQ(r.exit_code, 1) << r.out;
        EXPECT_TRUE(said(r, "Error: link line 2 of the channel input file run.cif has link code " +
                                std::to_string(c.code) + ", which the positional form cannot route"))
            << r.out;
        EXPECT_FALSE(said(r, "Running....")) << r.out;
    }
    // A code the form routes runs and brings water to the outlet.
    network_run net;
    const auto r = net.run(sound_cards);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::string summary = net.dir.read("run.sum");
    const std::size_t at = summary.find("volume of discharge");
    ASSERT_NE(at, std::string::npos) << summary;
    EXPECT_GT(std::stod(summary.substr(summary.find(':', at) + 1)), 100.0) << summary.substr(at, 80);
}

// A link of 5 NODES has 4 computational nodes (the last link of the
// positional form keeps all 5): a location past them is refused, naming it.
TEST(InputRefusalRun, HydrographLocationPastTheComputationalNodesIsRefused) {
    for (const char* pair : {"1 5", "2 5"}) {
        SCOPED_TRACE(pair);
        network_run net;
        net.dir.write("run.hyl", std::string("2\n1 4\n") + pair + "\n");
        const auto r = net.run(sound_cards + "IN_HYD_LOCATION run.hyl\nOUT_HYD_LOCATION run.hyo\n");
        EXPECT_EQ(r.exit_code, 1) << r.out;
        const std::string link(1, pair[0]);
        EXPECT_TRUE(said(r, std::string("Error: location 2 in file run.hyl names link ") + link + ", node " +
                                std::string(pair + 2) + ", but link " + link + " has 4 computational nodes"))
            << r.out;
    }
    network_run net;
    net.dir.write("run.hyl", "2\n1 4\n3 5\n");
    const auto r = net.run(sound_cards + "IN_HYD_LOCATION run.hyl\nOUT_HYD_LOCATION run.hyo\n");
    EXPECT_EQ(r.exit_code, 0) << r.out;
}

// A file the run must read or write whose card is missing is refused naming
// the card, not with an empty file name.
TEST(InputRefusalRun, CompanionFileWithoutANameNamesTheMissingCard) {
    struct missing_case {
        std::string cards;
        const char* message;
    };
    const missing_case cases[] = {
        {"WAT_SURF_PROFILE run.wsp\n",
         "Error: the output hydrograph file has no name: the project file needs the OUTLET_HYDRO card"},
        {"OUTLET_HYDRO run.otl\n",
         "Error: the channel depth file has no name: the project file needs the WAT_SURF_PROFILE card"},
        {sound_cards + "DISCHARGE\n",
         "Error: the output map file has no name: the project file needs the DISCHARGE card"},
        // A mapping table without an initial moisture entry leaves the map to the card.
        {sound_cards + "GREEN_AMPT\nMAPPING_TABLE run.cmt\n",
         "Error: the soil moisture file has no name: the project file needs the MOISTURE card"},
        {sound_cards + "NUTRIENTS\n",
         "Error: the nutrient summary file has no name: the project file needs the NTR_SUM card"},
    };
    for (const missing_case& c : cases) {
        network_run net;
        net.dir.write("run.cmt", "ZORVA_INDEX_MAP_TABLES\n");
        const auto r = net.run(c.cards);
        EXPECT_EQ(r.exit_code, 1) << r.out;
        EXPECT_TRUE(said(r, c.message)) << r.out;
        EXPECT_FALSE(said(r, "(File: )")) << r.out;
    }
}

// Depth maps of map type 0 go into the folder depth/: without it the run
// stops before its first step, naming the card and the folder; with it the
// maps are written.
TEST(InputRefusalRun, MissingMapFolderStopsTheRunAtStartUp) {
    network_run net;
    const auto r = net.run(sound_cards + "DEPTH run.dep\nMAP_FREQ 60\n");
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_TRUE(said(r, "Error: the folder depth/, into which the DEPTH card writes (depth/depth.01), does not "
                        "exist; create it before the run.\n"))
        << r.out;
    EXPECT_FALSE(said(r, "Running....")) << r.out;
    EXPECT_FALSE(net.dir.exists("run.sum"));  // nothing was opened

    network_run with_folder;
    std::filesystem::create_directory(with_folder.dir.file("depth"));
    const auto ok = with_folder.run(sound_cards + "DEPTH run.dep\nMAP_FREQ 60\n");
    EXPECT_EQ(ok.exit_code, 0) << ok.out;
    EXPECT_TRUE(with_folder.dir.exists("depth/depth.01"));
}

// Memory that cannot be had stops the run where it was asked for, with a
// message naming the array, instead of a crash: room for two million nodes a
// link passes the reader's checks, but not a memory limit of 200 MB.
TEST(InputRefusalRun, AllocationThatFailsStopsTheRun) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more than the limit";
#endif
#endif
    network_run net;
    net.max_nodes = "2000000";
    net.memory_limit_kb = "200000";
    const auto r = net.run(sound_cards);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    // Which node table is the first one too many depends on the program's own size.
    const std::size_t named = r.out.find("Error allocating memory for variable ");
    const std::size_t stop = r.out.find("Error: unable to allocate memory for an array of 2000002 x 5 values; the run "
                                        "stops.\n");
    EXPECT_NE(named, std::string::npos) << r.out;
    EXPECT_NE(stop, std::string::npos) << r.out;
    EXPECT_LT(named, stop) << r.out;
    EXPECT_TRUE(said(r, "Run time:")) << r.out;  // the run was shut down as any stopped run
}

// A misspelt card is warned while the project is read and listed again at the
// end of the run, on the console and in the summary file.
TEST(InputRefusalRun, UnknownCardsAreListedAgainAtTheEnd) {
    network_run net;
    const auto r = net.run(sound_cards + "DEPHT\nMAP_FREQ 60\n# a comment\nkmx\n");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(said(r, "Warning: unknown card found in the project file: depht\n")) << r.out;
    const std::string listing = "\nWarning: the project file holds 1 card(s) that ZORVA does not know; they were "
                                "not used:\n  depht (line 30)\n";
    const std::size_t end = r.out.find(listing);
    ASSERT_NE(end, std::string::npos) << r.out;
    EXPECT_GT(end, r.out.find("Running....")) << r.out;
    EXPECT_NE(net.dir.read("run.sum").find(listing), std::string::npos);
}

}  // namespace
