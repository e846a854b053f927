// End-to-end runs of the model program with a storm sewer or tile drains on a
// 9 x 7 grid of 35 m cells: the water the pipes hold, take from the water
// table and create joins the event and run balances, which close when summed
// from their printed terms; the network's own interval reports close and agree
// with the summary; a free outfall gives no water back; projects whose pipes
// have no partner are refused at start-up; and the run asks for no key.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "summary_values.h"
#include "tests/support/test_support.h"

namespace {

using summary_values::value_after;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::TempDir;

const std::filesystem::path fixtures = std::filesystem::path(TESTS_DIR) / "model/fixtures/pipe_network";

// A uniform storm of 45 mm/h for 35 min on the fixture grid, outlet at row 9,
// column 5; `cards` add the soil, aquifer and pipe cards.
void write_project(const TempDir& dir, const std::string& minutes, const std::string& cards) {
    for (const auto& entry : std::filesystem::directory_iterator(fixtures))
        std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
    dir.write("case.prj", "ZORVAPROJECT\nWATERSHED_MASK mask.asc\nELEVATION elev.asc\nROWS 9\nCOLS 7\nGRIDSIZE 35\n"
                          "OUTROW 9\nOUTCOL 5\nOUTSLOPE 0.015\nSTART_DATE 2004 7 15\nSTART_TIME 9 0\nTIMESTEP 10\n"
                          "HYD_FREQ 1\nSUMMARY case.sum\nOUTLET_HYDRO case.otl\nTOT_TIME " +
                              minutes + "\nPRECIP_UNIF\nRAIN_INTENSITY 45.0\nRAIN_DURATION 35.0\nMANNING_N 0.07\n" +
                              cards);
}

const std::string green_ampt =
    "GREEN_AMPT\nCONDUCTIVITY ks.asc\nCAPILLARY psi.asc\nPOROSITY por.asc\nMOISTURE moist.asc\n";
const std::string aquifer = "WATER_TABLE wt.asc\nGW_SIMULATION\nAQUIFER_BOTTOM bot.asc\nGW_BOUNDFILE mask.asc\n"
                            "GW_TIMESTEP 450\nGW_RELAX_COEFF 1.3\nGW_UNIF_POROSITY 0.22\nGW_UNIF_HYCOND 180\n";
const std::string richards = "INF_RICHARDS\nSOIL_TYPE_MAP mask.asc\nSOIL_LAYER_INPUT_FILE soil.tab\n"
                             "RICHARDS_C_OPTION brooks\nAQUIFER_DELTA_Z 0.4\n";
// 0.15 m pipes from an inlet of type 9 to an outfall onto its own cell (type
// 888) whose invert lies 5 cm below the last pipe's.
const std::string sewer = "STORM_SEWER sewer.txt\nGRID_PIPE sewer.gpi\n";
// 0.6 m pipes; the first superlink's are tile drains under three cells.
const std::string tiles = "STORM_SEWER tile.txt\nGRID_PIPE tile.gpi\n";

struct term {
    std::string label;
    int sign;  // +1 an input or initial storage, -1 an output or final storage
};

// Every value printed after one of the labels (the label ending at ':' or '='),
// signed and summed; `seen` counts the lines read.
double signed_sum(const std::string& text, const std::vector<term>& terms, int& seen) {
    double sum = 0.0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        for (const term& t : terms) {
            const auto at = line.find(t.label);
            if (at == std::string::npos) continue;
            std::size_t end = at + t.label.size();
            while (end < line.size() && line[end] == ' ') ++end;
            if (end >= line.size() || (line[end] != ':' && line[end] != '=')) continue;
            sum += t.sign * std::strtod(line.c_str() + end + 1, nullptr);
            ++seen;
        }
    }
    return sum;
}

// The text from the line holding `from` up to the line holding `to`.
std::string block(const std::string& text, const std::string& from, const std::string& to) {
    const auto a = text.find(from);
    if (a == std::string::npos) return {};
    const auto b = text.find(to, a);
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

const std::vector<term> event_terms = {
    {"initial volume of overland flow", 1}, {"initial volume in pipe network", 1},
    {"inital liquid-equiv. volume of snow", 1}, {"volume of total rainfall", 1},
    {"volume of water exfiltrated", 1}, {"volume from overland point sources", 1},
    {"volume of tile drain water", 1}, {"volume created in pipe network", 1},
    {"volume of interception", -1}, {"volume of direct evaporation", -1},
    {"volume of infiltrated water", -1}, {"volume of discharge", -1},
    {"volume remaining on surface", -1}, {"final volume in pipe network", -1},
    {"final volume of snow (cu. m)", -1}};

// The run's water over every store; the soil of Green-Ampt keeps nothing.
std::vector<term> run_terms(bool green_ampt_soil) {
    std::vector<term> t = {
        {"Initial volume on surface", 1}, {"Initial volume in channels", 1}, {"Initial volume in soils", 1},
        {"Initial volume in groundwater", 1}, {"Total amount of precip", 1}, {"Total overland point sources", 1},
        {"Total flux of gw across bounds", 1}, {"Total tile drain flow across bounds", 1},
        {"Total water created in pipe network", 1}, {"Total recharge inputs to groundwater", 1},
        {"Final volume on surface", -1}, {"Final volume in channels", -1}, {"Final volume in soils", -1},
        {"Final volume in groundwater", -1}, {"Final volume in pipe network", -1}, {"Final volume of snow", -1},
        {"Total amount of discharge", -1}, {"Total amount of evaporation", -1},
        {"Total pumping from groundwater", -1}, {"Total downward flux from unsaturated zone", -1}};
    if (green_ampt_soil) t.push_back({"Total amount of infiltration", -1});
    return t;
}

struct balance_case {
    const char* name;
    std::string minutes;
    std::string cards;
    bool green_ampt_soil;
};

class PipeNetworkBalance : public testing::TestWithParam<balance_case> {};

// Each case once left water out of its balances: water still in the pipes
// at the end; an outfall that fed the pipes out of its dry cell (negative
// pipe water, cleanup water); tile water that reached the surface as no
// input, or stayed in the aquifer's final volume.
TEST_P(PipeNetworkBalance, EventRunAndAquiferBalancesCloseFromTheirPrintedTerms) {
    const balance_case& c = GetParam();
    TempDir dir;
    write_project(dir, c.minutes, c.cards);
    const auto result = run_program(ZORVA_BIN, "case.prj", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out;
    const std::string summary = dir.read("case.sum");

    const std::string event = block(summary, "Note: all volumes in cubic meters.", "mass conservation error:");
    int seen = 0;
    const double rain = value_after(event, "volume of total rainfall:");
    const double event_residual = signed_sum(event, event_terms, seen);
    EXPECT_GE(seen, 12) << event;
    EXPECT_LT(std::fabs(event_residual), 5e-4 * rain + 0.05 * seen) << event;
    EXPECT_LT(std::fabs(value_after(summary, "mass conservation error:")), 0.01) << event;
    EXPECT_LT(std::fabs(value_after(summary, "mass cleanup error from overland:")), 0.01) << event;
    EXPECT_GE(value_after(event, "final volume in pipe network:"), 0.0) << event;
    EXPECT_GE(value_after(event, "volume remaining on surface:"), 0.0) << event;

    const std::string run = block(summary, "GLOBAL MASS BALANCE CALCULATIONS", "Mass balance error of surface");
    seen = 0;
    const double run_residual = signed_sum(run, run_terms(c.green_ampt_soil), seen);
    EXPECT_LT(std::fabs(run_residual), 5e-4 * rain + 0.005 * seen) << run;
    EXPECT_LT(std::fabs(value_after(summary, "Mass balance error of surface components =")), 0.01) << run;
    EXPECT_LT(std::fabs(value_after(summary, "Overall mass balance error =")), 0.01) << run;
    EXPECT_NEAR(value_after(summary, "Volume from superlink="), value_after(run, "Final volume in pipe network="),
                0.006);

    if (summary.find("GROUNDWATER CALCULATIONS") == std::string::npos) return;
    const double start = value_after(summary, "GW volume start =");
    const double end = value_after(summary, "GW volume end =");
    const double inputs = value_after(summary, "Total inputs to groundwater=");
    const double bounds = value_after(summary, "Flux across head boundaries=");
    // The aquifer gives up the tile water (its inputs hold it, as they hold
    // pumping); a twentieth of it is left for the solver's own rounding.
    const double tile = value_after(summary, "Tile drain flow out of gw =");
    EXPECT_GT(tile, 1.0);
    EXPECT_NEAR(end, start + inputs + bounds, 0.05 * tile) << block(summary, "GROUNDWATER CALCULATIONS", "Mass Bal");
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, PipeNetworkBalance,
    testing::Values(balance_case{"SewerFullAtTheEnd", "35", "OVERTYPE explicit\n" + sewer, false},
                    balance_case{"DryOutfallBelowThePipes", "60", sewer, false},
                    balance_case{"DryOutfallWithInterception", "140",
                                 "OVERTYPE ade-pc\n" + green_ampt + sewer +
                                     "INTERCEPTION_COEFF ks.asc\nSTORAGE_CAPACITY istore.asc\n",
                                 true},
                    balance_case{"TileDrainsGreenAmpt", "140", "OVERTYPE explicit\n" + green_ampt + aquifer + tiles,
                                 true},
                    balance_case{"TileDrainsRichards", "140", "OVERTYPE explicit\n" + richards + aquifer + tiles,
                                 false}),
    [](const testing::TestParamInfo<balance_case>& p) { return std::string(p.param.name); });

struct refusal_case {
    const char* name;
    std::string cards;
    std::string pipe_file;                   // replaces sewer.txt when given
    std::vector<std::string> message_parts;  // each in the Error line
};

class PipeNetworkRefusal : public testing::TestWithParam<refusal_case> {};

// Tile drains without a water table once crashed the run; an outfall into a
// channel node of a project without channels once lost its water.
TEST_P(PipeNetworkRefusal, RefusedAtStartUpNamingTheCards) {
    const refusal_case& c = GetParam();
    TempDir dir;
    write_project(dir, "35", c.cards);
    if (!c.pipe_file.empty()) dir.write("sewer.txt", c.pipe_file);
    const auto result = run_program(ZORVA_BIN, "case.prj", dir.path());
    EXPECT_EQ(result.exit_code, 1) << result.out;
    const auto at = result.out.find("Error:");
    ASSERT_NE(at, std::string::npos) << result.out;
    const std::string line = result.out.substr(at, result.out.find('\n', at) - at);
    for (const std::string& part : c.message_parts) EXPECT_NE(line.find(part), std::string::npos) << line;
    EXPECT_EQ(result.out.find("SUPERLINK Mass Balance Report"), std::string::npos) << result.out;
}

std::string outfall_into_channel() {
    std::string text = read_file(fixtures / "sewer.txt");
    const std::string outfall = "SJUNC 3 236.700 235.130 1.0 888 122.5 52.5 4 8";
    text.replace(text.find(outfall), outfall.size(), "SJUNC 3 236.700 235.130 1.0 999 122.5 52.5 3 4");
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, PipeNetworkRefusal,
    testing::Values(refusal_case{"TileDrainsWithoutWaterTable", "OVERTYPE explicit\n" + tiles, "",
                                 {"tile.txt", "STORM_SEWER", "tile drains", "WATER_TABLE"}},
                    refusal_case{"OutfallIntoChannelWithoutChannels", "OVERTYPE explicit\n" + sewer,
                                 outfall_into_channel(),
                                 {"superjunction 3", "sewer.txt", "STORM_SEWER", "inlet type 999", "CHAN_EXPLIC"}}),
    [](const testing::TestParamInfo<refusal_case>& p) { return std::string(p.param.name); });

// One interval report of the pipe network, as printed on the console.
struct pipe_report {
    double in = 0.0, out = 0.0, start = 0.0, end = 0.0, tile = 0.0;
    bool has_error = false;
    double error_percent = 0.0;
};

double number_after(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + label.size(), nullptr);
}

std::vector<pipe_report> pipe_reports(const std::string& console) {
    std::vector<pipe_report> reports;
    const std::string head = "SUPERLINK Mass Balance Report";
    for (auto at = console.find(head); at != std::string::npos;) {
        const auto next = console.find(head, at + head.size());
        const std::string text = console.substr(at, next == std::string::npos ? std::string::npos : next - at);
        pipe_report r;
        r.in = number_after(text, "Total Volume In:");
        r.out = number_after(text, "Total Volume Out:");
        r.start = number_after(text, "Volume Start:");
        r.end = number_after(text, "Volume End:");
        r.tile = number_after(text, "Total tile flow taken:");
        r.has_error = text.find("Mass Balance Error:") != std::string::npos;
        if (r.has_error) r.error_percent = number_after(text, "Mass Balance Error:");
        reports.push_back(r);
        at = next;
    }
    return reports;
}

class PipeReportAgreement : public testing::TestWithParam<balance_case> {};

// The network's own interval report once counted a node below its
// superjunction's invert, and a head below its invert, as negative water: an
// empty network that let water out printed a negative "Volume End" and the
// summary never showed that water as created. And a free end of a nearly dry
// pipe took a depth far above its flow's for an interval: the tile network
// held 3 m3 after taking in 0.05 m3 (-6315 %), the sewer with a dry outfall
// let out 1.8 m3 it never took in. Every report's terms now sum to its printed
// error and leave a small residual, nothing it holds is negative, and its
// residual at the end is the water the summary shows as created in the
// pipes; its tile water and final volume are the summary's.
TEST_P(PipeReportAgreement, ReportTermsCloseAndAgreeWithTheSummary) {
    const balance_case& c = GetParam();
    TempDir dir;
    write_project(dir, c.minutes, c.cards);
    const auto result = run_program(ZORVA_BIN, "case.prj", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out;
    const std::vector<pipe_report> reports = pipe_reports(result.out);
    ASSERT_GT(reports.size(), 10u) << result.out;
    // The printed terms carry two decimals each.
    const double rounding = 0.025;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const pipe_report& r = reports[i];
        EXPECT_GE(r.end, 0.0) << "report " << i + 1;
        EXPECT_GE(r.in, r.tile - 0.01) << "report " << i + 1;
        if (i > 0) {
            EXPECT_GE(r.tile, reports[i - 1].tile) << "report " << i + 1;
        }
        const double residual = (r.start + r.in) - (r.out + r.end);
        EXPECT_LT(std::fabs(residual), 0.15 + 0.01 * (r.start + r.in)) << "report " << i + 1;
        if (!r.has_error) continue;
        // The printed start and in carry the rounding of the divisor too.
        EXPECT_NEAR(r.error_percent / 100.0 * (r.start + r.in), residual,
                    rounding + std::fabs(r.error_percent) / 100.0 * 0.01)
            << "report " << i + 1;
    }

    const std::string summary = dir.read("case.sum");
    const std::string event = block(summary, "Note: all volumes in cubic meters.", "mass conservation error:");
    const std::string run = block(summary, "GLOBAL MASS BALANCE CALCULATIONS", "Mass balance error of surface");
    const pipe_report& last = reports.back();
    const double residual = (last.start + last.in) - (last.out + last.end);
    EXPECT_NEAR(last.start, value_after(event, "initial volume in pipe network:"), 0.05 + rounding) << event;
    EXPECT_NEAR(last.end, value_after(event, "final volume in pipe network:"), 0.05 + rounding) << event;
    EXPECT_NEAR(last.end, value_after(run, "Final volume in pipe network="), rounding) << run;
    EXPECT_NEAR(last.tile, value_after(event, "volume of tile drain water:"), 0.05 + rounding) << event;
    if (last.tile > 0.0) {
        EXPECT_NEAR(last.tile, value_after(summary, "Total tile drain flow from groundwater="), rounding) << summary;
    }
    // A residual is water the network created (negative) or lost.
    EXPECT_NEAR(-residual, value_after(event, "volume created in pipe network:"), 0.05 + 2 * rounding) << event;
    EXPECT_NEAR(-residual, value_after(run, "Total water created in pipe network="), 2 * rounding) << run;
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, PipeReportAgreement,
    testing::Values(balance_case{"TileDrains", "140", "OVERTYPE explicit\n" + green_ampt + aquifer + tiles, true},
                    balance_case{"SewerFullAtTheEnd", "35", "OVERTYPE explicit\n" + sewer, false},
                    balance_case{"DryOutfall", "140",
                                 "OVERTYPE ade-pc\n" + green_ampt + sewer +
                                     "INTERCEPTION_COEFF ks.asc\nSTORAGE_CAPACITY istore.asc\n",
                                 true}),
    [](const testing::TestParamInfo<balance_case>& p) { return std::string(p.param.name); });

// The first interval of a filling sewer printed -3.82 % and a later one
// 1.03 %: the interval's passes stopped before the pipes' storing surfaces
// settled as they filled to the crown, so the depths held a little more or
// less than the equations booked until the next interval paid it back; and
// water the depth floors gave a dry node left the network through its
// outfalls (a drawn network let out 704,473 m3 after taking in 19 m3). Once
// the network holds some water each report closes to a small fraction.
TEST_P(PipeReportAgreement, EveryIntervalReportCloses) {
    const balance_case& c = GetParam();
    TempDir dir;
    write_project(dir, c.minutes, c.cards);
    const auto result = run_program(ZORVA_BIN, "case.prj", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out;
    const std::vector<pipe_report> reports = pipe_reports(result.out);
    ASSERT_GT(reports.size(), 10u) << result.out;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const pipe_report& r = reports[i];
        if (!r.has_error || r.start + r.in < 1.0) continue;
        EXPECT_LT(std::fabs(r.error_percent), 0.25) << "report " << i + 1;
        EXPECT_LE(r.out, r.start + r.in + 0.01) << "report " << i + 1;
    }
}

// The pipe report once waited for a key after every pipe step: with a
// standard input that stays open and sends nothing the run hung.
TEST(PipeNetworkReport, RunEndsWithAnOpenSilentStandardInput) {
    TempDir dir;
    write_project(dir, "35", "OVERTYPE explicit\n" + sewer);
    const std::string script = "mkfifo keys && (sleep 60 >keys 2>/dev/null </dev/null &) && timeout 30 " +
                               std::string(ZORVA_BIN) + " case.prj <keys >console.txt 2>&1; echo $? >rc.txt";
    run_program("/bin/sh", "-c '" + script + "'", dir.path());
    EXPECT_EQ(dir.read("rc.txt"), "0\n");
    EXPECT_NE(dir.read("console.txt").find("SUPERLINK Mass Balance Report"), std::string::npos);
}

}  // namespace
