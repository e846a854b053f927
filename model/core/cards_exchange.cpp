// Project cards of the PVK/TULP map exchange, the Q5 water-quality exchange,
// the QARN data format and the calibration settings. One section of the card
// catalogue of the project-file reader (the cards that read series and
// replacement files at once are in cards_acting.cpp).
#include <string>
#include <string_view>

#include "model/core/card_table.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"

namespace zorva {

namespace {

using po = project_options;

// The TULP name is taken up behind "exchange/" in a 75-character working
// field, so it may hold at most 66 characters.
constexpr std::size_t max_tulp_name_length = 66;


card_result tulp_card(card_context& c) {
    if (!card_name(c, c.opt.tulp, max_tulp_name_length)) return card_result::stop_reading;
    c.opt.tulp_given = 1;
    return card_result::go_on;
}

// PVK_EVENT_NUM: the event number, -1 when the card has no value.
card_result pvk_event_num_card(card_context& c) {
    const bool has_value = c.line.find_first_not_of(" \t,\n") != std::string::npos;
    c.opt.pvk_event_num = has_value ? card_int(c) : -1;
    c.opt.pvk_event_num_given = 1;
    return card_result::go_on;
}

// CALIB_COMP_DATA: DAILY... 0, EVENT... 1 (five characters, case-sensitive);
// anything else 2 with code 103, which ends the reading.
card_result calib_comp_data_card(card_context& c) {
    std::string word;
    if (!card_name(c, word)) return card_result::stop_reading;
    const std::string_view head = std::string_view(word).substr(0, 5);
    if (head == "DAILY") {
        c.opt.calib_comp_data = 0;
    } else if (head == "EVENT") {
        c.opt.calib_comp_data = 1;
    } else {
        c.opt.calib_comp_data = 2;
        stop_run(error_code::bad_calib_comp_data);
        return card_result::stop_reading;
    }
    return card_result::go_on;
}

// CALIB_OBJ_FUNC: RMSE 0, HMLE 1 (whole word, case-sensitive); anything else
// 2 with code 104, which ends the reading.
card_result calib_obj_func_card(card_context& c) {
    std::string word;
    if (!card_name(c, word)) return card_result::stop_reading;
    if (word == "RMSE") {
        c.opt.calib_obj_func = 0;
    } else if (word == "HMLE") {
        c.opt.calib_obj_func = 1;
    } else {
        c.opt.calib_obj_func = 2;
        stop_run(error_code::bad_calib_obj_func);
        return card_result::stop_reading;
    }
    return card_result::go_on;
}

constexpr card_def cards[] = {
    // PVK and TULP exchange
    {"pvk", switch_card<&po::pvk>},
    {"tulp", tulp_card},
    {"pvk_event_num", pvk_event_num_card},
    {"tulp_first", switch_card<&po::tulp_first>},
    {"moist_to_tulp", name_given_card<&po::moist_to_tulp, &po::moist_to_tulp_given>},
    {"ksat_to_tulp", name_given_card<&po::ksat_to_tulp, &po::ksat_to_tulp_given>},
    {"rough_to_tulp", name_given_card<&po::rough_to_tulp, &po::rough_to_tulp_given>},
    {"poros_to_tulp", name_given_card<&po::poros_to_tulp, &po::poros_to_tulp_given>},
    {"erosivity_to_tulp", name_given_card<&po::erosivity_to_tulp, &po::erosivity_to_tulp_given>},
    {"crop_fact_to_tulp", name_given_card<&po::crop_fact_to_tulp, &po::crop_fact_to_tulp_given>},
    {"net_erosion_to_tulp", name_given_card<&po::net_erosion_to_tulp, &po::net_erosion_to_tulp_given>},
    {"moist_from_tulp", name_given_card<&po::moist_from_tulp, &po::moist_from_tulp_given>},
    {"ksat_from_tulp", name_given_card<&po::ksat_from_tulp, &po::ksat_from_tulp_given>},
    {"rough_from_tulp", name_given_card<&po::rough_from_tulp, &po::rough_from_tulp_given>},
    {"erosivity_from_tulp", name_given_card<&po::erosivity_from_tulp, &po::erosivity_from_tulp_given>},
    {"crop_fact_from_tulp", name_given_card<&po::crop_fact_from_tulp, &po::crop_fact_from_tulp_given>},
    {"et_demand_from_tulp", name_given_card<&po::et_demand_from_tulp, &po::et_demand_from_tulp_given>},
    // Q5 water-quality exchange
    {"q5_input", name_given_card<&po::q5_input, &po::q5_input_given>},
    {"q5_fluxes", switch_card<&po::q5_fluxes>},
    {"q5_nodes_to_segs", name_card<&po::q5_nodes_to_segs>},
    {"q5_segment_map", name_card<&po::q5_segment_map>},
    {"q5_segment_fluxes", name_card<&po::q5_segment_fluxes>},
    // QARN data format
    {"qarn_file", name_card<&po::qarn_file>},
    {"qarn_base_grid", name_card<&po::qarn_base_grid>},
    {"qarn_base_stream", name_card<&po::qarn_base_stream>},
    {"qarn_datasetgroup", name_card<&po::qarn_datasetgroup>},
    {"qarn_compression", int_card<&po::qarn_compression>},
    // calibration
    {"calib_comp_data", calib_comp_data_card},
    {"calib_obs_data", name_card<&po::calib_obs_data>},
    {"calib_obj_func", calib_obj_func_card},
};

}  // namespace

std::span<const card_def> exchange_cards() { return cards; }

}  // namespace zorva
