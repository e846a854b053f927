// Whole runs over a simulated aquifer (or a water-table map alone) whose water
// moves between the aquifer and the lakes, soils and surface: every balance is
// summed here from the terms the summary prints. The solves of the aquifer
// are converged tightly in the fixtures, so that what is left is booking.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

// The number after `label` (NaN when the line is missing); `from` skips to a heading first.
double value(const std::string& text, const std::string& label, const std::string& from = "") {
    const auto start = from.empty() ? 0 : text.find(from);
    const auto at = start == std::string::npos ? start : text.find(label, start);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// The number after `label`, 0 when the summary prints no such line.
double term(const std::string& text, const std::string& label, const std::string& from) {
    const double x = value(text, label, from);
    return std::isnan(x) ? 0.0 : x;
}

// Runs fixture `name` in a temporary folder; returns its summary.
std::string run_fixture(const TempDir& dir, const std::string& name) {
    const std::filesystem::path source = std::filesystem::path(TESTS_DIR) / "verification" / "fixtures" / name;
    for (const auto& entry : std::filesystem::directory_iterator(source))
        std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
    const auto result = run_program(ZORVA_BIN, "case.prj", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    return dir.read("case.sum");
}

// The run's stores and fluxes: what was there and came in is what is there
// and went out, to a share of the rain. With the aquifer simulated the
// unsaturated zone's recharge of the aquifer stays in the run, what reaches
// fixed heads leaves it, and the lakes' exchange with the aquifer crosses
// between two of its stores; without it, recharge and lake seepage leave.
// What Green-Ampt without redistribution infiltrates leaves the run too.
void expect_run_closes(const std::string& s, bool aquifer, bool soil_kept = true) {
    const std::string g = "GLOBAL MASS BALANCE";
    const auto v = [&](const char* label) { return term(s, label, g); };
    double in = v("Initial volume on surface=") + v("Initial volume in channels=") + v("Initial volume in soils=") +
                v("Initial volume in soil over GAR soil depth") + v("Initial volume in groundwater=") +
                v("Initial volume in perennial lakes") + v("Total amount of precip=") +
                v("Total flux of gw across bounds=");
    double out = v("Final volume on surface=") + v("Final volume in channels=") + v("Final volume in soils=") +
                 v("Final volume in soil over GAR soil depth") + v("Final volume in groundwater=") +
                 v("Final volume of snow=") + v("Final volume in perennial lakes") + v("Total amount of discharge=") +
                 v("Total amount of evaporation=") + v("Volume of lake evap=") + v("Total pumping from groundwater=") +
                 v("Total downward flux from unsaturated zone=");
    if (!soil_kept) out += v("Total amount of infiltration=");
    if (aquifer) {
        in += v("Total recharge inputs to groundwater=");
        out += term(s, "Leakage to deep aquifer+", "");
    } else {
        in += v("Total flux from gw to lakes=");
        out += v("Total flux from lakes to gw=");
    }
    const double rain = v("Total amount of precip=");
    ASSERT_GT(rain, 100.0) << s;
    EXPECT_NEAR(in, out, 0.002 * rain) << s;
}

// The aquifer's block: its start, the solves' inputs and the head-boundary
// flux make its end.
void expect_aquifer_closes(const std::string& s, double tolerance) {
    const std::string g = "GROUNDWATER CALCULATIONS";
    const double start = value(s, "GW volume start =", g), end = value(s, "GW volume end =", g);
    const double inputs = value(s, "Total inputs to groundwater=", g);
    const double boundary = value(s, "Flux across head boundaries=", g);
    ASSERT_FALSE(std::isnan(start + end + inputs + boundary)) << s;
    EXPECT_NEAR(start + inputs + boundary, end, tolerance) << s;
}

// The event's surface, channels and lakes against what they received and lost.
void expect_event_closes(const std::string& s) {
    const std::string e = "Note: all volumes in cubic meters.";
    const auto v = [&](const char* label) { return term(s, label, e); };
    const double in = v("initial volume in lakes") + v("initial volume of overland flow:") +
                      v("initial volume in channels:") + v("volume of total rainfall:") +
                      v("volume of water exfiltrated:") + v("volume of gw to chan:") + v("volume of gw to lakes:");
    const double out = v("volume of interception:") + v("volume of direct evaporation:") +
                       v("volume of infiltrated water:") + v("volume of discharge:") +
                       v("volume of water from chan to gw:") + v("volume of water from lakes to gw:") +
                       v("volume remaining in lakes") + v("volume remaining on surface:") +
                       v("final volume in channels (cu. m):");
    EXPECT_NEAR(in, out, 0.002 * v("volume of total rainfall:")) << s;
}

// A channel-network lake whose bed seeps into the aquifer: the seepage leaves
// the lake, is booked once as lake-to-aquifer water, and the aquifer gets it.
TEST(AquiferWater, LakeBedSeepageReachesTheAquifer) {
    TempDir dir;
    const std::string s = run_fixture(dir, "lake_bed_seepage");
    const double seeped = value(s, "Total flux from lakes to gw=");
    EXPECT_GT(seeped, 500.0) << s;
    EXPECT_NEAR(value(s, "volume of water from lakes to gw:"), seeped, 0.1) << s;
    const std::string g = "GROUNDWATER CALCULATIONS";
    EXPECT_GT(value(s, "GW volume end =", g) - value(s, "GW volume start =", g), 0.9 * seeped) << s;
    expect_aquifer_closes(s, 0.5);
    expect_event_closes(s);
    expect_run_closes(s, true, false);
}

// The same lake over a thin aquifer standing above its level under two of its
// cells: the lake gains through its bed only what the aquifer there holds.
TEST(AquiferWater, LakeGainsNoMoreThanTheAquiferGives) {
    TempDir dir;
    run_fixture(dir, "lake_bed_seepage");
    // Rows 3 and 4 of column 5: water table 238.2 m over a bottom at 238.15 m.
    const auto set_cells = [&](const std::string& name, const std::string& value) {
        std::string text = dir.read(name);
        std::string out;
        std::size_t line_start = 0;
        for (int line = 1; line_start < text.size(); ++line) {
            std::size_t end = text.find('\n', line_start);
            if (end == std::string::npos) end = text.size();
            std::string row = text.substr(line_start, end - line_start);
            if (line == 9 || line == 10) {
                std::size_t at = 0;
                for (int field = 1; field < 5; ++field) at = row.find(' ', at) + 1;
                row = row.substr(0, at) + value + row.substr(row.find(' ', at));
            }
            out += row + (end < text.size() ? "\n" : "");
            line_start = end + 1;
        }
        dir.write(name, out);
    };
    set_cells("wt.asc", "238.2");
    set_cells("bot.asc", "238.15");
    dir.write("case.prj", dir.read("case.prj") + "GW_LSOR_CON 0.000000001\n");
    const auto result = run_program(ZORVA_BIN, "case.prj", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out;
    const std::string s = dir.read("case.sum");
    const double gained = value(s, "Total flux from gw to lakes=");
    EXPECT_GT(gained, 1.0) << s;
    // What two cells of 35 m hold over 5 cm at the porosity 0.22, less the least thickness.
    EXPECT_LT(gained, 2 * 0.049 * 0.22 * 35 * 35 + 0.1) << s;
    expect_aquifer_closes(s, 0.5);
    expect_event_closes(s);
    expect_run_closes(s, true, false);
}

// Redistribution over an aquifer, a single event and a long-term run: the
// aquifer holds what its solves stored, the soil between the accounting depth
// and the water table what the table's moves gave it.
TEST(AquiferWater, RedistributionOverAnAquiferCloses) {
    for (const char* name : {"redist_storage", "long_term_redist"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string s = run_fixture(dir, name);
        expect_aquifer_closes(s, 0.5);
        expect_run_closes(s, true);
    }
}

// Long-term Richards columns over an aquifer whose water table wanders about
// the bottom of a column's first node: the columns take from the aquifer all
// the water their new soil nodes hold, and give back all their drowned nodes hold.
TEST(AquiferWater, LongTermRichardsOverAnAquiferCloses) {
    TempDir dir;
    const std::string s = run_fixture(dir, "long_term_richards");
    expect_aquifer_closes(s, 0.5);
    expect_run_closes(s, true);
}

// Long-term Richards columns over an aquifer with evapotranspiration drawn
// from the root zone over four storms: each event's Richards block closes from
// its own printed terms (the groundwater block's hand-over to the columns
// follows it in the same event) and prints the balance it closes to.
TEST(AquiferWater, EveryEventsRichardsBlockCloses) {
    TempDir dir;
    const std::string s = run_fixture(dir, "long_term_richards_root_zone");
    const std::string heading = "Richard's EQ. Computations";
    int events = 0;
    double extracted = 0.0;
    for (auto at = s.find(heading); at != std::string::npos; at = s.find(heading, at + 1)) {
        SCOPED_TRACE("event " + std::to_string(++events));
        const std::string e = s.substr(at, s.find(heading, at + 1) - at);
        const double start = value(e, "Initial volume in soils (cu. m.):");
        const double end = value(e, "Final volume in soils (cu. m.):");
        const double infiltrated = value(e, "net vol infiltrated to soil (cu. m.):");
        const double recharge = value(e, "vol groundwater recharge (cu. m):");
        const double roots = value(e, "root zone extraction (cu. m):");
        const double from_gw = value(e, "vol from gw to unsat this event, w/o recharge (cu. m):");
        ASSERT_FALSE(std::isnan(start + end + infiltrated + recharge + roots + from_gw)) << e;
        EXPECT_NEAR(end - start, infiltrated - recharge - roots + from_gw, 0.5) << e;
        EXPECT_NEAR(value(e, "Richard equation mass balance error"), 0.0, 0.002) << e;
        extracted += roots;
    }
    EXPECT_EQ(events, 4);
    EXPECT_GT(extracted, 100.0) << "the roots must draw on the columns";
}

// A water-table map without the aquifer simulated: the run ends and balances.
TEST(AquiferWater, RedistributionWithAWaterTableAloneEndsAndCloses) {
    TempDir dir;
    const std::string s = run_fixture(dir, "redist_water_table_only");
    ASSERT_NE(s.find("SIMULATION TOTALS"), std::string::npos) << s;
    expect_run_closes(s, false);
}

}  // namespace
