// Tests of the card consistency checks: every finding reached by a small
// project, the first fatal finding winning, the two warnings printed at once,
// and the switches the checks clear.
#include <gtest/gtest.h>

#include <string>

#include "card_test_support.h"
#include "model_test_support.h"
#include "model/core/error_catalogue.h"

namespace zorva {
namespace {

using card_testing::loaded_project;
using card_testing::project;
using card_testing::set_up;

// A project that passes every check.
const std::string base = "TIMESTEP 30\nRAIN_INTENSITY 10\nRAIN_DURATION 30\n";
// A complete long-term set: infiltration redistribution, one evapotranspiration method and the
// maps or tables whose absence gives codes 21 to 25. Adding a second evapotranspiration card to it
// therefore reaches code 7 and nothing else.
const std::string lt = "LONG_TERM\nINF_REDIST\nET_CALC_PENMAN\nALBEDO a\nVHEIGHT v\nTCOEFF t\nCANOPY c\n"
                       "WILTING_POINT w\n";
// A groundwater set that gives porosity and conductivity once each, so neither the missing-value
// warnings nor the double-definition findings 38 and 40 appear. GW_TIMESTEP must stay behind
// WATER_TABLE and GW_SIMULATION, because a later test cuts the string at that card to put in its
// own interval.
const std::string gw = "WATER_TABLE wt\nGW_SIMULATION\nGW_TIMESTEP 60\nGW_UNIF_POROSITY 0.3\nGW_UNIF_HYCOND 1\n";

// One table row: the project text to load and the catalogue number of the fatal finding it must
// stop with.
struct check_case {
    std::string cards;
    int code;
};

// Passing true to set_up makes the card checks part of the set-up, so the captured output already
// holds the finding. Tests that leave it out call check_project_cards themselves.
TEST(CardChecks, EachFindingIsReached) {
    // Each row holds just enough cards to reach one finding. The long-term rows grow by one card
    // at a time: with ALBEDO alone the missing VHEIGHT gives 22, adding VHEIGHT gives 23 for the
    // missing TCOEFF, and so on up to 25 for the missing WILTING_POINT. A code may have two rows
    // where two inputs lead to it, as with 11 and 35.
    const check_case cases[] = {
        {base + "MANNING_N 0.05\nROUGHNESS r.map\n", 6},
        {base + lt + "ET_CALC_DEARDORFF\n", 7},
        {base + "HMET_SAMSON a\nHMET_RUVO b\n", 8},
        {base + "LONG_TERM\nINF_REDIST\n", 9},
        {"TIMESTEP 30\nPRECIP_UNIF\nRAIN_INTENSITY 10\n", 11},
        {"TIMESTEP 30\n", 11},
        {base + "LONG_TERM\nET_CALC_PENMAN\n", 20},
        {base + "LONG_TERM\nINF_REDIST\nET_CALC_DEARDORFF\n", 21},
        {base + "LONG_TERM\nINF_REDIST\nET_CALC_PENMAN\nALBEDO a\n", 22},
        {base + "LONG_TERM\nINF_REDIST\nET_CALC_PENMAN\nALBEDO a\nVHEIGHT v\n", 23},
        {base + "LONG_TERM\nINF_REDIST\nET_CALC_PENMAN\nALBEDO a\nVHEIGHT v\nTCOEFF t\n", 24},
        {base + "LONG_TERM\nINF_REDIST\nET_CALC_PENMAN\nALBEDO a\nVHEIGHT v\nTCOEFF t\nCANOPY c\n", 25},
        {base + gw + "INF_RICHARDS\n", 32},
        {base + "CHAN_DRAIN\n", 35},
        {base + "CHAN_BACKWATER\n", 35},
        {base + "WATER_TABLE wt\nGW_SIMULATION\nGW_TIMESTEP 60\nGW_POROSITY_MAP p\nGW_UNIF_POROSITY 0.3\n", 38},
        {base + "WATER_TABLE wt\nGW_SIMULATION\nGW_TIMESTEP 60\nGW_UNIF_POROSITY 0.3\nGW_HYCOND_MAP h\n"
                "GW_UNIF_HYCOND 1\n", 40},
        {base + gw + "SACRAMENTO s\n", 42},
        {base + "PVK\n", 43},
        {base + "PVK\nTULP t\nPVK_EVENT_NUM -3\n", 44},
        {base + "PVK\nTULP t\n" + gw, 45},
        {base + "TULP t\n", 46},
        // The first finding in the order wins.
        {"TIMESTEP 30\nMANNING_N 0.05\nROUGHNESS r.map\nHMET_SAMSON a\nHMET_RUVO b\nCHAN_DRAIN\n", 6},
        {base + "HMET_SAMSON a\nHMET_RUVO b\nCHAN_DRAIN\nTULP t\n", 8},
    };
    // A fresh project for each row keeps switches set by one row from reaching the next.
    for (const check_case& c : cases) {
        // A failing expectation then shows the card text of its row, since the code alone would
        // not tell the two rows of 11 or 35 apart.
        SCOPED_TRACE(c.cards);
        loaded_project p;
        set_up(p, project(c.cards), true);
        EXPECT_TRUE(model_testing::stopped_with(p.out, c.code));
    }
}

// The method conflicts cannot all be given by cards (the methods share one
// field), so they are set on the working fields directly.
TEST(CardChecks, MethodConflictsOnWorkingFields) {
    // The four method switches in the order they are assigned below, then the expected code.
    struct method_case {
        int layered, green_ampt, redist, richards, code;
    };
    // The six rows are the six possible pairs of the four methods, each with exactly two switches
    // on. For example {1, 0, 0, 1, 31} turns on layered soil and Richards and must stop with 31.
    const method_case cases[] = {
        {1, 1, 0, 0, 26}, {1, 0, 1, 0, 27}, {1, 0, 0, 1, 31}, {0, 1, 0, 1, 29}, {0, 0, 1, 1, 30}, {0, 1, 1, 0, 33},
    };
    for (const method_case& c : cases) {
        loaded_project p;
        // The base project is loaded without running the checks, which leaves room to change the
        // switches before the checks look at them.
        set_up(p, project(base));
        model_state& s = *p.state;
        s.soil.inf_layered_soil = c.layered;
        s.soil.green_ampt_on = c.green_ampt;
        s.soil.inf_redist = c.redist;
        s.soil.inf_richards = c.richards;
        // Replaces the set-up output with the output of the checks alone, so the match below
        // cannot be met by text from the loading.
        p.out = testing_support::console_of([&] { check_project_cards(s); });
        EXPECT_TRUE(model_testing::stopped_with(p.out, c.code));
    }
}

TEST(CardChecks, MessagesPrintAsTheCatalogueSays) {
    loaded_project p;
    set_up(p, project(base + "MANNING_N 0.05\nROUGHNESS r.map\n"), true);
    std::string printed;
    // The marker text is 30 characters long with its line end, so the comparison starts at the
    // first character the checks print. The blank line before "Error" is part of the expected
    // message.
    EXPECT_EQ(p.out.substr(p.out.find("finished reading project file\n") + 30),
              "\nError: You have specified both spatially-varied and uniform Manning roughness\n"
              "using both the ROUGHNESS and MANNING_N project file cards.  Only one of\n"
              "these may be specified.  Select only one option.\n");
    EXPECT_EQ(err_rec.fatal, 1);

    loaded_project q;
    set_up(q, project(base));
    // The pair is set on the working fields because the infiltration cards cannot give both at
    // once. It is the combination that stops with code 31 in the table above.
    q.state->soil.inf_layered_soil = q.state->soil.inf_richards = 1;
    printed = testing_support::console_of([&] { check_project_cards(*q.state); });
    // Only the checks were captured here, so the whole output is compared, including the space
    // before the line end inside the sentence and the one after its last full stop.
    EXPECT_EQ(printed,
              "\nError: You have specified both Layered Soil and Richards\n"
              "soil infiltration.  Please select only one in the \nproject file. \n");
}

TEST(CardChecks, GroundwaterWarningsPrintAndChecksGoOn) {
    loaded_project p;
    // Porosity and conductivity are both left out to raise the two warnings, and SACRAMENTO adds a
    // fatal finding that comes later in the order. Reaching it proves that the warnings did not
    // end the checks.
    set_up(p, project(base + "WATER_TABLE wt\nGW_SIMULATION\nGW_TIMESTEP 60\nSACRAMENTO s\n"));
    p.out = testing_support::console_of([&] { check_project_cards(*p.state); });
    // Everything ahead of the first "Error" must be the two warnings, porosity first and
    // conductivity second, with nothing between or before them.
    EXPECT_EQ(p.out.substr(0, p.out.find("\nError")),
              "\nWarning: You have specified neither spatially-varied, uniform, or mapping table porosity for\n"
              "groundwater soil without using both the gw_unif_porosity and\n"
              "gw_porosity_map project file cards. Groundwater porosities will be the.\n"
              "same as those in the last layer of your soil input table.\n"
              "\nWarning: You have specified neither spatially-varied, uniform, or mapping table hydraulic \n"
              "conductivity for groundwater soil without using both the gw_unif_hycond\n"
              "and gw_hycond_map project file cards. Groundwater hydraulic conductivies \n"
              "will be taken from the soil input table.\n");
    EXPECT_TRUE(model_testing::stopped_with(p.out, 42));  // the Sacramento check after the warnings

    loaded_project q;
    // The same groundwater gaps without SACRAMENTO: the checks run through to the end with only
    // warnings to report.
    set_up(q, project(base + "GREEN_AMPT\nWATER_TABLE wt\nGW_SIMULATION\nGW_TIMESTEP 60\n"));
    q.out = testing_support::console_of([&] { check_project_cards(*q.state); });
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(err_rec.fatal, 0);  // warnings leave the run going
}

TEST(CardChecks, PvkLinesArePrintedAndTheChecksPass) {
    loaded_project p;
    // Rain comes from a file because a PVK run with uniform rain is refused. SUPER_QUIET is given
    // to show that the three PVK lines are printed in spite of it.
    set_up(p, project("TIMESTEP 30\nPRECIP_FILE rain.gag\nPVK\nTULP tulp.txt\nPVK_EVENT_NUM 3\nSUPER_QUIET\n"));
    p.out = testing_support::console_of([&] { check_project_cards(*p.state); });
    // The TULP name appears with "exchange/" put in front of it, and the event number is the one
    // from the card. An exact comparison also shows that no warning is mixed in.
    EXPECT_EQ(p.out,
              "Running ZORVA in PVK environment\n"
              "ZORVA will share data with TULP through file: exchange/tulp.txt\n"
              "This is an event call of ZORVA by PVK, pvk_event_num=3\n");
    EXPECT_EQ(err_rec.fatal, 0);
}

TEST(CardChecks, ClearsSwitchesTheMethodsDoNotUse) {
    loaded_project p;
    set_up(p, project(base + "INF_LAYERED_SOIL\nMOISTURE m\nCONDUCTIVITY k\nPOROSITY p\nCHAN_DISCHARGE q\n"));
    // Shows that loading did set the flag; otherwise the zeros below could come from a card that
    // was never taken up.
    ASSERT_EQ(p.state->soil.conductivity_given, 1);
    check_project_cards(*p.state);
    EXPECT_EQ(err_rec.fatal, 0);
    // The flags are 0 or 1, so a sum of 0 means all three were cleared. The maps were given
    // together with INF_LAYERED_SOIL, which does not use them.
    EXPECT_EQ(p.state->soil.moisture_given + p.state->soil.conductivity_given + p.state->soil.porosity_given, 0);
    EXPECT_EQ(p.state->channel.map_chan_discharge_given, 0);  // no explicit routing
}

TEST(CardChecks, ExplicitRoutingWithErosionRoutesChannelSediment) {
    loaded_project p;
    // The counterpart of the test above: with CHAN_EXPLIC present the discharge map switch must
    // survive the checks. No card here names chan_sed_routing; it follows from explicit routing
    // together with SOIL_EROSION.
    set_up(p, project(base + "CHAN_EXPLIC\nSOIL_EROSION 0\nCHAN_DISCHARGE q\n"), true);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(p.state->transport.chan_sed_routing, 1);
    EXPECT_EQ(p.state->channel.map_chan_discharge_given, 1);
}

// Sediment locations need the per-node rates that only non-orthogonal
// channels keep: refused at start-up naming the card, accepted with them.
TEST(CardChecks, SedimentLocationsNeedNonOrthogonalChannels) {
    // Explicit routing and erosion are both present, so the channel geometry is the only thing
    // left that can refuse the IN_SED_LOC card.
    const std::string erosion = base + "CHAN_EXPLIC\nSOIL_EROSION 0\nIN_SED_LOC sed.loc\n";
    loaded_project refused;
    set_up(refused, project(erosion), true);
    EXPECT_EQ(err_rec.fatal, 1);
    // The message is searched for, not compared whole, because the output also holds the lines
    // printed while the project was read.
    EXPECT_NE(refused.out.find("Error: the sediment hydrograph locations (card IN_SED_LOC) are written only for "
                               "channels given as non-orthogonal (card NON_ORTHO_CHANNELS)"),
              std::string::npos)
        << refused.out;
    // One added card is the only difference from the refused project, which ties the refusal to
    // NON_ORTHO_CHANNELS.
    loaded_project accepted;
    set_up(accepted, project(erosion + "NON_ORTHO_CHANNELS\n"), true);
    EXPECT_EQ(err_rec.fatal, 0) << accepted.out;
}

// The channel concentrations at the hydrograph locations exist only with
// channel constituent transport, whether or not overland transport runs.
TEST(CardChecks, ConcentrationLocationsNeedChannelTransport) {
    // The first pass has no transport at all, the second only overland transport. Both must be
    // refused with the same text, so overland transport does not stand in for CHAN_CON_TRANS.
    for (const char* transport : {"", "OV_CON_TRANS\n"}) {
        loaded_project refused;
        set_up(refused, project(base + transport + "OUT_CON_LOCATION c.out\n"), true);
        EXPECT_EQ(err_rec.fatal, 1) << transport;
        EXPECT_NE(refused.out.find("Error: the OUT_CON_LOCATION card writes the channel concentrations at the "
                                   "hydrograph locations, which need channel constituent transport (card "
                                   "CHAN_CON_TRANS).\n"),
                  std::string::npos)
            << refused.out;
    }
}

TEST(CardChecks, LeaveProcessIntervalsToTheClocks) {
    // The groundwater clock takes the 30 s infiltration interval: the card value
    // 45 is not what it runs on, so the card checks do not refuse it.
    loaded_project p;
    // The substring keeps WATER_TABLE and GW_SIMULATION and drops the rest of the set, then the
    // interval 45 and the two uniform values are added again. 45 is not a multiple of 30, which
    // makes it a value that a check on the card alone might reject.
    set_up(p, project(base + "GREEN_AMPT\n" + gw.substr(0, gw.find("GW_TIMESTEP")) + "GW_TIMESTEP 45\n"
                                 "GW_UNIF_POROSITY 0.3\nGW_UNIF_HYCOND 1\n"), true);
    EXPECT_EQ(err_rec.fatal, 0) << p.out;
}

// Soil maps exchanged with TULP must be maps the run keeps; the refusal names
// the card. The same cards pass where the run keeps the map.
TEST(CardChecks, TulpExchangeMapsTheRunDoesNotKeep) {
    // The common start of all rows passes the checks by itself: PVK has its TULP file and takes
    // its rain from a precipitation file.
    const std::string pvk = "TIMESTEP 30\nPRECIP_FILE rain.gag\nPVK\nTULP t\nSUPER_QUIET\n";
    // Green-Ampt with its soil maps, the set under which the run keeps conductivity, porosity and
    // moisture for the exchange.
    const std::string ga = "GREEN_AMPT\nCONDUCTIVITY k\nPOROSITY p\nCAPILLARY c\n";
    // The cards added to the common start, and the card that the refusal must name.
    struct exchange_case {
        std::string cards;
        const char* refused;  // null: the checks pass
    };
    // The KSAT_TO_TULP rows show that giving a CONDUCTIVITY map is not enough: it is still refused
    // with no infiltration method, with layered soil and with Richards. Richards does accept
    // MOIST_TO_TULP, as the last row shows, and the roughness cards pass under both methods.
    const exchange_case cases[] = {
        {"POROS_TO_TULP p\n", "POROS_TO_TULP"},
        {"MOIST_TO_TULP m\n", "MOIST_TO_TULP"},
        {"KSAT_TO_TULP k\n", "KSAT_TO_TULP"},
        {"CONDUCTIVITY k\nKSAT_TO_TULP k\n", "KSAT_TO_TULP"},
        {"INF_LAYERED_SOIL\nCONDUCTIVITY k\nKSAT_TO_TULP k\n", "KSAT_TO_TULP"},
        {"INF_RICHARDS\nCONDUCTIVITY k\nKSAT_TO_TULP k\n", "KSAT_TO_TULP"},
        {"INF_RICHARDS\nPOROSITY p\nPOROS_TO_TULP p\n", "POROS_TO_TULP"},
        {"GREEN_AMPT\nMOIST_FROM_TULP m\n", "MOIST_FROM_TULP"},
        {"INF_LAYERED_SOIL\nKSAT_FROM_TULP k\n", "KSAT_FROM_TULP"},
        {ga + "ROUGH_TO_TULP r\nMOIST_TO_TULP m\nKSAT_TO_TULP k\nPOROS_TO_TULP p\nMOIST_FROM_TULP m\n"
              "KSAT_FROM_TULP k\n",
         nullptr},
        {"INF_RICHARDS\nMOIST_TO_TULP m\nROUGH_TO_TULP r\nROUGH_FROM_TULP r\n", nullptr},
    };
    for (const exchange_case& c : cases) {
        SCOPED_TRACE(c.cards);
        loaded_project p;
        set_up(p, project(pvk + c.cards), true);
        // Accepted rows end here, since they have no card name to look for and building the
        // expected text from a null pointer would be undefined.
        if (!c.refused) {
            EXPECT_EQ(err_rec.fatal, 0) << p.out;
            continue;
        }
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_NE(p.out.find(std::string("Error: the ") + c.refused + " card exchanges a soil map with TULP"),
                  std::string::npos)
            << p.out;
    }
}

// Inside PVK the events come from a precipitation file: uniform rain, whose
// event never ends, is refused naming both cards.
TEST(CardChecks, PvkRunsTakeTheirEventsFromAPrecipitationFile) {
    loaded_project p;
    // The PVK and TULP cards are complete, so the rain source is the only ground for refusal.
    set_up(p, project(base + "PVK\nTULP t\nPRECIP_UNIF\nSUPER_QUIET\n"), true);
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(p.out.find("Error: a run in the PVK environment (card PVK) takes its events from a precipitation "
                         "file (card PRECIP_FILE); with uniform rain (card PRECIP_UNIF) its event never ends.\n"),
              std::string::npos)
        << p.out;
    loaded_project q;
    // The uniform rain cards are replaced by PRECIP_FILE and the rest stays, so the pass is owed
    // to the rain source.
    set_up(q, project("TIMESTEP 30\nPVK\nTULP t\nPRECIP_FILE rain.gag\nSUPER_QUIET\n"), true);
    EXPECT_EQ(err_rec.fatal, 0) << q.out;
}

}  // namespace
}  // namespace zorva
