// Grid-stream file reader and the grid-stream work arrays (see grid_stream.h).
// Every count and index of the file is checked before it addresses an array.
#include "model/core/link_kinds.h"
#include "model/input/grid_stream.h"

#include <algorithm>
#include <string>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/input/channel_cards.h"

namespace zorva {

namespace {

// Smallest channel node spacing that alloc_gst_arrays accepts for a routable link; the value
// itself still passes, so 0.0001 is taken and 0.00005 stops the run.
constexpr double min_node_spacing = 0.0001;

// State shared by both readings of the file. The stream is borrowed from the caller and is not
// closed here. line_number has to advance with each line read, because the refusal messages quote
// it.
struct gst_reader {
    model_state& s;
    std::FILE* in;
    std::string line;
    int line_number = 0;
};

// At the end of the file this returns false and leaves code as it was, so callers must test the
// result first. After a true result, r.line serves the next_int and next_double calls that fetch
// the card's values.
bool next_gst_card(gst_reader& r, chan_card_code& code) {
    if (!read_whole_line(r.line, r.in)) return false;
    ++r.line_number;
    code = chan_keyword_id(r.line);
    return true;
}

void refuse_gst_line(const gst_reader& r, const std::string& what) {
    refuse_input("Error: %s (line %d of the grid-stream file %s).\n", what.c_str(), r.line_number,
                 r.s.channel.options->stream_cell.c_str());
}

bool gridstream_header(gst_reader& r) {
    std::string word;
    if (!read_whole_line(r.line, r.in)) return false;
    r.line_number = 1;
    next_word(word, r.line);
    // Only the first 14 characters are compared, so a longer word that begins with GRIDSTREAMFILE
    // is accepted as well. An empty file fails in the same way as a different first word.
    return word.compare(0, 14, "GRIDSTREAMFILE") == 0 && word.size() >= 14;
}

// The count read here sizes the per-cell arrays and bounds the cell index in both readings, so it
// must be settled before either starts. It has to lie between 1 and the number of grid cells.
bool read_stream_cell_count(gst_reader& r) {
    model_state& s = r.s;
    chan_card_code code{};
    if (!next_gst_card(r, code) || code != card_streamcells) {
        rt::print("The second card in the grid-stream file must be STREAMCELLS\n");
        rt::print("File format error, program terminating.\n");
        refuse_input("(%s, line %d)\n", s.channel.options->stream_cell.c_str(), r.line_number);
        return false;
    }
    next_int(r.line, s.channel.nstream_cells);
    if (s.channel.nstream_cells <= 0) {
        rt::print("The number of STREAMCELLS in the grid-stream (.gst) file\n");
        rt::print("must be greater than 0.  File format error, program terminating\n");
        refuse_input("(%s, line %d)\n", s.channel.options->stream_cell.c_str(), r.line_number);
        return false;
    }
    // The product is formed in long long so that a large grid cannot overflow int. A grid of 100
    // rows and 200 columns allows up to 20000 stream cells; 20001 is refused.
    const long long grid_cells = static_cast<long long>(s.grid.rows) * s.grid.cols;
    if (s.channel.nstream_cells <= grid_cells) return true;
    refuse_gst_line(r, "STREAMCELLS " + std::to_string(s.channel.nstream_cells) + " is more than the " +
                           std::to_string(grid_cells) + " cells of the grid");
    return false;
}

// A stream cell lists each node of the network at most once.
long long network_nodes(const model_state& s) { return static_cast<long long>(s.channel.nlinks) * s.channel.max_nodes; }

// First reading: the NUMNODES of each stream cell in file order.
bool read_node_counts(gst_reader& r) {
    model_state& s = r.s;
    // Cells are counted from 1. The largest count starts at 0 and grows with the cards, because it
    // becomes the second dimension of the entry tables in alloc_entries.
    alloc_1d_int(s.channel.nstream_cells, s.channel.stream_cell_nnodes);
    s.channel.max_stream_cell_nodes = 0;
    int cell = 0;
    chan_card_code code{};
    while (next_gst_card(r, code)) {
        // Other cards, CELLIJ and LINKNODE among them, are passed over here; read_entries handles
        // those two once the tables exist.
        if (code != card_numnodes) continue;
        int m = 0;
        next_int(r.line, m);
        // The increment stands in the first operand, so it happens for each NUMNODES card and the
        // message names the right cell. With STREAMCELLS 2, a third card makes cell 3 and is
        // refused before stream_cell_nnodes is addressed.
        if (++cell > s.channel.nstream_cells || m < 0) {
            refuse_gst_line(r, "NUMNODES " + std::to_string(m) + " of stream cell " + std::to_string(cell) +
                                   " does not fit STREAMCELLS " + std::to_string(s.channel.nstream_cells));
            return false;
        }
        // This bound also limits the width of the tables made later. With 3 links of at most 10
        // nodes, a cell may list 30 nodes, and NUMNODES 31 is refused.
        if (m > network_nodes(s)) {
            refuse_gst_line(r, "NUMNODES " + std::to_string(m) + " of stream cell " + std::to_string(cell) +
                                   " is more than the " + std::to_string(network_nodes(s)) +
                                   " nodes the channel network can hold (" + std::to_string(s.channel.nlinks) +
                                   " link(s) of at most " + std::to_string(s.channel.max_nodes) + " nodes)");
            return false;
        }
        s.channel.stream_cell_nnodes[cell] = m;
        s.channel.max_stream_cell_nodes = std::max(s.channel.max_stream_cell_nodes, m);
    }
    return true;
}

// Needs the results of read_node_counts. The six tables share one shape and are addressed by
// stream cell and entry: each row is as wide as the fullest cell, so cells with fewer nodes leave
// the end of their row unused. read_linknode fills the link, node, share and cell-number tables;
// gst_sac_weight and gst_Vlat are only allocated here.
void alloc_entries(model_state& s) {
    const int n = s.channel.nstream_cells;
    const int m = s.channel.max_stream_cell_nodes;
    s.channel.gst_link = alloc_2d_int(n, m);
    if (!s.channel.gst_link) rt::print("Error allocating memory for variable %s\n", "gst_link");
    s.channel.gst_node = alloc_2d_int(n, m);
    if (!s.channel.gst_node) rt::print("Error allocating memory for variable %s\n", "gst_node");
    s.channel.gst_gnum = alloc_2d_int(n, m);
    if (!s.channel.gst_gnum) rt::print("Error allocating memory for variable %s\n", "gst_gnum");
    alloc_2d_double_named(n, m, s.channel.gst_pct, "gst_pct");
    alloc_2d_double_named(n, m, s.channel.gst_sac_weight, "gst_sac_weight");
    alloc_2d_double_named(n, m, s.channel.gst_Vlat, "gst_Vlat");
}

// Entry position of the second reading: stream cell c, next entry e, its cell number g.
struct gst_cursor {
    // Zero means that no CELLIJ card has been met yet; read_linknode relies on this to refuse an
    // entry without a cell.
    int c = 0;
    int e = 0;
    int g = 0;
};

// Starts the next stream cell. Cells are matched by order alone: the third CELLIJ card belongs to
// the third NUMNODES card, so reordering one kind of card without the other would pair the wrong
// counts.
bool read_cellij(gst_reader& r, gst_cursor& at) {
    model_state& s = r.s;
    int i = 0, j = 0;
    next_int(r.line, i);
    next_int(r.line, j);
    if (++at.c > s.channel.nstream_cells) {
        refuse_gst_line(r, "there are more CELLIJ cards than STREAMCELLS " + std::to_string(s.channel.nstream_cells));
        return false;
    }
    // Must come before the cell_number lookup, which is addressed by row and column from 1.
    if (i < 1 || i > s.grid.rows || j < 1 || j > s.grid.cols) {
        refuse_gst_line(r, "CELLIJ " + std::to_string(i) + " " + std::to_string(j) + " lies outside the grid of " +
                               std::to_string(s.grid.rows) + " rows and " + std::to_string(s.grid.cols) + " columns");
        return false;
    }
    at.g = s.grid.cell_number[i][j];
    // Entries restart at 1 for each cell, while the cell number in at.g is kept for all the
    // LINKNODE cards that follow.
    at.e = 1;
    return true;
}

// The channel routing moves water only through a link's first nx1 nodes: the
// lateral inflow of an entry beyond them would be lost. Lake and structure
// links take no lateral inflow, whatever node they are given.
bool beyond_routed_nodes(const model_state& s, int link, int node) {
    // Addresses two arrays by link, so the caller must have checked the link number first.
    return routable_link(s.channel.link_type[link]) && node > s.channel.nx1[link];
}

bool read_linknode(gst_reader& r, gst_cursor& at) {
    model_state& s = r.s;
    int l = 0, n = 0;
    double f = 0.0;
    next_int(r.line, l);
    next_int(r.line, n);
    next_double(r.line, f);
    std::string what;
    // The order of these tests matters. A cell must exist before its node count is looked up, and
    // link and node must be in range before beyond_routed_nodes uses the link as an index. The
    // entry test also keeps the writes below inside the tables: with NUMNODES 2, entries 1 and 2
    // are stored, and a third card arrives with at.e at 3 and is refused.
    if (at.c == 0)
        what = "a LINKNODE card stands before any CELLIJ card";
    else if (at.e > s.channel.stream_cell_nnodes[at.c])
        what = "stream cell " + std::to_string(at.c) + " has more LINKNODE cards than its NUMNODES " +
               std::to_string(s.channel.stream_cell_nnodes[at.c]);
    else if (l < 1 || l > s.channel.nlinks || n < 1 || n > s.channel.max_nodes)
        what = "LINKNODE link " + std::to_string(l) + " node " + std::to_string(n) + " lies outside the network";
    else if (beyond_routed_nodes(s, l, n))
        what = "LINKNODE link " + std::to_string(l) + " node " + std::to_string(n) + " lies beyond node " +
               std::to_string(s.channel.nx1[l]) + ", the last node that link " + std::to_string(l) + " routes";
    // An empty text means that no test failed; the text serves as both flag and message.
    if (!what.empty()) {
        refuse_gst_line(r, what);
        return false;
    }
    s.channel.gst_link[at.c][at.e] = l;
    s.channel.gst_node[at.c][at.e] = n;
    s.channel.gst_pct[at.c][at.e] = f;
    s.channel.gst_gnum[at.c][at.e] = at.g;
    ++at.e;
    return true;
}

// Second reading, from the top again, because the tables could only be sized after all the
// NUMNODES cards were known. The header line is read past and counted by hand so that line numbers
// in messages agree with those of the first reading.
bool read_entries(gst_reader& r) {
    std::rewind(r.in);
    read_whole_line(r.line, r.in);
    r.line_number = 1;
    gst_cursor at;
    chan_card_code code{};
    while (next_gst_card(r, code)) {
        bool ok = true;
        if (code == card_cellij) ok = read_cellij(r, at);
        if (code == card_linknode) ok = read_linknode(r, at);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// The order is fixed: STREAMCELLS gives the number of cells, the first reading gives the width of
// the tables, the allocation uses both, and the second reading fills them. A refusal at one step
// keeps the later ones from running.
void read_grid_stream_file(model_state& state, std::FILE* in) {
    if (!in) {
        refuse_input("Error: the grid-stream file %s is not open.\n", state.channel.options->stream_cell.c_str());
        return;
    }
    gst_reader r{state, in, {}, 0};
    std::rewind(in);
    if (gridstream_header(r)) {
        if (!read_stream_cell_count(r) || !read_node_counts(r)) return;
        alloc_entries(state);
        if (!read_entries(r)) return;
    }
    if (!state.run.options.super_quiet)
        rt::print("Finished reading non-orthogonal channel information from gst file.\n");
}

// Has to run after read_grid_stream_file, whose cell count and largest node count size the
// exchange arrays.
void alloc_gst_arrays(model_state& state) {
    model_state& s = state;
    if (!s.channel.non_ortho_channels) return;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        // The spacing test comes before the return below, so it applies even when no exchange
        // arrays are needed. Links that are not routable are exempt.
        if (!routable_link(s.channel.link_type[l]) || s.channel.link_dx[l] >= min_node_spacing) continue;
        rt::print("\nYour channel node spacing is %f in link %d\n", s.channel.link_dx[l], l);
        refuse_input("You must specify a realistic value.  Program terminated.\n");
        return;
    }
    // The exchange arrays are made only for groundwater simulation, stream loss or channel
    // constituent transport; code that uses them must run under one of these conditions.
    if (!(s.groundwater.gw_simulation || s.channel.stream_loss || s.transport.chan_con_on == 1)) return;
    alloc_2d_double_named(s.channel.nstream_cells, s.channel.max_stream_cell_nodes, s.channel.gst_qriv, "gst_qriv");
    alloc_2d_double_named(s.channel.nstream_cells, s.channel.max_stream_cell_nodes, s.channel.gst_qriv_vol,
                          "gst_qriv_vol");
    // Unlike the two arrays above, this one is addressed through the channel's node and link
    // dimensions, not by stream cell and entry.
    alloc_2d_double_named(s.channel.node_dim, s.channel.link_dim, s.channel.gst_Vp, "gst_Vp");
    if (!s.channel.lakes_on) return;
    alloc_1d_double(s.grid.ncells, s.channel.lake_seepage_rate);
    alloc_1d_double(s.grid.ncells, s.channel.lake_seepage_cell_volume);
}

}  // namespace zorva
