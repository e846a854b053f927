// Card consistency checks: refuses card sets the model cannot run, switches
// off inputs the chosen methods do not use and prints the PVK start-up lines.
// Called by the run driver right after the run-parameter set-up. (The process
// intervals are checked by init_clocks, once the clocks have derived them.)
#include "common/print_format.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/soil_methods.h"
#include "model/core/card_checks.h"

namespace zorva {

namespace {

namespace ec = error_code;

// Stops the run on a finding, with its message.
bool refuse(std::int32_t code) {
    stop_run(code);
    return false;
}

void clear_green_ampt_maps(model_state& s) {
    s.soil.moisture_given = s.soil.conductivity_given = s.soil.capillary_given = 0;
    s.soil.porosity_given = s.soil.pore_index_given = s.soil.residual_sat_given = 0;
}

bool check_methods(model_state& s) {
    if (s.run.options.manning_n_given && s.overland.roughness_given) return refuse(ec::roughness_twice);
    if (s.run.long_term && s.run.options.et_calc_penman && s.run.options.et_calc_deardorff)
        return refuse(ec::two_et_methods);
    if (s.run.options.hmet_surfaways_given + s.run.options.hmet_samson_given + s.run.options.hmet_ruvo_given >= 2)
        return refuse(ec::two_hmet_forms);
    if (s.run.long_term && !s.run.options.et_calc_penman && !s.run.options.et_calc_deardorff)
        return refuse(ec::no_et_method);
    const rain_params& rain = s.run.rain_parameters;
    if (s.precip.precip_unif && (rain.rain_intensity == 0.0 || rain.rain_duration == 0))
        return refuse(ec::no_precipitation);
    return true;
}

bool check_long_term(model_state& s) {
    if (!s.run.long_term) return true;
    if (!s.soil.inf_redist && !s.soil.inf_richards) return refuse(ec::long_term_needs_redist);
    if (s.soil.inf_richards || s.run.mt_evapotranspiration) return true;
    if (!s.et.albedo_given) return refuse(ec::no_albedo);
    if (!s.run.options.et_calc_penman) return true;
    if (!s.et.vheight_given) return refuse(ec::no_vheight);
    if (!s.et.tcoeff_given) return refuse(ec::no_tcoeff);
    if (!s.et.canopy_given) return refuse(ec::no_canopy);
    if (!s.et.wilting_point_given) return refuse(ec::no_wilting_point);
    return true;
}

bool check_infiltration(model_state& s) {
    if (s.soil.inf_layered_soil == 1) {
        if (s.soil.green_ampt_on == 1) return refuse(ec::layered_and_green_ampt);
        if (s.soil.inf_redist == 1) return refuse(ec::layered_and_redist);
        if (s.soil.inf_richards == 1) return refuse(ec::layered_and_richards);
        clear_green_ampt_maps(s);
    }
    if (s.soil.inf_richards == 1) {
        if (s.soil.green_ampt_on == 1) return refuse(ec::richards_and_green_ampt);
        if (s.soil.inf_redist == 1) return refuse(ec::richards_and_redist);
        if (s.groundwater.gw_simulation && s.groundwater.aquifer_delta_z < 0.0) return refuse(ec::no_aquifer_delta_z);
        clear_green_ampt_maps(s);
    }
    if (s.soil.green_ampt_on == 1 && s.soil.inf_redist == 1) return refuse(ec::green_ampt_and_redist);
    return true;
}

bool check_channel(model_state& s) {
    if (s.channel.chan_init_run == 1) return refuse(ec::implicit_channel);
    if (s.channel.chan_explic == 1) {
        if (s.channel.chan_mesh == 1) return refuse(ec::explicit_and_mesh);
        if (s.run.options.transport.soil_erosion_given == 1) s.transport.chan_sed_routing = 1;
    } else {
        s.channel.map_chan_discharge_given = 0;
    }
    return true;
}

bool check_groundwater(model_state& s) {
    if (s.groundwater.gw_simulation != 1) return true;
    const project_options& o = *s.groundwater.options;
    if (o.gw_porosity_map_given && o.gw_unif_porosity_given) return refuse(ec::gw_porosity_twice);
    if (!o.gw_porosity_map_given && !o.gw_unif_porosity_given && !s.run.mt_groundwater) warn(ec::gw_porosity_from_soil);
    if (o.gw_hycond_map_given && o.gw_unif_hycond_given) return refuse(ec::gw_hycond_twice);
    if (!o.gw_hycond_map_given && !o.gw_unif_hycond_given && !s.run.mt_groundwater) warn(ec::gw_hycond_from_soil);
    if (s.run.options.sacramento_given) return refuse(ec::gw_and_sacramento);
    return true;
}

// The water table and aquifer bottom of the simulated aquifer are read with
// the soils, which only an infiltration method reads.
bool check_groundwater_soil(const model_state& s) {
    if (s.groundwater.gw_simulation != 1 || infiltration_on(s)) return true;
    refuse_input("Error: GW_SIMULATION needs an infiltration method card (GREEN_AMPT, INF_REDIST, INF_LAYERED_SOIL "
                 "or INF_RICHARDS): the water table of the WATER_TABLE card and the aquifer bottom are read with "
                 "the soils.\n");
    return false;
}

bool check_pvk(model_state& s) {
    if (s.run.options.pvk) {
        rt::print("Running ZORVA in PVK environment\n");
        if (s.run.options.tulp_given)
            rt::print("ZORVA will share data with TULP through file: %s\n", s.run.tulp_path.c_str());
        if (s.run.options.pvk_event_num_given)
            rt::print("This is an event call of ZORVA by PVK, pvk_event_num=%d\n", s.run.pvk_event_num);
        if (!s.run.options.tulp_given) return refuse(ec::pvk_without_model);
        if (s.run.options.pvk_event_num_given && s.run.pvk_event_num < 0) return refuse(ec::pvk_event_num_missing);
        if (s.groundwater.gw_simulation) return refuse(ec::pvk_groundwater);
    }
    if (s.run.options.tulp_given && !s.run.options.pvk) return refuse(ec::tulp_without_pvk);
    return true;
}

// A PVK run takes its events from a precipitation file. A soil map exchanged
// with TULP must be one the run keeps: the moisture and
// the parameter maps exist only with an infiltration method, the conductivity
// and porosity maps only with the Green-Ampt parameter maps (the layered and
// Richards methods take theirs from the soil table).
bool check_pvk_inputs(const model_state& s) {
    if (!s.run.options.tulp_given) return true;
    // Inside PVK an event ends only when its rain has ended; uniform rain
    // never does, so such a run would not end.
    if (s.run.options.pvk && s.precip.precip_unif) {
        refuse_input("Error: a run in the PVK environment (card PVK) takes its events from a precipitation "
                     "file (card PRECIP_FILE); with uniform rain (card PRECIP_UNIF) its event never ends.\n");
        return false;
    }
    const bool infiltration = infiltration_on(s);
    const bool ksat = infiltration && s.soil.conductivity_given;
    const bool porosity = infiltration && s.soil.porosity_given;
    const bool bounds = porosity && (!s.run.long_term || s.soil.residual_sat_given);
    const char* const any_method = "an infiltration method (GREEN_AMPT, INF_REDIST, INF_LAYERED_SOIL or INF_RICHARDS)";
    const char* const ksat_map = "GREEN_AMPT or INF_REDIST infiltration with a CONDUCTIVITY map or the mapping "
                                 "table's GREEN_AMPT_INFILTRATION card";
    const char* const porosity_map = "GREEN_AMPT or INF_REDIST infiltration with a POROSITY map or the mapping "
                                     "table's GREEN_AMPT_INFILTRATION card";
    const char* const bounded_moisture = "GREEN_AMPT or INF_REDIST infiltration with POROSITY (and, in a long-term "
                                         "run, RESIDUAL_SAT) maps or the mapping table's GREEN_AMPT_INFILTRATION card";
    struct exchange_map {
        const char* card;
        int given;
        bool kept;
        const char* needs;
    };
    const exchange_map maps[] = {
        {"MOIST_TO_TULP", s.run.options.moist_to_tulp_given, infiltration, any_method},
        {"KSAT_TO_TULP", s.run.options.ksat_to_tulp_given, ksat, ksat_map},
        {"POROS_TO_TULP", s.run.options.poros_to_tulp_given, porosity, porosity_map},
        {"MOIST_FROM_TULP", s.run.options.moist_from_tulp_given, bounds, bounded_moisture},
        {"KSAT_FROM_TULP", s.run.options.ksat_from_tulp_given, ksat, ksat_map},
    };
    for (const exchange_map& m : maps) {
        if (!m.given || m.kept) continue;
        refuse_input("Error: the %s card exchanges a soil map with TULP that this run does not keep; "
                     "the map needs %s.\n",
                     m.card, m.needs);
        return false;
    }
    return true;
}

// Overland constituents run without overland lakes, and the channel
// concentrations at the hydrograph locations need the channel constituents.
bool check_transport(const model_state& s) {
    // The nutrient species travel as overland constituents too.
    if (s.run.options.transport.nutrients && s.run.options.overland_lake_map_given) {
        refuse_input("Error: the nutrient species (card NUTRIENTS) travel as overland constituents, which are not "
                     "carried into or out of overland lakes (card OVERLAND_LAKE_MAP); this build of ZORVA runs the "
                     "two only apart.\n");
        return false;
    }
    // The nutrient species travel through the channels as channel constituents.
    const bool channel_constituents =
        s.transport.chan_con_on || (s.run.options.transport.nutrients && s.channel.chan_explic);
    if (s.run.options.transport.out_con_location_given && !channel_constituents) {
        refuse_input("Error: the OUT_CON_LOCATION card writes the channel concentrations at the hydrograph "
                     "locations, which need channel constituent transport (card CHAN_CON_TRANS).\n");
        return false;
    }
    if (!s.transport.ov_con_on) return true;
    // An overland lake takes in and gives back the water of its cells as a
    // whole, and no constituent rides along with that water.
    if (s.run.options.overland_lake_map_given) {
        refuse_input("Error: overland constituent transport (card OV_CON_TRANS) does not carry constituents into "
                     "or out of overland lakes (card OVERLAND_LAKE_MAP); this build of ZORVA runs the two only "
                     "apart.\n");
        return false;
    }
    return true;
}

// The channel sediment rates are kept by node only for non-orthogonal
// channels; otherwise they are kept by grid cell and no location series can
// be written.
bool check_sediment_locations(const model_state& s) {
    const transport_options& o = s.run.options.transport;
    if (!o.soil_erosion_given || !o.in_sed_loc_given || !s.channel.chan_explic || s.channel.non_ortho_channels)
        return true;
    refuse_input("Error: the sediment hydrograph locations (card IN_SED_LOC) are written only for channels given "
                 "as non-orthogonal (card NON_ORTHO_CHANNELS), whose sediment rates are kept by node; remove "
                 "IN_SED_LOC or give the channels as non-orthogonal.\n");
    return false;
}

}  // namespace

void check_project_cards(model_state& s) {
    check_methods(s) && check_long_term(s) && check_infiltration(s) && check_channel(s) &&
        check_groundwater(s) && check_pvk(s) && check_pvk_inputs(s) && check_groundwater_soil(s) &&
        check_transport(s) && check_sediment_locations(s);
}

}  // namespace zorva
