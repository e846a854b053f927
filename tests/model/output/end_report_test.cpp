// The transport sections of the event report: overland erosion by sediment
// class when nutrients follow the sediments, the per-class sums of a second
// event, and the headings of constituents the name table does not cover.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/output/end_of_run.h"
#include "support/test_support.h"

namespace {

using testing_support::TempDir;
using zorva::model_state;

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// Grows the overland books the event report reads to n constituents.
void grow_overland_books(model_state& s, int n) {
    zorva::transport_state& t = s.transport;
    for (auto* a : {&t.ov_mass_final, &t.ov_qlat_mass_run, &t.ov_mass_error, &t.ov_land_mass_final,
                    &t.ov_mass_init_event, &t.ov_land_mass_init_event, &t.ov_point_mass_event, &t.ov_exfil_mass_event,
                    &t.ov_precip_mass_event, &t.ov_uptake_mass_event, &t.ov_infil_mass_event, &t.ov_qlat_mass_event,
                    &t.ov_outlet_mass_event, &t.ov_decay_mass_event})
        a->grow(n);
}

// One contaminant, two sediment classes and two nutrients on two cells.
class EventTransportReport : public ::testing::Test {
protected:
    void SetUp() override {
        zorva::clear_error(zorva::err_rec);
        s = std::make_unique<model_state>();
        zorva::construct_model_state(*s);
        s->grid.ncells = 2;
        s->grid.gridsize = 10.0;
        s->overland.ov_depth.assign_zero(2);
        s->transport.nconstituents = 5;
        s->transport.ncontaminants = 1;
        s->transport.constituent_type.grow(5);
        const int kinds[] = {0, 1, 3, 3, 2, 2};
        for (int c = 1; c <= 5; ++c) s->transport.constituent_type[c] = kinds[c];
        grow_overland_books(*s, 5);
        path = dir.file("run.sum").string();
        s->run.summary_fp.reset(std::fopen(path.c_str(), "w"));
    }
    void TearDown() override {
        s->run.summary_fp.reset();
        zorva::destroy_model_state(*s);
    }
    std::string report() {
        zorva::write_event_summary(*s);
        s->run.summary_fp.reset();
        const std::string text = dir.read("run.sum");
        s->run.summary_fp.reset(std::fopen(path.c_str(), "w"));
        return text;
    }
    // Two size classes carried as constituents 2 and 3 (erosion mode 2):
    // the pools hold grams.
    void erosion_on(int mode = 2) {
        zorva::sediment_set& sed = s->transport.sediments;
        s->run.options.transport.soil_erosion_given = 1;
        s->transport.sed_options.nsed_classes = 2;
        s->transport.erosion_mode = mode;
        sed.mass_sed.assign_zero_extents(3, 3, 5);
        sed.specific_gravity.assign_zero(2);
        s->transport.GLOBAL_MASS_SED.assign_zero(2, 4);
        s->transport.GLOBAL_VOL_SED.assign_zero(2, 4);
        for (int k = 1; k <= 2; ++k) {
            sed.specific_gravity[k] = 1.0 / 998.2;  // one tonne per cubic metre
            for (int i = 1; i <= 2; ++i) sed.mass_sed[i][k][1] = 1000.0 * k;  // erosion, g
        }
    }
    TempDir dir;
    std::string path;
    std::unique_ptr<model_state> s;
};

TEST_F(EventTransportReport, ErosionSummaryCoversTheSedimentClassesOnlyAndEachEventAfresh) {
    erosion_on();
    const std::string first = report();
    EXPECT_EQ(count_of(first, "Overland Erosion Summary for Sediment Size"), 2u) << first;
    EXPECT_NE(
        first.find("Overland Erosion Summary for Sediment Size     2 \nErosion                         4.00 m3\n"),
        std::string::npos)
        << first;
    // The next event's sum starts from zero; the per-cell masses are unchanged.
    const std::string second = report();
    EXPECT_NE(second.find("Sediment Size     2 \nErosion                         4.00 m3\n"), std::string::npos)
        << second;
    EXPECT_DOUBLE_EQ(s->transport.GLOBAL_MASS_SED[1][1], 2.0);
}

// Erosion mode 1 keeps the pools as volumes: they are summed as they are, the
// lateral volume comes from the channels' totals and the outlet's from the
// class totals, and the balance closes over them.
TEST_F(EventTransportReport, ModeOneErosionSummaryShowsThePoolVolumes) {
    erosion_on(1);
    zorva::sediment_set& sed = s->transport.sediments;
    sed.mass_sed.assign_zero_extents(3, 3, 5);
    sed.specific_gravity[1] = 2.65;
    const double pools[2][3] = {{3.0, 0.5, 1.0}, {1.0, 0.5, 0.5}};  // eroded, suspended, deposited
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j) sed.mass_sed[i][1][j] = pools[i - 1][j - 1];
    sed.tot_sed.assign_zero(2, 4);
    sed.tot_sed[1][1] = 1.0;  // left through the outlet
    s->channel.nlinks = 1;
    s->channel.nx1.assign_zero(1);
    s->channel.nx1[1] = 2;
    s->transport.qlat_tot_sed.assign_zero_extents(3, 2, 3);
    s->transport.qlat_tot_sed[2][1][1] = 0.4;
    const std::string text = report();
    EXPECT_NE(text.find("Overland Erosion Summary for Sediment Size     1 \n"
                        "Erosion                         4.00 m3\n"
                        "Total in Suspension             1.00 m3\n"
                        "Current in Suspension           1.00 m3\n"
                        "Deposition                      1.50 m3\n"
                        "Loss to stream                  0.40 m3\n"
                        "Exiting watershed               1.00 m3\n"
                        "Overland erosion mass balance error               2.50 percent \n"),
              std::string::npos)
        << text;
    EXPECT_DOUBLE_EQ(s->transport.GLOBAL_MASS_SED[1][1], 4.0 * 2.65 * 998.2);
}

// A block whose terms are not finite numbers has no error to print: the
// summary and the console get an Error naming the block and the term, no
// term or error of that block is printed, and the run is stopped.
TEST_F(EventTransportReport, NonFiniteTermStopsTheRunNamingTheBlockAndTerm) {
    s->transport.ov_con_on = 1;
    s->transport.ov_precip_mass_event[1] = 2.0;
    s->transport.ov_infil_mass_event[1] = -std::numeric_limits<double>::infinity();
    std::string text;
    const std::string console = testing_support::console_of([&] { text = report(); });
    const std::string error = "Error: \"Mass loss to infiltration\" of the Overland Contaminant Transport Summary for ";
    EXPECT_NE(text.find(error), std::string::npos) << text;
    EXPECT_NE(console.find(error), std::string::npos) << console;
    EXPECT_EQ(text.find("1.#J \n"), std::string::npos) << text;  // no term line of the block
    EXPECT_EQ(zorva::err_rec.fatal, 1);
}

// In erosion mode 2 a class's error line is its constituent's: a class that
// settled soil it never took up has no percentage, its imbalance is printed
// as a mass and flagged, in its block and in its erosion summary.
TEST_F(EventTransportReport, ModeTwoClassWithoutInputIsFlaggedAsAMass) {
    erosion_on(2);
    s->transport.ov_con_on = 1;
    s->transport.ov_decay_mass_event[2] = 3.0;   // class 1 settled 3 kg out of nowhere
    s->transport.ov_uptake_mass_event[3] = 4.0;  // class 2 took up 4 kg and settled them
    s->transport.ov_decay_mass_event[3] = 4.0;
    const std::string text = report();
    const std::string flag = " kg, NO INPUT OR INITIAL MASS \n";
    EXPECT_NE(text.find("Contam mass balance error              -3.00" + flag), std::string::npos) << text;
    EXPECT_NE(text.find("Overland erosion mass balance error              -3.00" + flag), std::string::npos) << text;
    EXPECT_NE(text.find("Overland erosion mass balance error               0.00 percent \n"), std::string::npos)
        << text;
}

// Erosion mode 1: a class that nothing eroded but that shows sediment in
// suspension has no percentage; its imbalance is printed as a volume, flagged.
TEST_F(EventTransportReport, ModeOneClassWithoutErosionIsFlaggedAsAVolume) {
    erosion_on(1);
    zorva::sediment_set& sed = s->transport.sediments;
    sed.mass_sed.assign_zero_extents(3, 3, 5);
    sed.specific_gravity[1] = sed.specific_gravity[2] = 2.65;
    sed.mass_sed[1][1][2] = 2.0;  // class 1: in suspension, never eroded
    sed.mass_sed[2][2][1] = 4.0;  // class 2: eroded and deposited
    sed.mass_sed[2][2][3] = 4.0;
    const std::string text = report();
    EXPECT_NE(text.find("Overland erosion mass balance error              -2.00 m3, NO INPUT OR INITIAL MASS \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Overland erosion mass balance error               0.00 percent \n"), std::string::npos)
        << text;
}

// The size classes' blocks are headed by the class, as their erosion summaries are.
TEST_F(EventTransportReport, ModeTwoClassBlocksAreHeadedByTheirClass) {
    erosion_on(2);
    s->transport.ov_con_on = 1;
    const std::string text = report();
    EXPECT_NE(text.find("Overland Contaminant Transport Summary for Sediment Size     2 \n"), std::string::npos)
        << text;
    EXPECT_EQ(count_of(text, "Overland Contaminant Transport Summary for Sediment Size"), 2u) << text;
}

// Sediment that leaves the channels or stays in them although none came in
// and none was there: each error line prints the imbalance as a volume.
TEST_F(EventTransportReport, ChannelSedimentWithoutInflowIsFlaggedAsAVolume) {
    s->transport.chan_sed_routing = 1;
    s->transport.outlet_sand_volume = 1.5;
    s->transport.chan_wash_volume_final = 0.5;
    const std::string text = report();
    EXPECT_NE(text.find("\nChannel sediment mass-balance:\n"
                        "Mass conservation error for wash load:      -0.500000 m3, NO INPUT OR INITIAL MASS\n"
                        "Mass conservation error for sand load:      -1.500000 m3, NO INPUT OR INITIAL MASS\n"
                        "Overall channel sediment mass cons. error:  -2.000000 m3, NO INPUT OR INITIAL MASS\n"),
              std::string::npos)
        << text;
    // Sand that was there at the start is an initial volume: a percentage of the inflow, none here.
    s->transport.chan_sand_volume_init = 1.5;
    const std::string held = report();
    EXPECT_NE(held.find("Mass conservation error for sand load:       0.000000 percent\n"), std::string::npos) << held;
}

TEST_F(EventTransportReport, ChannelSedimentBlockFromTheEventVolumes) {
    s->transport.chan_sed_routing = 1;
    s->transport.sed_into_chan = {3.0, 5.0, 1.0, 2.0};  // wash load, sand, silt, clay
    s->transport.chan_sand_volume_init = 2.0;
    s->transport.chan_sand_volume_final = 1.0;
    s->transport.outlet_sand_volume = 5.5;
    s->transport.chan_wash_volume_final = 1.0;
    s->transport.outlet_wash_volume = 1.5;
    const std::string text = report();
    EXPECT_NE(text.find("Channel sediment routing mass quantities:\n"
                        "Initial quantity of sand in channels:             2.0 m3\n"
                        "Total sand transported into channels:             5.0 m3\n"
                        "Final volume of sand in channels:                 1.0 m3\n"
                        "Total sand runoff at watershed outlet:            5.5 m3\n"
                        "Total clay transported into channels:             2.0 m3\n"
                        "Total silt transported into channels:             1.0 m3\n"
                        "Total wash-load (silt+clay) into channels:        3.0 m3\n"
                        "Total wash-load remaining in suspension:          1.0 m3\n"
                        "Total wash-load runoff at watershed outlet:       1.5 m3\n"
                        "\nChannel sediment mass-balance:\n"
                        "Mass conservation error for wash load:      16.666667 percent\n"
                        "Mass conservation error for sand load:      10.000000 percent\n"
                        "Overall channel sediment mass cons. error:  12.500000 percent\n"),
              std::string::npos)
        << text;
}

TEST_F(EventTransportReport, ConstituentsWithoutANameGetAFallbackHeading) {
    s->transport.ov_con_on = 1;
    s->transport.contamdescriptions = {"", ""};  // the table left contaminant 1 unnamed
    s->transport.nconstituents = 5;
    s->transport.constituent_type[5] = 2;  // nutrient quantity 1 (k = 5 - 4)
    s->transport.constituent_type[4] = 2;  // the first nutrient, quantity 0
    const std::string text = report();
    EXPECT_NE(text.find("Overland Contaminant Transport Summary for Constituent 1 \n"), std::string::npos) << text;
    // Kinds other than 1 and 2 get no heading.
    EXPECT_EQ(count_of(text, "Overland Contaminant Transport Summary for"), 3u);

    // A nutrient beyond the thirteen display names: a fallback, not the name before it.
    s->transport.constituent_type.grow(15);
    grow_overland_books(*s, 15);
    s->transport.nconstituents = 20;
    for (int c = 4; c <= 20; ++c) s->transport.constituent_type[c] = 2;
    const std::string many = report();
    EXPECT_NE(many.find("Overland Contaminant Transport Summary for Constituent 17 \n"), std::string::npos) << many;
    EXPECT_NE(many.find("Overland Contaminant Transport Summary for Constituent 20 \n"), std::string::npos);
}

}  // namespace
