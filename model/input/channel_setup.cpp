// Channel network set-up of the input sequence: reads the channel input file,
// makes the routing's working arrays, and runs the channel readers and checks
// in order, stopping at the first fatal error. Called once per run by
// read_inputs.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/link_kinds.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/input/announce.h"
#include "model/input/channel_constituents.h"
#include "model/input/channel_input.h"
#include "model/input/channel_lists.h"
#include "model/input/channel_setup.h"
#include "model/input/grid_stream.h"
#include "model/input/nutrient_init.h"
#include "model/input/later_setups.h"
#include "model/input/sac_channel_weights.h"
#include "model/process/channel_section.h"

namespace zorva {

namespace {

constexpr int outlet_to_channel = 999;

bool fatal() { return err_rec.fatal != 0 || err_rec.code != 0; }

// Initial volume of the channel-network lakes and the groundwater boundary before lakes changed it.
void keep_lake_start(model_state& s) {
    if (!s.channel.lakes_on) return;
    const int held = static_cast<int>(s.channel.lake_volume.extent()) - 1;
    for (int i = 1; i <= s.channel.nlakes && i <= held; ++i)
        s.channel.lake_volume_init_total += s.channel.lake_volume[i];
    if (s.groundwater.gw_simulation != 1 || !s.groundwater.gw_boundary) return;
    alloc_1d_int(s.grid.ncells, s.channel.gw_boundary_og);
    for (int c = 1; c <= s.grid.ncells; ++c) s.channel.gw_boundary_og[c] = s.groundwater.gw_boundary[c];
}

void alloc_section_state(model_state& s) {
    alloc_node_link_table(s, s.channel.chan_depth, "chan_depth");
    alloc_node_link_table(s, s.channel.area, "area");
    alloc_node_link_table(s, s.channel.area_old, "area_old");
    alloc_node_link_table(s, s.channel.conv, "conv");
    alloc_node_link_table(s, s.channel.stdummy, "stdummy");
    alloc_node_link_table(s, s.channel.topw, "topw");
}

void alloc_exchange_arrays(model_state& s) {
    if (s.channel.stream_loss || s.transport.chan_con_on == 1) alloc_node_link_table(s, s.channel.qriv, "qriv");
    if (s.channel.lakes_on && (s.channel.stream_loss || s.channel.chan_gw_exchange == 1))
        alloc_1d_double(s.grid.ncells, s.channel.lake_stream_loss_work);
}

void alloc_cell_links(model_state& s) {
    s.channel.con_vect = alloc_2d_int(s.channel.node_dim, s.channel.link_dim);
    if (!s.channel.con_vect) rt::print("Error allocating memory for variable %s\n", "con_vect");
    alloc_node_link_table(s, s.channel.qlat, "qlat");
}

// The positional form of the channel input file gives no initial water
// depths: without a water-surface profile (EXPLIC_HOTSTART) a node whose bed
// lies above the surface it is left with could not start. False with the run stopped.
bool positional_start_given(model_state& s) {
    if (s.channel.explic_hotstart || channel_file_card_form(s.channel.channel_input_fp.get())) return true;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        if (!section_link(s.channel.link_type[l])) continue;
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            if (!(s.channel.yp[n][l] < s.channel.bel[n][l])) continue;
            refuse_input("Error: the channel input file %s is in the positional form, which gives no initial water "
                         "depths: node %d of link %d would start with its water surface at %.3f, below its bed at "
                         "%.3f.\nGive the starting water surface of every node with the EXPLIC_HOTSTART card (the "
                         "profile file named by WAT_SURF_PROFILE), or write the channel input file in the card "
                         "form (first word ZORVA_CHAN), whose channels start dry.\n",
                         s.run.options.channel_input.c_str(), n, l, s.channel.yp[n][l], s.channel.bel[n][l]);
            return false;
        }
    }
    return true;
}

// The channel-network lakes keep their constituents in the channel
// transport: without it the overland mass that flows into a lake would have
// nowhere to go, so such a project is refused once its lakes are known.
bool overland_constituents_fit_lakes(const model_state& s) {
    if (!s.channel.lakes_on || !s.transport.ov_con_on || s.transport.chan_con_on) return true;
    refuse_input("Error: overland constituent transport (card OV_CON_TRANS) with channel-network lakes needs the "
                 "lakes' constituents of channel constituent transport (card CHAN_CON_TRANS).\n");
    return false;
}

// The readers and checks after the section state, in order; false at the first fatal error.
bool run_channel_readers(model_state& s) {
    if (!read_channel_hotstart(s) || fatal()) return false;
    if (!positional_start_given(s)) return false;
    if (s.run.options.transport.nutrients && !setup_stream_nutrients(s)) return false;
    if (!overland_constituents_fit_lakes(s)) return false;
    alloc_exchange_arrays(s);
    if (!s.transport.chan_sed_request) s.transport.chan_sed_routing = 0;
    if (!read_hyd_locations(s) || fatal()) return false;
    if (!read_sed_hyd_locations(s) || fatal()) return false;
    alloc_cell_links(s);
    alloc_gst_arrays(s);
    if (fatal()) return false;
    link_superlink_outlets(s);
    if (fatal()) return false;
    if (!s.channel.non_ortho_channels)
        cconnect(s.grid.ncells, s.grid.map_rows, s.grid.map_cols, s.grid.cell_number, s.channel.connect_index_a,
                 s.channel.connect_index_b, s.channel.con_vect);
    if (!check_sacramento_weights(s) || fatal()) return false;
    return alloc_channel_contaminants(s) && !fatal();
}

double max_erosion(const model_state& s, int link, int node) {
    return s.channel.max_eros ? s.channel.max_eros[node][link] : 0.0;
}

// Volume (m3) of a node's erodible bed, pores included. A trapezoid's bed is a
// box of the largest erosion depth, the bottom width and one cell size; a
// break-point section's is the rectangle of its full width and its table depth
// plus the largest erosion depth, less the open section, over the node spacing.
double erodible_bed_volume(const model_state& s, int link, int node) {
    if (s.channel.link_type[link] == link_code::erodible_trapezoid)
        return max_erosion(s, link, node) * s.channel.bottom[node][s.channel.link_ref[link]] * s.grid.gridsize;
    const int t = s.channel.table_num[node][link];
    const double* x = s.channel.xbp_lnn[s.channel.break_erode_index[link]][node];
    const double width = std::fabs(x[s.channel.table_npairs[t]] - x[1]);
    const double depth = s.channel.table_npts[t] * s.channel.table_dy[t] + max_erosion(s, link, node);
    return (width * depth - s.channel.xarea[s.channel.table_npts[t]][t]) * s.channel.link_dx[link];
}

// [node][link][class] sediment volumes; slot 0 (the node's bed sand or total
// wash load) is held even when no class falls in the group.
void alloc_class_volumes(model_state& s, int classes, array3d<double>& out, const char* label) {
    alloc_3d_double_named(s.channel.node_dim, s.channel.link_dim, std::max(classes, 1), out, label);
}

void alloc_channel_sediment_arrays(model_state& s) {
    const transport_state& t = s.transport;
    const int nsed = t.sed_options.nsed_classes;
    alloc_node_link_table(s, s.transport.new_bel, "new_bel");
    alloc_class_volumes(s, t.nwash_classes, s.transport.ch_wash_vol, "ch_wash_vol");
    alloc_class_volumes(s, t.nsand_classes, s.transport.ch_sand_vol, "ch_sand_vol");
    alloc_class_volumes(s, nsed, s.transport.qlat_sed, "qlat_sed");
    alloc_class_volumes(s, nsed, s.transport.qlat_tot_sed, "qlat_tot_sed");
    if (!s.transport.in_sed_loc_on && !t.sed_options.max_sed_flux_on) return;
    // Rows: every node key (link x node_dim + node) and every cell number.
    const int rows = std::max(s.channel.link_dim * s.channel.node_dim - 1, s.grid.ncells);
    alloc_2d_double_named(rows, nsed, s.transport.qsmax, "qsmax");
}

}  // namespace

void alloc_node_link_table(model_state& state, array2d<double>& table, const char* label) {
    alloc_2d_double_named(state.channel.node_dim, state.channel.link_dim, table, label);
}

void alloc_channel_sediment(model_state& state) {
    model_state& s = state;
    s.transport.chan_sand_volume_init = 0.0;
    // Erodible links of a positional file switch the routing on only until
    // the set-up restores the requested value: no sediment arrays for them.
    if (s.transport.chan_sed_routing != 1 || !s.transport.chan_sed_request) return;
    alloc_channel_sediment_arrays(s);
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        const int type = s.channel.link_type[l];
        if (!erodible_link(type)) continue;
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            const double sand = (1.0 - s.transport.sed_porosity_value) * erodible_bed_volume(s, l, n);
            s.transport.ch_sand_vol[n][l][0] = sand;
            if (type == link_code::erodible_breakpoint)
                s.transport.ch_sand_vol0[s.channel.break_erode_index[l]][n] = sand;
            s.transport.chan_sand_volume_init += sand;
        }
    }
}

void link_superlink_outlets(model_state& state) {
    model_state& s = state;
    if (!s.run.options.storm_sewer_given) return;
    const int n = s.pipes.nsuperjunctions;
    alloc_1d_int(n, s.channel.sjunc_outlet_node);
    alloc_1d_int(n, s.channel.sjunc_outlet_link);
    alloc_1d_double(n, s.channel.sjunc_outlet_stage);
    alloc_1d_double(n, s.channel.sjunc_outlet_q);
    alloc_1d_double(n, s.channel.sjunc_outlet_pending);
    for (int j = 1; j <= n; ++j) {
        if (s.pipes.inlet_type[0][j] != outlet_to_channel) continue;
        s.channel.sjunc_outlet_node[j] = s.pipes.sjunc_j[j];
        s.channel.sjunc_outlet_link[j] = s.pipes.sjunc_i[j];
        if (s.channel.sjunc_outlet_node[j] != 0 && s.channel.sjunc_outlet_link[j] != 0) continue;
        if (s.channel.sjunc_outlet_node[j] == 0)
            rt::print("Superlink outlet channel node not found, at superjunction %d\n", j);
        if (s.channel.sjunc_outlet_link[j] == 0)
            rt::print("Superlink outlet channel link not found, at superjunction %d\n", j);
        rt::print("Check your superlink input file to insure that superlink outlets\n");
        rt::print("terminate on stream arcs.\n");
        // reported by the driver
        raise_error(error_already_printed, "superlink outlet", s.run.options.storm_sewer, j, 0, true);
        return;
    }
}

void cconnect(int ncells, int map_rows, int map_cols, const array2d<int>& cell_number,
              const array1d<int>& connect_index_a, const array1d<int>& connect_index_b, array2d<int>& con_vect) {
    if (connect_index_a.empty() || connect_index_b.empty() || con_vect.empty()) return;
    for (int row = 1; row <= map_rows; ++row) {
        for (int col = 1; col <= map_cols; ++col) {
            const int v = cell_number[row][col];
            if (v > ncells) {
                rt::print("Warning in cconnect, vect>GNUM\n");
                continue;
            }
            if (v == 0 || connect_index_a[v] == 0) continue;
            const int link = connect_index_a[v];
            const int node = connect_index_b[v];
            if (node >= 0 && static_cast<std::size_t>(node) <= con_vect.rows() && link > 0 &&
                static_cast<std::size_t>(link) <= con_vect.cols())
                con_vect[node][link] = v;
        }
    }
}

void setup_channel_network(model_state& state) {
    model_state& s = state;
    if (!s.channel.chan_explic) return;
    announce(s, "reading channel input data from file %s\n", s.run.options.channel_input.c_str());
    s.channel.chan_gw_exchange = read_chan_input(s, s.channel.channel_input_fp.get());
    if (fatal()) return;
    alloc_node_link_table(s, s.channel.yp_max_flood, "yp_max_flood");
    if (s.transport.chan_sed_request) s.transport.chan_sed_routing = 1;
    // In erosion mode 2 the size classes travel through the channels as constituents.
    if (s.transport.chan_sed_routing == 1 && s.transport.erosion_mode == erosion_code::class_constituents)
        s.transport.chan_con_on = 1;
    alloc_channel_sediment(s);
    if (fatal()) return;
    if (!check_routing_network(s)) return;
    keep_lake_start(s);
    alloc_section_state(s);
    run_channel_readers(s);
}

}  // namespace zorva
