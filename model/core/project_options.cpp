// Constructors of the option records (the values in force before a project
// file has been read) and the project-file reader's reset to its defaults.
#include "model/core/project_options.h"

#include "model/core/nutrient_model.h"

namespace zorva {

// The body runs after the in-class zeroes, so only values other than zero are set here. The
// reader's reset does not use this constructor, so overtype and both calibration codes go from 1
// to 2 once a project header is accepted.
project_options::project_options() {
    calib_comp_data = 1;
    calib_obj_func = 1;
    overtype = 1;
    x_freq = -1;
    xwin_width = 1000;
    xwin_height = 660;
}

transport_options::transport_options() = default;
transport_options::~transport_options() = default;
transport_options::transport_options(transport_options&&) noexcept = default;
transport_options& transport_options::operator=(transport_options&&) noexcept = default;

project_options::project_options(zeroed_t) {}
project_options::~project_options() = default;
project_options::project_options(project_options&&) noexcept = default;
// Declaring the move operations leaves the record without copying, so it can only be handed on by
// move.
project_options& project_options::operator=(project_options&&) noexcept = default;

run_params::run_params() {
    latitude = 32.0;
    longitude = -90.0;
}

rain_params::rain_params() { rain_thiessen = 1; }

namespace {

// Expects a record already zeroed, because fields not listed here keep what they hold.
void set_reader_defaults(project_options& o) {
    o.m_river = 1.0;
    o.overtype = 2;
    o.richards_k_option = 2;
    o.richards_iter_max = 1;
    o.richards_upper_option = 1;
    o.richards_weight = 1.0;
    o.m_lake = 10.0;
    o.event_min_q = 0.1;
    o.soil_moist_depth = 0.4;
    o.top_layer_depth = 0.1;
    o.pvk_event_num = -1;
    o.x_freq = -1;
    o.xwin_width = 1000;
    o.xwin_height = 660;
    o.richards_dtheta_max = 0.0025;
    o.aquifer_delta_z = -999.9;
    o.max_courant_number = 0.2;
    o.gw_lsor_con = 0.00001;
    o.single_unsat_sat = 0.75;
    o.gw_timestep = 1.0;
    o.transport.soil_erosion = 1;
    o.calib_comp_data = 2;
    o.calib_obj_func = 2;
}

}  // namespace

// Assigning whole records drops whatever an earlier reading left, unknown_cards included. The
// defaults must come last or the zeroes would overwrite them. The other two records get none:
// latitude goes from 32 to 0 and rain_thiessen from 1 to 0.
void reset_option_records(project_options& opt, run_params& run, rain_params& rain) {
    opt = project_options(zeroed);
    run = run_params(zeroed);
    rain = rain_params(zeroed);
    set_reader_defaults(opt);
}

}  // namespace zorva
