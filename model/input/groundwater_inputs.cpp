// Groundwater inputs, read by the input sequence (read_inputs). Boundary
// codes, wells or static fluxes, aquifer conductivity (cm/h to m/s) and
// porosity, and the well-level output points.
#include "model/input/groundwater_inputs.h"

#include <string>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/gw_boundary_codes.h"
#include "model/core/model_state.h"
#include "model/input/map_table.h"
#include "model/input/raster.h"
#include "model/input/reader_support.h"

namespace zorva {

namespace {

// True only when a mapping table is given and its groundwater part is switched on; it then takes
// precedence over the uniform values.
bool gw_table_card(const model_state& s) { return s.run.options.mapping_table_given && s.run.mt_groundwater; }

// Guards fill_from_last_node, which reads these arrays without checks of its own.
bool richards_columns_ready(const model_state& s) {
    return s.soil.inf_richards && s.soil.richards_nodes.KS && s.soil.richards_nodes.THETAS && s.soil.cell_soil_nodes;
}

// Prints on standard output unless super-quiet, and a second text in the summary file.
void say(model_state& s, const char* console, const char* summary, const std::string& name) {
    // Both texts are format strings that receive the name; callers whose texts have no %s pass an
    // empty one. Super-quiet silences the console only, and the summary line is still written when
    // that file is open.
    if (!s.run.options.super_quiet) rt::print(console, name.c_str());
    if (s.run.summary_fp) rt::fprint(s.run.summary_fp.get(), summary, name.c_str());
}

// Refuses a project whose conductivity or porosity has no source but the
// Richards columns, which only INF_RICHARDS builds.
bool sources_present(model_state& s) {
    // The two flags list the same sources as the branches of read_hycond_and_porosity. A source
    // added there must be added here too, or projects that use it would be refused. Conductivity
    // and porosity are judged separately, so they may come from different sources.
    const project_options& o = *s.groundwater.options;
    const bool cond = o.gw_hycond_map_given == 1 || gw_table_card(s) || o.gw_unif_hycond_given;
    const bool poro = o.gw_porosity_map_given == 1 || gw_table_card(s) || o.gw_unif_porosity_given;
    if (!cond && !richards_columns_ready(s)) {
        refuse_input("Error: GW_SIMULATION needs the aquifer hydraulic conductivity: give the GW_HYCOND_MAP or "
                     "GW_UNIF_HYCOND card, or the GROUNDWATER card of the mapping table.\n");
        return false;
    }
    if (!poro && !richards_columns_ready(s)) {
        refuse_input("Error: GW_SIMULATION needs the aquifer porosity: give the GW_POROSITY_MAP or "
                     "GW_UNIF_POROSITY card, or the GROUNDWATER card of the mapping table.\n");
        return false;
    }
    // A map card alone is not enough: its file must already be open, since the readers below take
    // the handle and do not open it themselves.
    if ((o.gw_hycond_map_given == 1 && !s.groundwater.gw_hycond_map_fp) ||
        (o.gw_porosity_map_given == 1 && !s.groundwater.gw_porosity_map_fp)) {
        refuse_input("Error: the map of the GW_HYCOND_MAP or GW_POROSITY_MAP card is not open for this project.\n");
        return false;
    }
    if (!s.groundwater.gw_boundfile_fp) {
        refuse_input("Error: GW_SIMULATION needs the groundwater boundary map of the GW_BOUNDFILE card.\n");
        return false;
    }
    return true;
}

// Rows and columns count from 1. Both point readers call this before they use or store a position
// read from a file.
bool on_grid(const model_state& s, int row, int col) {
    return row >= 1 && row <= s.grid.rows && col >= 1 && col <= s.grid.cols;
}

// The static flux table.
void read_static_fluxes(model_state& s) {
    std::string name = s.groundwater.options->gw_fluxboundtable;
    file_handle fp = open_file(name, "r");
    if (!fp) {
        refuse_input("Can't open static flux table file: %s\n", name.c_str());
        return;
    }
    int n = 0;
    if (!scan_int(fp.get(), n)) return;
    if (n < 0) {
        refuse_input("Error: the static flux table %s gives a negative number of entries (%d).\n", name.c_str(), n);
        return;
    }
    // Zero entries are valid and leave the loop below without a pass.
    s.groundwater.nstatic_flux = n;
    const double area = s.grid.gridsize * s.grid.gridsize;
    for (int k = 1; k <= n; ++k) {
        int row = 0, col = 0;
        double flux = 0.0;
        if (!scan_int(fp.get(), row) || !scan_int(fp.get(), col) || !scan_double(fp.get(), flux)) return;
        if (!on_grid(s, row, col)) {
            refuse_input("Error: entry %d of the static flux table %s lies at row %d, column %d, outside the %d x %d "
                         "grid.\n",
                         k, name.c_str(), row, col, s.grid.rows, s.grid.cols);
            return;
        }
        // Converts a daily amount per cell into a rate per second and unit of area. With a grid
        // size of 10, the area is 100, and a flux of 864 becomes 864 / 86400 / 100 = 0.0001. The
        // value is assigned, not added, so a later entry for the same cell replaces the earlier
        // one.
        s.groundwater.gw_static_flux[s.grid.cell_number[row][col]] = flux / 86400.0 / area;
    }
}

// Wells from the mapping table, or static fluxes.
void read_wells_or_fluxes(model_state& s) {
    // Wells exclude the static flux table: this branch returns before the boundary codes are
    // counted, so the table is not read even if the map holds flux cells.
    if (s.run.options.use_wells == 1) {
        s.groundwater.wells_on = 1;
        announce(s, "reading well map from the master table file\n");
        read_well_table(s, s.run.options.mapping_table);
        return;
    }
    // The counts depend on gw_boundary, so the boundary map must have been read before this
    // function is called.
    int flux_cells = 0, well_cells = 0;
    for (int c = 1; c <= s.grid.ncells; ++c) {
        if (s.groundwater.gw_boundary[c] == gw_flux_boundary) ++flux_cells;
        if (s.groundwater.gw_boundary[c] == gw_well_boundary) ++well_cells;
    }
    // Either condition is enough: flux cells in the map require the table, and a given table card
    // has it read even when the map marks no such cell.
    if (flux_cells > 0 || s.run.run_parameters.gw_fluxboundtable_given == 1) {
        read_static_fluxes(s);
        if (err_rec.fatal) return;
    }
    if (well_cells > 0) {
        rt::print("You can't have a dynamic wells in the groundwater boundary map. You must use the\n"
                  "WELL_TABLE table in the mapping table file\n");
    }
}

void fill_cells(model_state& s, array1d<double>& a, double value) {
    for (int c = 1; c <= s.grid.ncells; ++c) a[c] = value;
}

// Value of a Richards node array at the last node of each cell's column.
void fill_from_last_node(model_state& s, array1d<double>& a, array2d<double>& nodes) {
    // The last node differs from cell to cell: a column of 12 nodes supplies nodes[c][12].
    // sources_present has made sure that the Richards arrays exist whenever this branch can be
    // reached.
    for (int c = 1; c <= s.grid.ncells; ++c) a[c] = nodes[c][s.soil.cell_soil_nodes[c]];
}

// Aquifer conductivity and porosity.
void read_hycond_and_porosity(model_state& s) {
    const project_options& o = *s.groundwater.options;
    bool porosity_from_table = false;
    if (o.gw_hycond_map_given == 1) {
        say(s, "reading ground water hydraulic conductivity map from file: %s\n",
            "reading hyd. cond. map from file: %s\n", o.gw_hycond_map);
        read_cell_map(s, s.groundwater.gw_hycond_map_fp.get(), o.gw_hycond_map, raster_reals_second,
                      &s.groundwater.gw_hycond, nullptr);
        // The handle is released as soon as the map is read, so the map can be read only once per
        // opening.
        s.groundwater.gw_hycond_map_fp.reset();
    } else if (gw_table_card(s)) {
        say(s, "reading ground water hydraulic conductivity map from the master table file\n",
            "reading hyd. cond. map from the master table file\n", {});
        // One pass over the table fills both quantities, and the flag spares the porosity branch a
        // second reading. If a porosity map is also given, that map is read later and replaces the
        // table's porosity.
        read_map_table(s, s.run.options.mapping_table, mt_card_groundwater,
                       {&s.groundwater.gw_hycond, &s.groundwater.gw_porosity, nullptr, nullptr, nullptr, nullptr});
        porosity_from_table = true;
    } else if (o.gw_unif_hycond_given) {
        fill_cells(s, s.groundwater.gw_hycond, o.gw_unif_hycond);
    } else {
        fill_from_last_node(s, s.groundwater.gw_hycond, s.soil.richards_nodes.KS);
    }
    if (err_rec.fatal) return;
    if (o.gw_porosity_map_given == 1) {
        announce(s, "reading ground water porosity map from file: %s\n", o.gw_porosity_map.c_str());
        read_cell_map(s, s.groundwater.gw_porosity_map_fp.get(), o.gw_porosity_map, raster_reals_second,
                      &s.groundwater.gw_porosity, nullptr);
        s.groundwater.gw_porosity_map_fp.reset();
    } else if (gw_table_card(s)) {
        say(s, "reading ground water porosity map from the master table file\n",
            "reading porosity map from the master table file\n", {});
        // Reached with the flag unset when conductivity came from its own map. The null first
        // target then keeps the table from overwriting the map's conductivity.
        if (!porosity_from_table) {
            read_map_table(s, s.run.options.mapping_table, mt_card_groundwater,
                           {nullptr, &s.groundwater.gw_porosity, nullptr, nullptr, nullptr, nullptr});
        }
    } else if (o.gw_unif_porosity_given) {
        fill_cells(s, s.groundwater.gw_porosity, o.gw_unif_porosity);
    } else {
        fill_from_last_node(s, s.groundwater.gw_porosity, s.soil.richards_nodes.THETAS);
    }
}

// The well-level output points.
void read_well_level_points(model_state& s) {
    std::FILE* in = s.groundwater.well_location_fp.get();
    if (!in) {
        refuse_input("Error: GW_WELL_LEVEL needs the well location file of the OUT_WELL_LOCATION card.\n");
        return;
    }
    int n = 0;
    if (!scan_int(in, n)) return;
    // Tested before the count sizes the two arrays.
    if (n < 0) {
        refuse_input("Error: the well location file %s gives a negative number of points (%d).\n",
                     s.groundwater.options->out_well_location.c_str(), n);
        return;
    }
    if (!alloc_1d_int(n, s.groundwater.well_level_row) || !alloc_1d_int(n, s.groundwater.well_level_col)) {
        refuse_input("Error allocating memory for variable %s\n", "well_level_row");
        return;
    }
    // Set only once both arrays exist, so the count does not announce points that have no storage.
    s.groundwater.nwell_level_points = n;
    for (int k = 1; k <= n; ++k) {
        int row = 0, col = 0;
        if (!scan_int(in, row) || !scan_int(in, col)) return;
        if (!on_grid(s, row, col)) {
            refuse_input("Error: well-level point %d of %s lies at row %d, column %d, outside the %d x %d grid.\n", k,
                         s.groundwater.options->out_well_location.c_str(), row, col, s.grid.rows, s.grid.cols);
            return;
        }
        s.groundwater.well_level_row[k] = row;
        s.groundwater.well_level_col[k] = col;
    }
}

}  // namespace

// The steps depend on each other: sources are checked before anything is read, boundary codes come
// before wells or fluxes, and conductivity and porosity come before the derived fields. The fatal
// flag is tested after each reading step because those functions return no result.
void read_groundwater(model_state& state) {
    model_state& s = state;
    if (s.groundwater.gw_simulation != 1) return;
    if (!sources_present(s)) return;
    // An array that already exists is kept, and its contents are not reset here.
    if (!s.groundwater.gw_leak_rate && !alloc_1d_double(s.grid.ncells, s.groundwater.gw_leak_rate)) {
        refuse_input("Error allocating memory for variable %s\n", "gw_leak_rate");
        return;
    }
    const std::string& boundfile = s.groundwater.options->gw_boundfile;
    say(s, "reading the groundwater boundary file: %s\n", "reading groundwater boundary file: %s\n", boundfile);
    read_cell_map(s, s.groundwater.gw_boundfile_fp.get(), boundfile, raster_int_cells, nullptr,
                  &s.groundwater.gw_boundary);
    s.groundwater.gw_boundfile_fp.reset();
    if (err_rec.fatal) return;
    read_wells_or_fluxes(s);
    if (err_rec.fatal) return;
    read_hycond_and_porosity(s);
    if (err_rec.fatal) return;
    for (int c = 1; c <= s.grid.ncells; ++c) {
        // Converts cm/h to m/s in place: 36 cm/h becomes 36 / 100 / 3600 = 0.0001 m/s. It must run
        // exactly once after the values are read, and before the row conductivity copies the
        // result.
        s.groundwater.gw_hycond[c] = s.groundwater.gw_hycond[c] / 100.0 / 3600.0;
        s.groundwater.gw_hycond_row[c] = s.groundwater.gw_hycond[c];
        s.groundwater.gw_dist_col[c] = s.grid.gridsize;
        s.groundwater.gw_dist_row[c] = s.grid.gridsize;
        // The storage coefficient is set equal to the porosity, so porosity must be complete for
        // all cells by now.
        s.groundwater.gw_storage_coef[c] = s.groundwater.gw_porosity[c];
    }
    if (s.groundwater.options->gw_well_level_given) read_well_level_points(s);
}

}  // namespace zorva
