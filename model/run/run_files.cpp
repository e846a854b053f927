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
    // The name is passed as a modifiable string because the opener may rewrite it, so a message
    // below shows the name as the opener left it.
    fp = open_file(name, mode);
    if (fp) return true;
    // When the refusal applies it takes the place of cannot_open, and the function still returns
    // false so that the caller's chain ends.
    if (card && refuse_unnamed_file(name, description, card)) return false;
    stop_run(error_code::cannot_open, description, name);
    return false;
}

// Opens an optional map that the mapping table can supply instead: a failure
// is an error only when the table lacks the entry.
bool open_unless_in_table(file_handle& fp, std::string& name, int in_table, const char* description,
                          const char* card = nullptr) {
    fp = open_file(name, "r");
    // The file is tried first and the table only excuses a failure. Success can therefore leave fp
    // empty, and code that reads the map must test the handle before using it.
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

// Opens the files that no switch can turn off. The && chain stops at the first failure, so after a
// missing mask or elevation map the summary is not opened here and print_startup_info finds no
// handle to write to.
bool open_always(model_state& s) {
    return open_or_fail(s.grid.watershed_mask_fp, s.run.options.watershed_mask, "r", "watershed mask",
                        "WATERSHED_MASK") &&
           open_or_fail(s.grid.elevation_fp, s.run.options.elevation, "r", "elevation data", "ELEVATION") &&
           open_or_fail(s.run.summary_fp, s.run.options.summary, "w", "output summary", "SUMMARY") &&
           open_or_fail(s.run.outlet_hydro_fp, s.run.options.outlet_hydro, "w", "output hydrograph", "OUTLET_HYDRO");
}

// Returns true at once without a simulated aquifer. Otherwise the boundary file is required, while
// the wells and the two property maps count only when their cards were given. The water table and
// aquifer bottom are left to open_soil_column, because their place depends on the infiltration
// method.
bool open_groundwater(model_state& s) {
    if (!s.groundwater.gw_simulation) return true;
    state_groundwater& gw = s.groundwater;
    project_options& o = s.run.options;  // the opener leaves the names as it used them
    if (!open_or_fail(gw.gw_boundfile_fp, o.gw_boundfile, "r", "groundwater boundary")) return false;
    // One switch governs two files: the well locations are read and the levels are written. The
    // location name comes from out_well_location although the file is opened for reading.
    if (o.gw_well_level_given) {
        if (!open_or_fail(gw.well_location_fp, o.out_well_location, "r", "well location")) return false;
        if (!open_or_fail(gw.gw_well_level_fp, o.gw_well_level, "w", "well level output")) return false;
    }
    if (o.gw_hycond_map_given && !open_or_fail(gw.gw_hycond_map_fp, o.gw_hycond_map, "r", "groundwater hycond"))
        return false;
    // A map without its card makes the first operand true, so the open is not attempted and the
    // result is success.
    return !o.gw_porosity_map_given ||
           open_or_fail(gw.gw_porosity_map_fp, o.gw_porosity_map, "r", "groundwater porosity");
}

// True for the methods that need the soil tables. set_infiltration_method raises at most one
// method switch, and plain Green-Ampt is left out here because its parameters come through
// open_green_ampt_maps.
bool soil_column_method(const model_state& s) {
    return s.soil.inf_layered_soil || s.soil.inf_richards || s.soil.inf_redist;
}

// Water table and aquifer bottom: before the soil tables with groundwater, after
// them with a soil-column method and no groundwater, or with Richards.
bool water_table_before_soils(const model_state& s) { return s.groundwater.gw_simulation && !s.soil.inf_richards; }

// Does not test water_table_given itself; both calls in open_soil_column do so first.
bool open_water_table(model_state& s) {
    return open_or_fail(s.groundwater.water_table_fp, s.run.options.water_table, "r", "water table");
}

// Has no card test: with a simulated aquifer the file is mandatory, and open_soil_column calls
// this only in that case.
bool open_aquifer_bottom(model_state& s) {
    return open_or_fail(s.groundwater.aquifer_bottom_fp, s.run.options.aquifer_bottom, "r", "aquifer bottom");
}

// Needs evap_out_fp already open, since the handle is used without a test; open_soil_column calls
// this straight after a successful open.
void write_evaporation_header(model_state& s) {
    std::FILE* f = s.et.evap_out_fp.get();
    // No line end is written here, so that the redistribution columns can still join the same
    // header line.
    rt::fprint(f, "%s", "year/month/day hour avgsomo avgsomoL1 avgsomoL2 avg_pot  avgetrate  avgfav  avgbottomfav  "
                        "CFGI temp(C)");
    if (s.soil.inf_redist) rt::fprint(f, "%s", "avg_somo_L1  avg_somo_L2");
    rt::fprint(f, "\n");
}

// Without a SOIL_TYPE_MAP card the soil-type map is the index map of the
// mapping table's Richards card (Brooks-Corey for option 1, Havercamp for 2).
void soil_type_map_from_table(model_state& s) {
    // A path from the card wins over the table, and without a mapping table there is nothing to
    // search, so the path stays as it is.
    if (!s.soil.soil_type_map_path.empty() || !s.run.options.mapping_table_given) return;
    if (s.run.options.richards_c_option == richards_code::brooks_corey)
        s.soil.soil_type_map_path = find_richards_index_map(s.run.options.mapping_table, richards_code::brooks_corey);
    if (s.run.options.richards_c_option == richards_code::havercamp)
        s.soil.soil_type_map_path = find_richards_index_map(s.run.options.mapping_table, richards_code::havercamp);
}

// Opens the soil-type map and the layer table for every soil-column method, but a failure is fatal
// only when `required` holds. With Richards on and neither table entry found, a missing file stops
// the run; with mt_richards_brooks set, the same missing file leaves an empty handle and the
// function returns true.
bool open_soil_tables(model_state& s) {
    // Without a Richards entry in the mapping table and without layered soils
    // the Richards method needs both files; otherwise they are optional.
    const bool required =
        s.soil.inf_richards && !s.run.mt_richards_havercamp && !s.run.mt_richards_brooks && !s.soil.inf_layered_soil;
    // Must come before the open below, because it may fill in the path that is opened.
    soil_type_map_from_table(s);
    s.soil.soil_type_map_fp = open_file(s.soil.soil_type_map_path, "r");
    if (!s.soil.soil_type_map_fp && required) {
        stop_run(error_code::cannot_open, "soil type", s.soil.soil_type_map_path);
        return false;
    }
    s.soil.soil_layer_input_fp = open_file(s.run.options.soil_layer_input_file, "r");
    if (!s.soil.soil_layer_input_fp && required) {
        stop_run(error_code::cannot_open, "multi-layer soil table", s.run.options.soil_layer_input_file);
        return false;
    }
    return true;
}

// Keeps the order that water_table_before_soils decides. With an aquifer and redistribution the
// order is water table, aquifer bottom, soil tables; with an aquifer and Richards it is soil
// tables, water table, aquifer bottom. An aquifer with plain Green-Ampt opens only the first two
// and leaves at the soil_column_method test.
bool open_soil_column(model_state& s) {
    if (s.run.options.water_table_given && water_table_before_soils(s) && !open_water_table(s)) return false;
    if (water_table_before_soils(s) && !open_aquifer_bottom(s)) return false;
    // Without an aquifer and without a soil-column method the function ends here, so a water table
    // named by a card is not opened in such a run.
    if (!soil_column_method(s)) return true;

    if (!open_soil_tables(s)) return false;
    // This condition is the opposite of the one on the first water-table open, so the file is
    // opened at most once per call.
    if (s.run.options.water_table_given && !water_table_before_soils(s) && !open_water_table(s)) return false;
    // Covers only Richards, since the other methods with an aquifer have opened the bottom map
    // before the soil tables.
    if (s.groundwater.gw_simulation && s.soil.inf_richards && !open_aquifer_bottom(s)) return false;
    if (s.soil.inf_richards || s.soil.inf_redist) {
        // The evaporation output has a fixed name instead of a card. It needs a string variable
        // because open_or_fail takes the name by modifiable reference. A layered-soil run gets no
        // such file.
        std::string name = "evap_out";
        if (!open_or_fail(s.et.evap_out_fp, name, "w", "evaporation output")) return false;
        write_evaporation_header(s);
    }
    return true;
}

// Opens the parameter maps of Green-Ampt and of redistribution. copy_soil_flags raises a map's
// switch for its card or for the table's Green-Ampt entry, so a switch can be on with no file to
// open. For example, with the entry present and no conductivity card, conductivity_given is on,
// and a failed open is accepted because infil is nonzero.
bool open_green_ampt_maps(model_state& s) {
    if (!s.soil.green_ampt_on && !s.soil.inf_redist) return true;
    const int infil = s.run.mt_green_ampt_infiltration;
    // Moisture has a table entry of its own. Its switch is on whenever a mapping table is given,
    // even one without that entry, so in that case a failed open ends the run and an empty name is
    // reported with the MOISTURE card.
    if (s.soil.moisture_given &&
        !open_unless_in_table(s.soil.moisture_fp, s.run.options.moisture, s.run.mt_green_ampt_initial_soil_moisture,
                              "soil moisture", "MOISTURE"))
        return false;
    if (s.soil.conductivity_given &&
        !open_unless_in_table(s.soil.conductivity_fp, s.run.options.conductivity, infil, "Ks"))
        return false;
    if (s.soil.capillary_given && !open_unless_in_table(s.soil.capillary_fp, s.run.options.capillary, infil, "Hc"))
        return false;
    if (s.soil.porosity_given &&
        !open_unless_in_table(s.soil.porosity_fp, s.run.options.porosity, infil, "soil porosity"))
        return false;
    // Pore index and residual saturation are opened for redistribution only; plain Green-Ampt
    // skips both even when their switches are on.
    if (s.soil.inf_redist && s.soil.pore_index_given &&
        !open_unless_in_table(s.soil.pore_index_fp, s.run.options.pore_index, infil, "pore dist. index"))
        return false;
    return !(s.soil.inf_redist && s.soil.residual_sat_given) ||
           open_unless_in_table(s.soil.residual_sat_fp, s.run.options.residual_sat, infil, "residual saturation");
}

// Does nothing for a run that is not long-term. The hydromet file is then required, while the
// parameter maps may come from the table's evapotranspiration entry, one flag that stands in for
// all of them.
bool open_long_term(model_state& s) {
    if (!s.run.long_term) return true;
    const int et = s.run.mt_evapotranspiration;
    if (!open_or_fail(s.et.hmet_fp, s.run.options.hmet_file, "r", "hydromet data")) return false;
    if (s.et.albedo_given && !open_unless_in_table(s.et.albedo_fp, s.run.options.albedo, et, "albedo")) return false;
    // Albedo is opened for either evapotranspiration method; the four maps after this point are
    // opened for Penman only.
    if (!s.run.options.et_calc_penman) return true;
    if (s.et.vheight_given && !open_unless_in_table(s.et.vheight_fp, s.run.options.vheight, et, "veg. height"))
        return false;
    if (s.et.tcoeff_given && !open_unless_in_table(s.et.tcoeff_fp, s.run.options.tcoeff, et, "trans. coeff"))
        return false;
    if (s.et.canopy_given && !open_unless_in_table(s.et.canopy_fp, s.run.options.canopy, et, "canopy resist."))
        return false;
    return !s.et.wilting_point_given ||
           open_unless_in_table(s.et.wilting_point_fp, s.run.options.wilting_point, et, "wilting point");
}

// Opens the rain gage file and the files that tie channels to the grid. set_precipitation raises
// precip_started only when rain comes from a file, so uniform rain opens no gage file here.
bool open_channel_inputs(model_state& s) {
    std::string& precip_file = s.run.rain_parameters.precip_file;
    if (s.precip.precip_started && !open_or_fail(s.precip.precip_fp, precip_file, "r", "raingage data")) return false;
    // Explicit channels use either the link and node files or the grid-stream file, never both.
    // With chan_explic 1 and non_ortho_channels 0, links and nodes are opened and the return below
    // is true without an open; with non_ortho_channels 1 this block is skipped and the grid-stream
    // file is required.
    if (s.channel.chan_explic && !s.channel.non_ortho_channels) {
        if (!open_or_fail(s.channel.links_fp, s.run.options.links, "r", "channel link")) return false;
        if (!open_or_fail(s.channel.nodes_fp, s.run.options.nodes, "r", "channel node")) return false;
    }
    return !((s.channel.chan_explic || s.channel.chan_mesh) && s.channel.non_ortho_channels) ||
           open_or_fail(s.channel.stream_cell_fp, s.run.options.stream_cell, "r", "grid-stream connectivity");
}

bool open_surface_maps(model_state& s) {
    // The coefficient's switch also governs the storage map, so both are tried together, and the
    // same table entry excuses either of them.
    if (s.run.options.interception_coeff_given) {
        if (!open_unless_in_table(s.overland.storage_capacity_fp, s.run.options.storage_capacity, s.run.mt_interception,
                                  "interception storage"))
            return false;
        if (!open_unless_in_table(s.overland.interception_coeff_fp, s.run.options.interception_coeff,
                                  s.run.mt_interception, "interception coeff."))
            return false;
    }
    // The lake map and its data file are both required once the map card is given, as no table
    // entry replaces them.
    if (s.run.options.overland_lake_map_given) {
        if (!open_or_fail(s.overland.overland_lake_map_fp, s.run.options.overland_lake_map, "r", "overland lake map"))
            return false;
        if (!open_or_fail(s.overland.overland_lake_file_fp, s.run.options.overland_lake_file, "r",
                          "overland lake data"))
            return false;
    }
    if (s.run.options.reten_depth_given && !open_unless_in_table(s.overland.reten_depth_fp, s.run.options.reten_depth,
                                                                 s.run.mt_retention, "retention depth"))
        return false;
    // copy_overland derives roughness_given: with a MANNING_N card only a ROUGHNESS map raises it,
    // so the table entry alone causes no open here.
    return !s.overland.roughness_given || open_unless_in_table(s.overland.roughness_fp, s.run.options.roughness,
                                                               s.run.mt_roughness, "Manning roughness");
}

// Opens the channel input, profile and hotstart files. A true result does not prove that all went
// well: a missing overland hotstart map stores its fatal code and the function goes on, so the
// error record has to be checked as well.
bool open_channel_files(model_state& s) {
    if (s.channel.chan_explic &&
        !open_or_fail(s.channel.channel_input_fp, s.run.options.channel_input, "r", "channel input", "CHANNEL_INPUT"))
        return false;
    // The depth and discharge profiles are written as a pair. copy_explicit_channel copies this
    // switch only with explicit routing, hence no test of chan_explic here.
    if (s.channel.explic_backwater) {
        if (!open_or_fail(s.channel.wat_surf_profile_out_fp, s.run.options.wat_surf_profile_out, "w", "channel depth"))
            return false;
        if (!open_or_fail(s.channel.dis_profile_out_fp, s.run.options.dis_profile_out, "w", "channel discharge"))
            return false;
    }
    // A missing overland hotstart map is fatal, but the remaining files are still opened.
    if (s.run.options.ov_init_depth_given) {
        s.overland.ov_init_depth_fp = open_file(s.run.options.ov_init_depth, "r");
        if (!s.overland.ov_init_depth_fp)
            stop_run(error_code::cannot_open, "overland hotstart", s.run.options.ov_init_depth);
    }
    if ((s.channel.chan_explic || s.channel.chan_mesh) && s.channel.write_chan_hotstart &&
        !open_or_fail(s.channel.write_chan_hotstart_fp, s.run.options.write_chan_hotstart, "w", "channel hotstart"))
        return false;
    // A channel hotstart needs depth and discharge together, so a failure of either one ends the
    // opening.
    if (s.channel.explic_hotstart) {
        if (!open_or_fail(s.channel.chan_depth_hotstart_fp, s.run.options.wat_surf_profile, "r", "channel depth",
                          "WAT_SURF_PROFILE"))
            return false;
        if (!open_or_fail(s.channel.chan_discharge_hotstart_fp, s.run.options.dis_profile, "r", "channel discharge",
                          "DIS_PROFILE"))
            return false;
    }
    return true;
}

// Opens the location lists for reading and the series written at those locations. Hydrographs and
// soil moisture each need a list and an output as a pair, so one switch opens both; the other
// outputs have their own switches.
bool open_location_files(model_state& s) {
    if (s.run.options.in_hyd_location_given) {
        if (!open_or_fail(s.channel.in_hyd_location_fp, s.run.options.in_hyd_location, "r", "hydrograph location"))
            return false;
        if (!open_location_output(s.channel.in_hyd_output_fp, s.run.options.out_hyd_location,
                                  error_code::hyd_location_output, s.run.options.out_hyd_location,
                                  s.run.options.in_hyd_location))
            return false;
    }
    if (s.run.options.sig_outlet_hydro_given &&
        !open_or_fail(s.run.sig_outlet_hydro_fp, s.run.options.sig_outlet_hydro, "w", "optional 6 digit hydrograph"))
        return false;
    if (s.run.options.lake_output_given &&
        !open_or_fail(s.channel.lake_output_fp, s.run.options.lake_output, "w", "lake output"))
        return false;
    // The second text is the hydrograph location name, which serves only the message; the list
    // itself is opened above, under its own switch.
    if (s.run.options.out_dep_location_given &&
        !open_location_output(s.overland.out_dep_output_fp, s.run.options.out_dep_location,
                              error_code::dep_location_output, s.run.options.out_dep_location,
                              s.run.options.in_hyd_location))
        return false;
    if (s.run.options.transport.out_con_location_given &&
        !open_location_output(s.run.out_con_output_fp, s.run.options.transport.out_con_location,
                              error_code::con_location_output, s.run.options.transport.out_con_location,
                              s.run.options.in_hyd_location))
        return false;
    if (s.run.options.in_theta_location_given) {
        if (!open_or_fail(s.soil.in_theta_location_fp, s.run.options.in_theta_location, "r", "in_theta location"))
            return false;
        if (!open_location_output(s.soil.out_theta_location_fp, s.run.options.out_theta_location,
                                  error_code::theta_location_output, s.run.options.in_theta_location,
                                  s.run.options.out_theta_location))
            return false;
    }
    return true;
}

// Each output depends only on its own card, but a failure still ends the chain, so the later ones
// are not tried.
bool open_channel_outputs(model_state& s) {
    if (s.run.options.chan_depth_given &&
        !open_or_fail(s.channel.chan_depth_fp, s.run.options.chan_depth, "w", "output channel depth"))
        return false;
    if (s.run.options.chan_discharge_given &&
        !open_or_fail(s.channel.chan_discharge_fp, s.run.options.chan_discharge, "w", "output channel discharge"))
        return false;
    if (s.run.options.chan_velocity_given &&
        !open_or_fail(s.channel.chan_velocity_fp, s.run.options.chan_velocity, "w", "output channel velocity"))
        return false;
    return !s.run.options.flood_stream_given ||
           open_or_fail(s.channel.flood_stream_fp, s.run.options.flood_stream, "w", "output flood stream stage");
}

// The pipe-network reports are opened by their plain names, never prefixed.
bool open_direct(file_handle& fp, const std::string& name, const char* description) {
    // fopen gives null on failure, which leaves the handle empty for the test below. The handle
    // owns the file from here on.
    fp.reset(std::fopen(name.c_str(), "w"));
    if (fp) return true;
    stop_run(error_code::cannot_open, description, name);
    return false;
}

// The report cards count only when a storm sewer is given; without one they are ignored and no
// file is created.
bool open_pipe_reports(model_state& s) {
    if (!s.run.options.storm_sewer_given) return true;
    if (s.run.options.pipe_head_given && !open_direct(s.pipes.pipe_head_fp, s.run.options.pipe_head, "superlink head"))
        return false;
    if (s.run.options.pipe_tile_given && !open_direct(s.pipes.pipe_tile_fp, s.run.options.pipe_tile, "superlink tile"))
        return false;
    return !s.run.options.pipe_flow_given ||
           open_direct(s.pipes.pipe_flow_fp, s.run.options.pipe_flow, "superlink flow");
}

// One nutrient hydrograph file of species k; reports a failure in the
// nutrient summary file and the error record.
bool open_nutrient_file(nutrient_model& n, int k, const char* ending, const char* kind, file_handle& fp) {
    // Borrowed pointer that may be null. The summary lines are then skipped, but the error record
    // is still set on a failure.
    std::FILE* summary = n.ntr_sum_fp.get();
    // Builds a fresh string for each file, so a change made by the opener cannot reach the stored
    // base name. A base name of run1 gives run1.conc on the first call and run1.mass on the
    // second.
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

// Relies on setup_nutrients having linked nutrient_data to the run state; a null pointer means
// there is nothing to open and counts as success.
bool open_nutrient_files(model_state& s) {
    nutrient_model* n = s.transport.nutrient_data;
    if (!n) return true;
    for (int k = 0; k < nutrient_species_count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Only the value 1 turns a species on; any other value skips both of its files.
        if (n->out_hyd_on[i] != 1) continue;
        if (!open_nutrient_file(*n, k, ".conc", "concentration", n->out_hyd_conc_fp[i])) return false;
        if (!open_nutrient_file(*n, k, ".mass", "mass", n->out_hyd_mass_fp[i])) return false;
    }
    return true;
}

}  // namespace

// Drops the result, so a caller learns of a failure only from the error record.
void open_nutrient_hydro_files(model_state& s) { open_nutrient_files(s); }

// The first failing open ends the opening (a missing overland hotstart map
// excepted, which is fatal but lets the rest be opened).
void open_run_files(model_state& s) {
    // Each step runs only if the one before it returned true. The result of the pipe reports is
    // not used because nothing follows them, and since the function returns nothing, a failure
    // shows only in the error record.
    if (open_always(s) && open_groundwater(s) && open_soil_column(s) && open_green_ampt_maps(s) && open_long_term(s) &&
        open_channel_inputs(s) && open_surface_maps(s) && open_channel_files(s) && open_location_files(s) &&
        open_channel_outputs(s) && (!s.run.options.transport.nutrients || open_nutrient_files(s)))
        open_pipe_reports(s);
}

// Must follow open_run_files, which opens the summary; without a summary handle it returns and
// writes nothing.
void print_startup_info(model_state& s, const char* project_file) {
    std::FILE* f = s.run.summary_fp.get();
    if (!f) return;
    rt::fprint(f, "\n\n");
    rt::fprint(f, "_________ZORVA start-up information________\n");
    rt::fprint(f, "Run parameters read from KMX project file: %s\n", project_file);
}

}  // namespace zorva
