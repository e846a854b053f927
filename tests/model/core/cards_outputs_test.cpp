// Tests of the output-file, map-switch and display card section: the option
// fields each card sets and the working fields the set-up takes up.
#include <gtest/gtest.h>

#include <string>

#include "card_test_support.h"

namespace zorva {
namespace {

using card_testing::loaded_project;
using card_testing::project;
using card_testing::read_cards;
using card_testing::set_up;

// One table row. The pointers to members let a single loop check the option fields of many cards
// without a branch for each.
struct name_case {
    const char* card;
    // Applied to the options of a loaded project with .* to reach the field this card fills.
    std::string project_options::*name;
    int project_options::*given;  // nullptr when the card has no flag
};

TEST(OutputCards, NameCardsStoreTheNameAndFlag) {
    using po = project_options;
    // Rows with nullptr are cards that keep only a name. For those, an absent card and a card
    // without a name look the same in the options.
    const name_case cases[] = {
        {"SUMMARY", &po::summary, nullptr},
        {"OUTLET_HYDRO", &po::outlet_hydro, nullptr},
        {"SIG_OUTLET_HYDRO", &po::sig_outlet_hydro, &po::sig_outlet_hydro_given},
        {"KMX_HYDRO", &po::kmx_hydro, &po::kmx_hydro_given},
        {"CELL_HYDRO", &po::cell_hydro, nullptr},
        {"DAILY_OUTPUT", &po::daily_output, &po::daily_output_given},
        {"IN_HYD_LOCATION", &po::in_hyd_location, &po::in_hyd_location_given},
        {"OUT_HYD_LOCATION", &po::out_hyd_location, nullptr},
        {"IN_THETA_LOCATION", &po::in_theta_location, &po::in_theta_location_given},
        {"OUT_THETA_LOCATION", &po::out_theta_location, nullptr},
        {"OUT_DEP_LOCATION", &po::out_dep_location, &po::out_dep_location_given},
        {"LAKE_OUTPUT", &po::lake_output, &po::lake_output_given},
        {"OPTIMIZE", &po::optimize, &po::optimize_given},
        {"FYSSI", &po::fyssi, &po::fyssi_given},
        {"WRITE_OV_HOTSTART", &po::write_ov_hotstart, &po::write_ov_hotstart_given},
        {"FLOOD_GRID", &po::flood_grid, &po::flood_grid_given},
        {"FLOOD_STREAM", &po::flood_stream, &po::flood_stream_given},
        {"DEPTH", &po::depth, &po::depth_given},
        {"INF_DEPTH", &po::inf_depth, &po::inf_depth_given},
        {"SURF_MOIST", &po::surf_moist, &po::surf_moist_given},
        {"RATE_OF_INFIL", &po::rate_of_infil, &po::rate_of_infil_given},
        {"DIS_RAIN", &po::dis_rain, &po::dis_rain_given},
        {"DISCHARGE", &po::discharge, &po::discharge_given},
        {"CHAN_DEPTH", &po::chan_depth, &po::chan_depth_given},
        {"CHAN_DISCHARGE", &po::chan_discharge, &po::chan_discharge_given},
        {"CHAN_VELOCITY", &po::chan_velocity, &po::chan_velocity_given},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.card);
        loaded_project p;
        // Given twice: the later name wins and the flag stays 1.
        set_up(p, project(std::string(c.card) + " first.out\n" + c.card + " \"out dir/second.out\"\n"));
        EXPECT_EQ(err_rec.fatal, 0);
        EXPECT_EQ(p.state->run.options.*c.name, "out dir/second.out");
        if (c.given) {
            // A flag of 1 after two cards shows that it is set and not counted up.
            EXPECT_EQ(p.state->run.options.*c.given, 1);
        }

        loaded_project empty;  // a missing name leaves it empty, the flag still set
        // Only the reader runs here, without the set-up, because the expectations concern nothing
        // but the option fields it fills.
        read_cards(empty, project(std::string(c.card) + "\n"));
        EXPECT_EQ(empty.state->run.options.*c.name, "");
        if (c.given) {
            // Code that uses such a flag has to allow for an empty name behind it.
            EXPECT_EQ(empty.state->run.options.*c.given, 1);
        }
    }
}

TEST(OutputCards, SwitchAndDisplayCards) {
    loaded_project p;
    // All switches and display numbers go into one project, which also shows that none of these
    // cards disturbs another.
    set_up(p, project("STREAM_INFO\nINCLUDE_CHANNEL_DEPTH\nXWINDOWS\nXRAIN\nXDEPTH\nXINFDEP\nXSURF\nXCHAN\nXBIG\n"
                      "X_FREQ 5\nXWIN_WIDTH 800\nXWIN_HEIGHT 600\n"));
    const model_state& s = *p.state;
    EXPECT_EQ(s.run.options.stream_info, 1);
    EXPECT_EQ(s.run.options.include_channel_depth, 1);
    // Each of the seven switches holds 1 when given, so the sum reaches 7 only with all of them
    // set.
    EXPECT_EQ(s.run.options.xwindows + s.run.options.xrain + s.run.options.xdepth + s.run.options.xinfdep +
                  s.run.options.xsurf + s.run.options.xchan + s.run.options.xbig,
              7);
    EXPECT_EQ(s.run.options.x_freq, 5);
    EXPECT_EQ(s.run.options.xwin_width, 800);
    EXPECT_EQ(s.run.options.xwin_height, 600);
}

TEST(OutputCards, DisplayDefaultsAndAbsentCards) {
    loaded_project p;
    // A project without any of these cards shows the values that hold until a card changes them.
    set_up(p, project(""));
    const model_state& s = *p.state;
    // -1 lies outside the range of a normal frequency, so an absent X_FREQ differs from one given
    // as 0.
    EXPECT_EQ(s.run.options.x_freq, -1);
    EXPECT_EQ(s.run.options.xwin_width, 1000);
    EXPECT_EQ(s.run.options.xwin_height, 660);
    // run.optimize is the working field that the set-up fills, not the option flag, so this also
    // covers the set-up step for an absent card.
    EXPECT_EQ(s.run.optimize, 0);
    EXPECT_EQ(s.run.options.flood_grid_given, 0);
    EXPECT_EQ(s.run.options.daily_output_given, 0);
}

// Most of the flags are read from the options, where the reader puts them. Two are working fields
// filled by the set-up: the discharge map switch of the channel record and run.optimize.
TEST(OutputCards, WorkingMapFlags) {
    loaded_project p;
    set_up(p, project("DEPTH d\nDIS_RAIN r\nINF_DEPTH i\nSURF_MOIST m\nDISCHARGE q\nCHAN_DEPTH cd\n"
                      "CHAN_DISCHARGE cq\nCHAN_VELOCITY cv\nOPTIMIZE opt.out\nFLOOD_GRID fg\nFLOOD_STREAM fs\n"
                      "DAILY_OUTPUT daily\nSIG_OUTLET_HYDRO sig\nLAKE_OUTPUT lk\nKMX_HYDRO kmx\n"
                      "IN_HYD_LOCATION ih\nOUT_DEP_LOCATION od\nIN_THETA_LOCATION it\n"));
    const model_state& s = *p.state;
    // Five map cards were given and each flag is 0 or 1, so 5 means that none was missed.
    EXPECT_EQ(s.run.options.depth_given + s.run.options.dis_rain_given + s.run.options.inf_depth_given +
                  s.run.options.surf_moist_given + s.run.options.discharge_given,
              5);
    EXPECT_EQ(s.run.options.chan_depth_given, 1);
    EXPECT_EQ(s.run.options.chan_depth_given, 1);
    EXPECT_EQ(s.run.options.chan_discharge_given, 1);
    // The set-up copies the flag whatever the channel method is. This project has no CHAN_EXPLIC,
    // so the card checks would clear the switch again, but set_up does not run them here.
    EXPECT_EQ(s.channel.map_chan_discharge_given, 1);
    EXPECT_EQ(s.run.options.chan_velocity_given, 1);
    // The OPTIMIZE card names a file, yet what the run looks at is this working switch.
    EXPECT_EQ(s.run.optimize, 1);
    EXPECT_EQ(s.run.options.flood_grid_given, 1);
    EXPECT_EQ(s.run.options.flood_stream_given, 1);
    EXPECT_EQ(s.run.options.daily_output_given, 1);
    EXPECT_EQ(s.run.options.sig_outlet_hydro_given, 1);
    EXPECT_EQ(s.run.options.lake_output_given, 1);
    EXPECT_EQ(s.run.options.kmx_hydro_given, 1);
    EXPECT_EQ(s.run.options.in_hyd_location_given + s.run.options.out_dep_location_given +
                  s.run.options.in_theta_location_given,
              3);
}

// inf_rate_map_on depends on two cards, the map and a method, so it is settled in the set-up, when
// all cards have been read, and not while RATE_OF_INFIL is read.
TEST(OutputCards, InfiltrationRateMapsNeedAnInfiltrationMethod) {
    loaded_project without;
    set_up(without, project("RATE_OF_INFIL r.map\n"));
    // The map card alone leaves the switch off, since no infiltration rate is computed to write.
    EXPECT_EQ(without.state->soil.inf_rate_map_on, 0);
    loaded_project with;
    // GREEN_AMPT stands after the map card here, so the result does not rely on the method being
    // given first.
    set_up(with, project("RATE_OF_INFIL r.map\nGREEN_AMPT\n"));
    EXPECT_EQ(with.state->soil.inf_rate_map_on, 1);
}

}  // namespace
}  // namespace zorva
