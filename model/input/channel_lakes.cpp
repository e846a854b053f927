// Channel-network lakes: the lake pass over the channel input file and the
// lakes' initial extent over their search-order cells. Called by the channel
// input reader.
#include "model/input/channel_lakes.h"

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/input/channel_cards.h"

namespace zorva {

namespace {

constexpr int pairs_per_line = 10;
constexpr int lake_cell_boundary = 7;  // groundwater boundary code of a lake cell

// Sizes everything from the lake count of the counting pass, so it must run before read_chan_lakes
// sets nlakes back to 0.
void allocate_lake_arrays(model_state& s, const lake_counts& counts) {
    const int n = s.channel.nlakes + 1;  // lakes 1..nlakes and one spare entry
    alloc_1d_int(s.channel.link_dim, s.channel.link_lake);
    for (auto* a : {&s.channel.lake_minwse, &s.channel.lake_initwse, &s.channel.lake_maxwse, &s.channel.lake_volume,
                    &s.channel.lake_volume_prev, &s.channel.lake_volume_old, &s.channel.lake_area, &s.channel.lake_elev,
                    &s.channel.lake_inflow_event, &s.channel.lake_outflow_event, &s.channel.lake_evap,
                    &s.transport.lake_precip_volume})
        alloc_1d_double(n, *a);
    alloc_1d_int(n, s.channel.lake_search_npts);
    alloc_1d_int(n, s.channel.lake_ncells);
    rt::print("Allocating 3d  variable %s\n", "lake_search");
    // Indexed [lake][1 or 2][point], with 1 for the row and 2 for the column. The largest point
    // count plus 1 lets points be numbered from 1.
    s.channel.lake_search = alloc_3d_int4(s.channel.nlakes + 2, counts.max_numpts + 1);
    alloc_1d_int(s.grid.ncells, s.channel.lake_cell);
    alloc_1d_int(s.grid.ncells, s.channel.lake_cell_flag);
    alloc_2d_double_named(s.channel.node_dim, s.channel.link_dim, s.channel.pct_flooded, "pct_flooded");
    // Without an MLAKE card these two arrays are not allocated here, and the code below tests
    // lake_losses before using it.
    if (counts.mlake_seen) {
        alloc_1d_double(n, s.channel.lake_bed_thickness);
        alloc_1d_int(n, s.channel.lake_losses);
    }
}

// The result is false in every case, so a caller can refuse a card and leave in one return
// statement.
bool refuse_card(const model_state& s, const char* card, int line_number, const char* what, int value) {
    refuse_input("Error: the %s card on line %d of the channel input file %s %s (%d).\n", card, line_number,
                 s.run.options.channel_input.c_str(), what, value);
    return false;
}

// The p search points of a NUMPTS card, ten pairs per line, from the lines after it.
bool read_search_points(model_state& s, std::FILE* in, int lake, int npts, int& line_number) {
    std::string line;
    for (int k = 1; k <= npts; ++k) {
        // True for points 1, 11, 21 and so on, so 23 points take three lines, the last holding
        // three pairs.
        if (k % pairs_per_line == 1) {
            if (!read_whole_line(line, in)) line.clear();
            ++line_number;
        }
        // Both start at 0 for every pair, and search_cell later refuses a row or column below 1.
        int row = 0;
        int col = 0;
        next_int(line, row);
        next_int(line, col);
        s.channel.lake_search[lake][1][k] = row;
        s.channel.lake_search[lake][2][k] = col;
    }
    return true;
}

// What the lake pass carries from one card to the next: the link a LAKE card will belong to, the
// line for messages, and the limit on the number of lakes.
struct lake_pass {
    int link = 0;
    int line_number = 0;
    int counted = 0;  // LAKE cards of the counting pass
};

bool lake_card_value(model_state& s, lake_pass& pass, chan_card_code code, std::string& line, std::FILE* in,
                     const lake_counts& counts) {
    // The latest LAKE card's number, so the level, MLAKE and NUMPTS cards apply to the lake whose
    // LAKE card came before them.
    const int lake = s.channel.nlakes;
    double value = 0.0;
    switch (code) {
        case card_link:
            next_int(line, pass.link);
            if (pass.link < 1 || pass.link > s.channel.nlinks)
                return refuse_card(s, "LINK", pass.line_number, "names a link outside 1..LINKS", pass.link);
            return true;
        case card_lake:
            if (pass.link < 1) return refuse_card(s, "LAKE", pass.line_number, "stands before any LINK card", 0);
            // The arrays were sized for the counted lakes, so one more would be written past what
            // was planned for.
            if (lake + 1 > pass.counted)
                return refuse_card(s, "LAKE", pass.line_number, "was not seen by the counting pass", lake + 1);
            // Lakes are numbered in the order of their cards, and nlakes is both the running count
            // and the number of the current lake.
            s.channel.nlakes = lake + 1;
            s.channel.link_lake[pass.link] = s.channel.nlakes;
            return true;
        case card_minwse:
            next_double(line, s.channel.lake_minwse[lake]);
            return true;
        case card_initwse:
            next_double(line, s.channel.lake_initwse[lake]);
            return true;
        case card_maxwse:
            next_double(line, s.channel.lake_maxwse[lake]);
            return true;
        case card_mlake:
            // An unallocated lake_losses means the counting pass saw no MLAKE card, so there is
            // nowhere to store the thickness.
            if (!s.channel.lake_losses)
                return refuse_card(s, "MLAKE", pass.line_number, "was not seen by the counting pass", 0);
            next_double(line, value);
            s.channel.lake_bed_thickness[lake] = value;
            s.channel.lake_losses[lake] = 1;
            return true;
        case card_numpts: {
            int npts = 0;
            next_int(line, npts);
            // lake_search has room for max_numpts points per lake. If the counting pass found 40
            // as the largest, a card giving 41 is refused before any point is stored.
            if (npts < 0 || npts > counts.max_numpts)
                return refuse_card(s, "NUMPTS", pass.line_number, "gives a point count outside the counted range",
                                   npts);
            s.channel.lake_search_npts[lake] = npts;
            // The line number goes in by reference, so the point lines are counted too and
            // messages about later cards name the right line.
            return read_search_points(s, in, lake, npts, pass.line_number);
        }
        // Cards that belong to the other passes are skipped here without complaint.
        default:
            return true;
    }
}

void print_lake(const model_state& s, int i) {
    rt::print("Minimum Water Surface Elevation Lake #%d: %.2lf\n", i, s.channel.lake_minwse[i]);
    rt::print("Initial Water Surface Elevation Lake #%d: %.2lf\n", i, s.channel.lake_initwse[i]);
    rt::print("Maximum Water Surface Elevation Lake #%d: %.2lf\n", i, s.channel.lake_maxwse[i]);
    rt::print("number of coords for lake #%d's search order: %d\n", i, s.channel.lake_search_npts[i]);
    if (s.channel.lake_losses && s.channel.lake_losses[i] == 1)
        rt::print("Simulating Lake Losses for Lake #%d, Bed Thickness: %.1lf m\n", i, s.channel.lake_bed_thickness[i]);
}

// Cell number of search point k of lake i; 0 (with the run stopped) when it
// lies off the grid or outside the watershed.
int search_cell(const model_state& s, int i, int k) {
    const int row = s.channel.lake_search[i][1][k];
    const int col = s.channel.lake_search[i][2][k];
    const bool on_grid = row >= 1 && col >= 1 && static_cast<std::size_t>(row) < s.grid.cell_number.rows() &&
                         static_cast<std::size_t>(col) < s.grid.cell_number.cols();
    // The table is read only for a point on the grid. There, a number outside 1..ncells means that
    // the cell is not part of the watershed, which gives the message its other ending.
    const int cell = on_grid ? s.grid.cell_number[row][col] : 0;
    if (cell >= 1 && cell <= s.grid.ncells) return cell;
    refuse_input("Error: search point %d of lake %d (row %d, column %d) in the channel input file %s lies %s.\n", k,
                 i, row, col, s.run.options.channel_input.c_str(), on_grid ? "outside the watershed" : "off the grid");
    return 0;
}

bool setup_lake(model_state& s, int i) {
    const double cell_area = s.grid.gridsize * s.grid.gridsize;
    const double initwse = s.channel.lake_initwse[i];
    const bool losses = s.channel.lake_losses && s.channel.lake_losses[i] == 1;
    // The sums below add to these entries, so they must start from zero.
    s.channel.lake_volume[i] = 0.0;
    s.channel.lake_ncells[i] = 0;
    s.channel.lake_inflow_event[i] = 0.0;
    s.channel.lake_outflow_event[i] = 0.0;
    for (int k = 1; k <= s.channel.lake_search_npts[i]; ++k) {
        const int c = search_cell(s, i, k);
        if (c == 0) return false;
        const double z = s.grid.elevation[c];
        // A cell joins the lake only when its ground lies more than 0.001 below the starting
        // level. With a level of 10.0, ground at 9.9995 is left out, while ground at 9.5 on a 10
        // by 10 cell adds 0.5 * 100 = 50 to the volume. Later points are still tested after a dry
        // one.
        if (z + 0.001 >= initwse) continue;
        ++s.channel.lake_ncells[i];
        s.channel.lake_volume[i] += (initwse - z) * cell_area;
        s.channel.lake_cell[c] = i;
        // The lake's water is the water below its starting level: a starting
        // depth over its cells would be water that no starting volume holds.
        if (s.overland.ov_depth) s.overland.ov_depth[c] = 0.0;
        if (s.overland.ov_depth_start) s.overland.ov_depth_start[c] = 0.0;
        // The groundwater boundary changes only for a lake with an MLAKE card, and only when
        // groundwater is simulated and its boundary array exists.
        if (losses && s.groundwater.gw_simulation == 1 && s.groundwater.gw_boundary)
            s.groundwater.gw_boundary[c] = lake_cell_boundary;
    }
    s.channel.lake_elev[i] = initwse;
    // All three volumes start equal, so comparing them at the start shows no change in storage.
    s.channel.lake_volume_prev[i] = s.channel.lake_volume_old[i] = s.channel.lake_volume[i];
    s.channel.lake_area[i] = s.channel.lake_ncells[i] * cell_area;
    return true;
}

}  // namespace

bool setup_chan_lakes(model_state& state) {
    for (int i = 1; i <= state.channel.nlakes; ++i) {
        // Printed before the set-up, so the output shows a lake's cards even when one of its
        // search points is then refused.
        print_lake(state, i);
        if (!setup_lake(state, i)) return false;
    }
    return true;
}

bool read_chan_lakes(model_state& state, std::FILE* in, const lake_counts& counts) {
    model_state& s = state;
    allocate_lake_arrays(s, counts);
    std::rewind(in);
    lake_pass pass;
    // The counted number is kept as the limit, then nlakes restarts from 0 and is built up again
    // by the LAKE cards. This has to follow the allocation, which still needs the full count.
    pass.counted = s.channel.nlakes;
    s.channel.nlakes = 0;
    std::string line;
    // Goes through the whole file from its first line. The point lines after a NUMPTS card are
    // consumed while that card is handled, so they are not taken for cards here.
    while (read_whole_line(line, in)) {
        ++pass.line_number;
        const chan_card_code code = chan_keyword_id(line);
        if (!lake_card_value(s, pass, code, line, in, counts)) return false;
    }
    // The extents wait until the whole file is read, because a lake's starting level and search
    // points come from separate cards.
    return setup_chan_lakes(s);
}

}  // namespace zorva
