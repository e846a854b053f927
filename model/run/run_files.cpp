// Opening of the run's input and output files in the order the run needs
// them, and the summary file's start-up lines; called by the run driver.
#include "model/run/run_files.h"

#include <cstdio>
#include <string>

#include "common/print_format.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"
#include "model/core/nutrient_names.h"
#include "model/run/startup.h"
#include "model/input/map_table.h"

namespace zorva {

namespace {

// Opens `name` into `fp` through the file opener; on failure stores code 4
// with the description, fatal. True when the file is open.
// With `card`, an empty name is refused naming the card that names the file.
bool open_or_fail(file_handle& fp, std::string& name, const char* mode, const char* description,
                  const char* card = nullptr) {
    fp = open_file(name, mode);
    if (fp) return true;
    if (card && refuse_unnamed_file(name, description, card)) return false;
    stop_run(error_code::cannot_open, description, name);
    return false;
}

// Opens an optional map that the mapping table can supply instead: a failure
// is an error only when the table lacks the entry.
bool open_unless_in_table(file_handle& fp, std::string& name, int in_table, const char* description,
                          const char* card = nullptr) {
    fp = open_file(name, "r");
    if (fp || in_table) return true;
    if (card && refuse_unnamed_file(name, description, card)) return false;
    stop_run(error_code::cannot_open, description, name);
    return false;
}

// A location output whose failure has a code of its own with two names.
bool open_location_output(file_handle& fp, std::string& name, std::int32_t code, const std::string& text1,
                          const std::string& text2) {
    fp = open_file(name, "w");
    if (fp) return true;
    stop_run(code, text1, text2);
    return false;
}

bool open_always(model_state& s) {
    return open_or_fail(s.watershed_mask_fp, s.options.watershed_mask, "r", "watershed mask", "WATERSHED_MASK") &&
           open_or_fail(s.elevation_fp, s.options.elevation, "r", "elevation data", "ELEVATION") &&
           open_or_fail(s.summary_fp, s.options.summary, "w", "output summary", "SUMMARY") &&
           open_or_fail(s.outlet_hydro_fp, s.options.outlet_hydro, "w", "output hydrograph", "OUTLET_HYDRO");
}

bool open_groundwater(model_state& s) {
    if (!s.gw_simulation) return true;
    if (!open_or_fail(s.gw_boundfile_fp, s.gw_boundfile_path, "r", "groundwater boundary")) return false;
    if (s.gw_well_level) {
        if (!open_or_fail(s.well_location_fp, s.out_well_location_path, "r", "well location")) return false;
        if (!open_or_fail(s.gw_well_level_fp, s.gw_well_level_path, "w", "well level output")) return false;
    }
    if (s.gw_hycond_map_given &&
        !open_or_fail(s.gw_hycond_map_fp, s.gw_hycond_map_path, "r", "groundwater hycond"))
        return false;
    return !s.gw_porosity_map_given ||
           open_or_fail(s.gw_porosity_map_fp, s.gw_porosity_map_path, "r", "groundwater porosity");
}

bool soil_column_method(const model_state& s) { return s.inf_layered_soil || s.inf_richards || s.inf_redist; }

// Water table and aquifer bottom: before the soil tables with groundwater, after
// them with a soil-column method and no groundwater, or with Richards.
bool water_table_before_soils(const model_state& s) { return s.gw_simulation && !s.inf_richards; }

bool open_water_table(model_state& s) {
    return open_or_fail(s.water_table_fp, s.options.water_table, "r", "water table");
}

bool open_aquifer_bottom(model_state& s) {
    return open_or_fail(s.aquifer_bottom_fp, s.aquifer_bottom_path, "r", "aquifer bottom");
}

void write_evaporation_header(model_state& s) {
    std::FILE* f = s.evap_out_fp.get();
    rt::fprint(f, "%s", "year/month/day hour avgsomo avgsomoL1 avgsomoL2 avg_pot  avgetrate  avgfav  avgbottomfav  "
                        "CFGI temp(C)");
    if (s.inf_redist) rt::fprint(f, "%s", "avg_somo_L1  avg_somo_L2");
    rt::fprint(f, "\n");
}

// Without a SOIL_TYPE_MAP card the soil-type map is the index map of the
// mapping table's Richards card (Brooks-Corey for option 1, Havercamp for 2).
void soil_type_map_from_table(model_state& s) {
    if (!s.soil_type_map_path.empty() || !s.options.mapping_table_given) return;
    if (s.options.richards_c_option == richards_code::brooks_corey)
        s.soil_type_map_path = find_richards_index_map(s.options.mapping_table, richards_code::brooks_corey);
    if (s.options.richards_c_option == richards_code::havercamp)
        s.soil_type_map_path = find_richards_index_map(s.options.mapping_table, richards_code::havercamp);
}

bool open_soil_tables(model_state& s) {
    // Without a Richards entry in the mapping table and without layered soils
    // the Richards method needs both files; otherwise they are optional.
    const bool required =
        s.inf_richards && !s.mt_richards_havercamp && !s.mt_richards_brooks && !s.inf_layered_soil;
    soil_type_map_from_table(s);
    s.soil_type_map_fp = open_file(s.soil_type_map_path, "r");
    if (!s.soil_type_map_fp && required) {
        stop_run(error_code::cannot_open, "soil type", s.soil_type_map_path);
        return false;
    }
    s.soil_layer_input_fp = open_file(s.options.soil_layer_input_file, "r");
    if (!s.soil_layer_input_fp && required) {
        stop_run(error_code::cannot_open, "multi-layer soil table", s.options.soil_layer_input_file);
        return false;
    }
    return true;
}

bool open_soil_column(model_state& s) {
    if (s.options.water_table_given && water_table_before_soils(s) && !open_water_table(s)) return false;
    if (water_table_before_soils(s) && !open_aquifer_bottom(s)) return false;
    if (!soil_column_method(s)) return true;

    if (!open_soil_tables(s)) return false;
    if (s.options.water_table_given && !water_table_before_soils(s) && !open_water_table(s)) return false;
    if (s.gw_simulation && s.inf_richards && !open_aquifer_bottom(s)) return false;
    if (s.inf_richards || s.inf_redist) {
        std::string name = "evap_out";
        if (!open_or_fail(s.evap_out_fp, name, "w", "evaporation output")) return false;
        write_evaporation_header(s);
    }
    return true;
}

bool open_green_ampt_maps(model_state& s) {
    if (!s.green_ampt_on && !s.inf_redist) return true;
    const int infil = s.mt_green_ampt_infiltration;
    if (s.moisture_given &&
        !open_unless_in_table(s.moisture_fp, s.options.moisture, s.mt_green_ampt_initial_soil_moisture, "soil moisture",
                              "MOISTURE"))
        return false;
    if (s.conductivity_given && !open_unless_in_table(s.conductivity_fp, s.options.conductivity, infil, "Ks"))
        return false;
    if (s.capillary_given && !open_unless_in_table(s.capillary_fp, s.options.capillary, infil, "Hc")) return false;
    if (s.porosity_given && !open_unless_in_table(s.porosity_fp, s.options.porosity, infil, "soil porosity"))
        return false;
    if (s.inf_redist && s.pore_index_given &&
        !open_unless_in_table(s.pore_index_fp, s.options.pore_index, infil, "pore dist. index"))
        return false;
    return !(s.inf_redist && s.residual_sat_given) ||
           open_unless_in_table(s.residual_sat_fp, s.options.residual_sat, infil, "residual saturation");
}

bool open_long_term(model_state& s) {
    if (!s.long_term) return true;
    const int et = s.mt_evapotranspiration;
    if (!open_or_fail(s.hmet_fp, s.options.hmet_file, "r", "hydromet data")) return false;
    if (s.albedo_given && !open_unless_in_table(s.albedo_fp, s.options.albedo, et, "albedo")) return false;
    if (!s.options.et_calc_penman) return true;
    if (s.vheight_given && !open_unless_in_table(s.vheight_fp, s.options.vheight, et, "veg. height")) return false;
    if (s.tcoeff_given && !open_unless_in_table(s.tcoeff_fp, s.options.tcoeff, et, "trans. coeff")) return false;
    if (s.canopy_given && !open_unless_in_table(s.canopy_fp, s.options.canopy, et, "canopy resist.")) return false;
    return !s.wilting_point_given ||
           open_unless_in_table(s.wilting_point_fp, s.options.wilting_point, et, "wilting point");
}

bool open_channel_inputs(model_state& s) {
    if (s.precip_started && !open_or_fail(s.precip_fp, s.precip_path, "r", "raingage data")) return false;
    if (s.chan_explic && !s.non_ortho_channels) {
        if (!open_or_fail(s.links_fp, s.options.links, "r", "channel link")) return false;
        if (!open_or_fail(s.nodes_fp, s.options.nodes, "r", "channel node")) return false;
    }
    return !((s.chan_explic || s.chan_mesh) && s.non_ortho_channels) ||
           open_or_fail(s.stream_cell_fp, s.stream_cell_path, "r", "grid-stream connectivity");
}

bool open_surface_maps(model_state& s) {
    if (s.options.interception_coeff_given) {
        if (!open_unless_in_table(s.storage_capacity_fp, s.options.storage_capacity, s.mt_interception,
                                  "interception storage"))
            return false;
        if (!open_unless_in_table(s.interception_coeff_fp, s.options.interception_coeff, s.mt_interception,
                                  "interception coeff."))
            return false;
    }
    if (s.options.overland_lake_map_given) {
        if (!open_or_fail(s.overland_lake_map_fp, s.options.overland_lake_map, "r", "overland lake map")) return false;
        if (!open_or_fail(s.overland_lake_file_fp, s.options.overland_lake_file, "r", "overland lake data"))
            return false;
    }
    if (s.options.reten_depth_given &&
        !open_unless_in_table(s.reten_depth_fp, s.options.reten_depth, s.mt_retention, "retention depth"))
        return false;
    return !s.roughness_given ||
           open_unless_in_table(s.roughness_fp, s.options.roughness, s.mt_roughness, "Manning roughness");
}

bool open_channel_files(model_state& s) {
    if (s.chan_explic &&
        !open_or_fail(s.channel_input_fp, s.options.channel_input, "r", "channel input", "CHANNEL_INPUT"))
        return false;
    if (s.explic_backwater) {
        if (!open_or_fail(s.wat_surf_profile_out_fp, s.options.wat_surf_profile_out, "w", "channel depth"))
            return false;
        if (!open_or_fail(s.dis_profile_out_fp, s.options.dis_profile_out, "w", "channel discharge")) return false;
    }
    // A missing overland hotstart map is fatal, but the remaining files are still opened.
    if (s.options.ov_init_depth_given) {
        s.ov_init_depth_fp = open_file(s.options.ov_init_depth, "r");
        if (!s.ov_init_depth_fp) stop_run(error_code::cannot_open, "overland hotstart", s.options.ov_init_depth);
    }
    if ((s.chan_explic || s.chan_mesh) && s.write_chan_hotstart &&
        !open_or_fail(s.write_chan_hotstart_fp, s.write_chan_hotstart_path, "w", "channel hotstart"))
        return false;
    if (s.explic_hotstart) {
        if (!open_or_fail(s.chan_depth_hotstart_fp, s.options.wat_surf_profile, "r", "channel depth",
                          "WAT_SURF_PROFILE"))
            return false;
        if (!open_or_fail(s.chan_discharge_hotstart_fp, s.options.dis_profile, "r", "channel discharge",
                          "DIS_PROFILE"))
            return false;
    }
    return true;
}

bool open_location_files(model_state& s) {
    if (s.options.in_hyd_location_given) {
        if (!open_or_fail(s.in_hyd_location_fp, s.options.in_hyd_location, "r", "hydrograph location")) return false;
        if (!open_location_output(s.in_hyd_output_fp, s.options.out_hyd_location, error_code::hyd_location_output, s.options.out_hyd_location,
                                  s.options.in_hyd_location))
            return false;
    }
    if (s.options.sig_outlet_hydro_given &&
        !open_or_fail(s.sig_outlet_hydro_fp, s.options.sig_outlet_hydro, "w", "optional 6 digit hydrograph"))
        return false;
    if (s.options.lake_output_given && !open_or_fail(s.lake_output_fp, s.options.lake_output, "w", "lake output")) return false;
    if (s.options.out_dep_location_given &&
        !open_location_output(s.out_dep_output_fp, s.options.out_dep_location, error_code::dep_location_output, s.options.out_dep_location,
                              s.options.in_hyd_location))
        return false;
    if (s.options.transport.out_con_location_given &&
        !open_location_output(s.out_con_output_fp, s.options.transport.out_con_location,
                              error_code::con_location_output, s.options.transport.out_con_location,
                              s.options.in_hyd_location))
        return false;
    if (s.options.in_theta_location_given) {
        if (!open_or_fail(s.in_theta_location_fp, s.options.in_theta_location, "r", "in_theta location")) return false;
        if (!open_location_output(s.out_theta_location_fp, s.options.out_theta_location, error_code::theta_location_output, s.options.in_theta_location,
                                  s.options.out_theta_location))
            return false;
    }
    return true;
}

bool open_channel_outputs(model_state& s) {
    if (s.options.chan_depth_given && !open_or_fail(s.chan_depth_fp, s.options.chan_depth, "w", "output channel depth"))
        return false;
    if (s.options.chan_discharge_given &&
        !open_or_fail(s.chan_discharge_fp, s.options.chan_discharge, "w", "output channel discharge"))
        return false;
    if (s.options.chan_velocity_given &&
        !open_or_fail(s.chan_velocity_fp, s.options.chan_velocity, "w", "output channel velocity"))
        return false;
    return !s.options.flood_stream_given ||
           open_or_fail(s.flood_stream_fp, s.options.flood_stream, "w", "output flood stream stage");
}

// The pipe-network reports are opened by their plain names, never prefixed.
bool open_direct(file_handle& fp, const std::string& name, const char* description) {
    fp.reset(std::fopen(name.c_str(), "w"));
    if (fp) return true;
    stop_run(error_code::cannot_open, description, name);
    return false;
}

bool open_pipe_reports(model_state& s) {
    if (!s.options.storm_sewer_given) return true;
    if (s.options.pipe_head_given && !open_direct(s.pipe_head_fp, s.options.pipe_head, "superlink head")) return false;
    if (s.options.pipe_tile_given && !open_direct(s.pipe_tile_fp, s.options.pipe_tile, "superlink tile")) return false;
    return !s.options.pipe_flow_given || open_direct(s.pipe_flow_fp, s.options.pipe_flow, "superlink flow");
}

// One nutrient hydrograph file of species k; reports a failure in the
// nutrient summary file and the error record.
bool open_nutrient_file(nutrient_model& n, int k, const char* ending, const char* kind, file_handle& fp) {
    std::FILE* summary = n.ntr_sum_fp.get();
    std::string name = n.out_hyd_file[static_cast<std::size_t>(k)] + ending;
    if (summary) rt::fprint(summary, "Opening file: %s\n", name.c_str());
    fp = open_file(name, "w");
    if (fp) return true;
    if (summary)
        rt::fprint(summary,
                   "Error opening nutrient %s output file (hydrograph style )\nfor the %s hydrograph file. \n"
                   "Given filename: %s\n",
                   kind, constituent_display_name(k).c_str(), name.c_str());
    stop_run(error_code::cannot_open, std::string("nutrient ") + kind, name);
    return false;
}

bool open_nutrient_files(model_state& s) {
    nutrient_model* n = s.transport.nutrient_data;
    if (!n) return true;
    for (int k = 0; k < nutrient_species_count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (n->out_hyd_on[i] != 1) continue;
        if (!open_nutrient_file(*n, k, ".conc", "concentration", n->out_hyd_conc_fp[i])) return false;
        if (!open_nutrient_file(*n, k, ".mass", "mass", n->out_hyd_mass_fp[i])) return false;
    }
    return true;
}

}  // namespace

void open_nutrient_hydro_files(model_state& s) { open_nutrient_files(s); }

// The first failing open ends the opening (a missing overland hotstart map
// excepted, which is fatal but lets the rest be opened).
void open_run_files(model_state& s) {
    if (open_always(s) && open_groundwater(s) && open_soil_column(s) && open_green_ampt_maps(s) && open_long_term(s) &&
        open_channel_inputs(s) && open_surface_maps(s) && open_channel_files(s) && open_location_files(s) &&
        open_channel_outputs(s) && (!s.options.transport.nutrients || open_nutrient_files(s)))
        open_pipe_reports(s);
}

void print_startup_info(model_state& s, const char* project_file) {
    std::FILE* f = s.summary_fp.get();
    if (!f) return;
    rt::fprint(f, "\n\n");
    rt::fprint(f, "_________ZORVA start-up information________\n");
    rt::fprint(f, "Run parameters read from KMX project file: %s\n", project_file);
}

}  // namespace zorva
