// The run-parameter set-up: reads the project file into the option records and
// turns the card values into the working fields of the run state. The first
// start-up step of the run driver.
#include <string>

#include "common/print_format.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/julian_dates.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"
#include "model/core/project_file.h"
#include "model/core/process_memory.h"
#include "model/run/startup.h"
#include "model/input/table_inventory.h"
#include "model/output/q5_exchange.h"

namespace zorva {


namespace {

constexpr const char* exchange_folder = "exchange/";

bool setup_nutrients(model_state& s) {
    project_options& o = s.run.options;
    if (!o.transport.nutrients || !o.transport.nutrient_data) return true;
    nutrient_model& n = *o.transport.nutrient_data;
    s.transport.nutrient_data = &n;
    std::string name = n.ntr_sum_file;
    n.ntr_sum_fp = open_file(name, "w");
    if (!n.ntr_sum_fp) {
        if (refuse_unnamed_file(name, "nutrient summary", "NTR_SUM")) return false;
        stop_run(error_code::ntr_sum_not_opened, "nutrient summary file", name);
        return false;
    }
    rt::fprint(n.ntr_sum_fp.get(), "\n\n     ***** Nutrient Mass Balance and Summary File *****\n\n");
    rt::fprint(n.ntr_sum_fp.get(), "------------------------------------------------------------\n\n");
    return true;
}

void copy_overland(model_state& s) {
    const project_options& o = s.run.options;
    // A switch, not a copy: erosion mode 2's size classes and the nutrient species also turn it on.
    s.transport.ov_con_on = o.transport.ov_con_trans;
    // Derived: the ROUGHNESS map or, without MANNING_N, the mapping table's roughness.
    s.overland.roughness_given = o.manning_n_given ? o.roughness_given : (o.roughness_given || s.run.mt_roughness);
}

void copy_hmet_and_et(model_state& s) {
    const project_options& o = s.run.options;
    s.run.long_term = o.long_term;  // state: PVK runs clear it once the events are read
    // Derived: each parameter map is given by its own card or by the mapping table.
    const int mt_et = s.run.mt_evapotranspiration;
    s.et.albedo_given = o.albedo_given || mt_et;
    s.et.vheight_given = o.vheight_given || mt_et;
    s.et.tcoeff_given = o.tcoeff_given || mt_et;
    s.et.canopy_given = o.canopy_given || mt_et;
    s.et.wilting_point_given = o.wilting_point_given || mt_et;
    s.run.event_min_q = o.event_min_q < 0.00001 ? 0.05 : o.event_min_q;  // derived: 0.05 m3/s for a zero card
    // Copies for the unit: the soil-moisture column and its top layer in cm (cards in m).
    s.soil.soil_moist_depth_cm = o.soil_moist_depth * 100.0;
    s.soil.top_layer_depth_cm = o.top_layer_depth * 100.0;
    s.run.optimize = o.optimize_given;  // state: a calibration run turns it on as well
}

// The explicit router's cards act only with explicit routing. Those read by
// code that runs in any run are copied here, only then, and stay off
// otherwise; the router's other cards are read from the options.
void copy_explicit_channel(model_state& s) {
    const project_options& o = s.run.options;
    s.channel.overbank_flow = o.overbank_flow;  // the overland step reads it in any run
    s.channel.non_ortho_channels = o.non_ortho_channels;  // the set-up, checks and writers read it in any run
    s.channel.explic_backwater = o.explic_backwater;  // the file opener and final writer read it in any run
    s.channel.explic_hotstart = o.explic_hotstart;  // the channel start and the file opener read it in any run
    s.channel.stream_loss = o.stream_loss;  // copy_groundwater may switch it on as well
    s.channel.write_chan_hotstart = o.write_chan_hotstart_given;  // the hotstart writer also runs with the mesh router
    s.channel.first_order_chan_q = o.first_order_chan_q;  // the event and run reports read it in any run
}

// The router switches derive from the one channel method of the project.
void set_channel_method(model_state& s) {
    s.channel.chan_mesh = s.channel.chan_init_run = s.channel.chan_explic = s.channel.chan_drain = 0;
    s.channel.trap_slot_xsecs = s.channel.table_slot_xsecs = s.channel.xsec_tables_read = 0;
    switch (s.run.run_parameters.channel_method) {
        case channel_code::explicit_routing: s.channel.chan_explic = 1; break;
        case channel_code::drain: s.channel.chan_init_run = s.channel.chan_drain = 1; break;
        case channel_code::backwater: s.channel.chan_init_run = 1; break;
        case channel_code::mesh: s.channel.chan_mesh = 1; break;
        default: break;
    }
    if (s.channel.chan_explic) copy_explicit_channel(s);
    // The channel constituent cards act only on explicitly routed channels:
    // without them no channel constituent is set up, routed or reported. A
    // switch, not a copy: channel sediment routing in erosion mode 2 and the
    // nutrient species also turn it on.
    s.transport.chan_con_on = s.channel.chan_explic ? s.run.options.transport.chan_con_trans : 0;
}

// The method switches are derived from the method code, the continuous
// redistribution from the method and NO_CONT_INF_REDIST, the moisture map
// switch from its card or the mapping table.
void set_infiltration_method(model_state& s) {
    s.soil.green_ampt_on = s.soil.inf_redist = s.soil.inf_richards = s.soil.inf_layered_soil = 0;
    switch (s.run.run_parameters.infiltration_method) {
        case infiltration_code::green_ampt: s.soil.green_ampt_on = 1; break;
        case infiltration_code::redistribution:
            s.soil.inf_redist = 1;
            s.soil.cont_inf_redist = s.run.options.no_cont_inf_redist ? 0 : 1;
            break;
        case infiltration_code::layered_soil: s.soil.inf_layered_soil = 1; break;
        case infiltration_code::richards: s.soil.inf_richards = 1; break;
        default: break;
    }
    s.soil.moisture_given = (s.run.options.moisture_given || s.run.options.mapping_table_given) ? 1 : 0;
}

void copy_groundwater(model_state& s) {
    const project_options& o = s.run.options;
    if (!o.water_table_given) return;
    // Derived: the aquifer is simulated only over a given water table.
    s.groundwater.gw_simulation = o.gw_simulation;
    if (!s.groundwater.gw_simulation) return;
    // Derived: the simulated aquifer always exchanges water with the streams.
    s.channel.stream_loss = 1;
    // State, not a copy: the soil reader sets its own spacing without the simulation.
    s.groundwater.aquifer_delta_z = o.aquifer_delta_z;
    // Derived: the head maps are written only for the simulated aquifer.
    s.groundwater.gw_output = o.gw_output_given;
}

// Each parameter map switch is derived: its card or the mapping table's
// Green-Ampt entry (read for the Green-Ampt methods and long-term runs).
void copy_soil_flags(model_state& s) {
    const project_options& o = s.run.options;
    const bool green_ampt_run = s.soil.green_ampt_on || s.soil.inf_redist || s.run.long_term;
    const int mt = green_ampt_run ? s.run.mt_green_ampt_infiltration : 0;
    s.soil.conductivity_given = o.conductivity_given || mt;
    s.soil.capillary_given = o.capillary_given || mt;
    s.soil.porosity_given = o.porosity_given || mt;
    s.soil.pore_index_given = o.pore_index_given || mt;
    s.soil.residual_sat_given = o.residual_sat_given || mt;
}

void set_precipitation(model_state& s) {
    const rain_params& r = s.run.rain_parameters;
    const run_params& rp = s.run.run_parameters;
    s.precip.precip_unif = s.precip.gage_thiessen = s.precip.gage_inv_distance = 0;
    s.precip.precip_type = s.precip.precip_started = 0;
    s.precip.precip_depths = s.precip.precip_rates = s.precip.precip_accum = 0;
    if (r.precip_from_file == 0) {
        s.precip.precip_unif = 1;
        // The start date opens the one uniform event: state the clock and the event steps move on.
        s.clock.year = s.precip.event_start_year = rp.start_year;
        s.clock.month = s.precip.event_start_month = rp.start_month;
        s.clock.day = s.precip.event_start_day = rp.start_day;
        s.clock.hour = s.precip.event_start_hour = rp.start_hour;
        s.clock.minute = s.precip.event_start_minute = rp.start_minute;
        s.precip.start_time_code = rp.start_hour * 100 + rp.start_minute;
        s.precip.start_date_code = (rp.start_year * 100 + rp.start_month) * 100 + rp.start_day;
        s.clock.second = 0;
        s.precip.rain_this_event = 1;
        s.clock.now = date_to_julian(rp.start_year, rp.start_month, rp.start_day, rp.start_hour, rp.start_minute, 0.0);
        s.clock.start_julian = s.clock.now;
        s.precip.event_starts[1] = s.clock.now;
        s.clock.event_start = s.clock.now;
    } else {
        s.precip.precip_started = 1;
        s.precip.rain_this_event = 0;
        if (r.rain_thiessen == 1) s.precip.gage_thiessen = 1;
        else s.precip.gage_inv_distance = 1;
    }
}

// "exchange/" + name; false (after a message and a fatal code) when the
// result would exceed `limit` characters.
bool exchange_path(const char* card, const std::string& name, std::size_t limit, std::string& out) {
    out = exchange_folder + name;
    if (out.size() <= limit) return true;
    rt::print("Error: the %s card names %s, which gives an exchange path longer than %d characters.\n", card,
              name.c_str(), static_cast<int>(limit));
    stop_run(error_already_printed, card, name);
    return false;
}

struct exchange_card {
    const char* card;
    std::string project_options::*name;
    std::string state_run::*path;
};

bool copy_pvk_tulp(model_state& s) {
    using po = project_options;
    using ms = state_run;
    static const exchange_card cards[] = {
        {"MOIST_TO_TULP", &po::moist_to_tulp, &ms::moist_to_tulp_path},
        {"KSAT_TO_TULP", &po::ksat_to_tulp, &ms::ksat_to_tulp_path},
        {"ROUGH_TO_TULP", &po::rough_to_tulp, &ms::rough_to_tulp_path},
        {"POROS_TO_TULP", &po::poros_to_tulp, &ms::poros_to_tulp_path},
        {"EROSIVITY_TO_TULP", &po::erosivity_to_tulp, &ms::erosivity_to_tulp_path},
        {"CROP_FACT_TO_TULP", &po::crop_fact_to_tulp, &ms::crop_fact_to_tulp_path},
        {"NET_EROSION_TO_TULP", &po::net_erosion_to_tulp, &ms::net_erosion_to_tulp_path},
        {"MOIST_FROM_TULP", &po::moist_from_tulp, &ms::moist_from_tulp_path},
        {"KSAT_FROM_TULP", &po::ksat_from_tulp, &ms::ksat_from_tulp_path},
        {"ROUGH_FROM_TULP", &po::rough_from_tulp, &ms::rough_from_tulp_path},
        {"EROSIVITY_FROM_TULP", &po::erosivity_from_tulp, &ms::erosivity_from_tulp_path},
        {"CROP_FACT_FROM_TULP", &po::crop_fact_from_tulp, &ms::crop_fact_from_tulp_path},
        {"ET_DEMAND_FROM_TULP", &po::et_demand_from_tulp, &ms::et_demand_from_tulp_path},
    };
    const project_options& o = s.run.options;
    if (!exchange_path("TULP", o.tulp, max_tulp_path_length, s.run.tulp_path)) return false;
    s.run.pvk_event_num = o.pvk_event_num;  // state: the event step makes it 1 when the card is absent
    for (const exchange_card& e : cards) {
        if (!exchange_path(e.card, o.*e.name, max_path_length, s.run.*e.path)) return false;
    }
    return true;
}

void copy_map_flags(model_state& s) {
    const project_options& o = s.run.options;
    s.run.map_type = s.run.binary_datasets = s.run.datasets_on = 0;
    switch (s.run.run_parameters.map_type) {
        case map_code::grids: s.run.map_type = 1; break;
        case map_code::datasets: s.run.datasets_on = 1; break;
        case map_code::binary_datasets: s.run.datasets_on = s.run.binary_datasets = 1; break;
        default: break;
    }
    s.soil.inf_rate_map_on = (o.rate_of_infil_given && s.run.run_parameters.infiltration_method != 0) ? 1 : 0;
    s.channel.map_chan_discharge_given = o.chan_discharge_given;  // state: the card checks clear it
}

void copy_paths(model_state& s) {
    const project_options& o = s.run.options;
    // Kept as state: without the card the run files take it from the mapping table.
    s.soil.soil_type_map_path = o.soil_type_map;
}

void copy_display_and_last(model_state& s) {
    const project_options& o = s.run.options;
    s.soil.uniform_initial_moisture = 0.15;
    s.overland.retention = o.retention_given ? o.retention : 1.0;  // derived: 1 mm when no card gives one
}

// Q5 exchange, the flags given with their cards, the QARN refusal and the mapping tables.
bool setup_exchange_and_tables(model_state& s) {
    const project_options& o = s.run.options;
    if (o.q5_input_given || o.q5_fluxes) s.run.q5_options = &s.run.options;
    if (o.q5_input_given && s.run.run_parameters.map_type != map_code::qarn) {
        q5_open_inflow_file(s, o.q5_input);
        if (err_rec.fatal) return false;
    }
    if (s.run.run_parameters.map_type == map_code::qarn) {
        stop_run(error_code::qarn_not_built);
        return false;
    }
    if (o.mapping_table_given) map_table_inventory(s);
    if (o.st_mapping_table_given) st_map_table_inventory(s);
    return true;
}

}  // namespace

void read_run_parameters(model_state& s, const char* project_file) {
    if (!s.run.optimize) rt::print("reading run parameters from project file: %s\n", project_file);
    read_project_file(project_file, s.run.options, s.run.run_parameters, s.run.rain_parameters);
    if (s.run.run_parameters.project_open_failed) {
        stop_run(error_code::project_not_found);
        return;
    }
    // A stop of the reader (an early nutrient card, a bad calibration word,
    // a refused header or value) ends the set-up here.
    if (err_rec.fatal) return;

    const project_options& o = s.run.options;
    if (o.pause) pause_on_exit = 1;
    const auto& end = s.run.run_parameters.end_time;  // day, month, year, hour, minute
    if (end[2] != 0) {
        s.run.end_time_given = 1;
        s.run.end_julian = date_to_julian(end[2], end[1], end[0], end[3], end[4], 0.0);
    }
    if (!setup_nutrients(s)) return;
    if (!setup_exchange_and_tables(s)) return;

    copy_overland(s);
    copy_hmet_and_et(s);
    set_channel_method(s);
    set_infiltration_method(s);
    copy_groundwater(s);
    copy_soil_flags(s);
    set_precipitation(s);
    if (!copy_pvk_tulp(s)) return;
    copy_map_flags(s);
    copy_paths(s);
    copy_display_and_last(s);
    if (!o.super_quiet) rt::print("finished reading project file\n");
}

}  // namespace zorva
