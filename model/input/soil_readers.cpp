// Soil, evapotranspiration and water-table readers, called by the input
// sequence (read_inputs). Fills the infiltration parameters of every cell from
// maps, mapping-table cards or the soil tables, converting conductivity from
// cm/h to m/s and capillary head from cm to m.
#include "model/input/soil_readers.h"

#include <cstdio>

#include "common/print_format.h"
#include "model/core/soil_methods.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/input/map_table.h"
#include "model/input/raster.h"
#include "model/input/reader_support.h"
#include "model/input/richards_setup.h"
#include "model/input/soil_tables.h"

namespace zorva {

namespace {

// Hands an optional array to the map and table readers as a pointer, null when the array is not
// allocated for the chosen options.
array1d<double>* if_made(array1d<double>& a) { return a ? &a : nullptr; }

// A card counts as present only when the project names a mapping table and the card's own flag is
// nonzero; the flag alone is not enough.
bool mapping_table_has(const model_state& s, int flag) { return s.run.options.mapping_table_given && flag; }

// Divides cells 1 to ncells in place, so a second call on the same array would convert it twice.
// An unallocated array is skipped.
void scale_cells(model_state& s, array1d<double>& a, double divisor) {
    if (!a) return;
    for (int c = 1; c <= s.grid.ncells; ++c) a[c] /= divisor;
}

// Reads one real map in mode 1 into `dest` from an open map file, announcing it.
void read_real_map(model_state& s, file_handle& fp, const std::string& name, const char* line,
                   array1d<double>& dest) {
    announce(s, line, name.c_str());
    read_cell_map(s, fp.get(), name, raster_reals_first, if_made(dest), nullptr);
}

// Soil-type map into the soil-type grid and the cells' soil classes.
void read_soil_type_map(model_state& s) {
    announce(s, "reading soil map from file: %s\n", s.soil.soil_type_map_path.c_str());
    read_grid_map(s, s.soil.soil_type_map_fp.get(), s.soil.soil_type_map_path, s.soil.soil_type);
    if (err_rec.fatal) return;
    // k counts the cells inside the watershed row by row. In a 2 by 3 grid numbered 0 1 2 / 3 0 0
    // it reaches 1 at (1,2), 2 at (1,3) and 3 at (2,1). It therefore matches cell_number only
    // while cells are numbered in this same row order.
    int k = 0;
    for (int i = 1; i <= s.grid.rows; ++i) {
        for (int j = 1; j <= s.grid.cols; ++j) {
            if (s.grid.cell_number[i][j] == 0) continue;
            const int cls = s.soil.soil_type[i][j];
            // The class later indexes the class records and node tables, so a value outside them
            // has to stop the read here.
            if (cls < 0 || cls >= soil_type_count) {
                refuse_input(
                    "Error: soil class %d at row %d, column %d of the soil-type map %s lies outside 0 to 150.\n", cls,
                    i, j, s.soil.soil_type_map_path.c_str());
                return;
            }
            // The array is written without a test of its own, because soil_arrays_present refuses
            // the project under the same condition that leads here when cell_soil_type is not
            // allocated.
            s.soil.cell_soil_type[++k] = cls;
        }
    }
}

// Refuses a project whose chosen options leave the soil readers without an
// array they must fill. True when the project may go on.
bool soil_arrays_present(model_state& s) {
    // This repeats the condition under which read_green_ampt_maps calls read_soil_type_map. If one
    // changes, the other must change with it, or the class array could be written while
    // unallocated.
    if (!s.soil.conductivity_given && s.soil.soil_type_map_fp && !s.soil.cell_soil_type) {
        refuse_input("Error: the soil-type map %s (SOIL_TYPE_MAP) gives soil classes, which only INF_LAYERED_SOIL or "
                     "INF_RICHARDS use; give the CONDUCTIVITY card for this infiltration method.\n",
                     s.soil.soil_type_map_path.c_str());
        return false;
    }
    // The subtraction happens much later, in read_initial_moisture; testing here stops the project
    // before any soil map is read.
    if (s.soil.green_ampt_on && s.soil.moisture_given && !s.soil.porosity) {
        refuse_input("Error: GREEN_AMPT turns the initial moisture into a moisture deficit and needs the POROSITY card "
                     "(or the GREEN_AMPT_INFILTRATION card of the mapping table).\n");
        return false;
    }
    if (s.soil.inf_layered_soil && !s.soil.soil_layer_input_fp) {
        refuse_input("Error: INF_LAYERED_SOIL needs its soil table: give the SOIL_LAYER_INPUT_FILE card.\n");
        return false;
    }
    if (s.soil.inf_redist && s.run.options.water_table_given && !s.soil.porosity) {
        refuse_input(
            "Error: INF_REDIST with WATER_TABLE saturates the soil below the water table and needs the POROSITY "
            "card (or the GREEN_AMPT_INFILTRATION card of the mapping table).\n");
        return false;
    }
    return true;
}

// Pore index and residual saturation of the redistribution method.
void read_redistribution_maps(model_state& s) {
    const bool table = mapping_table_has(s, s.run.mt_green_ampt_infiltration);
    // Either source is enough: the method's own map card or the GREEN_AMPT_INFILTRATION card of
    // the mapping table. Only when both are absent does the run stop.
    if (!s.soil.pore_index_given && !table) {
        std::fputs("For infiltration redistribution, pore index map must be specified\n", stderr);
        std::fputs("Program stopped.\n", stderr);
        stop_run(error_already_printed);
        return;
    }
    // Without an open map nothing is read here. Values from the mapping table are already in the
    // array, because read_green_ampt_maps ran earlier and took pore index and residual saturation
    // as its fourth and fifth columns.
    if (s.soil.pore_index_fp) {
        read_real_map(s, s.soil.pore_index_fp, s.run.options.pore_index,
                      "reading pore distribution index map from file: %s\n", s.soil.pore_index);
        if (err_rec.fatal) return;
    } else {
        announce(s, "reading pore distribution index map from master table file\n");
    }
    if (!s.soil.residual_sat_given && !table) {
        std::fputs("For infiltration redistribution, the pore index map must be specified\n", stderr);
        std::fputs("Program stopped.\n", stderr);
        stop_run(error_already_printed);
        return;
    }
    if (s.soil.residual_sat_fp) {
        read_real_map(s, s.soil.residual_sat_fp, s.run.options.residual_sat,
                      "reading residual saturation map from file: %s\n", s.soil.residual_sat);
    } else {
        announce(s, "reading residual saturation map from the master table file\n");
    }
}

// The Green-Ampt parameters: conductivity, capillary head, porosity and the other soil maps.
void read_green_ampt_maps(model_state& s) {
    // The table is read before the single maps, so a map file opened for the same parameter is
    // read into the same array afterwards and takes precedence.
    if (mapping_table_has(s, s.run.mt_green_ampt_infiltration)) {
        // The destinations are matched by position: conductivity, capillary head, porosity, pore
        // index, residual saturation and a sixth column. Reordering the list would put values into
        // the wrong arrays; null stands for a column with no array.
        read_map_table(s, s.run.options.mapping_table, mt_card_green_ampt_infiltration,
                       {if_made(s.soil.conductivity), if_made(s.soil.capillary), if_made(s.soil.porosity),
                        if_made(s.soil.pore_index), if_made(s.soil.residual_sat), if_made(s.soil.ga_column6)});
        if (err_rec.fatal) return;
    }
    // Soil classes are read only when no conductivity card is given, since a conductivity card
    // supplies the parameter cell by cell instead.
    if (!s.soil.conductivity_given && s.soil.soil_type_map_fp) {
        read_soil_type_map(s);
        if (err_rec.fatal) return;
    }
    if (s.soil.conductivity_given) {
        if (s.soil.conductivity_fp) {
            read_real_map(s, s.soil.conductivity_fp, s.run.options.conductivity,
                          "reading saturated hydraulic conductivity map from file: %s\n", s.soil.conductivity);
            if (err_rec.fatal) return;
        } else {
            announce(s, "reading saturated hydraulic conductivity table and map from the master table file\n");
        }
        // One cm/h is 0.01 m in 3600 s, hence the divisor 360000: 3.6 cm/h becomes 0.00001 m/s.
        // The call stands after both branches so that map and table values are converted alike,
        // and once.
        scale_cells(s, s.soil.conductivity, 360000.0);
    }
    if (s.soil.capillary_given) {
        if (s.soil.capillary_fp) {
            read_real_map(s, s.soil.capillary_fp, s.run.options.capillary,
                          "reading capillary drive map from file: %s\n", s.soil.capillary);
            if (err_rec.fatal) return;
        } else {
            announce(s, "reading capillary drive map from the master table file\n");
        }
        // Centimetres to metres, again for both sources: a head of 25 cm is stored as 0.25.
        scale_cells(s, s.soil.capillary, 100.0);
    }
    // Porosity is a fraction and needs no conversion. It has to be in place before read_et_params
    // runs, because read_initial_moisture subtracts the moisture from it.
    if (s.soil.porosity_given) {
        if (s.soil.porosity_fp) {
            read_real_map(s, s.soil.porosity_fp, s.run.options.porosity, "reading porosity map from file: %s\n",
                          s.soil.porosity);
        } else {
            announce(s, "reading porosity table and map from the master table file\n");
        }
    }
}

// One evapotranspiration map: from its open file, or announced as taken from the master table.
void read_et_map(model_state& s, bool wanted, file_handle& fp, const std::string& name, const char* map_line,
                 const char* table_line, array1d<double>& dest) {
    // Testing the error record here lets read_et_params call this several times in a row without a
    // check after each; once one map fails, the remaining calls do nothing.
    if (!wanted || err_rec.fatal) return;
    if (fp) {
        read_real_map(s, fp, name, map_line, dest);
    } else {
        // The text goes through "%s" so that it is never taken as a format string itself.
        announce(s, "%s", table_line);
    }
}

// Initial moisture and, with plain Green-Ampt, the moisture deficit.
void read_initial_moisture(model_state& s) {
    if (s.soil.moisture_fp) {
        read_real_map(s, s.soil.moisture_fp, s.run.options.moisture, "reading soil moisture map from file: %s\n",
                      s.soil.moisture);
    } else {
        announce(s, "reading soil moisture table and map from the master table file\n");
        // The card fills one column only, so the other five destinations are null.
        if (mapping_table_has(s, s.run.mt_green_ampt_initial_soil_moisture)) {
            read_map_table(s, s.run.options.mapping_table, mt_card_green_ampt_initial_soil_moisture,
                           {if_made(s.soil.moisture), nullptr, nullptr, nullptr, nullptr, nullptr});
        }
    }
    if (err_rec.fatal || !s.soil.moisture) return;
    // These copies must be made before the deficit loop below, which overwrites moisture in place.
    // Both arrays are meant to hold the water content as read, not the deficit.
    for (int c = 1; c <= s.grid.ncells; ++c) {
        if (s.soil.surf_moisture) s.soil.surf_moisture[c] = s.soil.moisture[c];
        if (s.soil.inf_redist && s.soil.ga_front_theta) s.soil.ga_front_theta[c] = s.soil.moisture[c];
    }
    // Only the value 1 turns moisture into a deficit; with any other value the array keeps the
    // water content.
    if (s.soil.green_ampt_on != 1) return;
    // Tested again although soil_arrays_present has a similar check, because read_et_params is
    // also callable on its own, without read_soils.
    if (!s.soil.porosity) {
        refuse_input("Error: GREEN_AMPT turns the initial moisture into a moisture deficit and needs the POROSITY card "
                     "(or the GREEN_AMPT_INFILTRATION card of the mapping table).\n");
        return;
    }
    for (int c = 1; c <= s.grid.ncells; ++c) {
        // From here on moisture holds the pore space still free. Porosity 0.45 with water content
        // 0.15 leaves 0.30; with water content 0.50 the result is -0.05, which is reported and set
        // to 0, so the deficit is not negative.
        s.soil.moisture[c] = s.soil.porosity[c] - s.soil.moisture[c];
        if (s.soil.moisture[c] < 0.0) {
            rt::print("Warning: initial water content > phi at grid %d\n", c);
            s.soil.moisture[c] = 0.0;
        }
    }
}

}  // namespace

// Runs the soil readers in a fixed order, since later steps use arrays filled by earlier ones.
// Presence of the needed arrays is checked before the Green-Ampt maps, and those come before
// redistribution and moisture.
void read_soils(model_state& state) {
    if (!infiltration_on(state)) return;
    read_area_reduction(state);
    if (err_rec.fatal) return;
    if (!soil_arrays_present(state)) return;
    read_green_ampt_maps(state);
    if (err_rec.fatal) return;
    if (state.soil.inf_redist == 1) {
        read_redistribution_maps(state);
        if (err_rec.fatal) return;
    }
    read_et_params(state);
    // The water table comes before the Richards set-up because the column node counts there depend
    // on the aquifer bottom and its node spacing, which read_water_table can set.
    read_water_table(state);
    read_richards_soils(state);
}

// A file name on the card takes precedence; the mapping table is consulted only when the card
// carries no name.
void read_area_reduction(model_state& state) {
    if (!state.run.options.area_reduction_given) return;
    std::string name = state.run.options.area_reduction;
    if (!name.empty()) {
        file_handle fp = open_file(name, "r");
        if (!fp) {
            refuse_input("Can't open area reduction file named: %s\n", name.c_str());
            return;
        }
        announce(state, "reading area reduction map from file: %s\n", name.c_str());
        read_cell_map(state, fp.get(), name, raster_reals_second, if_made(state.soil.area_reduction), nullptr);
        if (err_rec.fatal) return;
    } else if (mapping_table_has(state, state.run.mt_area_reduction)) {
        announce(state, "reading area reduction map from the mapping table file.\n");
        read_map_table(state, state.run.options.mapping_table, mt_card_area_reduction,
                       {if_made(state.soil.area_reduction), nullptr, nullptr, nullptr, nullptr, nullptr});
        if (err_rec.fatal) return;
    }
    if (!state.soil.area_reduction) return;
    // The input gives the share of area taken away, while the array keeps the share that remains:
    // 0.2 becomes 0.8. The change is made in place, so repeating it without a fresh read would
    // undo it.
    for (int c = 1; c <= state.grid.ncells; ++c) state.soil.area_reduction[c] = 1.0 - state.soil.area_reduction[c];
}

// Works in the order mapping table, single maps, initial moisture, layered soil table. Maps read
// from files go into the same arrays as the table columns and so replace them.
void read_et_params(model_state& state) {
    model_state& s = state;
    if (mapping_table_has(s, s.run.mt_evapotranspiration)) {
        read_map_table(s, s.run.options.mapping_table, mt_card_evapotranspiration,
                       {if_made(s.et.albedo), if_made(s.et.wilting_point), if_made(s.et.vheight), if_made(s.et.tcoeff),
                        if_made(s.et.canopy), nullptr});
        if (err_rec.fatal) return;
    }
    // Albedo is wanted in every long-term run, whereas vegetation height, transmission, canopy
    // resistance and wilting point are wanted only when the Penman method is chosen as well.
    const bool lt = s.run.long_term != 0;
    const bool pm = lt && s.run.options.et_calc_penman;
    read_et_map(s, s.et.albedo_given == 1 && lt, s.et.albedo_fp, s.run.options.albedo,
                "reading albedo map from file: %s\n", "reading albedo table and map from the master table file\n",
                s.et.albedo);
    read_et_map(s, s.et.vheight_given != 0 && pm, s.et.vheight_fp, s.run.options.vheight,
                "reading vegetation-height map from file: %s\n",
                "reading vegetation-height table and map from the master table file\n", s.et.vheight);
    read_et_map(s, s.et.tcoeff_given == 1 && pm, s.et.tcoeff_fp, s.run.options.tcoeff,
                "reading transmission-coefficient map from file: %s\n",
                "reading transmission-coefficient table and map from the master table file\n", s.et.tcoeff);
    read_et_map(s, s.et.canopy_given == 1 && pm, s.et.canopy_fp, s.run.options.canopy,
                "reading canopy resistance map from file: %s\n",
                "reading canopy resistance table and map from the master tahle file\n", s.et.canopy);
    read_et_map(s, s.et.wilting_point_given == 1 && pm, s.et.wilting_point_fp, s.run.options.wilting_point,
                "reading wilting point map from file: %s\n",
                "reading wilting point table and map from the master table file\n", s.et.wilting_point);
    if (err_rec.fatal) return;
    if (s.soil.moisture_given == 1) {
        read_initial_moisture(s);
        if (err_rec.fatal) return;
    }
    if (s.soil.inf_layered_soil == 1) {
        if (!s.soil.soil_layer_input_fp) {
            refuse_input("Error: INF_LAYERED_SOIL needs its soil table: give the SOIL_LAYER_INPUT_FILE card.\n");
            return;
        }
        // A false result means the table was refused and the message already reported, so nothing
        // more is printed here.
        if (!read_layered_soil_table(s.soil.soil_layer_input_fp.get(), s.run.options.soil_layer_input_file.c_str(), s))
            return;
        if (s.soil.moisture && s.soil.surf_moisture) {
            for (int c = 1; c <= s.grid.ncells; ++c) s.soil.surf_moisture[c] = s.soil.moisture[c];
        }
    }
}

// Expects the map file to be open and its array allocated beforehand; this method opens neither
// map itself.
void read_water_table(model_state& state) {
    model_state& s = state;
    if (!s.run.options.water_table_given) return;
    if (!s.groundwater.water_table_fp || !s.groundwater.water_table) {
        refuse_input("Error: the water table map named by the WATER_TABLE card (%s) is not open for this project.\n",
                     s.run.options.water_table.c_str());
        return;
    }
    announce(s, "reading water table map from file: %s\n", s.run.options.water_table.c_str());
    read_cell_map(s, s.groundwater.water_table_fp.get(), s.run.options.water_table, raster_reals_second,
                  &s.groundwater.water_table, nullptr);
    // The handle is released before the error test so that the file is closed on the failing path
    // too.
    s.groundwater.water_table_fp.reset();
    if (err_rec.fatal) return;
    // The exfiltration depths are allocated here, so they are set up by this method only for
    // projects with a water table.
    if (!alloc_1d_double(s.grid.ncells, s.overland.exfil_depth)) {
        refuse_input("Error allocating memory for variable %s\n", "exfil_depth");
        return;
    }
    if (s.groundwater.gw_simulation) {
        if (!s.groundwater.aquifer_bottom_fp || !s.groundwater.aquifer_bottom) {
            refuse_input("Error: GW_SIMULATION needs the aquifer bottom map of the AQUIFER_BOTTOM card (%s).\n",
                         s.groundwater.options->aquifer_bottom.c_str());
            return;
        }
        announce(s, "reading aquifer bottom map from file: %s\n", s.groundwater.options->aquifer_bottom.c_str());
        read_cell_map(s, s.groundwater.aquifer_bottom_fp.get(), s.groundwater.options->aquifer_bottom,
                      raster_reals_second, &s.groundwater.aquifer_bottom, nullptr);
        s.groundwater.aquifer_bottom_fp.reset();
    } else if (s.soil.inf_richards && s.groundwater.aquifer_bottom) {
        // Without a groundwater simulation, Richards infiltration gets an assumed bottom 0.1 m
        // under the water table: a table at 98.3 m gives 98.2 m. The spacing is set to the same
        // 0.1 m, replacing any earlier value, and set_cell_nodes later divides by it.
        s.groundwater.aquifer_delta_z = 0.1;
        for (int c = 1; c <= s.grid.ncells; ++c) s.groundwater.aquifer_bottom[c] = s.groundwater.water_table[c] - 0.1;
    }
}

}  // namespace zorva
