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

void allocate_lake_arrays(model_state& s, const lake_counts& counts) {
    const int n = s.nlakes + 1;  // lakes 1..nlakes and one spare entry
    alloc_1d_int(s.link_dim, s.link_lake);
    for (auto* a : {&s.lake_minwse, &s.lake_initwse, &s.lake_maxwse, &s.lake_volume, &s.lake_volume_prev,
                    &s.lake_volume_old, &s.lake_area, &s.lake_elev, &s.lake_inflow_event, &s.lake_outflow_event,
                    &s.lake_evap, &s.transport.lake_precip_volume})
        alloc_1d_double(n, *a);
    alloc_1d_int(n, s.lake_search_npts);
    alloc_1d_int(n, s.lake_ncells);
    rt::print("Allocating 3d  variable %s\n", "lake_search");
    s.lake_search = alloc_3d_int4(s.nlakes + 2, counts.max_numpts + 1);
    alloc_1d_int(s.ncells, s.lake_cell);
    alloc_1d_int(s.ncells, s.lake_cell_flag);
    alloc_2d_double_named(s.node_dim, s.link_dim, s.pct_flooded, "pct_flooded");
    if (counts.mlake_seen) {
        alloc_1d_double(n, s.lake_bed_thickness);
        alloc_1d_int(n, s.lake_losses);
    }
}

bool refuse_card(const model_state& s, const char* card, int line_number, const char* what, int value) {
    refuse_input("Error: the %s card on line %d of the channel input file %s %s (%d).\n", card, line_number,
                 s.options.channel_input.c_str(), what, value);
    return false;
}

// The p search points of a NUMPTS card, ten pairs per line, from the lines after it.
bool read_search_points(model_state& s, std::FILE* in, int lake, int npts, int& line_number) {
    std::string line;
    for (int k = 1; k <= npts; ++k) {
        if (k % pairs_per_line == 1) {
            if (!read_whole_line(line, in)) line.clear();
            ++line_number;
        }
        int row = 0;
        int col = 0;
        next_int(line, row);
        next_int(line, col);
        s.lake_search[lake][1][k] = row;
        s.lake_search[lake][2][k] = col;
    }
    return true;
}

struct lake_pass {
    int link = 0;
    int line_number = 0;
    int counted = 0;  // LAKE cards of the counting pass
};

bool lake_card_value(model_state& s, lake_pass& pass, chan_card_code code, std::string& line, std::FILE* in,
                     const lake_counts& counts) {
    const int lake = s.nlakes;
    double value = 0.0;
    switch (code) {
        case card_link:
            next_int(line, pass.link);
            if (pass.link < 1 || pass.link > s.nlinks)
                return refuse_card(s, "LINK", pass.line_number, "names a link outside 1..LINKS", pass.link);
            return true;
        case card_lake:
            if (pass.link < 1) return refuse_card(s, "LAKE", pass.line_number, "stands before any LINK card", 0);
            if (lake + 1 > pass.counted)
                return refuse_card(s, "LAKE", pass.line_number, "was not seen by the counting pass", lake + 1);
            s.nlakes = lake + 1;
            s.link_lake[pass.link] = s.nlakes;
            return true;
        case card_minwse:
            next_double(line, s.lake_minwse[lake]);
            return true;
        case card_initwse:
            next_double(line, s.lake_initwse[lake]);
            return true;
        case card_maxwse:
            next_double(line, s.lake_maxwse[lake]);
            return true;
        case card_mlake:
            if (!s.lake_losses) return refuse_card(s, "MLAKE", pass.line_number, "was not seen by the counting pass", 0);
            next_double(line, value);
            s.lake_bed_thickness[lake] = value;
            s.lake_losses[lake] = 1;
            return true;
        case card_numpts: {
            int npts = 0;
            next_int(line, npts);
            if (npts < 0 || npts > counts.max_numpts)
                return refuse_card(s, "NUMPTS", pass.line_number, "gives a point count outside the counted range",
                                   npts);
            s.lake_search_npts[lake] = npts;
            return read_search_points(s, in, lake, npts, pass.line_number);
        }
        default:
            return true;
    }
}

void print_lake(const model_state& s, int i) {
    rt::print("Minimum Water Surface Elevation Lake #%d: %.2lf\n", i, s.lake_minwse[i]);
    rt::print("Initial Water Surface Elevation Lake #%d: %.2lf\n", i, s.lake_initwse[i]);
    rt::print("Maximum Water Surface Elevation Lake #%d: %.2lf\n", i, s.lake_maxwse[i]);
    rt::print("number of coords for lake #%d's search order: %d\n", i, s.lake_search_npts[i]);
    if (s.lake_losses && s.lake_losses[i] == 1)
        rt::print("Simulating Lake Losses for Lake #%d, Bed Thickness: %.1lf m\n", i, s.lake_bed_thickness[i]);
}

// Cell number of search point k of lake i; 0 (with the run stopped) when it
// lies off the grid or outside the watershed.
int search_cell(const model_state& s, int i, int k) {
    const int row = s.lake_search[i][1][k];
    const int col = s.lake_search[i][2][k];
    const bool on_grid = row >= 1 && col >= 1 && static_cast<std::size_t>(row) < s.cell_number.rows() &&
                         static_cast<std::size_t>(col) < s.cell_number.cols();
    const int cell = on_grid ? s.cell_number[row][col] : 0;
    if (cell >= 1 && cell <= s.ncells) return cell;
    refuse_input("Error: search point %d of lake %d (row %d, column %d) in the channel input file %s lies %s.\n", k,
                 i, row, col, s.options.channel_input.c_str(), on_grid ? "outside the watershed" : "off the grid");
    return 0;
}

bool setup_lake(model_state& s, int i) {
    const double cell_area = s.gridsize * s.gridsize;
    const double initwse = s.lake_initwse[i];
    const bool losses = s.lake_losses && s.lake_losses[i] == 1;
    s.lake_volume[i] = 0.0;
    s.lake_ncells[i] = 0;
    s.lake_inflow_event[i] = 0.0;
    s.lake_outflow_event[i] = 0.0;
    for (int k = 1; k <= s.lake_search_npts[i]; ++k) {
        const int c = search_cell(s, i, k);
        if (c == 0) return false;
        const double z = s.elevation[c];
        if (z + 0.001 >= initwse) continue;
        ++s.lake_ncells[i];
        s.lake_volume[i] += (initwse - z) * cell_area;
        s.lake_cell[c] = i;
        // The lake's water is the water below its starting level: a starting
        // depth over its cells would be water that no starting volume holds.
        if (s.ov_depth) s.ov_depth[c] = 0.0;
        if (s.ov_depth_start) s.ov_depth_start[c] = 0.0;
        if (losses && s.gw_simulation == 1 && s.gw_boundary) s.gw_boundary[c] = lake_cell_boundary;
    }
    s.lake_elev[i] = initwse;
    s.lake_volume_prev[i] = s.lake_volume_old[i] = s.lake_volume[i];
    s.lake_area[i] = s.lake_ncells[i] * cell_area;
    return true;
}

}  // namespace

bool setup_chan_lakes(model_state& state) {
    for (int i = 1; i <= state.nlakes; ++i) {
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
    pass.counted = s.nlakes;
    s.nlakes = 0;
    std::string line;
    while (read_whole_line(line, in)) {
        ++pass.line_number;
        const chan_card_code code = chan_keyword_id(line);
        if (!lake_card_value(s, pass, code, line, in, counts)) return false;
    }
    return setup_chan_lakes(s);
}

}  // namespace zorva
