// Reads the pipe-network file (superjunctions, superlinks, their nodes and
// pipes) and the grid-pipe file (the drain pipes under each grid cell) into
// the pipe-network fields of the state. Every record number and count is
// checked against the network; a malformed record stops the run naming the
// file and its line.
#include "model/input/superlink_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/input/pipe_file_lines.h"
#include "model/input/pipe_grid_file.h"

namespace zorva {

namespace {

// Goes over the loaded pipe-network lines twice: once to count records and find the largest pipe
// count, once to store them. The counts go into the state between the passes, since they size the
// arrays and bound the record numbers accepted in the second pass. Because the counts are known
// beforehand, CONNECT, SJUNC and SLINK records may come in any order. The arrays start at zero,
// and a zero left after the second pass marks a missing record. The grid-pipe file is read last,
// once the network is complete.
constexpr int largest_network_dim = 2000;
constexpr double min_cover = 2.0;  // m of ground above a node's invert

struct network_counts {
    // max_nodes is the largest pipe count of an SLINK record; a superlink with n pipes has nodes
    // numbered up to n + 1.
    int superlinks = 0, superjunctions = 0, max_nodes = 0;
};

bool count_records(const pipe_file_lines& f, network_counts& c) {
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        const auto& w = f.lines[i].words;
        if (w.empty()) continue;
        // The number of records sets the highest number allowed. If superlink 1 is connected twice
        // and 2 not at all, the count is 2 and network_complete finds superlink 2 missing.
        if (w[0] == "CONNECT") ++c.superlinks;
        if (w[0] == "SJUNC") ++c.superjunctions;
        if (w[0] == "SLINK") {
            int n = 0;
            // The upper limit is one above largest_network_dim, so a count of 2001 passes here and
            // is caught by the size test in read_superlink_file.
            if (!f.int_at(i, 2, n, 1, largest_network_dim + 1, "pipe count")) return false;
            c.max_nodes = std::max(c.max_nodes, n);
        }
    }
    return true;
}

void alloc_network(model_state& s) {
    // Two extra rows make room for index 0 and for the end node: 5 pipes have nodes 1 to 6, which
    // needs rows 0 to 6, hence 7.
    const int rows = s.pipes.superlink_max_nodes + 2;
    // Superlinks and superjunctions share one column count because inlet_type holds both: row 0 by
    // superjunction, the rows from 1 by node and superlink.
    const int cols = std::max(s.pipes.nsuperlinks, s.pipes.nsuperjunctions) + 1;
    const auto n2 = [&](auto& a) { a.assign_zero(static_cast<std::size_t>(rows), static_cast<std::size_t>(cols)); };
    const auto n1 = [&](auto& a) { a.assign_zero(static_cast<std::size_t>(cols)); };
    n1(s.pipes.superlink_up_junction), n1(s.pipes.superlink_down_junction), n1(s.pipes.superlink_nodes),
        n1(s.pipes.sjunc_inlet_flag);
    n1(s.pipes.sjunc_i), n1(s.pipes.sjunc_j), n1(s.pipes.sjunc_ground_elev), n1(s.pipes.sjunc_invert_elev),
        n1(s.pipes.sjunc_area);
    n1(s.pipes.superlink_up_invert), n1(s.pipes.superlink_down_invert), n1(s.pipes.sjunc_head),
        n1(s.pipes.sjunc_inflow);
    n1(s.channel.sjunc_outlet_q);
    // Row 1 holds x and row 2 holds y.
    s.pipes.junc_coord.assign_zero(2, static_cast<std::size_t>(cols));
    n2(s.pipes.inlet_type), n2(s.pipes.superlink_node_i), n2(s.pipes.superlink_node_j), n2(s.pipes.node_ground_elev);
    n2(s.pipes.slink_node_Zinv), n2(s.pipes.As), n2(s.pipes.sec_type), n2(s.pipes.diameter);
    n2(s.pipes.width), n2(s.pipes.S0), n2(s.pipes.M_n), n2(s.pipes.dx), n2(s.pipes.superlink_pipe_conductivity),
        n2(s.pipes.Q_node);
    n2(s.pipes.slink_node_depth);
}

bool read_connect(const pipe_file_lines& f, std::size_t i, model_state& s) {
    int l = 0, up = 0, down = 0;
    // Word 0 is the record name, so the numbers start at word 1. The lower limit of 1 keeps 0 free
    // as the sign of a superlink without a CONNECT record.
    if (!f.int_at(i, 1, l, 1, s.pipes.nsuperlinks, "superlink") ||
        !f.int_at(i, 2, up, 1, s.pipes.nsuperjunctions, "upstream superjunction") ||
        !f.int_at(i, 3, down, 1, s.pipes.nsuperjunctions, "downstream superjunction"))
        return false;
    s.pipes.superlink_up_junction[l] = up;
    s.pipes.superlink_down_junction[l] = down;
    return true;
}

bool read_sjunc(const pipe_file_lines& f, std::size_t i, model_state& s) {
    int j = 0;
    double ground = 0.0, invert = 0.0, area = 0.0, x = 0.0, y = 0.0;
    int type = 0, col = 0, row = 0;
    // The words are checked from left to right up to the first bad one, and nothing is stored
    // until all have passed.
    if (!f.int_at(i, 1, j, 1, s.pipes.nsuperjunctions, "superjunction") || !f.real_at(i, 2, ground) ||
        !f.real_at(i, 3, invert) || !f.real_at(i, 4, area) || !f.int_at(i, 5, type, 0, 999, "inlet type") ||
        !f.real_at(i, 6, x) || !f.real_at(i, 7, y) || !f.int_at(i, 8, col, -999999, 999999, "column") ||
        !f.int_at(i, 9, row, -999999, 999999, "row"))
        return false;
    s.pipes.sjunc_ground_elev[j] = ground;
    s.pipes.sjunc_invert_elev[j] = invert;
    s.pipes.sjunc_area[j] = area;
    // Row 0 belongs to the superjunctions; read_node fills the rows from 1 of the same array.
    s.pipes.inlet_type[0][j] = type;
    s.pipes.junc_coord[1][j] = x;
    s.pipes.junc_coord[2][j] = y;
    s.pipes.sjunc_i[j] = col;
    s.pipes.sjunc_j[j] = row;
    // An inlet type of 10 gives 0, and 11 gives 1.
    s.pipes.sjunc_inlet_flag[j] = type >= 11 ? 1 : 0;
    // A junction that takes surface water and lies above the ground would
    // stand surcharged at every step, pouring out water it never held.
    if (type >= 1 && type <= 9 && ground < invert)
        return f.refuse(i, "a superjunction with a surface inlet has its invert above its ground elevation");
    // This is a warning and the run goes on. An invert at 100.0 with ground at 101.5 triggers it,
    // since 101.5 is below 102.0. A superjunction of type 0 with its ground below the invert also
    // ends here.
    if (ground < invert + min_cover)
        rt::print("Warning: ground elevation less than 2.0m above node bottom. superjunction %d\n", j);
    return true;
}

bool read_node(const pipe_file_lines& f, std::size_t i, int l, model_state& s) {
    int k = 0, type = 0, col = 0, row = 0;
    double ground = 0.0, invert = 0.0, area = 0.0, x = 0.0, y = 0.0;
    // One node more than there are pipes is allowed. superlink_nodes[l] must already hold this
    // block's pipe count, which read_slink_block stores before calling.
    if (!f.int_at(i, 1, k, 1, s.pipes.superlink_nodes[l] + 1, "node") || !f.real_at(i, 2, ground) ||
        !f.real_at(i, 3, invert) || !f.real_at(i, 4, area) || !f.int_at(i, 5, type, 0, 999, "inlet type") ||
        !f.real_at(i, 6, x) || !f.real_at(i, 7, y) || !f.int_at(i, 8, col, -999999, 999999, "column") ||
        !f.int_at(i, 9, row, -999999, 999999, "row"))
        return false;
    s.pipes.node_ground_elev[k][l] = ground;
    s.pipes.slink_node_Zinv[k][l] = invert;
    s.pipes.As[k][l] = area;
    s.pipes.inlet_type[k][l] = type;
    s.pipes.superlink_node_i[k][l] = col;
    s.pipes.superlink_node_j[k][l] = row;
    // An inner node exchanges water with the surface (a surcharged one pours
    // out); lying above the ground it would do so at every step.
    if (k > 1 && k <= s.pipes.superlink_nodes[l] && type <= 9 && ground < invert)
        return f.refuse(i,
                        "a pipe node that exchanges water with the surface has its invert above its ground elevation");
    // The two end nodes get no more than this warning, since the test above covers the inner ones:
    // with 5 pipes those are nodes 2 to 5, and 1 and 6 are the ends.
    if (ground < invert + min_cover)
        rt::print("Warning: ground elevation less than 2.0m above node bottom. superlink %d, node %d\n", l, k);
    return true;
}

// A pipe record; `k` receives its number.
bool read_pipe(const pipe_file_lines& f, std::size_t i, int l, model_state& s, int& k) {
    int type = 0;
    double d = 0.0, w = 0.0, slope = 0.0, n = 0.0, length = 0.0, cond = 0.0;
    // The type is read with a wide range so that a wrong one, such as 7, reaches the clearer
    // message below.
    if (!f.int_at(i, 1, k, 1, s.pipes.superlink_nodes[l], "pipe") || !f.int_at(i, 2, type, -999999, 999999, "type") ||
        !f.real_at(i, 3, d) || !f.real_at(i, 4, w) || !f.real_at(i, 5, slope) || !f.real_at(i, 6, n) ||
        !f.real_at(i, 7, length) || !f.real_at(i, 8, cond))
        return false;
    if (type < 1 || type > 3) {
        rt::print("Error: pipe cross-section type not valid.\n");
        return f.refuse(i, "pipe cross-section type must be 1, 2 or 3");
    }
    // Width, slope and conductivity are not limited here, so zero or negative values are stored as
    // given.
    if (d <= 0.0 || length <= 0.0 || n <= 0.0)
        return f.refuse(i, "pipe diameter, Manning's n and length must be positive");
    // A stored type is 1, 2 or 3, so a 0 left in sec_type tells network_complete that the pipe has
    // no record.
    s.pipes.sec_type[k][l] = type;
    s.pipes.diameter[k][l] = d;
    s.pipes.width[k][l] = w;
    s.pipes.S0[k][l] = slope;
    s.pipes.M_n[k][l] = n;
    s.pipes.dx[k][l] = length;
    s.pipes.superlink_pipe_conductivity[k][l] = cond;
    // One flag serves the whole network: a single pipe with a positive conductivity sets it, and
    // later pipes do not clear it.
    if (cond > 0.0) s.pipes.tile_drains_present = 1;
    return true;
}

// The NODE and PIPE records after an SLINK record, up to its last pipe;
// `i` ends on the last line of the block.
bool read_slink_block(const pipe_file_lines& f, std::size_t& i, model_state& s) {
    int l = 0, n = 0;
    if (!f.int_at(i, 1, l, 1, s.pipes.nsuperlinks, "superlink") ||
        !f.int_at(i, 2, n, 1, s.pipes.superlink_max_nodes, "pipe count"))
        return false;
    // Must be set before the loop, as read_node and read_pipe check their record numbers against
    // it.
    s.pipes.superlink_nodes[l] = n;
    while (i + 1 < f.lines.size()) {
        // The step comes before the read, so on return the index stands on a line already handled
        // and the loop in read_network moves past it.
        ++i;
        const auto& w = f.lines[i].words;
        if (w.empty()) continue;
        if (w[0] == "NODE") {
            if (!read_node(f, i, l, s)) return false;
        } else if (w[0] == "PIPE") {
            int k = 0;
            if (!read_pipe(f, i, l, s, k)) return false;
            // The block ends at the pipe numbered n, not after n pipes. With 3 pipes, the NODE
            // records 1 to 4 and pipes 1 and 2 must therefore come before PIPE 3.
            if (k == n) return true;
        } else {
            return true;
        }
    }
    // Running out of lines is no error here; network_complete reports the pipes that are absent.
    return true;
}

bool read_network(const pipe_file_lines& f, model_state& s) {
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        const auto& w = f.lines[i].words;
        if (w.empty()) continue;
        bool ok = true;
        if (w[0] == "CONNECT") ok = read_connect(f, i, s);
        else if (w[0] == "SJUNC") ok = read_sjunc(f, i, s);
        else if (w[0] == "SLINK") ok = read_slink_block(f, i, s);
        if (!ok) return false;
    }
    return true;
}

// Every superlink needs its ends and its pipes.
bool network_complete(const pipe_file_lines& f, const model_state& s) {
    for (int l = 1; l <= s.pipes.nsuperlinks; ++l) {
        // Testing the upstream end is enough, because read_connect stores both ends together or
        // neither.
        if (s.pipes.superlink_up_junction[l] == 0 || s.pipes.superlink_nodes[l] == 0) {
            refuse_input("Error: superlink %d of the pipe-network file %s has no CONNECT or SLINK record.\n", l,
                         f.name.c_str());
            return false;
        }
        for (int k = 1; k <= s.pipes.superlink_nodes[l]; ++k) {
            if (s.pipes.sec_type[k][l] == 0) {
                refuse_input("Error: pipe %d of superlink %d is missing from the pipe-network file %s.\n", k, l,
                             f.name.c_str());
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int read_superlink_file(std::FILE* network, std::FILE* grid_pipe, model_state& state) {
    model_state& s = state;
    const pipe_file_lines f = pipe_file_lines::load(network, s.run.options.storm_sewer);
    network_counts c;
    if (!count_records(f, c)) return -1;
    s.pipes.nsuperlinks = c.superlinks;
    s.pipes.nsuperjunctions = c.superjunctions;
    s.pipes.superlink_max_nodes = c.max_nodes;
    // The largest of the three counts, tested against the limit before the margin of 2 is added.
    s.pipes.superlink_dim = std::max({c.superlinks, c.superjunctions, c.max_nodes});
    if (s.pipes.superlink_dim > largest_network_dim) {
        rt::print("MAX dimension of superlink arrays too big.  Problem with read routine.\n");
        return 9;
    }
    s.pipes.superlink_dim += 2;
    if (s.pipes.nsuperlinks < 1 || s.pipes.nsuperjunctions < 2) {
        refuse_input("Error: the pipe-network file %s needs at least one superlink and two superjunctions.\n",
                     f.name.c_str());
        return -1;
    }
    alloc_network(s);
    // The completeness check relies on a finished second pass and is skipped when a record was
    // refused.
    if (!read_network(f, s) || !network_complete(f, s)) return -1;
    return read_grid_pipe_file(grid_pipe, s);
}

}  // namespace zorva
