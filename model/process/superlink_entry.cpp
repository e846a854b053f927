// The pipe-network entry point of the physics table: it unpacks the pipes
// member and the cell depths and channel outfalls its args carry into the
// view of the network (superlink_view.h), creates the report files, calls the
// kernels, books the volumes they return and prints the mass-balance report
// (the run goes on at once: nobody is asked for a key); and the tile-drain
// entry point, which hands the kernel the drains and the water table its args
// carry.
// Called by the pipe-network step (model/run/steps_pipe_transport.cpp).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/process_memory.h"
#include "model/core/surface_records.h"
#include "model/process/pipe_network.h"
#include "model/process/superlink_view.h"
#include "model/process/superlink_work.h"

namespace zorva {

namespace {

struct report_file {
    const char* path;
    const char* failure;
    const char* header;
};

constexpr report_file report_files[] = {
    {"slink/head.out", "Can't open head file 'head.out'\n", nullptr},
    {"slink/flow.print", "Can't open file 'flow.print'\n", nullptr},
    {"slink/head.print", "Can't open file 'head.print'\n", nullptr},
    {"debug/matrix.out", "Can't open matrix file 'matrix.out'\n", nullptr},
    {"debug/debug.out", "Can't open debug file 'debug.out'\n",
     "      us_gam  us_mu   us_kap  ds_gam   ds_mu  ds_kap  us_alpha us_beta us_chi ds_alpha ds_beta  ds_chi Dstar\n"},
    {"debug/debug2.out", "Can't open debug2 file 'debug2.out'\n", "  U      V       W        X       Y       Z\n"},
    {"debug/debug3.out", "Can't open file 'debug3.out'\n", nullptr},
    {"debug/mass.out", "Can't open mass file 'mass.out'\n", nullptr},
};

// Creates the report files (and their folders); a file that cannot be
// created stops the run.
bool create_reports() {
    std::error_code ec;
    std::filesystem::create_directories("slink", ec);
    std::filesystem::create_directories("debug", ec);
    for (const report_file& r : report_files) {
        std::FILE* f = std::fopen(r.path, "w");
        if (!f) {
            rt::print("%s", r.failure);
            stop_run(error_already_printed);
            return false;
        }
        if (r.header) std::fputs(r.header, f);
        std::fclose(f);
    }
    return true;
}

}  // namespace

pipe_view pipe_view_of(model_state& s) {
    pipe_view v;
    v.nsuperjunctions = s.pipes.nsuperjunctions;
    v.nsuperlinks = s.pipes.nsuperlinks;
    v.superlink_max_nodes = s.pipes.superlink_max_nodes;
    v.tile_drains_present = s.pipes.tile_drains_present;
    v.gridsize = s.grid.gridsize;
    v.superlink_nodes = s.pipes.superlink_nodes.data();
    v.superlink_up_junction = s.pipes.superlink_up_junction.data();
    v.superlink_down_junction = s.pipes.superlink_down_junction.data();
    v.sjunc_inlet_flag = s.pipes.sjunc_inlet_flag.data();
    v.sjunc_gnum = s.pipes.sjunc_gnum.data();
    v.sjunc_ground_elev = s.pipes.sjunc_ground_elev.data();
    v.sjunc_invert_elev = s.pipes.sjunc_invert_elev.data();
    v.sjunc_area = s.pipes.sjunc_area.data();
    v.inlet_type = s.pipes.inlet_type.rows_table();
    v.superlink_node_gnum = s.pipes.superlink_node_gnum.rows_table();
    v.node_ground_elev = s.pipes.node_ground_elev.rows_table();
    v.slink_node_Zinv = s.pipes.slink_node_Zinv.rows_table();
    v.As = s.pipes.As.rows_table();
    v.sec_type = s.pipes.sec_type.rows_table();
    v.diameter = s.pipes.diameter.rows_table();
    v.width = s.pipes.width.rows_table();
    v.S0 = s.pipes.S0.rows_table();
    v.M_n = s.pipes.M_n.rows_table();
    v.dx = s.pipes.dx.rows_table();
    v.flow_to_superlink = s.pipes.flow_to_superlink.rows_table();
    v.superlink_tile_flow = s.pipes.superlink_tile_flow.rows_table();
    v.superlink_up_invert = s.pipes.superlink_up_invert.data();
    v.superlink_down_invert = s.pipes.superlink_down_invert.data();
    v.sjunc_head = s.pipes.sjunc_head.data();
    v.sjunc_inflow = s.pipes.sjunc_inflow.data();
    v.slink_node_depth = s.pipes.slink_node_depth.rows_table();
    v.Q_node = s.pipes.Q_node.rows_table();
    return v;
}

drain_view drain_view_of(model_state& s, const tile_drain_args& args) {
    drain_view d;
    d.npipe_cells = s.pipes.npipe_cells;
    d.cell_npipes = s.pipes.cell_npipes.data();
    d.gpi_link = s.pipes.gpi_link.rows_table();
    d.gpi_node = s.pipes.gpi_node.rows_table();
    d.gpi_gnum = s.pipes.gpi_gnum.rows_table();
    d.gpi_pct = s.pipes.gpi_pct.rows_table();
    d.water_table = args.water_table;
    d.superlink_pipe_conductivity = s.pipes.superlink_pipe_conductivity.rows_table();
    d.superlink_tile_flow = s.pipes.superlink_tile_flow.rows_table();
    d.tile_flow_rate = s.pipes.tile_flow_rate.data();
    if (args.aquifer_bottom && args.gw_storage_coef && !s.pipes.tile_cell_work.empty()) {
        d.aquifer_bottom = args.aquifer_bottom;
        d.storage = args.gw_storage_coef;
        d.pending = s.pipes.tile_cell_work.data();
        d.cell_area = s.grid.gridsize * s.grid.gridsize;
        d.interval = s.pipes.slink_clock.interval;
    }
    return d;
}

namespace {

void print_report(const model_state& s, const superlink_work& w) {
    const double in = s.pipes.slink_volume_in;
    const double out = s.pipes.slink_volume_out + w.surcharge_volume;
    rt::print("SUPERLINK Mass Balance Report\n");
    rt::print("Total Volume In: %6.2lf  Total Volume Out: %6.2f  \nOutflow Volume to surcharged inlets: %6.2f\n", in,
              out, w.surcharge_volume);
    rt::print("Volume Start: %6.2lf  Volume End: %6.2f\n", s.pipes.slink_volume_start, s.pipes.slink_volume_end);
    if (in > 0.0) {
        const double start_in = s.pipes.slink_volume_start + in;
        rt::print("Mass Balance Error: %6.2lf%%\n", (start_in - (out + s.pipes.slink_volume_end)) / start_in * 100.0);
    } else {
        rt::print("Balance: cannot calculate, no water input.\n");
    }
    rt::print("Dried Cells: %d  Water Added: %d\n", w.dried_cells, w.surcharge_count);
    if (w.available_volume > 0.0) {
        rt::print("Available Gutter Volume Taken: %4.1f%%\n ",
                  (1.0 - (w.available_volume - w.taken_volume) / w.available_volume) * 100.0);
    } else {
        rt::print("Available Gutter Volume Taken: none available\n");
    }
    rt::print("Total tile flow taken: %8.2lf\n", w.tile_volume);
}

// The cell depths before the network's exchange, where overland lakes take
// their cells' water.
void hold_lake_cell_depths(const model_state& s, const superlink_args& a, superlink_work& w) {
    if (!a.olake_cell) return;
    w.lake_cell_depths.assign(a.ov_depth, a.ov_depth + s.grid.ncells + 1);
}

// An overland lake holds the water of its cells at its stage: what the
// network gave a lake cell (surcharge, an outfall) or took from it joins the
// lake's step volume, and the cell keeps its depth.
void pass_lake_cell_water_to_lakes(const model_state& s, const superlink_args& a, const superlink_work& w) {
    if (!a.olake_cell) return;
    const std::vector<double>& d = w.lake_cell_depths;
    const double area = s.grid.gridsize * s.grid.gridsize;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        const int m = a.olake_cell[i];
        const double before = d[static_cast<std::size_t>(i)];
        if (m <= 0 || a.ov_depth[i] == before) continue;
        a.overland_lakes[m].added_volume += (a.ov_depth[i] - before) * area;
        a.ov_depth[i] = before;
    }
}

}  // namespace

namespace {

// The network gives out no water it does not hold. Where the solver's depth
// floors left it holding more than its books (what it held before, plus what
// came in, less what went out), that water is not let out: this call's
// outflows (surcharge onto the cells, the outfalls) are cut by it, as far as
// they go; what they cannot cover waits for later calls' outflows, and water
// the solver took away pays it back first.
void cut_outflows_to_held(const pipe_view& v, superlink_work& w, double held, double prev_held, double in,
                          double surcharge_before, double outfalls_before, double channels_before) {
    const double surcharge = w.surcharge_volume - surcharge_before;
    const double outfalls = w.outfall_volume - outfalls_before;
    const double out = surcharge + outfalls;
    w.created_unpaid += held - prev_held - in + out;
    if (!(w.created_unpaid > 0.0) || !(out > 0.0)) return;
    const double cut = std::min(w.created_unpaid, out);
    const double keep = (out - cut) / out;
    w.created_unpaid -= cut;
    w.created_paid += cut;
    const double cell_area = v.gridsize * v.gridsize;
    for (const auto& [cell, volume] : w.given_cells) v.ov_depth[cell] -= (1.0 - keep) * volume / cell_area;
    for (int j = 1; j <= v.nsuperjunctions; ++j) v.sjunc_outlet_q[j] *= keep;
    w.surcharge_volume = surcharge_before + keep * surcharge;
    w.outfall_volume = outfalls_before + keep * outfalls;
    w.channel_outfall_volume = channels_before + keep * (w.channel_outfall_volume - channels_before);
}

// What each channel outfall let out over the interval waits for the channels'
// next step, which may come after another interval or none at all.
void keep_channel_outfall_water(model_state& s, const superlink_args& a) {
    if (!a.sjunc_outlet_pending) return;
    for (int j = 1; j <= s.pipes.nsuperjunctions; ++j)
        if (s.pipes.inlet_type[0][j] == 999) a.sjunc_outlet_pending[j] += a.sjunc_outlet_q[j] * a.dt;
    s.pipes.pipe_outfall_pending_seconds += a.dt;
    ++s.pipes.pipe_outfall_pending_intervals;
}

}  // namespace

superlink_work& superlink_storage() { return kept<superlink_work>(kept_store::superlink); }

int superlink_solve(model_state& s, const superlink_args& args) {
    superlink_work& w = superlink_storage();
    w.available_volume = w.taken_volume = 0.0;
    w.given_cells.clear();
    if (args.call_count == 0 && !create_reports()) return -9;
    pipe_view v = pipe_view_of(s);
    v.ov_depth = args.ov_depth;
    v.sjunc_outlet_q = args.sjunc_outlet_q;
    w.fit(v);
    if (args.call_count == 0) superlink_start_run(v, w);
    const double inlets = w.inlet_volume, tiles = w.tile_volume, surcharge = w.surcharge_volume;
    const double outfalls = w.outfall_volume, into_channels = w.channel_outfall_volume;
    hold_lake_cell_depths(s, args, w);
    superlink_surface_exchange(v, w, args.dt);
    if (superlink_advance(v, w, args.dt) != 0) return -1;
    // The report shows the water the network holds at its depths and heads;
    // what its solver created beyond its inflows and outflows shows as error.
    const double held = superlink_water_volume(v, w);
    const double prev_held = args.call_count == 0 ? w.start_volume : s.pipes.pipe_water_volume;
    cut_outflows_to_held(v, w, held, prev_held, w.inlet_volume - inlets + w.tile_volume - tiles, surcharge, outfalls,
                         into_channels);
    pass_lake_cell_water_to_lakes(s, args, w);
    book_superlink_volumes(s, w.start_volume, w.tile_volume + w.inlet_volume, w.outfall_volume, held);
    pipe_step_exchange moved;
    moved.inlets = w.inlet_volume - inlets;
    moved.tiles = w.tile_volume - tiles;
    moved.surcharge = w.surcharge_volume - surcharge;
    moved.to_channels = w.channel_outfall_volume - into_channels;
    moved.to_surface = w.outfall_volume - outfalls - moved.to_channels;
    book_pipe_water(s, held, moved);
    keep_channel_outfall_water(s, args);
    print_report(s, w);
    std::fflush(stdout);
    return 0;
}

int tile_drain_inflow(model_state& s, const tile_drain_args& args) {
    return tile_drain_kernel(pipe_view_of(s), drain_view_of(s, args));
}

}  // namespace zorva
