// Sacramento channel weights from the topographic index of the cells that
// hold channels. Called by setup_channel_network.
#include "model/input/sac_channel_weights.h"

#include <algorithm>
#include <cmath>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"

namespace zorva {

namespace {

// Serves two purposes: the least sum accepted as a divisor, and the level below which a stream
// cell's index counts as not yet filled.
constexpr double smallest_sum = 1.0e-10;
constexpr double weight_sum_tolerance = 1.0e-09;

// Returns false so that a caller can stop the run and leave in a single return statement.
bool fail(const char* first, const char* second) {
    rt::print("%s", first);
    rt::print("%s", second);
    stop_run(error_already_printed);
    return false;
}

bool fail_index_sum() {
    return fail("Problem, sum of the topographic indices in all channel-containing grids is <=0.0\n",
                "Program terminated\n");
}

// Channels on the grid: the index of every channel cell divided by their sum.
bool normalise_channel_cells(model_state& s) {
    if (!s.soil.options->topo_index || !s.channel.connect_index_a) return true;
    // The loops are held to the stored extent of cell_number, even if the map header gives a
    // larger size.
    const int rows = std::min(s.grid.map_rows, static_cast<int>(s.grid.cell_number.rows()) - 1);
    const int cols = std::min(s.grid.map_cols, static_cast<int>(s.grid.cell_number.cols()) - 1);
    double sum = 0.0;
    bool any = false;
    // The first pass adds up the indices and the second divides by the finished sum, so they
    // cannot be merged. Channel cells with indices 4, 6 and 10 sum to 20 and become 0.2, 0.3 and
    // 0.5.
    for (int pass = 1; pass <= 2; ++pass) {
        int k = 0;
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                if (s.grid.cell_number[r][c] == 0) continue;
                // k counts every cell inside the mask, in row order, and must advance before the
                // channel test; otherwise it would drift from the cell numbering used by the
                // compacted arrays.
                ++k;
                if (k > s.grid.ncells || s.channel.connect_index_a[k] <= 0) continue;
                any = true;
                if (pass == 1)
                    sum += s.soil.cell_topo_index[k];
                else
                    s.soil.cell_topo_index[k] /= sum;
            }
        // A grid with no channel cell has nothing to divide and is accepted; the sum is tested
        // only once a channel cell has been found.
        if (pass == 1 && any && sum < smallest_sum) return fail_index_sum();
    }
    return true;
}

bool refuse_entry(const model_state& s, int c, int e) {
    refuse_input("Error: grid-stream entry %d of stream cell %d names cell %d, link %d; outside the watershed or the "
                 "channel network.\n",
                 e, c, s.channel.gst_gnum[c][e], s.channel.gst_link[c][e]);
    return false;
}

// Stream length share (fraction x node spacing) of each entry; fills the cells' indices.
bool gather_stream_cells(model_state& s, double& index_sum, double& length_sum) {
    for (int c = 1; c <= s.channel.nstream_cells; ++c)
        for (int e = 1; e <= s.channel.stream_cell_nnodes[c]; ++e) {
            const int g = s.channel.gst_gnum[c][e];
            const int link = s.channel.gst_link[c][e];
            // Both numbers are used as indices just below and again in weigh_stream_entries, so a
            // bad entry must be refused here first.
            if (g < 1 || g > s.grid.ncells || link < 1 || link > s.channel.nlinks) return refuse_entry(s, c, e);
            // Several entries may name the same cell. Once its index has been copied the test
            // fails, so a cell with index 8 named by two entries adds 8 to the sum, not 16.
            if (s.channel.stream_cell_topo_index[g] < smallest_sum && s.soil.options->topo_index) {
                index_sum += s.soil.cell_topo_index[g];
                s.channel.stream_cell_topo_index[g] = s.soil.cell_topo_index[g];
            }
            // Length is added for every entry, repeated cells included, since each has its own
            // stretch: a fraction of 0.25 on a 200 spacing adds 50.
            length_sum += s.channel.gst_pct[c][e] * s.channel.link_dx[link];
        }
    return true;
}

double sum_weights(const model_state& s) {
    double total = 0.0;
    for (int c = 1; c <= s.channel.nstream_cells; ++c)
        for (int e = 1; e <= s.channel.stream_cell_nnodes[c]; ++e) total += s.channel.gst_sac_weight[c][e];
    return total;
}

// Non-orthogonal channels: one weight per grid-stream entry, normalised to sum 1.
bool weigh_stream_entries(model_state& s) {
    if (!s.channel.stream_cell_topo_index) alloc_1d_double(s.grid.ncells, s.channel.stream_cell_topo_index);
    double index_sum = 0.0;
    double length_sum = 0.0;
    if (!gather_stream_cells(s, index_sum, length_sum)) return false;
    for (int k = 1; k <= s.grid.ncells; ++k) {
        if (s.channel.stream_cell_topo_index[k] <= 0.0) continue;
        // Tested inside the loop, so a sum that is too small is an error only when some cell holds
        // a positive index to divide.
        if (index_sum < smallest_sum) return fail_index_sum();
        s.channel.stream_cell_topo_index[k] /= index_sum;
    }
    for (int c = 1; c <= s.channel.nstream_cells; ++c)
        for (int e = 1; e <= s.channel.stream_cell_nnodes[c]; ++e) {
            const double w = s.channel.gst_pct[c][e] * s.channel.link_dx[s.channel.gst_link[c][e]];
            const double share = length_sum > 0.0 ? w / length_sum : 0.0;
            // The weight is the entry's length share times its cell's index share: 50 out of a
            // total length of 1000 is 0.05, and with an index share of 0.2 the weight is 0.01.
            s.channel.gst_sac_weight[c][e] = share * s.channel.stream_cell_topo_index[s.channel.gst_gnum[c][e]];
            // Written as a negated comparison so that a NaN is refused along with zero and
            // negative weights.
            if (!(s.channel.gst_sac_weight[c][e] > 0.0))
                return fail("Problem, gst_sac_weight <=0.0\n", "Program terminated\n");
        }
    // Products of two shares do not in general add up to 1. Two entries with length shares 0.5 and
    // 0.5 and index shares 0.4 and 0.6 give 0.2 and 0.3; dividing by their sum, 0.5, gives 0.4 and
    // 0.6.
    const double first_sum = sum_weights(s);
    for (int c = 1; c <= s.channel.nstream_cells; ++c)
        for (int e = 1; e <= s.channel.stream_cell_nnodes[c]; ++e) s.channel.gst_sac_weight[c][e] /= first_sum;
    const double total = sum_weights(s);
    if (!s.run.options.super_quiet) rt::print("Sac Weights: %lf\n", total);
    // With no grid-stream entries at all the total is 0, so that case is refused here.
    if (std::fabs(total - 1.0) > weight_sum_tolerance)
        return fail("Problem, summation of the Sacramento weights is not equal to 1.0.\n", "Program terminated.\n");
    return true;
}

}  // namespace

// The topographic indices must be in cell_topo_index beforehand. Grid channels have that array
// rescaled in place, while non-orthogonal channels leave it alone and write gst_sac_weight.
bool check_sacramento_weights(model_state& state) {
    if (!state.run.options.sacramento_given || !state.channel.chan_explic) return true;
    if (!state.channel.non_ortho_channels) return normalise_channel_cells(state);
    return weigh_stream_entries(state);
}

}  // namespace zorva
