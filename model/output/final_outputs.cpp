// The run's last outputs, written once after the transport summaries: the
// run's optimisation row, the flood outputs and dataset end cards, the final
// channel state and channel hotstart, the hotstart and saturated-source maps,
// the front end's hydrograph file and the channel lateral-sediment file. Part
// of write_final_summaries.
#include <cstdio>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/output/end_of_run.h"
#include "model/output/final_output_parts.h"

namespace zorva {

namespace {

// Applied to the run's outlet volume only when qout_cfs is set, so a volume of 100 is written as
// 3532. The hydrograph rows use s.run.m3_to_ft3 instead; changing one leaves the other as it was.
constexpr double calib_cfs = 35.32;

void optimize_run_row(model_state& s) {
    if (!s.run.optimize || !s.run.optimize_fp) return;
    rt::fprint(s.run.optimize_fp.get(), "%d %13lf\n", s.precip.event_number + 1,
               s.books.outlet_volume_run * (s.run.qout_cfs ? calib_cfs : 1.0));
    // The file stays open after this row; the flush lets another program read the row at once.
    std::fflush(s.run.optimize_fp.get());
}

// Structure links never pass. Lake links are dropped only while lakes are on; with lakes off they
// count as ordinary links.
bool profile_link(const model_state& s, int l) {
    const int t = s.channel.link_type[l];
    if (structure_link(t)) return false;
    return !(s.channel.lakes_on && lake_link(t));
}

// Writes node, link and value for each node of the links profile_link accepts. The two profile
// files are independent, so either may be closed.
void final_channel_state(model_state& s) {
    if (s.channel.explic_backwater != 1 || !s.channel.nx1) return;
    const int nlinks = s.channel.lakes_on ? s.channel.nlinks_og : s.channel.nlinks;
    for (int l = 1; l <= nlinks; ++l) {
        if (!profile_link(s, l)) continue;
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            if (s.channel.wat_surf_profile_out_fp)
                rt::fprint(s.channel.wat_surf_profile_out_fp.get(), "%d %d %lf \n", n, l, s.channel.yp[n][l]);
            if (s.channel.dis_profile_out_fp)
                rt::fprint(s.channel.dis_profile_out_fp.get(), "%d %d %lf\n", n, l, s.channel.qp[n][l]);
        }
    }
}

// Unlike the profiles, this covers every link up to nlinks, structures and lakes included. The
// third column is depth, not level: yp 102.5 over bel 100.0 gives 2.500.
void channel_hotstart(model_state& s) {
    if (!(s.channel.chan_explic || s.channel.chan_mesh) || !s.channel.write_chan_hotstart ||
        !s.channel.write_chan_hotstart_fp || !s.channel.nx1)
        return;
    for (int l = 1; l <= s.channel.nlinks; ++l)
        for (int n = 1; n <= s.channel.nx1[l]; ++n)
            rt::fprint(s.channel.write_chan_hotstart_fp.get(), "%4d %4d %8.3f %8.3f\n", n, l,
                       s.channel.yp[n][l] - s.channel.bel[n][l], s.channel.qp[n][l]);
}

// Returns true when the map is not wanted; false means only that the file could not be opened,
// after refuse_input was called.
bool saturated_source_map(model_state& s) {
    if (!s.groundwater.write_satsource || s.groundwater.gw_surface_any != 1) return true;
    s.groundwater.satsource_fp = open_file(s.groundwater.satsource_path, "w");
    if (!s.groundwater.satsource_fp) {
        refuse_input("Can't open map for writing out sat. source info: %s\n", s.groundwater.satsource_path.c_str());
        return false;
    }
    std::FILE* f = s.groundwater.satsource_fp.get();
    rt::fprint(f, "north: %9.2lf\n", s.grid.grid_north);
    rt::fprint(f, "south: %9.2lf\n", s.grid.grid_south);
    rt::fprint(f, "east: %9.2lf\n", s.grid.grid_east);
    rt::fprint(f, "west: %9.2lf\n", s.grid.grid_west);
    rt::fprint(f, "rows: %5d\n", s.grid.map_rows);
    rt::fprint(f, "cols: %5d\n", s.grid.map_cols);
    // Counts watershed cells in the order of the walk and indexes gw_surface_cell by that count,
    // not by cell_number. The two agree only while cells are numbered row by row: a row numbered 0
    // 1 2 prints 0, then entries 1 and 2.
    int cell = 0;
    for (int r = 1; r <= s.grid.rows; ++r) {
        for (int c = 1; c <= s.grid.cols; ++c) {
            if (s.grid.cell_number[r][c] > 0)
                rt::fprint(f, "%d ", s.groundwater.gw_surface_cell[++cell]);
            else
                rt::fprint(f, "0 ");
        }
        rt::fprint(f, "\n");
    }
    s.groundwater.satsource_fp.reset();
    return true;
}

void lateral_sediment_file(model_state& s) {
    if (!s.run.options.transport.soil_erosion_given || !s.transport.chan_sed_routing || !s.run.options.fyssi_given ||
        !s.transport.qlat_tot_sed || !s.channel.nx1)
        return;
    // Append mode keeps the blocks of earlier runs; the dashed line at the end separates them. A
    // failed open skips the file without stopping the run.
    file_handle f = open_file(s.run.options.fyssi, "a");
    if (!f) return;
    // Element 0 of nx1 is unused, so an extent of 11 means links 1 to 10; with link_dim 8 the loop
    // ends at 8.
    const int last_link = static_cast<int>(s.channel.nx1.extent()) - 1 < s.channel.link_dim
                              ? static_cast<int>(s.channel.nx1.extent()) - 1
                              : s.channel.link_dim;
    for (int k = 1; k <= s.transport.sed_options.nsed_classes; ++k) {
        for (int l = 1; l <= last_link; ++l)
            for (int n = 1; n <= s.channel.nx1[l]; ++n)
                rt::fprint(f.get(), "%6.2lf ", s.transport.qlat_tot_sed[n][l][k]);
        rt::fprint(f.get(), "\n");
    }
    rt::fprint(f.get(), "\n----------------------------------------------------------\n");
}

}  // namespace

bool write_final_outputs(model_state& s) {
    optimize_run_row(s);
    write_flood_outputs(s);
    write_dataset_end_cards(s);
    final_channel_state(s);
    channel_hotstart(s);
    // The first failure ends the sequence: the saturated-source map is not tried after a failed
    // hotstart map, and none of the later outputs are written. Those above are already out.
    if (!write_gw_hotstart_map(s) || !saturated_source_map(s)) return false;
    // With the KMX file requested, this closes the outlet hydrograph and reopens it for reading,
    // so no hydrograph row can be appended from here on.
    write_front_end_hydrograph(s);
    close_exchange_inputs(s);
    write_ov_hotstart_map(s);
    lateral_sediment_file(s);
    return true;
}

}  // namespace zorva
