// The overland sediment maps of a map pass and the end of their files: the
// sediment flux, the net volume of erosion and deposition and the suspended
// volume of every cell (the sums over the size classes). Each goes to its file
// opened by the sediment set-up: under the dataset map types as one dataset
// step (the header is written with the first step), under grid maps as one
// ESRI grid after another.
#include <cstddef>
#include <cstdio>

#include "model/core/error_record.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/core/sediment_pools.h"
#include "model/output/dataset_files.h"
#include "model/output/grid_writers.h"
#include "model/output/output_check.h"
#include "model/output/sediment_outputs.h"

namespace zorva {

namespace {

struct sediment_map {
    int kind;
    file_handle& file;
    const array2d<double>& rates;  // [cell][class], column 0 the class sum
    int on;
    const std::string& name;
};

template <class F>
void for_each_map(model_state& s, F f) {
    sediment_options& o = s.transport.sed_options;
    const sediment_set& sed = s.transport.sediments;
    const transport_options& cards = s.run.options.transport;
    sediment_map maps[] = {
        {ds_sed_flux, o.sed_flux_ds_fp, sed.ov_qsmax, o.max_sed_flux_on, cards.max_sed_flux},
        {ds_sed_volume, o.sed_volume_ds_fp, sed.ov_qsvol, o.net_sed_volume_on, cards.net_sed_volume},
        {ds_sed_susp, o.sed_susp_ds_fp, sed.ov_qsconc, o.vol_sed_susp_on, cards.vol_sed_susp},
    };
    for (sediment_map& m : maps)
        if (m.on && m.file) f(m);
}

bool write_one_map(model_state& s, const sediment_map& m, array1d<double>& values) {
    for (int i = 1; i <= s.grid.ncells; ++i)
        values[i] = static_cast<std::size_t>(i) <= m.rates.rows() ? m.rates[i][class_sum] : 0.0;
    std::FILE* out = m.file.get();
    if (s.run.datasets_on) {
        if (std::ftell(out) == 0)
            write_kind_header(out, m.kind, s.run.binary_datasets, s.grid.map_rows, s.grid.map_cols);
        write_dataset_step(out, s.grid.map_rows, s.grid.map_cols, s.grid.cell_number, values, s.run.binary_datasets,
                           s.clock.elapsed_minutes);
    } else {
        write_ascii_grid(out, s.grid.map_rows, s.grid.map_cols, s.grid.cell_number, values, s.grid.grid_north,
                         s.grid.grid_south, s.grid.grid_east, s.grid.grid_west, s.grid.gridsize);
    }
    return !flush_failed(out, m.name);
}

}  // namespace

void write_sediment_maps(model_state& s) {
    if (!s.run.options.transport.soil_erosion_given || err_rec.fatal) return;
    if (s.run.map_type != map_code::datasets && !s.run.datasets_on) return;
    array1d<double> values;
    values.assign_zero(static_cast<std::size_t>(s.grid.ncells));
    bool written = true;
    for_each_map(s, [&](const sediment_map& m) {
        if (written) written = write_one_map(s, m, values);
    });
}

void write_sediment_dataset_ends(model_state& s) {
    if (s.channel.chan_drain || !s.run.datasets_on) return;
    for_each_map(s, [&](const sediment_map& m) {
        if (std::ftell(m.file.get()) > 0) write_dataset_end(m.file.get(), s.run.binary_datasets);
    });
}

void close_sediment_outputs(model_state& s) {
    sediment_options& o = s.transport.sed_options;
    const transport_options& cards = s.run.options.transport;
    close_failed(o.sed_output_fp, cards.outlet_sed_flux);
    close_failed(s.channel.step_values_fp, cards.out_sed_loc);
    close_failed(o.sed_susp_ds_fp, cards.vol_sed_susp);
    close_failed(o.sed_flux_ds_fp, cards.max_sed_flux);
    close_failed(o.sed_volume_ds_fp, cards.net_sed_volume);
}

}  // namespace zorva
