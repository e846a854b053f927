// Pipe-network and Sacramento input, read by the input sequence
// (read_inputs). Hands the files to their readers, checks the network's size
// limits, ties junctions and nodes to grid cells and keeps the initial
// Sacramento storages for the end-of-run summaries.
#include "model/input/pipe_sac_input.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/input/reader_support.h"
#include "model/input/sacramento_file.h"
#include "model/input/superlink_reader.h"

namespace zorva {

namespace {

// Opens a pipe-network file by its name; stops the run naming it on failure.
file_handle open_pipe_file(const std::string& name) {
    // On failure the caller gets an empty handle as well as the stopped run, and must test it
    // before reading.
    file_handle fp(std::fopen(name.c_str(), "r"));
    if (!fp) stop_run(error_code::cannot_open, "tile drain grid pipe", name);
    return fp;
}

// Cell number at a grid position; false (refused) for a position off the grid.
bool cell_at(const model_state& s, int row, int col, const char* what, int index, int& cell) {
    // Row 0, row rows + 1 and the matching columns are accepted, because the cell-number table has
    // a border around the grid. In a 10 x 20 grid, rows 0 to 11 and columns 0 to 21 pass.
    if (row < 0 || row > s.grid.rows + 1 || col < 0 || col > s.grid.cols + 1) {
        refuse_input("Error: %s %d of the pipe network lies at row %d, column %d, outside the %d x %d grid.\n", what,
                     index, row, col, s.grid.rows, s.grid.cols);
        return false;
    }
    cell = s.grid.cell_number[row][col];
    return true;
}

// Needed only for a network with tile drains. The chain stops at the first allocation that fails,
// so after a false result the later arrays may not have been made.
bool create_tile_arrays(model_state& s) {
    s.pipes.superlink_tile_flow = alloc_2d_double(s.pipes.superlink_max_nodes + 2, s.pipes.nsuperlinks + 1, false);
    bool ok = static_cast<bool>(s.pipes.superlink_tile_flow);
    if (!ok) rt::print("Error allocating memory for variable %s\n", "superlink_tile_flow");
    return ok && alloc_1d_double(s.grid.ncells, s.pipes.tile_flow_rate) &&
           alloc_1d_double(s.grid.ncells, s.pipes.tile_cell_work);
}

// Unlike the tile arrays, all three allocations are tried even when one fails, so that one call
// can report several failures.
bool create_tie_arrays(model_state& s) {
    bool ok = alloc_1d_int(s.pipes.nsuperjunctions, s.pipes.sjunc_gnum);
    s.pipes.superlink_node_gnum = alloc_2d_int(s.pipes.superlink_max_nodes, s.pipes.nsuperlinks);
    if (!s.pipes.superlink_node_gnum) {
        rt::print("Error allocating memory for variable %s\n", "superlink_node_gnum");
        ok = false;
    }
    // The second dimension covers both superlinks and superjunctions, whichever are more: 4 links
    // and 6 junctions ask for 6. The call stands before "&& ok" so that an earlier failure does
    // not skip it.
    ok = alloc_2d_double_named(s.pipes.superlink_max_nodes, std::max(s.pipes.nsuperlinks, s.pipes.nsuperjunctions),
                               s.pipes.flow_to_superlink, "flow_to_superlink") &&
         ok;
    return ok;
}

// The grid cell of every junction and every node.
void tie_network_to_cells(model_state& s) {
    for (int j = 1; j <= s.pipes.nsuperjunctions; ++j) {
        // A junction of inlet type 999 takes its position from node 1 of the superlink with the
        // same number, not from its own coordinates. The _j arrays hold rows and the _i arrays
        // columns, and cell_at expects the row first.
        const bool joined = s.pipes.inlet_type[0][j] == 999;
        const int row = joined ? s.pipes.superlink_node_j[1][j] : s.pipes.sjunc_j[j];
        const int col = joined ? s.pipes.superlink_node_i[1][j] : s.pipes.sjunc_i[j];
        // The first position off the grid ends the whole pass, so the cells after it are left
        // unset; the run has been refused by then.
        if (!cell_at(s, row, col, "superjunction", j, s.pipes.sjunc_gnum[j])) return;
    }
    for (int l = 1; l <= s.pipes.nsuperlinks; ++l) {
        for (int k = 1; k <= s.pipes.superlink_nodes[l]; ++k) {
            // Node tables are indexed by node first and superlink second. The message carries the
            // superlink number l, not the node number k.
            if (!cell_at(s, s.pipes.superlink_node_j[k][l], s.pipes.superlink_node_i[k][l], "node of superlink", l,
                         s.pipes.superlink_node_gnum[k][l]))
                return;
        }
    }
}

// Refuses a network that the project's other cards leave without a partner:
// tile drains take their water from the water table, and an outfall of
// inlet type 999 hands its water to a channel node.
bool network_fits_project(const model_state& s) {
    const char* file = s.run.options.storm_sewer.c_str();
    if (s.pipes.tile_drains_present && !s.run.options.water_table_given) {
        refuse_input("Error: the pipe-network file %s (STORM_SEWER) has tile drains (pipes with a conductivity above "
                     "0), which take their water from the water table, but the project gives no WATER_TABLE card.\n",
                     file);
        return false;
    }
    // With explicit channel routing, inlet type 999 has a receiver, so the junctions need no scan.
    // Without it the first such junction refuses the input.
    if (s.channel.chan_explic) return true;
    for (int j = 1; j <= s.pipes.nsuperjunctions; ++j) {
        if (s.pipes.inlet_type[0][j] != 999) continue;
        refuse_input("Error: superjunction %d of the pipe-network file %s (STORM_SEWER) has inlet type 999, an outfall "
                     "into a channel node, but the project routes no channels (CHAN_EXPLIC): its outflow would be "
                     "lost.\n",
                     j, file);
        return false;
    }
    return true;
}

}  // namespace

// The limits themselves are allowed: 1000 junctions pass and 1001 stop the run. The tests run in a
// fixed order and the first one exceeded is the one reported.
bool superlink_sizes_fit(const model_state& s) {
    constexpr int max_superjunctions = 1000;
    constexpr int max_superlink_nodes = 50;
    constexpr int max_superlinks = 1000;
    if (s.pipes.nsuperjunctions > max_superjunctions) {
        stop_run(error_code::too_many_superjunctions);
        return false;
    }
    if (s.pipes.superlink_max_nodes > max_superlink_nodes) {
        stop_run(error_code::too_many_superlink_nodes);
        return false;
    }
    if (s.pipes.nsuperlinks > max_superlinks) {
        stop_run(error_code::too_many_superlinks);
        return false;
    }
    return true;
}

void read_superlink_input(model_state& state) {
    model_state& s = state;
    if (s.run.options.storm_sewer_given != 1) return;
    file_handle network = open_pipe_file(s.run.options.storm_sewer);
    if (!network) return;
    // Both files are opened before either is read, so a missing grid-pipe file stops the run
    // before the network is loaded.
    file_handle grid_pipe = open_pipe_file(s.run.options.grid_pipe);
    if (!grid_pipe) return;
    read_superlink_file(network.get(), grid_pipe.get(), s);
    network.reset();
    grid_pipe.reset();
    // The reader's outcome is taken from the fatal flag, which must be tested first: the project
    // check relies on counts and inlet types that a failed read may not have filled.
    if (err_rec.fatal || !network_fits_project(s)) return;
    if (s.pipes.tile_drains_present && !create_tile_arrays(s)) {
        refuse_input("Error: the tile-drain arrays of the pipe network could not be allocated.\n");
        return;
    }
    if (!s.run.options.super_quiet) {
        rt::print("read superlink pipe file, %d junctions, %d links\n", s.pipes.nsuperjunctions, s.pipes.nsuperlinks);
    }
    // The limits are checked before the tie arrays are allocated, so those are sized only by a
    // network that fits.
    if (!superlink_sizes_fit(s)) return;
    if (!create_tie_arrays(s)) {
        refuse_input("Error: the pipe-network cell arrays could not be allocated.\n");
        return;
    }
    // Comes last because it writes into the arrays just made and reads the node positions taken
    // from the network file.
    tie_network_to_cells(s);
}

void read_sacramento_params(model_state& state) {
    model_state& s = state;
    if (s.run.options.sacramento_given != 1) return;
    std::string name = s.run.options.sacramento;
    file_handle fp = open_file(name, "r");
    if (!fp) {
        refuse_input("Cannot open Sacramento input parameter file: %s\n", name.c_str());
        return;
    }
    read_sacramento_input(fp.get(), s);
    fp.reset();
    // A failed read leaves here, so the initial storages below are copied only after the reader
    // has finished without a fatal error.
    if (err_rec.fatal) return;
    s.soil.sac.sac_residual = 0.0;
    // These copies must be taken now, while the storages still hold the values from the file,
    // since the summaries compare against the start of the run.
    s.soil.sac_uztwc_init = s.soil.sac.uztwc;
    s.soil.sac_uzfwc_init = s.soil.sac.uzfwc;
    s.soil.sac_lztwc_init = s.soil.sac.lztwc;
    s.soil.sac_lzfpc_init = s.soil.sac.lzfpc;
    s.soil.sac_lzfsc_init = s.soil.sac.lzfsc;
}

}  // namespace zorva
