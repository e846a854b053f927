// Whole runs of Richards soil columns over a simulated aquifer whose last
// column is held at fixed heads: the run's water balance and the event's
// Richards balance are summed here from the volumes the summary prints, for a
// single event and for long-term runs with either evapotranspiration method,
// with and without a channel and canopy interception.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "support/test_support.h"
#include "tests/combination/combination_projects.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

using combination::cols;
using combination::grid;
using combination::ground;
using combination::number;
using combination::outlet_row;
using combination::uniform;

enum class weather { single_event, penman, deardorff };

struct variant {
    const char* name;
    weather w;
    bool channel, interception;
};

// Test output names a variant by its name.
void PrintTo(const variant& v, std::ostream* os) { *os << v.name; }

// Three Brooks-Corey layers (10, 20 and 70 cm) over an aquifer 0.5 m below
// the ground, drained by a last column held 2 m below the ground through a
// conductivity of 100 m/s, so that the water table falls through the columns.
std::string aquifer_and_soil(const TempDir& dir, bool long_term) {
    dir.write("soil.map", uniform("1"));
    dir.write("rich.tab", std::string("1 0\n1\n") + (long_term ? "0.20 0.30 0.50 100.0\n" : "") +
                              "1.0 0.45 0.05 0.25 0.10 0.30 10 0.5 10 2\n"
                              "1.0 0.45 0.05 0.25 0.10 0.30 20 0.5 10 5\n"
                              "1.0 0.45 0.05 0.25 0.10 0.30 70 0.5 10 10\n");
    dir.write("wt.map", grid([](int r, int c) { return number(ground(r, c) - (c == cols ? 2.0 : 0.5)); }));
    dir.write("bottom.map", uniform("0"));
    dir.write("gwb.map", grid([](int, int c) { return c == cols ? "2" : "1"; }));
    return "INF_RICHARDS\nRICHARDS_C_OPTION brooks\nSOIL_TYPE_MAP soil.map\nSOIL_LAYER_INPUT_FILE rich.tab\n"
           "WATER_TABLE wt.map\nAQUIFER_BOTTOM bottom.map\nGW_BOUNDFILE gwb.map\nGW_SIMULATION\nGW_TIMESTEP 300\n"
           "AQUIFER_DELTA_Z 0.5\nGW_UNIF_POROSITY 0.3\nGW_UNIF_HYCOND 100\nGW_RELAX_COEFF 1.2\n";
}

// 30 mm/h for 40 minutes and 12 hours of run; or, long-term, a gage storm at
// 11:00 inside weather from 10:00 to 22:00.
std::string weather_cards(const TempDir& dir, weather w) {
    if (w == weather::single_event)
        return "PRECIP_UNIF\nRAIN_INTENSITY 30\nRAIN_DURATION 40\nSTART_DATE 2004 7 15\nSTART_TIME 6 0\n";
    dir.write("run.gag",
              "EVENT storm\nNRGAG 2\nNRPDS 3\nCOORD 15 135\nCOORD 165 15\nRATES 2004 7 15 11 0 50 40\n"
              "RATES 2004 7 15 11 20 60 50\nRATES 2004 7 15 11 40 0 0\n");
    std::string met;
    for (int hour = 10; hour <= 22; ++hour)
        met += "2004 7 15 " + std::to_string(hour) + " 29.92 60 3 5 75 300.0 500.0\n";
    dir.write("run.met", met);
    dir.write("albedo.map", uniform("0.20"));
    std::string cards = "PRECIP_FILE run.gag\nRAIN_INV_DISTANCE\nHMET_RUVO run.met\nLONG_TERM\nLATITUDE 36.0\n"
                        "LONGITUDE 85.0\nGMT -6\nALBEDO albedo.map\n";
    if (w == weather::deardorff) return cards + "ET_CALC_DEARDORFF\n";
    for (const char* m : {"vheight.map", "tcoeff.map", "canopy.map", "wilt.map"}) dir.write(m, uniform("0.30"));
    return cards + "ET_CALC_PENMAN\nVHEIGHT vheight.map\nTCOEFF tcoeff.map\nCANOPY canopy.map\n"
                   "WILTING_POINT wilt.map\n";
}

// One link along the outlet row, a node under each cell.
std::string channel_cards(const TempDir& dir) {
    std::string text = "ZORVA_CHAN\nALPHA 1.0\nBETA 1.0\nTHETA 0.7\nLINKS 1\nMAXNODES 7\nCONNECT 1 0 0\n"
                       "LINK 1\nDX 30.0\nNODES 7\nTRAPEZOID\nMANNINGS_N 0.04\n";
    for (int e = 1; e <= cols + 1; ++e)
        text += "NODE " + std::to_string(e) + "\nXSEC\nBOTTOM_WIDTH 2.0\nBANKFULL_DEPTH 1.0\nSIDE_SLOPE 1.5\nELEV " +
                number(ground(outlet_row, e) + 0.03 - 1.0) + "\n";
    std::string stream = "GRIDSTREAMFILE\nSTREAMCELLS 6\n";
    for (int c = 1; c <= cols; ++c)
        stream += "CELLIJ " + std::to_string(outlet_row) + " " + std::to_string(c) + "\nNUMNODES 1\nLINKNODE 1 " +
                  std::to_string(c) + " 1.0\n";
    dir.write("run.cif", text);
    dir.write("run.gst", stream);
    return "CHANNEL_INPUT run.cif\nSTREAM_CELL run.gst\nCHAN_EXPLIC\nNON_ORTHO_CHANNELS\n";
}

void write_project(const TempDir& dir, const variant& v) {
    dir.write("run.msk", uniform("1"));
    dir.write("run.ele", grid([](int r, int c) { return number(ground(r, c)); }));
    std::string cards =
        "ZORVAPROJECT\nWATERSHED_MASK run.msk\nELEVATION run.ele\nGRIDSIZE 30\nROWS 5\nCOLS 6\nTIMESTEP 30\n"
        "TOT_TIME 720\nHYD_FREQ 5\nOUTROW 3\nOUTCOL 6\nOUTSLOPE 0.01\nMANNING_N 0.05\nSUMMARY run.sum\n"
        "OUTLET_HYDRO run.otl\n";
    cards += aquifer_and_soil(dir, v.w != weather::single_event) + weather_cards(dir, v.w);
    if (v.channel) cards += channel_cards(dir);
    if (v.interception) {
        dir.write("storage.map", uniform("1.0"));
        dir.write("icoeff.map", uniform("0.5"));
        cards += "INTERCEPTION\nSTORAGE_CAPACITY storage.map\nINTERCEPTION_COEFF icoeff.map\n";
    }
    dir.write("run.prj", cards);
}

// The number after `label` (NaN when the line is missing); `from` skips to a heading first.
double value(const std::string& text, const std::string& label, const std::string& from = "") {
    const auto start = from.empty() ? 0 : text.find(from);
    const auto at = start == std::string::npos ? start : text.find(label, start);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// Every store and every flux of the run, as printed: what was there and came
// in equals what is there and went out. The residual is judged against the
// water the run moved, not against the aquifer's store, which dwarfs it.
void expect_run_balance(const std::string& s) {
    const std::string g = "GLOBAL MASS BALANCE";
    const auto v = [&](const char* label) { return value(s, label, g); };
    const double stored_in = v("Initial volume on surface=") + v("Initial volume in channels=") +
                             v("Initial volume in soils=") + v("Initial volume in groundwater=");
    const double stored_out = v("Final volume on surface=") + v("Final volume in channels=") +
                              v("Final volume in soils=") + v("Final volume in groundwater=") +
                              v("Final volume of snow=");
    const double boundary = v("Total flux of gw across bounds=");
    // Recharge of the fixed-head cells leaves through their fixed heads.
    const double recharge_out = v("Total downward flux from unsaturated zone=") -
                                v("Total recharge inputs to groundwater=");
    const double leakage = value(s, "Leakage to deep aquifer+");
    const double inputs = v("Total amount of precip=") + boundary + v("Total overland point sources=") +
                          v("Total channel point sources=");
    const double outputs = v("Total amount of discharge=") + v("Total amount of evaporation=") + recharge_out +
                           v("Total pumping from groundwater=") + leakage;
    ASSERT_FALSE(std::isnan(stored_in + stored_out + inputs + outputs)) << s;
    const double moved = v("Total amount of precip=") + std::fabs(boundary) + v("Total amount of discharge=") +
                         v("Total amount of evaporation=") + std::fabs(recharge_out);
    EXPECT_GT(std::fabs(boundary), 100.0) << "the fixed heads must drain the aquifer";
    EXPECT_NEAR(stored_in + inputs, stored_out + outputs, 0.005 * moved) << s;
}

// The event's soil columns: their start and end volumes differ by what
// infiltrated, less the root-zone evapotranspiration (total less direct),
// less the recharge, plus what the water table's moves handed to them.
void expect_richards_balance(const std::string& s, bool long_term) {
    const std::string r = "Richard's EQ. Computations";
    const double start = value(s, "Initial volume in soils (cu. m.):", r);
    const double end = value(s, "Final volume in soils (cu. m.):", r);
    const double infiltrated = value(s, "net vol infiltrated to soil (cu. m.):", r);
    const double recharge = value(s, "vol groundwater recharge (cu. m):", r);
    const double from_gw = value(s, "vol from gw to unsat this event, w/o recharge (cu. m):", r);
    const double soil_et =
        long_term ? value(s, "volume of total evaporation:") - value(s, "volume of direct evaporation:") : 0.0;
    ASSERT_FALSE(std::isnan(start + end + infiltrated + recharge + from_gw + soil_et)) << s;
    const double moved = infiltrated + std::fabs(recharge) + std::fabs(from_gw) + std::fabs(soil_et);
    EXPECT_GT(moved, 10.0);
    EXPECT_NEAR(end - start, infiltrated - soil_et - recharge + from_gw, 0.005 * moved) << s;
}

class RichardsAquifer : public testing::TestWithParam<variant> {};

TEST_P(RichardsAquifer, RunAndEventBalancesCloseFromTheirPrintedTerms) {
    TempDir dir;
    write_project(dir, GetParam());
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out;
    const std::string s = dir.read("run.sum");
    {
        SCOPED_TRACE("run balance");
        expect_run_balance(s);
    }
    SCOPED_TRACE("event Richards balance");
    expect_richards_balance(s, GetParam().w != weather::single_event);
}

INSTANTIATE_TEST_SUITE_P(Variants, RichardsAquifer,
                         testing::Values(variant{"SingleEvent", weather::single_event, false, false},
                                         variant{"SingleEventChannelInterception", weather::single_event, true, true},
                                         variant{"LongTermPenman", weather::penman, false, false},
                                         variant{"LongTermDeardorff", weather::deardorff, false, false},
                                         variant{"LongTermPenmanChannelInterception", weather::penman, true, true},
                                         variant{"LongTermDeardorffChannel", weather::deardorff, true, false}),
                         [](const testing::TestParamInfo<variant>& i) { return std::string(i.param.name); });

}  // namespace
