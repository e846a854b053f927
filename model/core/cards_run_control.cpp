// Card catalogue section: grid, period, outlet, position, run mode and
// console, output frequencies, precipitation and the hydro-meteorological
// file. Looked up by the project-file reader.
#include "common/print_format.h"
#include "model/core/card_table.h"

namespace zorva {

namespace {

using po = project_options;
using rp = run_params;
using rn = rain_params;

// The flag is stored first and then printed from the run parameters, so the printed number is the
// one kept.
card_result units_card(card_context& c) {
    c.run.units = card_int(c);
    rt::print("Units flag = %d\n", c.run.units);
    return card_result::go_on;
}

// Given as year, month, day, hour, minute; kept as day, month, year, hour, minute.
card_result end_time_card(card_context& c) {
    // Each call takes the next number from the line, so these statements must stay in the order of
    // the card. The named locals separate that order from the one in which the fields are stored.
    const int year = card_int(c);
    const int month = card_int(c);
    const int day = card_int(c);
    const int hour = card_int(c);
    const int minute = card_int(c);
    // A card with 2024 5 17 6 30 is stored as {17, 5, 2024, 6, 30}.
    c.run.end_time = {day, month, year, hour, minute};
    return card_result::go_on;
}

// The thread count is read and dropped; no setting changes.
card_result num_threads_card(card_context& c) {
    card_int(c);
    return card_result::go_on;
}

card_result ignored_card(card_context&) { return card_result::go_on; }

// Rows write to three records: run, project and rain parameters. Some cards share a field, so the
// later one decides: RAIN_THIESSEN puts 1 and RAIN_INV_DISTANCE 0 into rain_thiessen. The three
// hmet cards share hmet_file but each names its own flag, which tells the formats apart.
// values_card lists its members in the order of the numbers on the card.
constexpr card_def cards[] = {
    {"units", units_card},
    {"gridsize", real_card<&rp::gridsize>},
    {"rows", int_card<&rp::rows>},
    {"cols", int_card<&rp::cols>},
    {"tot_time", int_card<&rp::tot_time>},
    {"timestep", real_card<&rp::timestep>},
    {"start_date", values_card<&rp::start_year, &rp::start_month, &rp::start_day>},
    {"start_time", values_card<&rp::start_hour, &rp::start_minute>},
    {"end_time", end_time_card},
    {"outrow", int_card<&rp::outrow>},
    {"outcol", int_card<&rp::outcol>},
    {"outslope", real_card<&rp::outslope>},
    {"latitude", real_card<&rp::latitude>},
    {"longitude", real_card<&rp::longitude>},
    {"gmt", real_given_card<&rp::gmt, &rp::gmt_given>},
    {"st_time_step", real_card<&rp::st_time_step>},

    {"long_term", switch_card<&po::long_term>},
    {"strict_julian_date", switch_card<&po::strict_julian_date>},
    {"event_min_q", real_card<&po::event_min_q>},
    {"qout_cfs", switch_card<&rp::qout_cfs>},
    {"quiet", switch_card<&rp::quiet>},
    {"super_quiet", switch_card<&po::super_quiet>},
    {"pause", switch_card<&po::pause>},
    {"flush_buffer", int_given_card<&po::flush_buffer, &po::flush_buffer_given>},
    {"suppress_printing", int_card<&po::suppress_printing>},
    {"num_threads", num_threads_card},

    {"hyd_freq", real_card<&rp::hyd_freq>},
    {"map_freq", int_card<&rp::map_freq>},
    {"map_type", int_card<&rp::map_type>},

    {"precip_unif", set_card<&rn::precip_from_file, 0>},
    {"precip_file", value_card<&rn::precip_file, &rn::precip_from_file>},
    {"rain_intensity", real_card<&rn::rain_intensity>},
    {"rain_duration", int_card<&rn::rain_duration>},
    {"rain_thiessen", set_card<&rn::rain_thiessen, 1>},
    {"rain_inv_distance", set_card<&rn::rain_thiessen, 0>},
    {"radar_intensity", ignored_card},

    {"hmet_surfaways", name_given_card<&po::hmet_file, &po::hmet_surfaways_given>},
    {"hmet_samson", name_given_card<&po::hmet_file, &po::hmet_samson_given>},
    {"hmet_ruvo", name_given_card<&po::hmet_file, &po::hmet_ruvo_given>},
};

}  // namespace

// Gives other files a view of the static table, valid for the whole run.
std::span<const card_def> run_control_cards() { return cards; }

}  // namespace zorva
