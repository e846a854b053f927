// Project cards of the channel network: channel files, routing method and
// explicit-channel options, the print-only channel cards and the pipe-network
// files. One section of the card catalogue of the project-file reader.
#include "common/print_format.h"
#include "model/core/card_table.h"
#include "model/core/method_codes.h"

namespace zorva {

namespace {

using po = project_options;

// M_LAKE needs its own function because it touches two fields: the value from the card goes into
// m_lake and the mode goes back to 0. A plain real_card row, as used for k_river, names just one
// field. Each M_LAKE card in a file does both steps again.
card_result m_lake_card(card_context& c) {
    c.opt.m_lake = card_real(c);
    c.opt.m_lake_mode = 0;
    return card_result::go_on;
}

// Cards that are read and printed but not kept.
constexpr char alpha_line[] = "Alpha = %lf\n";
constexpr char beta_line[] = "Beta = %lf\n";
constexpr char theta_line[] = "Theta = %lf\n";
constexpr char grid_size_line[] = "Channel grid size = %lf\n";
constexpr char q_min_line[] = "Minimum channel flow = %lf\n";
// From here on the lines take %d and belong with print_int_card; those above take %lf and belong
// with print_real_card.
constexpr char time_step_line[] = "Channel time step = %d\n";
constexpr char drain_time_line[] = "Drainage time = %d\n";
constexpr char links_line[] = "Number of links = %d\n";
constexpr char nodes_line[] = "Number of nodes = %d\n";

// The format line is a template argument, so every line yields its own function with the plain
// signature the table holds. A string literal cannot be a template argument, which is why the
// lines are named arrays.
template <const char* Line>
card_result print_real_card(card_context& c) {
    // The value goes straight from the card to the print and into no option. Line must hold
    // exactly one floating-point conversion to fit it.
    rt::print(Line, card_real(c));
    return card_result::go_on;
}

// Integer twin of print_real_card. Line must hold one %d; a %lf line given here would compile as a
// template argument but would not fit the int passed to the print.
template <const char* Line>
card_result print_int_card(card_context& c) {
    rt::print(Line, card_int(c));
    return card_result::go_on;
}

// Neither the card line nor the options are touched, so a value behind such a word stays unread.
card_result ignored_card(card_context&) { return card_result::go_on; }

// The method rows all write run_params::channel_method, so CHAN_EXPLIC followed by CHAN_MESH
// leaves mesh. chan_explic and diffusive_wave store the same code and must stay in step.
constexpr card_def cards[] = {
    // channel files
    {"channel_input", name_card<&po::channel_input>},
    {"stream_cell", name_card<&po::stream_cell>},
    {"links", name_card<&po::links>},
    {"nodes", name_card<&po::nodes>},
    {"section_table", name_card<&po::section_table>},
    {"dis_profile", name_card<&po::dis_profile>},
    {"wat_surf_profile", name_card<&po::wat_surf_profile>},
    {"dis_profile_out", name_card<&po::dis_profile_out>},
    {"wat_surf_profile_out", name_card<&po::wat_surf_profile_out>},
    // channel methods (the last one wins)
    {"chan_preiss", set_card<&run_params::channel_method, channel_code::preissmann>},
    {"chan_drain", set_card<&run_params::channel_method, channel_code::drain>},
    {"chan_explic", set_card<&run_params::channel_method, channel_code::explicit_routing>},
    {"diffusive_wave", set_card<&run_params::channel_method, channel_code::explicit_routing>},
    {"chan_mesh", set_card<&run_params::channel_method, channel_code::mesh>},
    {"chan_backwater", set_card<&run_params::channel_method, channel_code::backwater>},
    {"max_courant_number", real_card<&po::max_courant_number>},
    // explicit-channel options
    {"overbank_flow", switch_card<&po::overbank_flow>},
    {"non_ortho_channels", switch_card<&po::non_ortho_channels>},
    {"head_bound", switch_card<&po::head_bound>},
    {"bound_depth", real_card<&po::bound_depth>},
    {"k_river", real_card<&po::k_river>},
    {"m_river", real_card<&po::m_river>},
    {"m_lake", m_lake_card},
    {"explic_backwater", switch_card<&po::explic_backwater>},
    {"explic_hotstart", switch_card<&po::explic_hotstart>},
    {"stream_loss", switch_card<&po::stream_loss>},
    {"write_chan_hotstart", name_given_card<&po::write_chan_hotstart, &po::write_chan_hotstart_given>},
    {"read_chan_hotstart", name_given_card<&po::read_chan_hotstart, &po::read_chan_hotstart_given>},
    {"first_order_chan_q", real_card<&po::first_order_chan_q>},
    // read, printed and not kept
    {"alpha", print_real_card<alpha_line>},
    {"beta", print_real_card<beta_line>},
    {"theta", print_real_card<theta_line>},
    {"channel_gridsize", print_real_card<grid_size_line>},
    {"channel_deltat", print_int_card<time_step_line>},
    {"drain_time", print_int_card<drain_time_line>},
    {"q_min", print_real_card<q_min_line>},
    {"n_links", print_int_card<links_line>},
    {"max_nodes", print_int_card<nodes_line>},
    // recognised and ignored
    {"lake", ignored_card},
    {"lake_elev", ignored_card},
    {"lakes_mask", ignored_card},
    {"lakes_elevation", ignored_card},
    {"fline", ignored_card},
    // pipe network
    {"storm_sewer", name_given_card<&po::storm_sewer, &po::storm_sewer_given>},
    {"grid_pipe", name_card<&po::grid_pipe>},
    {"pipe_head", name_given_card<&po::pipe_head, &po::pipe_head_given>},
    {"pipe_tile", name_given_card<&po::pipe_tile, &po::pipe_tile_given>},
    {"pipe_flow", name_given_card<&po::pipe_flow, &po::pipe_flow_given>},
};

}  // namespace

// The table has internal linkage, so other files reach it through this span. It refers to a static
// array, so it stays valid for the whole run, and its length follows the rows.
std::span<const card_def> channel_cards() { return cards; }

}  // namespace zorva
