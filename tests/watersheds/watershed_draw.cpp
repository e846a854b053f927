// The generator of random watersheds: from one seed a small grid with its
// terrain and mask, soils and land uses, a channel network, pipes, an aquifer
// and a valid set of water and transport cards. Every draw goes through a
// fixed 64-bit Mersenne twister and draws of our own, so a seed gives the same
// project on every platform and standard library. No expression makes two
// draws: compilers evaluate the operands of + (and a call's arguments) in
// orders of their own, so draws are taken in statements of their own, in the
// order the fixed seeds' projects were first drawn (often the last written
// first).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "watershed_project.h"

namespace watersheds {

namespace fs = std::filesystem;
namespace cb = combination;

namespace {

class draws {
public:
    explicit draws(std::uint64_t seed) : g_(seed) {}
    // In [lo, hi).
    double real(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(g_() >> 11) * 0x1.0p-53; }
    // In [lo, hi].
    int integer(int lo, int hi) { return lo + static_cast<int>(g_() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool chance(double p) { return real(0.0, 1.0) < p; }

private:
    std::mt19937_64 g_;
};

std::string num(double x, int decimals = 4) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    return buf;
}
std::string str(int i) { return std::to_string(i); }

// A grid cell, 1-based.
struct cell {
    int r = 0, c = 0;
    bool operator==(const cell& o) const { return r == o.r && c == o.c; }
};

// A routed channel link over a run of grid cells, upstream first.
struct link {
    int number = 0;
    std::vector<cell> cells;
};

struct plan {
    int rows = 0, cols = 0, orow = 0;
    double size = 30.0;
    std::vector<double> ground;  // [r * (cols + 2) + c]
    std::vector<int> mask;
    double& z(int r, int c) { return ground[static_cast<std::size_t>(r * (cols + 2) + c)]; }
    int& in(int r, int c) { return mask[static_cast<std::size_t>(r * (cols + 2) + c)]; }
    std::vector<cell> channel_cells;  // cells held by a channel, lake or structure
    std::vector<cell> olake_cells;  // cells of an overland lake
    bool is_channel(int r, int c) const {
        return std::find(channel_cells.begin(), channel_cells.end(), cell{r, c}) != channel_cells.end();
    }
};

std::string header(plan& p) {
    return "north: " + num(p.rows * p.size, 1) + "\nsouth: 0.0\neast: " + num(p.cols * p.size, 1) +
           "\nwest: 0.0\nrows: " + str(p.rows) + "\ncols: " + str(p.cols) + "\n";
}

template <class F>
std::string grid(plan& p, F value) {
    std::string text = header(p);
    for (int r = 1; r <= p.rows; ++r) {
        for (int c = 1; c <= p.cols; ++c) text += (c > 1 ? " " : "") + (p.in(r, c) ? value(r, c) : std::string("0"));
        text += "\n";
    }
    return text;
}

std::string uniform(plan& p, const std::string& v) {
    return grid(p, [&](int, int) { return v; });
}

// The project's files and cards, and the short words that name its processes.
class writer : public testing_support::project_writer {
public:
    using project_writer::project_writer;
    std::string words;
    void word(const std::string& w) { words += (words.empty() ? "" : " ") + w; }
};

// A mapping-table row: ID in columns 1-6, description to column 86, values.
std::string table_row(int id, const std::string& description, const std::string& row_values) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%-6d%-80s%s\n", id, description.c_str(), row_values.c_str());
    return buf;
}

// ---------------------------------------------------------------- terrain

// A plane falling towards the outlet on the east edge (row `orow`), with
// noise, a flat patch, pits and masked corners; channel cells keep the plane.
void draw_terrain(draws& d, plan& p) {
    p.rows = d.integer(4, 9);
    p.cols = d.integer(4, 9);
    p.orow = d.integer(2, p.rows - 1);
    p.size = static_cast<double>(d.integer(2, 12) * 5);
    p.ground.assign(static_cast<std::size_t>((p.rows + 2) * (p.cols + 2)), 0.0);
    p.mask.assign(p.ground.size(), 0);
    const double base = d.real(5.0, 300.0);
    const double sx = d.chance(0.15) ? d.real(0.0005, 0.002) : d.real(0.003, 0.04);
    const double sy = d.chance(0.2) ? 0.0 : d.real(0.002, 0.05);
    for (int r = 1; r <= p.rows; ++r)
        for (int c = 1; c <= p.cols; ++c) {
            p.in(r, c) = 1;
            p.z(r, c) = base + sx * p.size * (p.cols - c) + sy * p.size * std::abs(r - p.orow);
        }
    if (d.chance(0.6))
        for (int r = 1; r <= p.rows; ++r)
            for (int c = 1; c <= p.cols; ++c)
                if (r != p.orow) p.z(r, c) += d.real(-0.05, 0.05);
    if (d.chance(0.3)) {  // a flat patch off the outlet row
        const int r0 = p.orow > 2 ? 1 : p.orow + 1, c0 = d.integer(1, std::max(1, p.cols - 3));
        const double level = p.z(r0, c0);
        for (int r = r0; r <= std::min(r0 + 1, p.rows); ++r)
            for (int c = c0; c <= std::min(c0 + 2, p.cols); ++c)
                if (r != p.orow) p.z(r, c) = level;
    }
    // Masked corners (never on the outlet row).
    const int corners = d.integer(0, 3);
    for (int k = 0; k < corners; ++k) {
        const int r = d.chance(0.5) ? 1 : p.rows, c = d.chance(0.5) ? 1 : p.cols;
        if (r == p.orow) continue;
        p.in(r, c) = 0;
        if (d.chance(0.4) && c + (c == 1 ? 1 : -1) >= 1) p.in(r, c + (c == 1 ? 1 : -1)) = 0;
    }
}

// Pits away from the channels and the outlet.
void draw_pits(draws& d, plan& p) {
    const int pits = d.integer(0, 2);
    for (int k = 0; k < pits; ++k) {
        const int r = d.integer(1, p.rows), c = d.integer(1, p.cols - 1);
        if (r == p.orow || !p.in(r, c) || p.is_channel(r, c)) continue;
        p.z(r, c) -= d.real(0.05, 0.6);
    }
}

// ---------------------------------------------------------------- channels

struct network {
    int kind = 0;  // 0 none, 1 one link, 2 main and tributary, 3 lake network
    std::vector<link> routed;
    int lake_link = 0, structure_link = 0, lake_col = 0;
    double outlet_link_bed = 0.0;  // bed of the outlet link's first node
    double lake_floor = 0.0, lake_level = 0.0;
    std::vector<cell> lake_cells;
    int point_link = 0, point_node = 0;
    bool erodible = false;
    bool breakpoint = false;  // routed links given by break-point sections
    bool positional = false;  // one link on the grid's cells, in the positional form
};

std::string xsec(double width, double depth, double side, bool erodible, double elev) {
    return "XSEC\nBOTTOM_WIDTH " + num(width, 2) + "\nBANKFULL_DEPTH " + num(depth, 2) + "\nSIDE_SLOPE " +
           num(side, 2) + "\n" + (erodible ? "MAX_EROSION 0.5\n" : "") + "ELEV " + num(elev) + "\n";
}

// A routed link: one node on the upstream edge of each cell and one past the
// last, its bed `depth` below the ground.
// One break-point section of a trapezoid `depth` + 0.5 m deep with a low
// middle: stations from 0, elevations over a datum of 100 m.
std::string section_text(double width, double depth, double side, int interpolations) {
    const double h = depth + 0.5, run = side * h;
    const double x[] = {0.0, run, run + 0.5 * width, run + width, 2.0 * run + width};
    const double z[] = {100.0 + h, 100.02, 100.0, 100.02, 100.0 + h};
    std::string text = "NPAIRS 5\nNUM_INTERP " + str(interpolations) + "\n";
    for (int k = 0; k < 5; ++k) text += "X1 " + num(x[k], 3) + " " + num(z[k], 3) + "\n";
    return text;
}

std::string routed_text(draws& d, plan& p, const link& l, bool erodible, double next_bed, double* first_bed = nullptr,
                        int breakpoint_rows = 0) {
    const double width = d.real(0.5, 3.0), depth = d.real(0.5, 1.2), side = d.real(0.5, 2.5);
    const int n = static_cast<int>(l.cells.size());
    const bool breakpoint = breakpoint_rows > 0 && !erodible;
    std::string text = "LINK " + str(l.number) + "\nDX " + num(p.size, 1) + "\nNODES " + str(n + 1) + "\n" +
                       (breakpoint ? "BREAKPOINT" : erodible ? "TRAP_ERODE" : "TRAPEZOID") + "\nMANNINGS_N " +
                       num(d.real(0.025, 0.07), 3) + "\n";
    std::vector<double> bed;
    for (const cell& c : l.cells) bed.push_back(p.z(c.r, c.c) + 0.03 - depth);
    for (std::size_t k = 1; k < bed.size(); ++k) bed[k] = std::min(bed[k], bed[k - 1] - 0.001);
    // Past the last cell: the bed it joins, or the link's own fall continued.
    const double fall = bed.size() > 1 ? std::max(0.001, bed[bed.size() - 2] - bed.back()) : 0.005 * p.size;
    bed.push_back(next_bed > -1e8 ? std::min(next_bed, bed.back() - 0.001) : bed.back() - fall);
    if (first_bed) *first_bed = bed.front();
    for (int k = 1; k <= n + 1; ++k) {
        const double z = bed[static_cast<std::size_t>(k - 1)];
        if (!breakpoint) {
            text += "NODE " + str(k) + "\n" + xsec(width, depth, side, erodible, z);
            continue;
        }
        text += "NODE " + str(k) + "\nELEV " + num(z) + "\n";
        if (k == 1) text += section_text(width, depth, side, breakpoint_rows);
    }
    return text;
}

std::string stream_cells(const link& l) {
    std::string text;
    int k = 0;
    for (const cell& c : l.cells)
        text += "CELLIJ " + str(c.r) + " " + str(c.c) + "\nNUMNODES 1\nLINKNODE " + str(l.number) + " " + str(++k) +
                " 1.0\n";
    return text;
}

std::vector<cell> row_cells(int r, int c0, int c1) {
    std::vector<cell> v;
    for (int c = c0; c <= c1; ++c) v.push_back({r, c});
    return v;
}

// The network's shape and the cells it takes; terrain under it is adjusted
// (lake pits) before the maps are written.
network draw_network(draws& d, draws& x, plan& p, bool want) {
    network n;
    if (!want || p.cols < 4) return n;
    n.kind = d.integer(1, 3);
    // The outlet link holds two cells at least.
    const int start = d.integer(1, p.cols >= 6 ? 2 : 1);
    if (n.kind == 1) {
        n.routed.push_back({1, row_cells(p.orow, start, p.cols)});
    } else if (n.kind == 2) {
        const int jc = d.integer(start + 1, p.cols - 2);
        const int top = d.integer(1, std::max(1, p.orow - 1));
        std::vector<cell> trib;
        for (int r = top; r < p.orow; ++r) trib.push_back({r, jc});
        if (trib.empty()) {  // outlet row on top: the tributary comes from the south
            for (int r = p.rows; r > p.orow; --r) trib.push_back({r, jc});
        }
        if (trib.size() >= 2 && x.chance(0.45)) {
            // A side branch whose last cell is a lake behind a structure.
            n.kind = 4;
            const cell lake = trib.back();
            trib.pop_back();
            n.lake_col = jc;
            n.lake_link = 3;
            n.structure_link = 4;
            n.routed.push_back({1, row_cells(p.orow, start, jc - 1)});
            n.routed.push_back({2, trib});
            n.routed.push_back({5, row_cells(p.orow, jc, p.cols)});
            n.lake_cells.push_back(lake);
            n.lake_floor = p.z(lake.r, lake.c) - x.real(0.4, 1.5);
            p.z(lake.r, lake.c) = n.lake_floor;
            n.lake_level = n.lake_floor + x.real(0.05, 0.6);
            if (x.chance(0.4)) p.z(lake.r, jc + 1) = n.lake_level - x.real(0.02, 0.2);
        } else {
            n.routed.push_back({1, row_cells(p.orow, start, jc - 1)});
            n.routed.push_back({2, trib});
            n.routed.push_back({3, row_cells(p.orow, jc, p.cols)});
        }
    } else {
        n.lake_col = d.integer(start + 1, p.cols - 2);
        n.routed.push_back({1, row_cells(p.orow, start, n.lake_col - 1)});
        n.lake_cells.push_back({p.orow, n.lake_col});
        if (d.chance(0.4)) n.lake_cells.push_back({p.orow == 1 ? 2 : p.orow - 1, n.lake_col});
        const bool tributary = d.chance(0.4) && p.orow > 2 && n.lake_cells.size() == 1;
        int next = 2;
        if (tributary) {
            std::vector<cell> trib;
            for (int r = 1; r < p.orow; ++r) trib.push_back({r, n.lake_col});
            n.routed.push_back({next++, trib});
        }
        n.lake_link = next++;
        n.structure_link = next++;
        n.routed.push_back({next, row_cells(p.orow, n.lake_col + 1, p.cols)});
        n.lake_floor = p.z(p.orow, n.lake_col) - d.real(0.4, 1.5);
        for (const cell& c : n.lake_cells) p.z(c.r, c.c) = n.lake_floor;
        n.lake_level = n.lake_floor + d.real(0.05, 0.6);
        if (d.chance(0.4)) {
            // A neighbour whose ground lies below the lake's level.
            const int r = p.orow + 1 <= p.rows ? p.orow + 1 : p.orow - 1;
            const cell below{r, n.lake_col};
            if (std::find(n.lake_cells.begin(), n.lake_cells.end(), below) == n.lake_cells.end())
                p.z(r, n.lake_col) = n.lake_level - d.real(0.02, 0.2);
        }
    }
    for (const link& l : n.routed) p.channel_cells.insert(p.channel_cells.end(), l.cells.begin(), l.cells.end());
    p.channel_cells.insert(p.channel_cells.end(), n.lake_cells.begin(), n.lake_cells.end());
    for (const cell& c : p.channel_cells) p.in(c.r, c.c) = 1;
    return n;
}

// Now and then more neighbours of a channel lake whose ground lies below
// the lake's level (drawn from the third stream).
void lower_lake_neighbours(draws& y, plan& p, const network& n) {
    if (n.lake_cells.empty() || !y.chance(0.3)) return;
    for (const cell& k : n.lake_cells) {
        const cell around[] = {{k.r - 1, k.c}, {k.r + 1, k.c}, {k.r, k.c - 1}, {k.r, k.c + 1}};
        for (const cell& b : around) {
            if (b.r < 1 || b.r > p.rows || b.c < 1 || b.c >= p.cols || !p.in(b.r, b.c) || p.is_channel(b.r, b.c))
                continue;
            if (y.chance(0.6)) p.z(b.r, b.c) = std::min(p.z(b.r, b.c), n.lake_level - y.real(0.02, 0.3));
        }
    }
}

// The structure that spills the lake: a weir, a round culvert or a rating curve.
std::string structure_text(draws& d, writer& w, const network& n) {
    std::string text = "LINK " + str(n.structure_link) + "\nSTRUCTURE\nNUMSTRUCTS 1\n";
    const double crest = n.lake_floor + d.real(0.02, 0.4);
    switch (d.integer(0, 2)) {
    case 0: {
        w.word("weir");
        const double coeff = d.real(1.5, 3.2), crest_length = d.real(0.5, 4.0);
        return text + "STRUCTTYPE WEIR\nCREST_LENGTH " + num(crest_length, 2) + "\nCREST_LOW_ELEV " + num(crest) +
               "\nDISCHARGE_COEFF_FORWARD " + num(coeff, 2) + "\n";
    }
    case 1: {
        w.word("culvert");
        const double diameter = d.real(0.3, 1.0), length = d.real(8.0, 20.0);
        return text + "STRUCTTYPE ROUND_CULVERT\nUPINVERT " + num(crest) + "\nDOWNINVERT " + num(crest - 0.3) +
               "\nSLOPE 0.02\nLENGTH " + num(length, 1) + "\nDIAMETER " + num(diameter, 2) +
               "\nROUGH_COEFF 0.013\nINLET_DISCH_COEFF 0.60\nREV_FLOW_DISCH_COEFF 0.50\n";
    }
    default: {
        w.word("rating");
        std::string es =
            "ZORVA_ES\nlake_outlet_rc\n" + num(n.lake_floor - 0.1, 3) + " 0.0\n" + num(crest, 3) + " 0.0\n";
        double q = 0.0;
        for (int k = 1; k <= 4; ++k) {
            q += d.real(0.05, 1.5);
            es += num(crest + 0.25 * k, 3) + " " + num(q, 3) + "\n";
        }
        w.file("ELEV_SERIES_FILE", "elev.es", es + "END_ES\n");
        return text + "STRUCTTYPE RATING_CURVE lake_outlet_rc\n";
    }
    }
}

// The lake link and the structure that spills it.
std::string lake_text(draws& d, writer& w, plan& p, const network& n, bool gw) {
    std::string pts;
    for (const cell& c : n.lake_cells) pts += (pts.empty() ? "" : " ") + str(c.r) + " " + str(c.c);
    std::string links = "LINK " + str(n.lake_link) + "\nDX " + num(p.size, 1) + "\nNODES 2\nLAKE\nMINWSE " +
                        num(n.lake_floor - 0.1) + "\nINITWSE " + num(n.lake_level) + "\nMAXWSE " +
                        num(n.lake_floor + 2.5) + "\n";
    if (gw ? d.chance(0.3) : d.chance(0.15)) {
        links += "MLAKE " + num(d.real(0.05, 0.8), 2) + "\n";
        w.word("lakeseep");
    }
    links += "NUMPTS " + str(static_cast<int>(n.lake_cells.size())) + "\n" + pts + "\nNODE 1\nELEV " +
             num(n.lake_floor - 0.1) + "\nNODE 2\nELEV " + num(n.lake_floor - 0.1) + "\n";
    return links + structure_text(d, w, n);
}

// One trapezoid link in the positional form (values in a fixed order, one
// per line at the head so that the form is told from its short variant),
// with its cells given by the link and node maps.
void write_positional(draws& x, writer& w, plan& p, network& n) {
    const link& l = n.routed[0];
    const int nodes = static_cast<int>(l.cells.size());
    const double width = x.real(0.5, 3.0), depth = x.real(0.5, 1.2), side = x.real(0.5, 2.5);
    const double manning = x.real(0.025, 0.07);
    std::string text = "1.0\n1.0\n" + num(x.real(0.6, 0.9), 2) + "\n" + num(p.size, 1) + "\n30.0 0.0 0.0\n1 " +
                       str(nodes) + "\n1 1 0 0 0 0\n1 " + str(nodes) + "\n";
    // The form gives no starting water: a profile gives every node its
    // surface, dry or a little water over the bed, and no discharge.
    const double start = x.chance(0.5) ? x.real(0.01, 0.2) : 0.0;
    double bed = 1e30;
    std::string surface, discharge;
    int node = 0;
    for (const cell& c : l.cells) {
        bed = std::min(bed - 0.001, p.z(c.r, c.c) + 0.03 - depth);
        if (&c == &l.cells.front()) n.outlet_link_bed = bed;
        text +=
            num(manning, 3) + " " + num(width, 2) + " " + num(depth, 2) + " " + num(side, 2) + " " + num(bed) + "\n";
        surface += "1 " + str(++node) + " " + num(bed + start) + "\n";
        discharge += "1 " + str(node) + " 0.0\n";
    }
    w.file("CHANNEL_INPUT", "run.cif", text);
    w.cards += "EXPLIC_HOTSTART\n";
    w.file("WAT_SURF_PROFILE", "wsp.txt", surface);
    w.file("DIS_PROFILE", "dis.txt", discharge);
    const auto node_of = [&](int r, int c) {
        for (std::size_t k = 0; k < l.cells.size(); ++k)
            if (l.cells[k] == cell{r, c}) return static_cast<int>(k) + 1;
        return 0;
    };
    w.file("LINKS", "links.map", grid(p, [&](int r, int c) { return str(node_of(r, c) ? 1 : 0); }));
    w.file("NODES", "nodes.map", grid(p, [&](int r, int c) { return str(node_of(r, c)); }));
    w.cards += "CHAN_EXPLIC\n";
    w.word("chanpositional");
}

void write_network(draws& d, draws& x, writer& w, plan& p, network& n, bool erodible, bool gw) {
    const int rows = n.breakpoint ? x.integer(20, 100) : 0;
    std::string text = "ZORVA_CHAN\nALPHA 1.0\nBETA 1.0\nTHETA " + num(d.real(0.6, 0.9), 2) + "\n";
    std::string links;
    int max_nodes = 2;
    for (const link& l : n.routed) max_nodes = std::max(max_nodes, static_cast<int>(l.cells.size()) + 1);
    const int nlinks = n.kind == 1 ? 1 : n.kind == 2 ? 3 : n.routed.back().number;
    text += "LINKS " + str(nlinks) + "\nMAXNODES " + str(max_nodes) + "\n";
    if (n.kind == 1 && n.positional) {
        // The drawn link's values keep the main stream's draws; the link is
        // given again without card words, a node in each of its cells.
        routed_text(d, p, n.routed[0], erodible, -1e9, &n.outlet_link_bed);
        write_positional(x, w, p, n);
        return;
    }
    if (n.kind == 1) {
        text += "CONNECT 1 0 0\n";
        links = routed_text(d, p, n.routed[0], erodible, -1e9, &n.outlet_link_bed, rows);
        w.word("chan");
    } else if (n.kind == 2) {
        text += "CONNECT 1 3 0\nCONNECT 2 3 0\nCONNECT 3 0 2 1 2\n";
        const double junction_bed = p.z(p.orow, n.routed[2].cells[0].c) + 0.03 - 1.3;
        const std::string outlet_link = routed_text(d, p, n.routed[2], erodible, -1e9, &n.outlet_link_bed, rows);
        const std::string second = routed_text(d, p, n.routed[1], erodible, junction_bed, nullptr, rows);
        links = routed_text(d, p, n.routed[0], erodible, junction_bed, nullptr, rows) + second + outlet_link;
        w.word("chanjunction");
    } else if (n.kind == 4) {
        text += "CONNECT 1 5 0\nCONNECT 2 3 0\nCONNECT 3 4 1 2\nCONNECT 4 5 1 3\nCONNECT 5 0 2 1 4\n";
        const double junction_bed = p.z(p.orow, n.routed[2].cells[0].c) + 0.03 - 1.3;
        const std::string outlet_link = routed_text(d, p, n.routed[2], erodible, -1e9, &n.outlet_link_bed, rows);
        const std::string lake = lake_text(x, w, p, n, gw);
        const std::string second = routed_text(d, p, n.routed[1], erodible, n.lake_floor, nullptr, rows);
        links = routed_text(d, p, n.routed[0], erodible, junction_bed, nullptr, rows) + second + lake + outlet_link;
        w.word("sidelake");
    } else {
        const bool tributary = n.routed.size() == 3;
        const int down = n.routed.back().number;
        text += "CONNECT 1 " + str(n.lake_link) + " 0\n";
        if (tributary) text += "CONNECT 2 " + str(n.lake_link) + " 0\n";
        text += "CONNECT " + str(n.lake_link) + " " + str(n.structure_link) + " " +
                (tributary ? "2 1 2" : "1 1") + "\nCONNECT " + str(n.structure_link) + " " + str(down) + " 1 " +
                str(n.lake_link) + "\nCONNECT " + str(down) + " 0 1 " + str(n.structure_link) + "\n";
        for (std::size_t k = 0; k + 1 < n.routed.size(); ++k)
            links += routed_text(d, p, n.routed[k], erodible, n.lake_floor, nullptr, rows);
        links += lake_text(d, w, p, n, gw);
        links += routed_text(d, p, n.routed.back(), erodible, -1e9, &n.outlet_link_bed, rows);
        w.word(tributary ? "lakejunction" : "lake");
    }
    std::string stream;
    int count = 0;
    for (const link& l : n.routed) {
        stream += stream_cells(l);
        count += static_cast<int>(l.cells.size());
    }
    if (rows) w.word("breakpoint");
    w.file("CHANNEL_INPUT", "run.cif", text + links);
    w.file("STREAM_CELL", "run.gst", "GRIDSTREAMFILE\nSTREAMCELLS " + str(count) + "\n" + stream);
    w.cards += "CHAN_EXPLIC\nNON_ORTHO_CHANNELS\n";
}

// ---------------------------------------------------------------- pipes

// Two superlinks of two pipes each down one column, from three junctions; the
// last a free outfall (888) or, with channels, one tied to a channel node
// (999). Tile drains: pipes with a wall conductivity.
// The pipes' column: five positions down it from the first row (the last
// ones repeat on a short grid), all in the watershed.
int pipe_row(const plan& p, int k) { return std::min(p.rows, 1 + k); }

int draw_pipe_column(draws& d, plan& p) {
    const int col = d.integer(1, p.cols - 1);
    for (int k = 0; k < 5; ++k) p.in(pipe_row(p, k), col) = 1;
    return col;
}

void write_pipes(draws& d, writer& w, plan& p, int col, bool tiles, int outfall_link, double outfall_bed) {
    const bool channel_outfall = outfall_link > 0;
    const double half = 0.5 * p.size;
    auto at = [&](int k) { return pipe_row(p, k); };
    const double cover = d.real(1.2, 2.5);
    const double diam = channel_outfall ? d.real(0.15, 0.3) : d.real(0.15, 0.6);
    auto x = [&](int c) { return num((c - 1) * p.size + half, 1); };
    auto y = [&](int r) { return num((p.rows - r) * p.size + half, 1); };
    std::vector<double> inv(5);
    for (int k = 0; k < 5; ++k) inv[static_cast<std::size_t>(k)] = p.z(at(k), col) - cover - 0.05 * k;
    for (int k = 1; k < 5; ++k)
        inv[static_cast<std::size_t>(k)] =
            std::min(inv[static_cast<std::size_t>(k)], inv[static_cast<std::size_t>(k - 1)] - 0.02);
    // An outfall into a channel lies above the bed of the node it joins.
    if (channel_outfall && inv[4] < outfall_bed + 0.1) {
        const double lift = outfall_bed + 0.1 - inv[4];
        for (double& z : inv) z += lift;
    }
    const int outfall_type = channel_outfall ? 999 : 888;
    // A junction tied to a channel gives the channel link and node in place
    // of its column and row, and takes the cell of the first node of the
    // superlink of its own number: the outfall is then junction 1.
    auto junction = [&](int j, int k, int type) {
        const std::string where = type == 999 ? str(outfall_link) + " 1" : str(col) + " " + str(at(k));
        return "SJUNC " + str(j) + " " + num(p.z(at(k), col), 3) + " " + num(inv[static_cast<std::size_t>(k)], 3) +
               " 1.0 " + str(type) + " " + x(col) + " " + y(at(k)) + " " + where + "\n";
    };
    const int top = channel_outfall ? 2 : 1, middle = channel_outfall ? 3 : 2, outfall = channel_outfall ? 1 : 3;
    auto node = [&](int id, int k, int type) {
        return "NODE " + str(id) + " " + num(p.z(at(k), col), 3) + " " +
               num(inv[static_cast<std::size_t>(k)] + 0.01, 3) + " 0.5 " + str(type) + " " + x(col) + " " + y(at(k)) +
               " " + str(col) + " " + str(at(k)) + "\n";
    };
    const std::string cond = tiles ? num(d.real(0.002, 0.02), 3) : "0.0";
    auto pipe = [&](int id, int k) {
        const double slope =
            std::max(0.001, (inv[static_cast<std::size_t>(k)] - inv[static_cast<std::size_t>(k + 1)]) / p.size);
        return "PIPE " + str(id) + " 1 " + num(diam, 2) + " 0.0 " + num(slope, 4) + " 0.013 " + num(p.size, 1) + " " +
               cond + "\n";
    };
    std::string text = "CONNECT 1 " + str(top) + " " + str(middle) + "\nCONNECT 2 " + str(middle) + " " + str(outfall) +
                       "\n" + junction(top, 0, 9) + junction(middle, 2, d.chance(0.5) ? 9 : 0) +
                       junction(outfall, 4, outfall_type) + "SLINK 1 2\n" + node(1, 0, 0) + node(2, 1, tiles ? 4 : 9) +
                       node(3, 2, 0) + pipe(1, 0) + pipe(2, 1) + "SLINK 2 2\n" + node(1, 2, 0) + node(2, 3, 0) +
                       node(3, 4, 0) + pipe(1, 2) + pipe(2, 3);
    w.file("STORM_SEWER", "pipes.txt", text);
    w.file("GRID_PIPE", "pipes.gpi",
           // Positions one more than the cell's column and row.
           "GRIDPIPEFILE\nPIPECELLS 2\nCELLIJ " + str(col + 1) + " " + str(at(1) + 1) +
               "\nNUMPIPES 1\nSPIPE 1 2 1.0\nCELLIJ " + str(col + 1) + " " + str(at(3) + 1) +
               "\nNUMPIPES 1\nSPIPE 2 2 1.0\n");
    fs::create_directories(w.dir() / "debug");
    fs::create_directories(w.dir() / "slink");
    w.word(tiles ? "tiles" : "pipes");
    if (channel_outfall) w.word("outfall999");
}


// ---------------------------------------------------------------- options

struct options {
    int overland = 1;      // 1 explicit, 2 ade, 3 ade-pc
    int infiltration = 0;  // combination::infiltration_value
    int weather = 0;       // combination::weather_value
    bool gw = false, wells = false, pipes = false, tiles = false, outfall999 = false;
    bool interception = false, retention = false, init_depth = false, snow = false;
    bool soils_table = false, roughness_table = false;
    int contaminants = 0;  // 0 none, 1 uniform cards, 2 one from the table, 3 two, one with a soil store
    int erosion_mode = 0, erosion_method = 0, classes = 0;
    bool chan_quality = false, nutrients = false, decay = false, chan_point = false, ov_point = false;
    bool initial = false;
    int storms = 1;
    bool mapping_table() const {
        return soils_table || roughness_table || wells || contaminants >= 2 || erosion_mode || nutrients;
    }
};

options draw_options(draws& d) {
    options o;
    o.overland = d.integer(1, 3);
    o.weather = d.chance(0.45) ? d.integer(2, 3) : d.integer(0, 1);
    const bool lt = o.weather >= cb::long_term_penman;
    // Long-term runs keep the soil's water (redistribution or Richards); now
    // and then another method, which the card checks refuse.
    if (lt) o.infiltration = d.chance(0.04) ? d.integer(0, 3) : (d.chance(0.6) ? cb::redistribution : cb::richards);
    else o.infiltration = d.integer(0, 4);
    o.gw = o.infiltration != cb::no_infiltration && d.chance(0.35);
    o.wells = o.gw && d.chance(0.4);
    o.pipes = d.chance(0.2);
    o.tiles = o.pipes && o.gw && d.chance(0.4);
    o.interception = d.chance(0.3);
    o.retention = d.chance(0.3);
    o.init_depth = d.chance(0.25);
    o.snow = lt && d.chance(0.25);
    o.soils_table = (o.infiltration == cb::green_ampt || o.infiltration == cb::redistribution) && d.chance(0.5);
    o.roughness_table = d.chance(0.4);
    o.storms = lt ? d.integer(2, 3) : 1;
    if (d.chance(0.55)) o.contaminants = d.integer(1, 3);
    if (d.chance(0.45)) {
        o.erosion_mode = d.integer(1, 2);
        o.erosion_method = d.integer(1, 6);
        o.classes = d.integer(1, 4);
    }
    o.nutrients = d.chance(0.2);
    o.decay = d.chance(0.4);
    o.ov_point = d.chance(0.15);
    o.initial = d.chance(0.35);
    return o;
}

// ---------------------------------------------------------------- soils

// Index maps: "SOILS" and "LANDUSE" of one to three IDs in bands.
struct zones {
    int soils = 1, uses = 1;
    int soil_cut = 0, use_cut = 0;
    int soil(int r, int) const { return soils == 1 ? 1 : std::min(soils, 1 + (r - 1) * soils / std::max(1, soil_cut)); }
    int use(int, int c) const { return uses == 1 ? 1 : std::min(uses, 1 + (c - 1) * uses / std::max(1, use_cut)); }
};

struct soil_class {
    double ks, cap, por, moist, pore, resid;
};

soil_class draw_soil(draws& d) {
    soil_class s{};
    s.ks = d.real(0.1, 3.0);
    s.cap = d.real(5.0, 30.0);
    s.por = d.real(0.35, 0.5);
    s.moist = d.real(0.1, s.por - 0.1);
    s.pore = d.real(0.15, 0.5);
    s.resid = d.real(0.02, 0.06);
    return s;
}

void write_soils(draws& d, writer& w, plan& p, const options& o, const zones& z, std::string& table) {
    std::vector<soil_class> soils;
    for (int k = 0; k < z.soils; ++k) soils.push_back(draw_soil(d));
    const auto by_soil = [&](auto field) {
        return grid(p, [&](int r, int c) { return num(soils[static_cast<std::size_t>(z.soil(r, c) - 1)].*field, 3); });
    };
    switch (o.infiltration) {
    case cb::green_ampt:
    case cb::redistribution:
        w.cards += o.infiltration == cb::green_ampt ? "GREEN_AMPT\n" : "INF_REDIST\n";
        w.word(o.infiltration == cb::green_ampt ? "ga" : "redist");
        if (o.soils_table) {
            w.word("soiltable");
            table += "GREEN_AMPT_INFILTRATION \"SOILS\"\nNUM_IDS " + str(z.soils) + "\nid description values\n";
            for (int k = 0; k < z.soils; ++k) {
                const soil_class& s = soils[static_cast<std::size_t>(k)];
                table += table_row(k + 1, "soil " + str(k + 1),
                                   num(s.ks, 3) + " " + num(s.cap, 2) + " " + num(s.por, 3) + " " + num(s.pore, 3) +
                                       " " + num(s.resid, 3) + " " + num(s.moist, 3));
            }
            table +=
                "GREEN_AMPT_INITIAL_SOIL_MOISTURE \"SOILS\"\nNUM_IDS " + str(z.soils) + "\nid description values\n";
            for (int k = 0; k < z.soils; ++k)
                table += table_row(k + 1, "soil " + str(k + 1), num(soils[static_cast<std::size_t>(k)].moist, 3));
            w.cards += "MOISTURE\n";
            break;
        }
        w.file("CONDUCTIVITY", "ksat.map", by_soil(&soil_class::ks));
        w.file("CAPILLARY", "cap.map", by_soil(&soil_class::cap));
        w.file("POROSITY", "poros.map", by_soil(&soil_class::por));
        w.file("MOISTURE", "moist.map", by_soil(&soil_class::moist));
        if (o.infiltration == cb::redistribution) {
            w.file("PORE_INDEX", "pore.map", by_soil(&soil_class::pore));
            w.file("RESIDUAL_SAT", "resid.map", by_soil(&soil_class::resid));
        }
        break;
    case cb::layered_soil: {
        w.cards += "INF_LAYERED_SOIL\n";
        w.word("layered");
        w.file("SOIL_TYPE_MAP", "soil.map", grid(p, [&](int r, int c) { return str(z.soil(r, c)); }));
        std::string t = str(z.soils) + " 0\n";
        for (int k = 0; k < z.soils; ++k) {
            const soil_class& s = soils[static_cast<std::size_t>(k)];
            const double second = d.real(10, 30), first = d.real(5, 20);
            t += str(k + 1) + "\n" + num(s.ks, 3) + " " + num(s.cap, 2) + " " + num(s.por, 3) + " " + num(s.moist, 3) +
                 " " + num(first, 1) + "\n" + num(s.ks * 0.7, 3) + " " + num(s.cap * 1.2, 2) + " " +
                 num(s.por - 0.02, 3) + " " + num(s.moist + 0.01, 3) + " " + num(second, 1) + "\n" +
                 num(s.ks * 0.4, 3) + " " + num(s.cap * 1.5, 2) + " " + num(s.por - 0.04, 3) + " " +
                 num(s.moist + 0.02, 3) + "\n";
        }
        w.file("SOIL_LAYER_INPUT_FILE", "layers.tab", t);
        break;
    }
    case cb::richards: {
        w.cards += "INF_RICHARDS\nRICHARDS_C_OPTION brooks\n";
        w.word("richards");
        w.file("SOIL_TYPE_MAP", "soil.map", grid(p, [&](int r, int c) { return str(z.soil(r, c)); }));
        std::string t = str(z.soils) + " 0\n";
        for (int k = 0; k < z.soils; ++k) {
            const soil_class& s = soils[static_cast<std::size_t>(k)];
            t += str(k + 1) + "\n";
            if (o.weather >= cb::long_term_penman) {
                const double c = d.real(50, 150), b = d.real(0.1, 1.0), a = d.real(0.15, 0.3);
                t += num(a, 2) + " " + num(b, 2) + " 0.50 " + num(c, 0) + "\n";
            }
            const std::string layer = num(s.ks, 3) + " " + num(s.por, 3) + " " + num(s.resid, 3) + " " +
                                      num(s.moist, 3) + " " + num(s.resid + 0.05, 3) + " " + num(s.moist + 0.05, 3);
            const std::string bc = " " + num(s.pore, 2) + " " + num(d.real(5, 25), 1);
            t += layer + " 10" + bc + " 2\n" + layer + " 20" + bc + " 5\n" + layer + " " + str(d.integer(40, 90)) + bc +
                 " 10\n";
        }
        w.file("SOIL_LAYER_INPUT_FILE", "richards.tab", t);
        break;
    }
    default:
        w.word("noinf");
        break;
    }
}

// ---------------------------------------------------------------- weather

// A date `hours` after 1 July 2004 00:00, as "year month day hour".
std::string date_of(int hours) { return "2004 7 " + str(1 + hours / 24) + " " + str(hours % 24); }

std::string gage_event(draws& d, plan& p, int hour, int gages, int minutes_per_record, int records) {
    std::string text = "EVENT random storm\nNRGAG " + str(gages) + "\nNRPDS " + str(records + 1) + "\n";
    for (int g = 0; g < gages; ++g) {
        const double y = d.real(0.0, p.rows * p.size), x = d.real(0.0, p.cols * p.size);
        text += "COORD " + num(x, 1) + " " + num(y, 1) + "\n";
    }
    for (int k = 0; k <= records; ++k) {
        const int minute = k * minutes_per_record;
        text += "RATES " + date_of(hour + minute / 60) + " " + str(minute % 60);
        for (int g = 0; g < gages; ++g) text += " " + (k == records ? std::string("0") : num(d.real(0.0, 70.0), 1));
        text += "\n";
    }
    return text;
}

// Returns the run's minutes (TOT_TIME).
int write_weather(draws& d, draws& y, writer& w, plan& p, const options& o, drawn_project& out) {
    // Steps that divide a minute, so that every process interval is a whole number of steps.
    static const int steps[] = {5, 10, 15, 20, 30, 30, 30};
    const int timestep = steps[d.integer(0, 6)];
    w.cards += "TIMESTEP " + str(timestep) + "\n";
    // A hydrograph row every step: the rows then integrate to the run's discharge.
    out.hyd_minutes = timestep / 60.0;
    w.cards += "HYD_FREQ " + num(out.hyd_minutes + 5e-8, 7) + "\n";
    if (o.weather == cb::uniform_rain) {
        const int duration = d.integer(10, 60);
        const int total = duration + d.integer(10, 60);
        const int start_hour = d.integer(0, 20);
        const double intensity = d.real(5.0, 90.0);
        w.cards += "PRECIP_UNIF\nRAIN_INTENSITY " + num(intensity, 1) + "\nRAIN_DURATION " + str(duration) +
                   "\nSTART_DATE 2004 7 15\nSTART_TIME " + str(start_hour) + " 0\n";
        w.word("unif");
        return total;
    }
    const int gages = d.integer(1, 3);
    if (o.weather == cb::gage_rain) {
        const int records = d.integer(1, 4);
        w.file("PRECIP_FILE", "run.gag", gage_event(d, p, 14 * 24 + 6, gages, 20, records));
        w.cards += d.chance(0.5) ? "RAIN_INV_DISTANCE\n" : "RAIN_THIESSEN\n";
        w.word("gages");
        return records * 20 + d.integer(10, 50);
    }
    // Storms with dry gaps between them, hourly weather over the whole span.
    int hour = 14 * 24 + d.integer(8, 12);
    const int first = hour - 1;
    std::string gag;
    int dry_hours = 0;  // hours of gaps of several days, drawn from the third stream
    for (int k = 0; k < o.storms; ++k) {
        if (k) hour += d.chance(0.5) ? d.integer(2, 4) : d.integer(5, 30);
        // Over an aquifer the days of a long gap lose aquifer water from the
        // step check (left open): not drawn there until that closes.
        if (k && !o.gw && y.chance(0.3)) {
            const int more = y.integer(24, 120);
            hour += more;
            dry_hours += more;
        }
        gag += gage_event(d, p, hour, gages, 20, 2);
    }
    const int last = hour + 3;
    std::string met;
    for (int h = first; h <= last; ++h) {
        // The hours of the longer gaps take their weather from the third
        // stream: the main stream draws as many hours as before.
        draws& m = h <= last - dry_hours ? d : y;
        const int f = o.snow && h <= first + 2 ? m.integer(15, 30) : m.integer(55, 85);
        const int cloud = m.integer(1, 8), wind = m.integer(0, 9), humidity = m.integer(40, 90);
        met += date_of(h) + " 29.92 " + str(humidity) + " " + str(wind) + " " + str(cloud) + " " + str(f) +
               " 300.0 500.0\n";
    }
    w.file("PRECIP_FILE", "run.gag", gag);
    w.file("HMET_RUVO", "run.met", met);
    w.cards += "LONG_TERM\nLATITUDE 36.0\nLONGITUDE 85.0\nGMT -6\n";
    w.word(o.weather == cb::long_term_penman ? "ltpen" : "ltdear");
    w.word(str(o.storms) + "storms");
    if (o.snow) w.word("snow");
    if (dry_hours) w.word("drydays");
    out.long_term = true;
    out.events = o.storms;
    return 60;
}

void write_et(draws& d, writer& w, plan& p, const options& o, std::string& table, const zones& z) {
    if (o.weather < cb::long_term_penman) return;
    if (o.roughness_table && d.chance(0.5)) {
        table += "EVAPOTRANSPIRATION \"LANDUSE\"\nNUM_IDS " + str(z.uses) + "\nid description values\n";
        for (int k = 1; k <= z.uses; ++k) {
            const double e = d.real(50, 150), c = d.real(0.1, 1.5), b = d.real(0.05, 0.15), a = d.real(0.15, 0.3);
            table +=
                table_row(k, "cover " + str(k), num(a, 2) + " " + num(b, 2) + " " + num(c, 2) + " 0.50 " + num(e, 0));
        }
        w.cards += o.weather == cb::long_term_deardorff ? "ET_CALC_DEARDORFF\n" : "ET_CALC_PENMAN\n";
        w.word("ettable");
        return;
    }
    w.file("ALBEDO", "albedo.map", uniform(p, num(d.real(0.15, 0.3), 2)));
    if (o.weather == cb::long_term_deardorff) {
        w.cards += "ET_CALC_DEARDORFF\n";
        return;
    }
    w.cards += "ET_CALC_PENMAN\n";
    w.file("VHEIGHT", "vheight.map", uniform(p, num(d.real(0.1, 1.5), 2)));
    w.file("TCOEFF", "tcoeff.map", uniform(p, "0.50"));
    w.file("CANOPY", "canopy.map", uniform(p, num(d.real(50, 150), 0)));
    w.file("WILTING_POINT", "wilt.map", uniform(p, num(d.real(0.05, 0.15), 2)));
}

// ---------------------------------------------------------------- groundwater

// A water table below the ground over an aquifer; boundary codes 1 (active),
// 2 and 5 (fixed heads), 4, 6 (static flux, with its table) and now and then
// 3; wells from the mapping table.
void write_groundwater(draws& d, draws& y, writer& w, plan& p, const options& o, std::string& table) {
    const double depth = d.real(0.3, 2.5);
    const double thickness = d.real(3.0, 15.0);
    w.file("WATER_TABLE", "wt.map", grid(p, [&](int r, int c) { return num(p.z(r, c) - depth); }));
    w.file("AQUIFER_BOTTOM", "bottom.map", grid(p, [&](int r, int c) { return num(p.z(r, c) - depth - thickness); }));
    std::vector<int> codes(p.mask.size(), 1);
    std::vector<cell> flux_cells;
    std::string used = " gwb";
    for (int r = 1; r <= p.rows; ++r)
        for (int c = 1; c <= p.cols; ++c) {
            // Code 4 marks stream cells; now and then one without a stream.
            int code = 1;
            if (c == p.cols && d.chance(0.6)) code = d.chance(0.7) ? 2 : 5;
            else if (d.chance(0.06)) code = 6;
            else if (p.is_channel(r, c) ? d.chance(0.5) : d.chance(0.004)) code = 4;
            else if (d.chance(0.01)) code = 3;
            if (code == 6) flux_cells.push_back({r, c});
            codes[static_cast<std::size_t>(r * (p.cols + 2) + c)] = code;
            if (p.in(r, c) && used.find(str(code)) == std::string::npos) used += str(code);
        }
    // Now and then active cells of codes 0 and 7, which the solver takes for
    // any other active cell, off the streams and lakes.
    if (y.chance(0.25))
        for (int r = 1; r <= p.rows; ++r)
            for (int c = 1; c <= p.cols; ++c) {
                int& code = codes[static_cast<std::size_t>(r * (p.cols + 2) + c)];
                if (code != 1 || !p.in(r, c) || p.is_channel(r, c) || !y.chance(0.1)) continue;
                code = y.chance(0.5) ? 0 : 7;
                if (used.find(str(code)) == std::string::npos) used += str(code);
            }
    w.word(used.substr(1));
    w.file("GW_BOUNDFILE", "gwbound.map",
           grid(p, [&](int r, int c) { return str(codes[static_cast<std::size_t>(r * (p.cols + 2) + c)]); }));
    if (!flux_cells.empty() && !o.wells) {
        std::string t = str(static_cast<int>(flux_cells.size())) + "\n";
        for (const cell& c : flux_cells) t += str(c.r) + " " + str(c.c) + " " + num(d.real(-30.0, 30.0), 2) + "\n";
        w.file("GW_FLUXBOUNDTABLE", "gwflux.tab", t);
    }
    const double relax = d.real(1.0, 1.5), delta_z = d.real(0.2, 1.0);
    const int gw_minutes = d.integer(1, 10) * 60;
    w.cards += "GW_SIMULATION\nGW_TIMESTEP " + str(gw_minutes) + "\nAQUIFER_DELTA_Z " + num(delta_z, 2) +
               "\nGW_RELAX_COEFF " + num(relax, 2) + "\n";
    if (d.chance(0.3)) {
        w.file("GW_POROSITY_MAP", "gwporo.map", uniform(p, num(d.real(0.1, 0.35), 3)));
        w.file("GW_HYCOND_MAP", "gwcond.map", uniform(p, num(d.real(0.1, 50.0), 2)));
    } else {
        const double hycond = d.real(0.1, 50.0), porosity = d.real(0.1, 0.35);
        w.cards += "GW_UNIF_POROSITY " + num(porosity, 3) + "\nGW_UNIF_HYCOND " + num(hycond, 2) + "\n";
    }
    if (d.chance(0.2)) w.cards += "GW_LEAKAGE_RATE " + num(d.real(0.0001, 0.01), 4) + "\n";
    if (o.wells) {
        w.cards += "USE_WELLS\n";
        w.file("", "wells.map", grid(p, [&](int r, int c) {
                   return !p.is_channel(r, c) && (r + 2 * c) % 7 == 0 ? std::string("1") : std::string("0");
               }));
        table += "INDEX_MAP wells.map \"WELLS\"\n";
        table += "WELL_TABLE \"WELLS\"\nNUM_IDS 1\nid description values\n" +
                 table_row(1, "well", "0 " + num(d.real(0.0001, 0.002), 5) + " 0");
        w.word("wells");
    }
}

// ---------------------------------------------------------------- transport

std::string contaminant_cards(draws& d, writer& w, const options& o, std::string& table, const zones& z) {
    if (!o.contaminants) return {};
    w.cards += "OV_CON_TRANS\n";
    if (o.contaminants == 1) {
        w.word("contamunif");
        const double uptake = d.real(0.0, 0.5), load = d.real(0.0, 2.0);
        const std::string decay = o.decay ? num(d.real(0.01, 0.5), 2) : "0";
        const double dispersion = d.real(0.0, 0.5);
        w.cards += "OV_DISP_COEF " + num(dispersion, 2) + "\nOV_DECAY_COEF " + decay + "\nOV_MASS_LOAD " +
                   num(load, 2) + "\nOV_UPTAKE_RATE " + num(uptake, 2) + "\n";
        return {};
    }
    const int n = o.contaminants == 2 ? 1 : 2;
    std::string t = "CONTAMINANT_TRANSPORT\nNUM_CONTAM " + str(n) + "\n";
    for (int k = 1; k <= n; ++k) {
        t += "\"C" + str(k) + "\" \"LANDUSE\" \"c" + str(k) + ".out\"\nPRECIP_CONC " + num(d.real(0.0, 5.0), 2) +
             "\nNUM_IDS " + str(z.uses) + "\nid description values\n";
        const bool store = k == 2;
        for (int id = 1; id <= z.uses; ++id) {
            const std::string initial = o.initial ? num(d.real(0.5, 5.0), 2) : "0";
            const std::string exchange = store ? num(d.real(0.01, 0.5), 3) : "0";
            const std::string capacity = store ? num(d.real(0.1, 1.0), 2) : "0";
            const std::string decay = o.decay ? num(d.real(0.01, 0.5), 2) : "0";
            const double dispersion = d.real(0.0, 0.5);
            t += table_row(id, "use " + str(id),
                           num(dispersion, 2) + " " + decay + " " + capacity + " " + exchange + " 0 " + initial);
        }
    }
    table += t;
    w.word(n == 1 ? "contam" : "contam2store");
    return {};
}

void erosion_cards(draws& d, writer& w, const options& o, std::string& table, const zones& z, double sand) {
    if (!o.erosion_mode) return;
    const int n = o.classes;
    // Sizes from coarse to fine; several sand classes when the draw gives them.
    std::vector<double> sizes;
    int sands = 0;
    for (int k = 0; k < n; ++k) {
        const bool is_sand = k == 0 || (k < n - 1 && d.chance(0.5));
        sizes.push_back(is_sand ? d.real(sand * 1.5, 2.0) : d.real(0.0005, sand * 0.8));
        sands += is_sand;
    }
    std::sort(sizes.rbegin(), sizes.rend());
    std::string t = "SEDIMENTS\nNUM_SED " + str(n) + "\nname gravity diameter file\n";
    for (int k = 0; k < n; ++k) {
        char line[200];
        std::snprintf(line, sizeof line, "%-40s%s %s sed%d.out\n", ("class " + str(k + 1)).c_str(),
                      num(d.real(2.55, 2.7), 2).c_str(), num(sizes[static_cast<std::size_t>(k)], 4).c_str(), k + 1);
        t += line;
    }
    t += "SOIL_EROSION_PROPS \"LANDUSE\"\nNUM_IDS " + str(z.uses) + "\nNUM_SED " + str(n) + "\nid description values\n";
    for (int id = 1; id <= z.uses; ++id) {
        std::vector<double> f;
        double sum = 0.0;
        for (int k = 0; k < n; ++k) sum += f.emplace_back(d.real(0.1, 1.0));
        double r[8];
        r[7] = d.real(0.5, 1.5), r[6] = d.real(0.0, 0.03), r[5] = d.real(1.0, 2.0), r[4] = d.real(1e-5, 8e-5);
        r[3] = d.real(20, 150), r[2] = d.real(0.0, 0.0005), r[1] = d.real(1.0, 2.0), r[0] = d.real(0.005, 0.5);
        std::string v = num(r[0], 3) + " " + num(r[1], 2) + " " + num(r[2], 5) + " " + num(r[3], 0) + " " +
                        num(r[4], 6) + " " + num(r[5], 2) + " " + num(r[6], 3) + " " + num(r[7], 2);
        double given = 0.0;
        for (int k = 0; k < n; ++k) {
            const double x =
                k == n - 1 ? 1.0 - given : std::floor(1000.0 * f[static_cast<std::size_t>(k)] / sum) / 1000.0;
            given += x;
            v += " " + num(x, 3);
        }
        t += table_row(id, "use " + str(id), v);
    }
    table += t;
    const int value = (o.erosion_mode == 2 ? 10 : 0) + o.erosion_method;
    const double porosity = d.real(0.3, 0.5), temperature = d.real(5, 25);
    w.cards += "SOIL_EROSION " + str(value) + "\nOUTLET_SED_FLUX sed.otl\nSAND_SIZE " + num(sand, 4) + "\nWATER_TEMP " +
               num(temperature, 1) + "\nSED_POROSITY " + num(porosity, 2) + "\n";
    w.word("ero" + str(value) + "x" + str(n) + (sands > 1 ? "sands" : ""));
}

void nutrient_cards(draws& d, writer& w, plan& p, const options& o, std::string& table, const zones& z) {
    if (!o.nutrients) return;
    w.file("", "aqenv.map", uniform(p, "1"));
    w.cards += "NUTRIENTS\nNTR_SUM ntr.sum\nOUT_HYD_NO3 hydno3\nOUT_HYD_PO4 hydpo4\n";
    w.file("AQ_ENV", "run.aqe", "AQUATIC_ENV_KVT10\nOV_MAP aqenv.map\nNUM_IDS 1\nID 1\nDEFAULT\n");
    table += "KVT_N \"LANDUSE\"\nNUM_IDS " + str(z.uses) + "\nPRECIP_CONC 0.01 " + num(d.real(0.1, 1.0), 2) +
             " 0.3 0.2\nid description values\n";
    for (int id = 1; id <= z.uses; ++id) {
        const double c = d.real(0.2, 1.5), b = d.real(0.1, 1.0), a = d.real(0.5, 3.0);
        table += table_row(id, "use " + str(id), "0.01 " + num(a, 2) + " " + num(b, 2) + " " + num(c, 2));
    }
    if (o.initial)
        w.cards += "OV_INIT_NO3 " + num(d.real(0.5, 3.0), 2) + "\nOV_INIT_NH4\nOV_INIT_PO4 0.2\nOV_INIT_DO 8.0\n"
                   "ST_INIT_NO3 1.0\nST_INIT_DO 8.0\n";
    w.word("ntr");
}


// ---------------------------------------------------------------- drawn shapes

// Features drawn from a stream of their own, so that the draws of the main
// stream, and the projects of seeds without them, stay as they were.

// Free of channels, pipes, the outlet row and the east edge: room for an
// overland lake or a dike.
bool open_cell(plan& p, int r, int c, int pipe_col) {
    return r >= 1 && r <= p.rows && c >= 1 && c < p.cols && p.in(r, c) && r != p.orow && !p.is_channel(r, c) &&
           c != pipe_col && std::find(p.olake_cells.begin(), p.olake_cells.end(), cell{r, c}) == p.olake_cells.end();
}

struct overland_lake {
    std::vector<cell> cells;
    double stage = 0.0;
    bool spills = false;  // a neighbour's ground lies below the stage
};

// One overland lake of one or two cells in a pit; now and then a neighbour
// whose ground lies below the lake's stage (never with an initial depth,
// whose water there stops the run at its first step).
overland_lake draw_overland_lake(draws& x, plan& p, const options& o, int pipe_col) {
    overland_lake lake;
    const int r = x.integer(1, p.rows), c = x.integer(1, std::max(1, p.cols - 2));
    if (!open_cell(p, r, c, pipe_col)) return lake;
    lake.cells.push_back({r, c});
    if (x.chance(0.4) && open_cell(p, r, c + 1, pipe_col)) lake.cells.push_back({r, c + 1});
    // The lake lies in a pit below the lowest ground around it, its stage
    // below that ground.
    double floor = 1e30;
    for (const cell& k : lake.cells) {
        floor = std::min(floor, p.z(k.r, k.c));
        const cell around[] = {{k.r - 1, k.c}, {k.r + 1, k.c}, {k.r, k.c - 1}, {k.r, k.c + 1}};
        for (const cell& n : around)
            if (n.r >= 1 && n.r <= p.rows && n.c >= 1 && n.c <= p.cols && p.in(n.r, n.c) &&
                std::find(lake.cells.begin(), lake.cells.end(), n) == lake.cells.end())
                floor = std::min(floor, p.z(n.r, n.c));
    }
    const double rim = floor;
    floor -= x.real(0.3, 1.0);
    for (const cell& k : lake.cells) p.z(k.r, k.c) = floor;
    lake.stage = std::min(floor + x.real(0.05, 0.5), rim - 0.02);
    if (x.chance(0.4) && !o.init_depth) {
        const int nr = r + (r > 1 ? -1 : 1);
        if (open_cell(p, nr, c, pipe_col)) {
            p.z(nr, c) = lake.stage - x.real(0.02, 0.2);
            lake.spills = true;
        }
    }
    p.olake_cells = lake.cells;
    return lake;
}

void write_overland_lake(writer& w, plan& p, const overland_lake& lake) {
    if (lake.cells.empty()) return;
    w.file("OVERLAND_LAKE_MAP", "olake.map", grid(p, [&](int r, int c) {
               return std::find(lake.cells.begin(), lake.cells.end(), cell{r, c}) != lake.cells.end() ? std::string("1")
                                                                                                     : std::string("0");
           }));
    w.file("OVERLAND_LAKE_FILE", "olake.txt", "ZORVA_OVERLAND_LAKE_FILE\nLAKE 1 " + num(lake.stage) + " 0.0\n");
    w.word(lake.spills ? "olakespill" : "olake");
}

// A dike along the east side of a run of cells in one column, with a low
// spot across it now and then.
void write_dike(draws& x, writer& w, plan& p, int pipe_col) {
    const int c = x.integer(1, std::max(1, p.cols - 2));
    const int r0 = x.integer(1, p.rows), r1 = std::min(p.rows, r0 + x.integer(0, 3));
    std::vector<int> code(p.mask.size(), 0);
    std::vector<int> rows;
    for (int r = r0; r <= r1; ++r) {
        if (!open_cell(p, r, c, pipe_col) || !open_cell(p, r, c + 1, pipe_col)) continue;
        code[static_cast<std::size_t>(r * (p.cols + 2) + c)] |= 2;
        code[static_cast<std::size_t>(r * (p.cols + 2) + c + 1)] |= 8;
        rows.push_back(r);
    }
    if (rows.empty()) return;
    w.file("DIKE_MAP", "dike.map",
           grid(p, [&](int r, int k) { return str(code[static_cast<std::size_t>(r * (p.cols + 2) + k)]); }));
    w.word("dike");
    if (!x.chance(0.7)) return;
    std::string spots = "LOWSPOT\n";
    for (int r : rows) {
        if (spots.size() > 8 && !x.chance(0.5)) continue;
        const double top = std::max(p.z(r, c), p.z(r, c + 1));
        const double rise = x.real(0.0, 0.1), volume = x.real(0.05, 1.5);
        spots += "SPOT " + str(r) + " " + str(c) + " 2 " + num(volume, 2) + " " + num(top + rise) + "\n";
    }
    w.file("LOWSPOT_FILE", "lowspot.txt", spots);
    w.word("lowspot");
}

// Maps at an interval: numbered grids (the depth maps into their folder) or
// datasets, of every kind the run has.
void write_maps(draws& x, writer& w, const options& o, bool channels) {
    const int type = x.chance(0.6) ? 0 : x.integer(1, 2);
    w.cards += "MAP_TYPE " + str(type) + "\nMAP_FREQ " + str(x.integer(1, 30)) + "\n";
    w.cards += "DEPTH depth.dat\n";
    if (type == 0) fs::create_directories(w.dir() / "depth");
    if (x.chance(0.5)) w.cards += "DISCHARGE discharge.dat\n";
    if (x.chance(0.5)) w.cards += "DIS_RAIN rain.dat\n";
    if (o.infiltration != cb::no_infiltration) {
        if (x.chance(0.5)) w.cards += "INF_DEPTH infdep.dat\n";
        if (x.chance(0.5)) w.cards += "RATE_OF_INFIL infrate.dat\n";
        if (x.chance(0.3)) w.cards += "SURF_MOIST surf.dat\n";
    }
    if (o.gw && x.chance(0.5)) w.cards += "GW_OUTPUT gwhead.dat\n";
    if (o.contaminants && x.chance(0.5)) w.cards += "OV_CON_MAP conc.dat\n";
    // The channel's link/node series count their steps in whole minutes,
    // which a hydrograph row every step does not give: not drawn.
    if (channels && x.chance(0.3)) w.cards += "INCLUDE_CHANNEL_DEPTH\n";
    w.word("maps" + str(type));
}

// The infiltration methods' own options.
void write_infiltration_options(draws& x, writer& w, const options& o) {
    if (o.infiltration == cb::redistribution && x.chance(0.3)) {
        w.cards += "NO_CONT_INF_REDIST\n";
        w.word("nocont");
    }
    if ((o.infiltration == cb::green_ampt || o.infiltration == cb::redistribution) && x.chance(0.3)) {
        const double top_layer = x.real(0.05, 0.2), moist_depth = x.real(0.2, 1.5);
        w.cards += "SOIL_MOIST_DEPTH " + num(moist_depth, 2) + "\nTOP_LAYER_DEPTH " + num(top_layer, 2) + "\n";
    }
    if (o.infiltration == cb::richards && x.chance(0.5)) {
        static const char* const k_options[] = {"geometric", "arithmetic"};
        static const char* const upper[] = {"", "green_ampt", "average"};
        const int k = x.integer(0, 1), u = x.integer(0, 2);
        w.cards += std::string("RICHARDS_K_OPTION ") + k_options[k] + "\n";
        if (u) w.cards += std::string("RICHARDS_UPPER_OPTION ") + upper[u] + "\n";
        w.word(std::string("rk") + k_options[k][0] + (u ? upper[u][0] : 's'));
    }
}

}  // namespace

drawn_project draw_watershed(std::uint64_t seed, const fs::path& dir) {
    draws d(seed);
    draws x(seed ^ 0x5ea5ed5a9e37d1b5ULL);
    // Shapes added since the second stream was laid out: a stream of their
    // own, so that both earlier streams draw what they drew before.
    draws y(seed ^ 0x2b7e151628aed2a6ULL);
    drawn_project out;
    out.seed = seed;
    writer w(dir);
    plan p;
    draw_terrain(d, p);
    options o = draw_options(d);
    network net = draw_network(d, x, p, d.chance(0.6));
    draw_pits(d, p);
    lower_lake_neighbours(y, p, net);
    const int pipe_col = o.pipes ? draw_pipe_column(d, p) : 0;
    net.breakpoint = net.kind && o.erosion_mode != 1 && x.chance(0.25);
    net.positional = net.kind == 1 && !o.pipes && o.erosion_mode != 1 && x.chance(0.35);
    // Overland lakes carry no overland constituents: the card checks refuse the two together.
    const bool olake_wanted =
        x.chance(0.25) && ((!o.contaminants && !o.nutrients) || x.chance(0.05)) && net.kind < 3;
    overland_lake olake = olake_wanted ? draw_overland_lake(x, p, o, pipe_col) : overland_lake{};
    const bool dike = x.chance(0.2);
    const bool maps = x.chance(0.25);
    // An overland lake beside a channel lake, from the third stream.
    if (net.kind >= 3 && y.chance(0.35) && ((!o.contaminants && !o.nutrients) || y.chance(0.05)))
        olake = draw_overland_lake(y, p, o, pipe_col);
    o.outfall999 = o.pipes && net.kind && d.chance(0.3);
    // Processes the card checks refuse together are drawn apart, now and then
    // not, to see the refusal named.
    const bool keep_refusals = d.chance(0.05);
    if (!keep_refusals && net.kind >= 3 && (o.contaminants || o.nutrients || o.erosion_mode == 2))
        o.chan_quality = true;
    if (net.kind && d.chance(0.4)) o.chan_quality = true;
    o.chan_point = net.kind && d.chance(0.3);

    w.cards = "ZORVAPROJECT\nGRIDSIZE " + num(p.size, 1) + "\nROWS " + str(p.rows) + "\nCOLS " + str(p.cols) +
              "\nOUTROW " + str(p.orow) + "\nOUTCOL " + str(p.cols) + "\nOUTSLOPE " + num(d.real(0.001, 0.03), 4) +
              "\nSUMMARY run.sum\nOUTLET_HYDRO run.otl\nQUIET\n";
    static const char* const overland_words[] = {"", "explicit", "ade", "ade-pc"};
    w.cards += std::string("OVERTYPE ") + overland_words[o.overland] + "\n";
    w.word(overland_words[o.overland]);
    const int total = write_weather(d, y, w, p, o, out);
    w.cards += "TOT_TIME " + str(total) + "\n";

    zones z;
    z.soils = d.integer(1, 3);
    z.uses = d.integer(1, 3);
    z.soil_cut = p.rows;
    z.use_cut = p.cols;
    std::string table;  // mapping-table cards after the index maps
    write_soils(d, w, p, o, z, table);
    write_et(d, w, p, o, table, z);
    if (o.roughness_table) {
        table += "ROUGHNESS \"LANDUSE\"\nNUM_IDS " + str(z.uses) + "\nid description values\n";
        for (int id = 1; id <= z.uses; ++id) table += table_row(id, "use " + str(id), num(d.real(0.02, 0.2), 3));
        w.word("roughtable");
    } else {
        w.cards += "MANNING_N " + num(d.real(0.02, 0.2), 3) + "\n";
    }
    if (o.gw) write_groundwater(d, y, w, p, o, table);
    if (net.kind) write_network(d, x, w, p, net, o.erosion_mode == 1, o.gw);
    if (o.pipes)
        write_pipes(d, w, p, pipe_col, o.tiles, o.outfall999 ? net.routed.back().number : 0, net.outlet_link_bed);
    if (o.interception) {
        w.cards += "INTERCEPTION\n";
        w.file("STORAGE_CAPACITY", "storage.map", uniform(p, num(d.real(0.2, 2.0), 2)));
        w.file("INTERCEPTION_COEFF", "icoeff.map", uniform(p, num(d.real(0.1, 0.9), 2)));
        w.word("icpt");
    }
    if (o.retention) {
        w.cards += "RETENTION " + num(d.real(0.5, 5.0), 2) + "\n";
        w.word("reten");
    }
    contaminant_cards(d, w, o, table, z);
    erosion_cards(d, w, o, table, z, d.chance(0.5) ? 0.0625 : 0.1);
    nutrient_cards(d, w, p, o, table, z);
    if (o.chan_quality) {
        w.cards += "CHAN_CON_TRANS\nCHAN_DISP_COEF " + num(d.real(0.1, 5.0), 2) + "\n";
        if (o.decay) w.cards += "CHAN_DECAY_COEF " + num(d.real(0.01, 0.5), 2) + "\n";
        if (o.initial) w.cards += "INIT_CHAN_CONC " + num(d.real(0.1, 3.0), 2) + "\n";
        w.word("chanq");
    }
    if (o.chan_point) {
        // Into a routed link's node, or into the lake.
        const bool into_lake = net.kind >= 3 && d.chance(0.4);
        const int l = into_lake ? net.lake_link : net.routed[0].number;
        std::string point = "1\n" + str(into_lake ? 1 : 2) + " " + str(l) + " " + num(d.real(0.005, 0.1), 3);
        for (int c = 0; c < 20; ++c) point += " " + num(d.real(0.0, 50.0), 1);
        w.file("CHAN_CON_INPUT", "chanpoint.txt", point + "\n");
        w.word(into_lake ? "lakepoint" : "chanpoint");
    }
    if (o.ov_point) {
        w.file("OV_POINT_SOURCE", "ovpoint.txt", "1\n" + str(p.orow) + " 1 0.01\n");
        w.word("ovpoint");
    }
    if (o.init_depth) {
        w.file("OV_INIT_DEPTH", "initdepth.map", uniform(p, num(d.real(0.001, 0.02), 4)));
        w.word("initdepth");
    }
    if (o.initial) w.word("init");
    if (o.decay) w.word("decay");
    write_infiltration_options(x, w, o);
    write_overland_lake(w, p, olake);
    if (dike) write_dike(x, w, p, pipe_col);
    if (maps) write_maps(x, w, o, net.kind != 0);
    if (o.mapping_table() || !table.empty()) {
        std::string head = "ZORVA_INDEX_MAP_TABLES\n";
        w.file("", "soils.map", grid(p, [&](int r, int c) { return str(z.soil(r, c)); }));
        w.file("", "uses.map", grid(p, [&](int r, int c) { return str(z.use(r, c)); }));
        head += "INDEX_MAP soils.map \"SOILS\"\nINDEX_MAP uses.map \"LANDUSE\"\n";
        // The wells' index map line was put into the table text; it goes up here.
        const std::string wells_line = "INDEX_MAP wells.map \"WELLS\"\n";
        if (const auto at = table.find(wells_line); at != std::string::npos) {
            table.erase(at, wells_line.size());
            head += wells_line;
        }
        w.file("MAPPING_TABLE", "run.cmt", head + table);
    }
    // The mask and the terrain are final since the network and the pipes were drawn.
    w.file("WATERSHED_MASK", "run.msk", grid(p, [](int, int) { return std::string("1"); }));
    w.file("ELEVATION", "run.ele", grid(p, [&](int r, int c) { return num(p.z(r, c)); }));
    testing_support::write_file(dir / "run.prj", w.cards);

    out.cards = str(p.rows) + "x" + str(p.cols) + "@" + num(p.size, 0) + " " + w.words;
    cb::values& v = out.v;
    v[cb::infiltration] = o.infiltration;
    v[cb::weather] = o.weather;
    v[cb::groundwater] = o.gw;
    v[cb::channels] = net.kind == 0 ? cb::no_channels : net.kind >= 3 ? cb::lake_network : cb::one_link;
    v[cb::erosion] = o.erosion_mode == 1 ? cb::mode1_method2 : o.erosion_mode == 2 ? cb::mode2_method2 : cb::no_erosion;
    v[cb::contaminants] = o.contaminants ? cb::one_zone : cb::no_contaminants;
    v[cb::nutrients] = o.nutrients;
    v[cb::chan_quality] = o.chan_quality;
    out.channels = net.kind != 0;
    return out;
}

}  // namespace watersheds
