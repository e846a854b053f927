// Card catalogue section: output file names, map output switches and the
// display cards. Every card here only stores; the files are opened at start-up.
// Looked up by the project-file reader.
#include "model/core/card_table.h"

namespace zorva {

namespace {

using po = project_options;

// All rows write to project_options. A name_given_card row pairs a text field with the flag that
// belongs to it, while a name_card row names the text field alone: in_hyd_location has a flag,
// out_hyd_location has none. The compiler checks the types of such a pair but not that the two
// belong together, so a row copied for a new output needs both members changed; depth with
// inf_depth_given would still build. The display cards divide into switches, such as xrain, and
// three integers: x_freq, xwin_width and xwin_height.
constexpr card_def cards[] = {
    {"summary", name_card<&po::summary>},
    {"outlet_hydro", name_card<&po::outlet_hydro>},
    {"sig_outlet_hydro", name_given_card<&po::sig_outlet_hydro, &po::sig_outlet_hydro_given>},
    {"kmx_hydro", name_given_card<&po::kmx_hydro, &po::kmx_hydro_given>},
    {"cell_hydro", name_card<&po::cell_hydro>},
    {"daily_output", name_given_card<&po::daily_output, &po::daily_output_given>},
    {"in_hyd_location", name_given_card<&po::in_hyd_location, &po::in_hyd_location_given>},
    {"out_hyd_location", name_card<&po::out_hyd_location>},
    {"in_theta_location", name_given_card<&po::in_theta_location, &po::in_theta_location_given>},
    {"out_theta_location", name_card<&po::out_theta_location>},
    {"out_dep_location", name_given_card<&po::out_dep_location, &po::out_dep_location_given>},
    {"lake_output", name_given_card<&po::lake_output, &po::lake_output_given>},
    {"optimize", name_given_card<&po::optimize, &po::optimize_given>},
    {"fyssi", name_given_card<&po::fyssi, &po::fyssi_given>},
    {"write_ov_hotstart", name_given_card<&po::write_ov_hotstart, &po::write_ov_hotstart_given>},
    {"flood_grid", name_given_card<&po::flood_grid, &po::flood_grid_given>},
    {"flood_stream", name_given_card<&po::flood_stream, &po::flood_stream_given>},
    {"stream_info", switch_card<&po::stream_info>},

    {"depth", name_given_card<&po::depth, &po::depth_given>},
    {"inf_depth", name_given_card<&po::inf_depth, &po::inf_depth_given>},
    {"surf_moist", name_given_card<&po::surf_moist, &po::surf_moist_given>},
    {"rate_of_infil", name_given_card<&po::rate_of_infil, &po::rate_of_infil_given>},
    {"dis_rain", name_given_card<&po::dis_rain, &po::dis_rain_given>},
    {"discharge", name_given_card<&po::discharge, &po::discharge_given>},
    {"chan_depth", name_given_card<&po::chan_depth, &po::chan_depth_given>},
    {"chan_discharge", name_given_card<&po::chan_discharge, &po::chan_discharge_given>},
    {"chan_velocity", name_given_card<&po::chan_velocity, &po::chan_velocity_given>},
    {"include_channel_depth", switch_card<&po::include_channel_depth>},

    {"xwindows", switch_card<&po::xwindows>},
    {"xrain", switch_card<&po::xrain>},
    {"xdepth", switch_card<&po::xdepth>},
    {"xinfdep", switch_card<&po::xinfdep>},
    {"xsurf", switch_card<&po::xsurf>},
    {"xchan", switch_card<&po::xchan>},
    {"xbig", switch_card<&po::xbig>},
    {"x_freq", int_card<&po::x_freq>},
    {"xwin_width", int_card<&po::xwin_width>},
    {"xwin_height", int_card<&po::xwin_height>},
};

}  // namespace

// The span views the static table above without copying it, so it can be kept for the whole run.
// Its length is taken from the array, and a new row needs no count changed elsewhere.
std::span<const card_def> output_cards() { return cards; }

}  // namespace zorva
