// Whole runs of zorva with an overland contaminant: a conservative tracer on a
// tilted plane keeps every gram (initial mass and rain loading = mass left on
// the cells + outlet + infiltration), from the files the run writes and from
// its transport summary alike; a decaying contaminant in still water follows
// exp(-k t); and a contaminant project run twice in one process writes the
// same files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/run/run_simulation.h"
#include "repeat_run.h"
#include "support/test_support.h"

namespace {

using testing_support::console_of;
using testing_support::run_program;
using testing_support::TempDir;

// A plane of rows x cols cells inside a border of outside cells, falling
// southward by `slope` towards its outlet in the middle of the southern edge,
// with water `depth` deep at the start holding `conc` g/m3 of one contaminant,
// rain of `rain_conc` g/m3 for the first `rain_minutes`.
struct contaminant_plane {
    int rows = 6;
    int cols = 3;
    double cell = 30.0;
    double slope = 0.01;
    double outslope = 0.01;
    double depth = 0.02;         // m
    double conc = 1.0e5;         // g/m3
    double rain_conc = 5.0e4;    // g/m3
    double rain_mm_h = 20.0;
    int rain_minutes = 30;
    int minutes = 60;
    int timestep = 10;           // s
    double decay_per_day = 0.0;
    bool infiltration = true;
    bool maps = true;
    std::string extra_cards;  // further project cards

    double area() const { return rows * cols * cell * cell; }

    std::string grid(const std::function<std::string(bool, int)>& value) const {
        const int grid_rows = rows + 2, grid_cols = cols + 2;
        char head[200];
        std::snprintf(head, sizeof head, "north: %.1f\nsouth: 0.0\neast: %.1f\nwest: 0.0\nrows: %d\ncols: %d\n",
                      grid_rows * cell, grid_cols * cell, grid_rows, grid_cols);
        std::string text = head;
        for (int r = 1; r <= grid_rows; ++r)
            for (int c = 1; c <= grid_cols; ++c) {
                const bool inside = r > 1 && r < grid_rows && c > 1 && c < grid_cols;
                text += value(inside, r - 2) + (c < grid_cols ? " " : "\n");
            }
        return text;
    }

    // Numbers in the decimal form the model reads.
    static std::string fixed(double x, int places = 10) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", places, x);
        return buf;
    }

    void write(const TempDir& dir) const {
        auto number = [](double x) { return fixed(x, 6); };
        dir.write("plane.msk", grid([](bool in, int) { return std::string(in ? "1" : "0"); }));
        dir.write("plane.ele", grid([&](bool in, int r) { return number(in ? 100.0 - slope * cell * r : 0.0); }));
        dir.write("plane.dep", grid([&](bool in, int) { return number(in ? depth : 0.0); }));
        dir.write("plane.idx", grid([](bool, int) { return std::string("1"); }));
        char row[200];
        std::snprintf(row, sizeof row, "%-6d%-80s0 %.6f 0 0 0 %.6f\n", 1, "plane", decay_per_day, conc);
        dir.write("plane.cmt", std::string("ZORVA_INDEX_MAP_TABLES\nINDEX_MAP plane.idx \"A\"\n"
                                           "CONTAMINANT_TRANSPORT\nNUM_CONTAM 1\n\"Tracer\" \"A\" \"tracer.out\"\n"
                                           "PRECIP_CONC ") +
                                   number(rain_conc) + "\nNUM_IDS 1\nid description values\n" + row);
        std::ostringstream prj;
        prj << "ZORVAPROJECT\nWATERSHED_MASK plane.msk\nELEVATION plane.ele\nROWS " << rows + 2 << "\nCOLS "
            << cols + 2 << "\nGRIDSIZE " << cell << "\nOUTROW " << rows + 1 << "\nOUTCOL " << (cols + 3) / 2
            << "\nOUTSLOPE " << fixed(outslope) << "\nTOT_TIME " << minutes << "\nTIMESTEP " << timestep
            << "\nHYD_FREQ 1\nSTART_DATE 2004 7 15\nSTART_TIME 12 0\nPRECIP_UNIF\nRAIN_INTENSITY " << rain_mm_h
            << "\nRAIN_DURATION " << rain_minutes
            << "\nOVERTYPE explicit\nMANNING_N 0.05\nSUMMARY plane.sum\nOUTLET_HYDRO plane.otl\n"
               "OV_INIT_DEPTH plane.dep\nMAPPING_TABLE plane.cmt\nOV_CON_TRANS\n";
        if (maps) prj << "MAP_TYPE 2\nMAP_FREQ " << minutes << "\nDEPTH depth.ds\nOV_CON_MAP conc.ds\n";
        if (infiltration) {
            prj << "GREEN_AMPT\nCONDUCTIVITY soil.k\nCAPILLARY soil.cap\nPOROSITY soil.por\nMOISTURE soil.moi\n";
            dir.write("soil.k", grid([](bool, int) { return std::string("0.5"); }));
            dir.write("soil.cap", grid([](bool, int) { return std::string("10.0"); }));
            dir.write("soil.por", grid([](bool, int) { return std::string("0.45"); }));
            dir.write("soil.moi", grid([](bool, int) { return std::string("0.20"); }));
        }
        dir.write("plane.prj", prj.str() + extra_cards);
    }
};

void run_zorva(const TempDir& dir, std::string& out) {
    const auto result = run_program(ZORVA_BIN, "plane.prj", dir.path());
    out = result.out;
    ASSERT_EQ(result.exit_code, 0) << out;
}

// The numbers on the summary lines that begin with `label`, in order (the
// event's block, then the run's).
std::vector<double> summary_values(const std::string& summary, const std::string& label) {
    std::istringstream in(summary);
    std::string line;
    std::vector<double> values;
    while (std::getline(in, line))
        if (line.rfind(label, 0) == 0) values.push_back(std::strtod(line.c_str() + label.size(), nullptr));
    return values;
}

// The run's value of `label`; NaN when there is none.
double summary_value(const std::string& summary, const std::string& label) {
    const auto values = summary_values(summary, label);
    return values.empty() ? std::nan("") : values.back();
}

// The last time step of a binary gridded dataset: its time (minutes) and the
// values of the watershed cells in grid order.
struct dataset_step {
    double minutes = std::nan("");
    std::vector<double> values;
};

dataset_step last_binary_step(const std::string& bytes) {
    constexpr std::size_t header = 15 * 4 + 40;
    std::int32_t cells = 0;
    std::memcpy(&cells, bytes.data() + 11 * 4, 4);  // the data count
    const std::size_t step = 4 + 2 + 8 + static_cast<std::size_t>(cells) * (2 + 8);
    dataset_step last;
    for (std::size_t at = header; at + step <= bytes.size(); at += step) {
        std::memcpy(&last.minutes, bytes.data() + at + 6, 8);
        last.values.clear();
        const char* flags = bytes.data() + at + 14;
        const char* values = flags + 2 * static_cast<std::size_t>(cells);
        for (std::int32_t k = 0; k < cells; ++k) {
            std::int16_t flag = 0;
            double v = 0.0;
            std::memcpy(&flag, flags + 2 * k, 2);
            std::memcpy(&v, values + 8 * k, 8);
            if (flag == 1) last.values.push_back(v);
        }
    }
    return last;
}

TEST(ContaminantPlane, ConservativeTracerKeepsEveryGramInTheFilesAndTheSummary) {
    TempDir dir;
    const contaminant_plane p;
    p.write(dir);
    std::string out;
    ASSERT_NO_FATAL_FAILURE(run_zorva(dir, out));
    // The tracer's stores were weighed against their books after every step.
    EXPECT_NE(out.find("Mass checked at every step: largest residual"), std::string::npos) << out;
    const std::string sum = dir.read("plane.sum");
    auto kg = [&](const char* label) {
        const double x = summary_value(sum, label);
        EXPECT_FALSE(std::isnan(x)) << "no line " << label << "\n" << sum;
        return x;
    };
    // Inputs from the project: the initial water and the rain that fell.
    const double initial = p.conc * p.depth * p.area() / 1000.0;
    const double rain = p.rain_conc * p.rain_mm_h / 1000.0 * p.rain_minutes / 60.0 * p.area() / 1000.0;
    const double input = initial + rain;
    const double printed = 0.005;  // half the last place of a summary mass (kg)
    EXPECT_NEAR(kg("Initial Mass on Overland"), initial, printed + 1e-9 * input);
    EXPECT_NEAR(kg("Precipitation mass gain"), rain, printed + 1e-6 * input);

    // Left on the cells: the last dataset steps of depth and concentration.
    const dataset_step depth = last_binary_step(dir.read("depth.ds"));
    const dataset_step conc = last_binary_step(dir.read("conc.ds"));
    ASSERT_EQ(depth.values.size(), static_cast<std::size_t>(p.rows * p.cols));
    ASSERT_EQ(conc.values.size(), depth.values.size());
    EXPECT_GE(depth.minutes, p.minutes);  // the run's last pass
    double left = 0.0;
    for (std::size_t i = 0; i < depth.values.size(); ++i) left += depth.values[i] * conc.values[i];
    left *= p.cell * p.cell / 1000.0;
    EXPECT_NEAR(kg("Final Mass on Overland"), left, printed + 1e-9 * input);

    const double outlet = kg("Outlet mass flux");
    const double infiltrated = kg("Mass loss to infiltration");
    EXPECT_GT(outlet, 0.01 * input);
    EXPECT_GT(infiltrated, 0.01 * input);
    EXPECT_NEAR(input, left + outlet + infiltrated, 1e-6 * input);
    EXPECT_NEAR(kg("Initial Mass on Overland") + kg("Precipitation mass gain"),
                kg("Final Mass on Overland") + outlet + infiltrated, 1e-6 * input);
    // The one event's block shows the run's numbers.
    for (const char* label : {"Initial Mass on Overland", "Final Mass on Overland", "Precipitation mass gain",
                              "Mass loss to infiltration", "Outlet mass flux"}) {
        SCOPED_TRACE(label);
        const auto both = summary_values(sum, label);
        ASSERT_EQ(both.size(), 2u);
        EXPECT_EQ(both[0], both[1]);
    }
}

// An overland point-source card with overland transport (on its own card or
// switched on by the nutrients) runs: the sources add no water and no mass,
// and the tracer's overland block and the event's water balance close.
TEST(ContaminantPlane, OverlandPointSourcesAddNothingAndTheBalancesClose) {
    const struct {
        const char* name;
        std::string cards;
    } cases[] = {{"contaminant", ""},
                 {"with nutrients", "NUTRIENTS\nNTR_SUM ntr.sum\nAQ_ENV aq.env\nOV_INIT_NO3 2.5\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        contaminant_plane p;
        p.maps = false;
        p.minutes = 30;
        p.extra_cards = "OV_POINT_SOURCE points.txt\n" + c.cards;
        p.write(dir);
        dir.write("aq.env", "AQUATIC_ENV_KVT10\nOV_MAP plane.idx\nNUM_IDS 1\nID 1\nDEFAULT\n");
        std::string out;
        ASSERT_NO_FATAL_FAILURE(run_zorva(dir, out));
        EXPECT_EQ(out.find("NaN"), std::string::npos) << out;
        const std::string sum = dir.read("plane.sum");
        EXPECT_EQ(summary_value(sum, "volume from overland point sources:"), 0.0) << sum;
        EXPECT_EQ(summary_value(sum, "Total overland point sources="), 0.0) << sum;
        EXPECT_EQ(summary_value(sum, "Point source mass gain"), 0.0) << sum;
        // The tracer: initial + rain = left + outlet + infiltrated.
        const double in = summary_values(sum, "Initial Mass on Overland").front() +
                          summary_values(sum, "Precipitation mass gain").front();
        const double out_mass = summary_values(sum, "Final Mass on Overland").front() +
                                summary_values(sum, "Outlet mass flux").front() +
                                summary_values(sum, "Mass loss to infiltration").front();
        ASSERT_GT(in, 1.0) << sum;
        EXPECT_NEAR(in, out_mass, 0.001 * in) << sum;
        // The water: initial + rain = left + discharge + infiltrated.
        const double water_in =
            summary_value(sum, "initial volume of overland flow:") + summary_value(sum, "volume of total rainfall:");
        const double water_out = summary_value(sum, "volume remaining on surface:") +
                                 summary_value(sum, "volume of discharge:") +
                                 summary_value(sum, "volume of infiltrated water:");
        EXPECT_NEAR(water_in, water_out, 0.005 * water_in) << sum;
    }
}

// Cells that the soil drains while their water still runs to the
// neighbours: the mass the infiltration takes is not also carried away, so
// the tracer's blocks close from their printed terms (a drained cell once
// gave its mass to both and the clipped negative mass was created, 1 to 2 %
// of the input). Fast soils under a short heavy storm on steep planes of
// shallow water.
TEST(ContaminantPlane, CellsDrainedWhileTheyRunGiveTheirMassOnce) {
    const struct {
        const char* name;
        const char* conductivity;
        double depth, rain_mm_h, slope;
    } cases[] = {{"steeper, faster soil", "30.0", 0.005, 60.0, 0.1}, {"gentler", "20.0", 0.002, 50.0, 0.05}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        contaminant_plane p;
        p.maps = false;
        p.depth = c.depth;
        p.rain_mm_h = c.rain_mm_h;
        p.slope = c.slope;
        p.rain_minutes = 10;
        p.write(dir);
        dir.write("soil.k", p.grid([&](bool, int) { return std::string(c.conductivity); }));
        std::string out;
        ASSERT_NO_FATAL_FAILURE(run_zorva(dir, out));
        const std::string sum = dir.read("plane.sum");
        const auto sums = [&](const char* label) {
            const auto v = summary_values(sum, label);
            EXPECT_EQ(v.size(), 2u) << label << "\n" << sum;
            return v;
        };
        const auto initial = sums("Initial Mass on Overland");
        const auto rain = sums("Precipitation mass gain");
        const auto left = sums("Final Mass on Overland");
        const auto outlet = sums("Outlet mass flux");
        const auto infiltrated = sums("Mass loss to infiltration");
        ASSERT_EQ(infiltrated.size(), 2u);
        for (std::size_t b = 0; b < 2; ++b) {
            const double in = initial[b] + rain[b];
            ASSERT_GT(in, 10.0) << sum;
            EXPECT_GT(infiltrated[b], 0.5 * in) << sum;
            EXPECT_NEAR(in, left[b] + outlet[b] + infiltrated[b], 0.0005 * in + 0.02) << sum;
        }
    }
}

TEST(ContaminantPlane, FirstOrderDecayInStillWaterFollowsTheExponential) {
    TempDir dir;
    // A wide flat plane of shallow water: the outlet cell lets out less than
    // 1e-4 of the water in the day.
    contaminant_plane p;
    p.rows = p.cols = 20;
    p.cell = 100.0;
    p.slope = 0.0;
    p.outslope = 1e-9;
    p.depth = 0.01;
    p.rain_conc = 0.0;
    p.rain_mm_h = 0.001;
    p.rain_minutes = 1;
    p.minutes = 1440;
    p.timestep = 60;
    p.decay_per_day = 0.5;
    p.infiltration = false;
    p.maps = false;
    p.write(dir);
    std::string out;
    ASSERT_NO_FATAL_FAILURE(run_zorva(dir, out));
    const std::string sum = dir.read("plane.sum");
    const double initial = summary_value(sum, "Initial Mass on Overland");
    const double after = summary_value(sum, "Final Mass on Overland");
    ASSERT_GT(initial, 0.0) << sum;
    EXPECT_NEAR(after / initial, std::exp(-0.5), 0.005 * std::exp(-0.5));
    const double outlet = summary_value(sum, "Outlet mass flux");
    EXPECT_LT(outlet, 1e-4 * initial);
    EXPECT_NEAR(summary_value(sum, "Mass decay loss"), initial - after - outlet, 1e-6 * initial + 0.02);
}

TEST(ContaminantPlane, ChannelConcentrationsWithoutChannelTransportAreRefusedAtStartUp) {
    TempDir dir;
    contaminant_plane p;
    p.maps = false;
    p.extra_cards = "OUT_CON_LOCATION con.out\n";
    p.write(dir);
    const auto result = run_program(ZORVA_BIN, "plane.prj", dir.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("Error: the OUT_CON_LOCATION card writes the channel concentrations"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("Internal error"), std::string::npos) << result.out;
}

TEST(ContaminantPlane, SameContaminantProjectTwiceInOneProcessWritesTheSameFiles) {
    TempDir dir;
    contaminant_plane p;
    p.infiltration = false;
    p.maps = false;
    p.minutes = 20;
    p.write(dir);
    const auto first = verification_testing::expect_same_files_twice(dir, "plane.prj");
    ASSERT_TRUE(first.count("plane.sum"));
    EXPECT_NE(first.at("plane.sum").find("Overland Contaminant Transport Summary"), std::string::npos);
}

// The nutrient species join the contaminant as constituents: the run reads
// the aquatic-environment file and the species' initial values, ends
// normally, and a second run in the same process writes the same files.
TEST(ContaminantPlane, NutrientProjectTwiceInOneProcessWritesTheSameFiles) {
    TempDir dir;
    contaminant_plane p;
    p.infiltration = false;
    p.maps = false;
    p.minutes = 20;
    p.extra_cards = "NUTRIENTS\nNTR_SUM ntr.sum\nAQ_ENV aq.env\nOV_INIT_NO3 2.5\nOV_INIT_DO do.asc\n";
    p.write(dir);
    dir.write("aq.env", "AQUATIC_ENV_KVT10\nOV_MAP plane.idx\nNUM_IDS 1\nID 1\nDEFAULT\n");
    dir.write("do.asc", p.grid([](bool in, int r) { return std::string(in ? std::to_string(r + 1) : "0"); }));
    const auto first = verification_testing::expect_same_files_twice(dir, "plane.prj");
    ASSERT_TRUE(first.count("ntr.sum"));
    const std::string& sum = first.at("ntr.sum");
    EXPECT_NE(sum.find("Reading the aquatic environment file.\n"
                       "Assigning spatially uniform parameters for the Nitrate (NO3-) constituent\n"
                       "Opening file: do.asc\n"
                       "Assigning parameters from a continuous map for the constituent Dissolved Oxygen (O2)\n"),
              std::string::npos)
        << sum;
    EXPECT_NE(sum.find("Closing the nutrient output files...\n"), std::string::npos) << sum;
}

}  // namespace
