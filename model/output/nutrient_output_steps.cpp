// The rows and steps of the nutrient outputs (see nutrient_outputs.h): the
// outlet hydrographs on hydrograph passes, the overland datasets and stream
// link/node files on map passes.
#include <cstddef>
#include <cstdio>
#include <string>

#include "common/print_format.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"
#include "model/output/dataset_files.h"
#include "model/output/linknode_files.h"
#include "model/output/nutrient_outputs.h"
#include "model/output/output_check.h"

namespace zorva {

namespace {

// Writes nutrient results to files that were opened beforehand; a file that is not open is
// skipped. Hydrograph passes add one row per species with the outlet's concentration and mass, and
// map passes add a step to the overland datasets and the stream files. Mass, its rate of change
// and concentration come straight from the species arrays, while dC/dt is derived here into work
// arrays of the state. Those arrays are shared by all species, so each must be filled and written
// before the next species overwrites it. The limits below keep the division away from nearly dry
// cells and nodes.
constexpr double min_ov_depth = 1e-9;     // m: shallower water shows no dC/dt
constexpr double min_chan_depth = 1e-9;   // m
constexpr double min_chan_area = 1e-7;    // m2

// Reports a failed write of a species file (its name only built then).
void check_written(std::FILE* out, const std::string& stem, const char* ending) {
    if (out != nullptr && std::ferror(out)) output_failed(out, stem + ending);
}

void write_row(file_handle& f, double time, double value, const std::string& stem, const char* ending) {
    if (!f) return;
    rt::fprint(f.get(), "%16.8lf %11.4lf\n", time, value);
    check_written(f.get(), stem, ending);
}

// dC/dt of each cell: the change of mass over the water of the cell.
void fill_overland_dcdt(model_state& s, const nutrient_model& n, const ov_aquatic_species& sp) {
    // The work array is sized on first need, with room for cell numbers 1 to ncells.
    if (s.overland.cell_work.extent() < static_cast<std::size_t>(s.grid.ncells) + 1)
        s.overland.cell_work.assign_zero(static_cast<std::size_t>(s.grid.ncells));
    const double plan_area = n.cell_size * n.cell_size;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        // Without a depth reference each cell counts as dry and the whole map becomes 0.
        const double depth = n.ov_depth_ref != nullptr ? (*n.ov_depth_ref)[i] : 0.0;
        // Depth times plan area is the cell's water volume. A change of 2 in 0.1 m of water on a
        // 10 m cell gives 2 / (0.1 * 100) = 0.2.
        s.overland.cell_work[i] = depth > min_ov_depth ? sp.dmdt[i] / (depth * plan_area) : 0.0;
    }
}

void write_overland_species(model_state& s, nutrient_model& n, std::size_t k) {
    const ov_aquatic_species& sp = n.ov_species[k];
    // Arrays too short for the grid mean the species has no overland data to show, and reading
    // them by cell number would run past their end.
    if (sp.dmdt.extent() < static_cast<std::size_t>(s.grid.ncells) + 1) return;
    fill_overland_dcdt(s, n, sp);
    nutrient_output_files& f = n.species_files;
    // The entries refer to the arrays and handles without copying them. The dC/dt entry shows the
    // work array, which is why it is filled before the loop.
    const struct {
        file_handle& file;
        const array1d<double>& values;
        const char* ending;
    } steps[] = {{f.ov_dcdt_fp[k], s.overland.cell_work, ".dcdt"},
                 {f.ov_dmdt_fp[k], sp.dmdt, ".dmdt"},
                 {f.ov_mass_fp[k], sp.mass, ".mass"},
                 {f.ov_conc_fp[k], sp.conc, ".conc"}};
    for (const auto& step : steps) {
        if (!step.file) continue;
        write_dataset_step(step.file.get(), s.grid.map_rows, s.grid.map_cols, s.grid.cell_number, step.values,
                           s.run.binary_datasets, s.clock.elapsed_minutes);
        check_written(step.file.get(), n.out_ov_file[k], step.ending);
    }
}

// dC/dt of each channel node: the change of mass over the water of the node
// (flow area times node length), into the state's [node][link] work array.
void fill_stream_dcdt(model_state& s, const stream_aquatic_species& sp) {
    // Allocated on the first use and then kept, indexed node first and then link as the step
    // writer expects.
    if (s.channel.stdummy.empty())
        s.channel.stdummy.assign_zero(static_cast<std::size_t>(s.channel.max_nodes),
                                      static_cast<std::size_t>(s.channel.nlinks));
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        // Nodes beyond nx1 are not rewritten and may hold older values; the step writer prints its
        // placeholder for them instead of reading the array.
        for (int node = 1; node <= s.channel.nx1[l]; ++node) {
            const double depth = s.channel.yp[node][l] - s.channel.bel[node][l];
            const double area = s.channel.area[node][l];
            const double volume = area * s.channel.link_dx[l];
            // All three tests must hold before dividing, otherwise the node shows 0. A change of 3
            // with an area of 2 and a length of 50 gives 3 / 100 = 0.03.
            s.channel.stdummy[node][l] =
                depth > min_chan_depth && area > min_chan_area && volume > 0.0 ? sp.dmdt[node][l] / volume : 0.0;
        }
    }
}

void write_stream_step(model_state& s, file_handle& file, const array2d<double>& values, const std::string& stem,
                       const char* ending) {
    if (!file) return;
    // Value mode needs no second array, hence the null pointer.
    write_linknode_step(file.get(), s.run.nutrient_linknode_ts, s.channel.nlinks, s.channel.nx1, s.channel.nx1_og,
                        s.channel.link_type, values, nullptr, linknode_value, s.channel.link_lake, s.channel.lake_elev);
    check_written(file.get(), stem, ending);
}

void write_stream_species(model_state& s, nutrient_model& n, std::size_t k) {
    const stream_aquatic_species& sp = n.st_species[k];
    // Species without stream arrays and runs without channel links have nothing to write.
    if (sp.dmdt.empty() || s.channel.nlinks < 1) return;
    nutrient_output_files& f = n.species_files;
    const std::string& stem = n.out_st_file[k];
    write_stream_step(s, f.st_dmdt_fp[k], sp.dmdt, stem, ".dmdt");
    write_stream_step(s, f.st_mass_fp[k], sp.mass, stem, ".mass");
    write_stream_step(s, f.st_conc_fp[k], sp.conc, stem, ".conc");
    // The derived array is computed only when its file is open, so the loop over all nodes is
    // saved otherwise.
    if (!f.st_dcdt_fp[k]) return;
    fill_stream_dcdt(s, sp);
    write_stream_step(s, f.st_dcdt_fp[k], s.channel.stdummy, stem, ".dcdt");
}

}  // namespace

void write_nutrient_hydrographs(model_state& s) {
    nutrient_model* n = s.transport.nutrient_data;
    if (n == nullptr) return;
    // The same choice of time as in location_time_column, so these rows line up with the other
    // series.
    const double time = s.run.long_term ? s.run.output_time_stamp : s.clock.elapsed_minutes;
    for (std::size_t k = 0; k < n->out_hyd_on.size(); ++k) {
        // Concentration and mass go to separate files, and write_row skips the one that is not
        // open.
        if (n->out_hyd_on[k] != 1) continue;
        write_row(n->out_hyd_conc_fp[k], time, n->hyd_conc[k], n->out_hyd_file[k], ".conc");
        write_row(n->out_hyd_mass_fp[k], time, n->hyd_mass[k], n->out_hyd_file[k], ".mass");
    }
}

void write_nutrient_maps(model_state& s) {
    nutrient_model* n = s.transport.nutrient_data;
    if (n == nullptr) return;
    for (std::size_t k = 0; k < n->ov_species.size(); ++k) {
        // Overland and stream output have separate switches, so a species may write either, both
        // or neither.
        if (n->out_ov_on[k] == 1) write_overland_species(s, *n, k);
        if (n->out_st_on[k] == 1) write_stream_species(s, *n, k);
        ++s.run.nutrient_linknode_ts;
    }
}

}  // namespace zorva
