// Whole long-term runs of zorva with a contaminant in the rain: a plane with
// Green-Ampt redistribution and two storms from a gage file, the second an
// hour and a half after the first one's rain ended; alone, or draining into a
// channel link that ends in a lake. Each event's rain brings its rain volume
// times the rain's concentration (on the plane and on the lake), no more, and
// every balance block closes when its printed terms are summed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "erosion_summary.h"
#include "support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;
using verification_testing::values_after;

constexpr double rain_conc = 100.0;  // g/m3

std::string grid(const std::string& value) {
    std::string text = "north: 150\nsouth: 0\neast: 180\nwest: 0\nrows: 5\ncols: 6\n";
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 6; ++c) text += value + (c < 6 ? " " : "\n");
    return text;
}

double ground(int r, int c) { return 10.0 + 0.06 * (6 - c) + 0.04 * (r > 3 ? r - 3 : 3 - r); }

std::string number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", x);
    return text;
}

// Ground falling gently towards the outlet on the middle row's last cell.
std::string elevation_map() {
    std::string text = "north: 150\nsouth: 0\neast: 180\nwest: 0\nrows: 5\ncols: 6\n";
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 6; ++c) text += number(ground(r, c)) + (c < 6 ? " " : "\n");
    return text;
}

// The weather of every hour and how the lake loses water; the first tests
// use the defaults.
struct variant {
    std::string hour = "29.92 60 3 5 75 300.0 500.0";  // pressure, humidity, cloud, wind, temperature, radiation
    bool lake_bed = true;                               // the lake seeps through its bed (MLAKE)
};

// A link along the middle row's first four cells into a lake over its last two.
std::string lake_network(const TempDir& dir, bool lake_bed) {
    std::string cif = "ZORVA_CHAN\nALPHA 1.0\nBETA 1.0\nTHETA 0.7\nLINKS 2\nMAXNODES 5\nCONNECT 1 2 0\n"
                      "CONNECT 2 0 1 1\nLINK 1\nDX 30.0\nNODES 5\nTRAPEZOID\nMANNINGS_N 0.04\n";
    for (int n = 1; n <= 5; ++n)
        cif += "NODE " + std::to_string(n) + "\nXSEC\nBOTTOM_WIDTH 2.0\nBANKFULL_DEPTH 1.0\nSIDE_SLOPE 1.5\nELEV " +
               number(ground(3, n) - 0.97) + "\n";
    cif += std::string("LINK 2\nDX 30\nNODES 2\nLAKE\nMINWSE 9.5\nINITWSE 10.2\nMAXWSE 12\n") +
           (lake_bed ? "MLAKE 0.5\n" : "") + "NUMPTS 2\n3 5 3 6\nNODE 1\nELEV 9.0\nNODE 2\nELEV 9.0\n";
    dir.write("run.cif", cif);
    std::string cells = "GRIDSTREAMFILE\nSTREAMCELLS 4\n";
    for (int c = 1; c <= 4; ++c)
        cells += "CELLIJ 3 " + std::to_string(c) + "\nNUMNODES 1\nLINKNODE 1 " + std::to_string(c) + " 1.0\n";
    dir.write("run.gst", cells);
    return "CHAN_EXPLIC\nNON_ORTHO_CHANNELS\nCHANNEL_INPUT run.cif\nSTREAM_CELL run.gst\nCHAN_CON_TRANS\n";
}

void write_project(const TempDir& dir, bool lake, const variant& v = {}) {
    dir.write("run.msk", grid("1"));
    dir.write("run.ele", elevation_map());
    dir.write("index.map", grid("1"));
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"ksat.map", "1.0"}, {"cap.map", "10.0"}, {"poros.map", "0.45"}, {"moist.map", "0.20"},
             {"pore.map", "0.30"}, {"resid.map", "0.05"}, {"albedo.map", "0.20"}})
        dir.write(name, grid(value));
    // 50 mm/h for 20 minutes, then 30 mm/h for 30 minutes starting at 13:00.
    dir.write("run.gag", "EVENT one\nNRGAG 1\nNRPDS 3\nCOORD 15 135\nRATES 2004 7 15 11 0 50\n"
                         "RATES 2004 7 15 11 20 0\nRATES 2004 7 15 11 30 0\n"
                         "EVENT two\nNRGAG 1\nNRPDS 3\nCOORD 15 135\nRATES 2004 7 15 13 0 30\n"
                         "RATES 2004 7 15 13 30 0\nRATES 2004 7 15 13 40 0\n");
    std::string weather;
    for (int hour = 10; hour <= 16; ++hour)
        weather += "2004 7 15 " + std::to_string(hour) + " " + v.hour + "\n";
    dir.write("run.met", weather);
    char conc[32];
    std::snprintf(conc, sizeof conc, "%.1f", rain_conc);
    dir.write("run.cmt", std::string("ZORVA_INDEX_MAP_TABLES\nINDEX_MAP index.map \"A\"\nCONTAMINANT_TRANSPORT\n"
                                     "NUM_CONTAM 1\n\"Tracer\" \"A\" \"tracer.out\"\nPRECIP_CONC ") +
                             conc +
                             "\nNUM_IDS 1\nid description values\n"
                             "1     tracer                                                                          "
                             "0 0 0 0 0 0\n");
    dir.write("run.prj",
              "ZORVAPROJECT\nGRIDSIZE 30\nROWS 5\nCOLS 6\nTIMESTEP 30\nTOT_TIME 60\nHYD_FREQ 5\nOUTROW 3\n"
              "OUTCOL 6\nOUTSLOPE 0.01\nMANNING_N 0.05\nSUMMARY run.sum\nOUTLET_HYDRO run.otl\nOVERTYPE explicit\n"
              "WATERSHED_MASK run.msk\nELEVATION run.ele\nINF_REDIST\nCONDUCTIVITY ksat.map\nCAPILLARY cap.map\n"
              "POROSITY poros.map\nMOISTURE moist.map\nPORE_INDEX pore.map\nRESIDUAL_SAT resid.map\n"
              "PRECIP_FILE run.gag\nHMET_RUVO run.met\nLONG_TERM\nLATITUDE 36.0\nLONGITUDE 85.0\nGMT -6\n"
              "ALBEDO albedo.map\nET_CALC_DEARDORFF\nMAPPING_TABLE run.cmt\nOV_CON_TRANS\n" +
                  (lake ? lake_network(dir, v.lake_bed) : std::string()));
}

TEST(LongTermRain, EachEventsRainBringsItsVolumeTimesTheConcentration) {
    for (const bool lake : {false, true}) {
        SCOPED_TRACE(lake ? "with a lake" : "plane");
        TempDir dir;
        write_project(dir, lake);
        const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
        ASSERT_EQ(result.exit_code, 0) << result.out;
        const std::string sum = dir.read("run.sum");
        const std::vector<double> rain = values_after(sum, "volume of total rainfall:");
        std::vector<double> mass = values_after(sum, "Precipitation mass gain");
        ASSERT_EQ(rain.size(), 2u) << sum;
        ASSERT_EQ(mass.size(), 3u) << sum;  // two events, then the run
        EXPECT_NEAR(rain[0], 50.0 / 1000.0 / 3.0 * 27000.0, 0.1);
        EXPECT_NEAR(rain[1], 30.0 / 1000.0 / 2.0 * 27000.0, 0.1);
        // The rain on the lake brings its mass to the lake.
        const std::vector<double> on_lake = values_after(sum, "Precip Mass ");
        ASSERT_EQ(on_lake.size(), lake ? 2u : 0u) << sum;
        for (std::size_t e = 0; e < on_lake.size(); ++e) mass[e] += on_lake[e];
        for (std::size_t e = 0; e < 2; ++e) {
            SCOPED_TRACE("event " + std::to_string(e + 1));
            // The printed volume is rounded to 0.1 m3, each mass to 0.01 kg.
            EXPECT_NEAR(mass[e], rain[e] * rain_conc / 1000.0, 0.05 * rain_conc / 1000.0 + 0.01);
        }
        // The event blocks and the run's; with the lake also the channel and lake blocks and the global one.
        EXPECT_EQ(verification_testing::expect_every_block_closes(sum), lake ? 10u : 3u);
    }
}

// The printed volumes of `labels` in `text` with their signs, each label on
// one line at most; a label in `required` must be there.
double signed_total(const std::string& text, const std::vector<std::pair<std::string, double>>& labels,
                    const std::vector<std::string>& required) {
    double total = 0.0;
    for (const auto& [label, sign] : labels) {
        const std::vector<double> v = values_after(text, label);
        EXPECT_LE(v.size(), 1u) << label << " in\n" << text;
        if (!v.empty()) total += sign * v.front();
    }
    for (const std::string& label : required) EXPECT_EQ(values_after(text, label).size(), 1u) << label << "\n" << text;
    return total;
}

// Initial water and inputs less outputs and final water of one event's block.
double event_imbalance(const std::string& block, bool lake_bed) {
    std::vector<std::string> required = {"initial volume in lakes", "volume of total rainfall:",
                                         "volume of lake evaporation:", "volume remaining in lakes",
                                         "volume of infiltrated water:"};
    if (lake_bed) required.push_back("volume of water from lakes to gw:");
    return signed_total(block,
                        {{"initial volume in lakes", 1}, {"initial volume of overland flow:", 1},
                         {"initial volume in channels:", 1}, {"inital liquid-equiv. volume of snow:", 1},
                         {"volume of total rainfall:", 1}, {"volume of water exfiltrated:", 1},
                         {"volume of gw to lakes:", 1}, {"volume of stream point sources:", 1},
                         {"volume of lake point sources:", 1}, {"volume from overland point sources:", 1},
                         {"volume of direct evaporation:", -1}, {"volume of infiltrated water:", -1},
                         {"volume of discharge:", -1}, {"volume of water from lakes to gw:", -1},
                         {"volume of stream point sinks:", -1}, {"volume of lake point sinks:", -1},
                         {"volume of lake evaporation:", -1}, {"volume remaining in lakes", -1},
                         {"volume remaining on surface:", -1}, {"final volume in channels (cu. m):", -1},
                         {"final volume of snow (cu. m):", -1}},
                        required);
}

// The run's surface water (`soil` false) or all of it, initial and inputs less outputs and final.
double run_imbalance(const std::string& block, bool soil) {
    std::vector<std::pair<std::string, double>> terms = {
        {"Initial volume on surface=", 1},      {"Initial volume in channels=", 1},
        {"Initial volume in perennial lakes", 1}, {"Total amount of precip=", 1},
        {"Total flux from gw to lakes=", 1},    {"Total overland point sources=", 1},
        {"Total channel point sources=", 1},    {"Volume gained from specified head boundary:", 1},
        {"Final volume on surface=", -1},       {"Final volume in channels=", -1},
        {"Final volume of snow=", -1},          {"Final volume in perennial lakes", -1},
        {"Total amount of discharge=", -1},     {"Total flux from lakes to gw=", -1},
        {"Volume of lake evap=", -1},           {"Volume lost to specified slope boundary:", -1},
        {"Volume lost to specified head boundary:", -1}};
    if (soil)
        terms.insert(terms.end(), {{"Initial volume in soil over GAR soil depth", 1},
                                   {"Final volume in soil over GAR soil depth", -1},
                                   {"Total amount of evaporation=", -1},
                                   {"Total downward flux from unsaturated zone=", -1}});
    else
        terms.insert(terms.end(), {{"Total amount of exfiltration=", 1},
                                   {"Total amount of infiltration=", -1},
                                   {"Total direct evaporation=", -1}});
    return signed_total(block, terms,
                        {"Initial volume in perennial lakes", "Final volume in perennial lakes", "Volume of lake evap=",
                         "Total flux from lakes to gw="});
}

// The lake drains through its bed and onto the plane between the storms and
// evaporates by the hour: each event's water and the run's close when their
// printed terms are summed, and no lake volume or evaporation is negative.
TEST(LongTermRain, TheWaterOfEachEventAndOfTheRunClosesFromItsPrintedTerms) {
    const std::vector<std::pair<std::string, variant>> cases = {
        {"seeping lake", variant{}},
        {"seeping lake, hot dry wind", {"29.92 15 0 20 95 300.0 900.0", true}},
        {"tight lake, hot dry wind", {"29.92 15 0 20 95 300.0 900.0", false}}};
    for (const auto& [name, v] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        write_project(dir, true, v);
        const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
        ASSERT_EQ(result.exit_code, 0) << result.out;
        const std::string sum = dir.read("run.sum");
        std::size_t events = 0;
        for (auto at = sum.find("Note: all volumes in cubic meters."); at != std::string::npos;
             at = sum.find("Note: all volumes in cubic meters.", at + 1)) {
            SCOPED_TRACE("event " + std::to_string(++events));
            const std::string block =
                verification_testing::between(sum.substr(at), "Note:", "mass conservation error:");
            const double in =
                signed_total(block, {{"initial volume in lakes", 1}, {"volume of total rainfall:", 1}}, {});
            EXPECT_NEAR(event_imbalance(block, v.lake_bed), 0.0, 0.005 * in) << block;
            for (const char* label :
                 {"initial volume in lakes", "volume remaining in lakes", "volume of lake evaporation:"})
                EXPECT_GE(values_after(block, label).at(0), 0.0) << label;
        }
        EXPECT_EQ(events, 2u) << sum;
        const std::string run =
            verification_testing::between(sum, "GLOBAL MASS BALANCE CALCULATIONS", "Mass balance error");
        const double rain = values_after(run, "Total amount of precip=").at(0);
        EXPECT_NEAR(run_imbalance(run, false), 0.0, 0.005 * rain) << run;
        EXPECT_NEAR(run_imbalance(run, true), 0.0, 0.005 * rain) << run;
        EXPECT_GT(values_after(run, "Volume of lake evap=").at(0), 0.0) << run;
        EXPECT_GE(values_after(run, "Final volume in perennial lakes").at(0), 0.0) << run;
    }
}

}  // namespace
