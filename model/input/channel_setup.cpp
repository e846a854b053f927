// Channel network set-up of the input sequence: reads the channel input file,
// makes the routing's working arrays, and runs the channel readers and checks
// in order, stopping at the first fatal error. Called once per run by
// read_inputs.
#include <cstdio>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/unbuilt.h"
#include "model/input/announce.h"
#include "model/input/channel_constituents.h"
#include "model/input/channel_input.h"
#include "model/input/channel_lists.h"
#include "model/input/channel_setup.h"
#include "model/input/grid_stream.h"
#include "model/input/later_setups.h"
#include "model/input/sac_channel_weights.h"
#include "model/process/channel_section.h"

namespace zorva {

namespace {

constexpr int outlet_to_channel = 999;

bool fatal() { return err_rec.fatal != 0 || err_rec.code != 0; }

// Initial volume of the channel-network lakes and the groundwater boundary before lakes changed it.
void keep_lake_start(model_state& s) {
    if (!s.lakes_on) return;
    const int held = static_cast<int>(s.lake_volume.extent()) - 1;
    for (int i = 1; i <= s.nlakes && i <= held; ++i) s.lake_volume_init_total += s.lake_volume[i];
    if (s.gw_simulation != 1 || !s.gw_boundary) return;
    alloc_1d_int(s.ncells, s.gw_boundary_og);
    for (int c = 1; c <= s.ncells; ++c) s.gw_boundary_og[c] = s.gw_boundary[c];
}

void alloc_section_state(model_state& s) {
    alloc_node_link_table(s, s.chan_depth, "chan_depth");
    alloc_node_link_table(s, s.area, "area");
    alloc_node_link_table(s, s.area_old, "area_old");
    alloc_node_link_table(s, s.conv, "conv");
    alloc_node_link_table(s, s.dconv, "dconv");
    alloc_node_link_table(s, s.stdummy, "stdummy");
    alloc_node_link_table(s, s.topw, "topw");
}

void alloc_exchange_arrays(model_state& s) {
    if (s.stream_loss || s.options.transport.chan_con_trans == 1) alloc_node_link_table(s, s.qriv, "qriv");
    if (s.lakes_on && s.stream_loss) alloc_1d_double(s.ncells, s.lake_stream_loss_work);
}

void alloc_cell_links(model_state& s) {
    s.con_vect = alloc_2d_int(s.node_dim, s.link_dim);
    if (!s.con_vect) rt::print("Error allocating memory for variable %s\n", "con_vect");
    alloc_node_link_table(s, s.qlat, "qlat");
}

bool section_link(int type) { return trapezoid_link(type) || table_link(type); }

// The positional form of the channel input file gives no initial water
// depths: without a water-surface profile (EXPLIC_HOTSTART) a node whose bed
// lies above the surface it is left with could not start. False with the run stopped.
bool positional_start_given(model_state& s) {
    if (s.explic_hotstart || channel_file_card_form(s.channel_input_fp.get())) return true;
    for (int l = 1; l <= s.nlinks; ++l) {
        if (!section_link(s.link_type[l])) continue;
        for (int n = 1; n <= s.nx1[l]; ++n) {
            if (!(s.yp[n][l] < s.bel[n][l])) continue;
            refuse_input("Error: the channel input file %s is in the positional form, which gives no initial water "
                         "depths: node %d of link %d would start with its water surface at %.3f, below its bed at "
                         "%.3f.\nGive the starting water surface of every node with the EXPLIC_HOTSTART card (the "
                         "profile file named by WAT_SURF_PROFILE), or write the channel input file in the card "
                         "form (first word ZORVA_CHAN), whose channels start dry.\n",
                         s.channel_input_path.c_str(), n, l, s.yp[n][l], s.bel[n][l]);
            return false;
        }
    }
    return true;
}

// The channel-network lakes keep their constituents in the channel
// transport: without it the overland mass that flows into a lake would have
// nowhere to go, so such a project is refused once its lakes are known.
bool overland_constituents_fit_lakes(const model_state& s) {
    if (!s.lakes_on || !s.transport.ov_con_trans || s.options.transport.chan_con_trans) return true;
    refuse_input("Error: overland constituent transport (card OV_CON_TRANS) with channel-network lakes needs the "
                 "lakes' constituents of channel constituent transport (card CHAN_CON_TRANS).\n");
    return false;
}

// The readers and checks after the section state, in order; false at the first fatal error.
bool run_channel_readers(model_state& s) {
    if (!read_channel_hotstart(s) || fatal()) return false;
    if (!positional_start_given(s)) return false;
    if (s.transport.nutrients_on) {
        refuse_unbuilt("NUTRIENTS", "stream nutrient species");
        return false;
    }
    if (!overland_constituents_fit_lakes(s)) return false;
    alloc_exchange_arrays(s);
    if (!s.chan_sed_request) s.transport.chan_sed_routing = 0;
    if (!read_hyd_locations(s) || fatal()) return false;
    if (!read_sed_hyd_locations(s) || fatal()) return false;
    alloc_cell_links(s);
    alloc_gst_arrays(s);
    if (fatal()) return false;
    link_superlink_outlets(s);
    if (fatal()) return false;
    if (!s.non_ortho_channels)
        cconnect(s.ncells, s.map_rows, s.map_cols, s.cell_number, s.connect_index_a, s.connect_index_b, s.con_vect);
    if (!check_sacramento_weights(s) || fatal()) return false;
    return alloc_channel_contaminants(s) && !fatal();
}

}  // namespace

void alloc_node_link_table(model_state& state, array2d<double>& table, const char* label) {
    alloc_2d_double_named(state.node_dim, state.link_dim, table, label);
}

void alloc_channel_sediment(model_state& state) {
    // Channel sediment routing needs soil erosion, which this build refuses
    // before the channel set-up; a positional file's erodible links switch it
    // on only until the set-up restores the requested value.
    if (state.transport.chan_sed_routing == 1 && state.chan_sed_request)
        refuse_unbuilt("SOIL_EROSION", "channel sediment routing");
}

void link_superlink_outlets(model_state& state) {
    model_state& s = state;
    if (!s.storm_sewer) return;
    const int n = s.nsuperjunctions;
    alloc_1d_int(n, s.sjunc_outlet_node);
    alloc_1d_int(n, s.sjunc_outlet_link);
    alloc_1d_double(n, s.sjunc_outlet_stage);
    alloc_1d_double(n, s.sjunc_outlet_q);
    for (int j = 1; j <= n; ++j) {
        if (s.inlet_type[0][j] != outlet_to_channel) continue;
        s.sjunc_outlet_node[j] = s.sjunc_j[j];
        s.sjunc_outlet_link[j] = s.sjunc_i[j];
        if (s.sjunc_outlet_node[j] != 0 && s.sjunc_outlet_link[j] != 0) continue;
        if (s.sjunc_outlet_node[j] == 0) rt::print("Superlink outlet channel node not found, at superjunction %d\n", j);
        if (s.sjunc_outlet_link[j] == 0) rt::print("Superlink outlet channel link not found, at superjunction %d\n", j);
        rt::print("Check your superlink input file to insure that superlink outlets\n");
        rt::print("terminate on stream arcs.\n");
        raise_error(error_already_printed, "superlink outlet", s.storm_sewer_path, j, 0, true);  // reported by the driver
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
    if (!s.chan_explic) return;
    announce(s, "reading channel input data from file %s\n", s.channel_input_path.c_str());
    s.chan_gw_exchange = read_chan_input(s, s.channel_input_fp.get());
    if (fatal()) return;
    alloc_node_link_table(s, s.yp_max_flood, "yp_max_flood");
    if (s.chan_sed_request) s.transport.chan_sed_routing = 1;
    alloc_channel_sediment(s);
    if (fatal()) return;
    if (!check_routing_network(s)) return;
    keep_lake_start(s);
    alloc_section_state(s);
    run_channel_readers(s);
}

}  // namespace zorva
