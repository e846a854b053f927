// Q5 segment fluxes: the segment of each watershed cell and of listed channel
// nodes, the flows across the segments' boundaries summed on every pass, and
// one row of their means per hydrograph pass. Set up by the input sequence,
// summed and written by write_hydrograph_outputs.
#include <cmath>
#include <cstdint>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/input/later_setups.h"
#include "model/input/raster.h"
#include "model/output/output_check.h"
#include "model/output/q5_exchange.h"

namespace zorva {

namespace {

// Codes 95 and 96 go to warn and let the set-up carry on; 97 and 98 go to raise_error and make
// q5_segment_flux_init return -1.
constexpr std::int32_t no_segments_in_map = 95;
constexpr std::int32_t no_segments_at_all = 96;
constexpr std::int32_t bad_segment_entry = 97;
constexpr std::int32_t flux_file_can_not_open = 98;

// Reads the segment map into rec.cell_segment; false when it cannot be used
// (missing, unreadable or without a positive segment). A negative segment
// number stops the run.
bool read_segment_map(model_state& s, q5_flux_rec& rec, const std::string& given) {
    std::string name = given;
    file_handle in = open_file(name, "r");
    if (!in) return false;
    array1d<int> segments;
    segments.assign_zero(static_cast<std::size_t>(s.grid.ncells));
    double north = 0.0, south = 0.0, east = 0.0, west = 0.0;
    int rows = 0, cols = 0;
    read_ascii_map(in.get(), name, raster_int_cells, north, south, east, west, rows, cols, s.grid.cell_number, nullptr,
                   nullptr, &segments, s.grid.rows, s.grid.cols);
    // The result of read_ascii_map is seen only through err_rec, so this test must come before the
    // segments are used.
    if (err_rec.fatal) return false;
    // Cells are numbered from 1, hence the extra slot. The value 0 means the cell belongs to no
    // segment.
    rec.cell_segment.assign(static_cast<std::size_t>(s.grid.ncells) + 1, 0);
    int largest = -1;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        // Segment numbers index segment_flow and segment_present, and add_face takes any nonzero
        // number as a segment, so a negative one must not get through.
        if (segments[i] < 0) {
            refuse_input("Error: the Q5 segment map %s gives the negative segment number %d at watershed cell %d.\n",
                         name.c_str(), segments[i], i);
            return false;
        }
        rec.cell_segment[static_cast<std::size_t>(i)] = segments[i];
        if (segments[i] > largest) largest = segments[i];
    }
    // A map of zeros leaves largest at 0: it is readable but marks no segment, which is a warning
    // and not a stop.
    if (largest <= 0) {
        warn(no_segments_in_map);
        return false;
    }
    // Numbers may have gaps. A map holding only segments 2 and 5 gives nsegments 5 and six slots,
    // with segment_present set at 2 and 5, so the flux file gets two columns.
    rec.nsegments = largest;
    rec.segment_flow.assign(static_cast<std::size_t>(largest) + 1, 0.0);
    rec.segment_present.assign(static_cast<std::size_t>(largest) + 1, 0);
    rec.nsteps = 0;
    for (int i = 1; i <= s.grid.ncells; ++i)
        if (rec.cell_segment[static_cast<std::size_t>(i)] > 0)
            rec.segment_present[static_cast<std::size_t>(rec.cell_segment[static_cast<std::size_t>(i)])] = 1;
    return true;
}

// The whole numbers of one line; false when a word is not one.
bool line_integers(std::string line, long* values, int count) {
    std::string word;
    // Only the first count words are looked at, so "3 4 7 outlet" read with count 3 gives 3, 4 and
    // 7. On a false return the earlier values may already be filled in.
    for (int k = 0; k < count; ++k)
        if (!next_word(word, line) || !rt::parse_integer(word, values[k])) return false;
    return true;
}

// Links and nodes both count from 1. The link is tested first because nx1 may be read only at a
// valid link.
bool node_in_network(const model_state& s, long link, long node) {
    return link >= 1 && link <= s.channel.nlinks && node >= 1 && node <= s.channel.nx1[link];
}

// Reads the link/node-to-segment entries. Returns 1 when entries were read,
// 0 when the file is missing or lists none, -1 after a refusal (unreadable
// entry, node outside the network: the run is stopped) or a bad segment
// (`bad_segment` set).
int read_segment_entries(model_state& s, q5_flux_rec& rec, const std::string& given, bool& bad_segment) {
    std::string name = given;
    file_handle in = open_file(name, "r");
    if (!in) return 0;
    std::string line;
    long count = 0;
    // A missing or unreadable count is taken as no entries, while a bad entry after a good count
    // is refused.
    if (!read_line(line, in.get()) || !line_integers(line, &count, 1) || count <= 0) return 0;
    rec.nentries = static_cast<int>(count);
    rec.entry_link.assign(static_cast<std::size_t>(count) + 1, 0);
    rec.entry_node.assign(static_cast<std::size_t>(count) + 1, 0);
    rec.entry_segment.assign(static_cast<std::size_t>(count) + 1, 0);
    for (long k = 0; k < count; ++k) {
        long v[3] = {0, 0, 0};
        if (!read_line(line, in.get()) || !line_integers(line, v, 3)) {
            refuse_input("Error: entry %ld of the Q5 link/node to segment file %s is missing or not three whole "
                         "numbers (link, node, segment).\n",
                         k + 1, name.c_str());
            return -1;
        }
        // q5_segment_flux_add indexes qp with these numbers on each pass without testing them
        // again, so they must be in range here.
        if (!node_in_network(s, v[0], v[1])) {
            refuse_input("Error: entry %ld of the Q5 link/node to segment file %s names link %ld node %ld, which "
                         "is not in the channel network.\n",
                         k + 1, name.c_str(), v[0], v[1]);
            return -1;
        }
        const auto at = static_cast<std::size_t>(k);
        rec.entry_link[at] = static_cast<int>(v[0]);
        rec.entry_node[at] = static_cast<int>(v[1]);
        rec.entry_segment[at] = static_cast<int>(v[2]);
        // The range tests come first to keep the segment_present lookup in bounds. A bad segment
        // only sets the flag: reading goes on, the return value is still 1, and
        // q5_segment_flux_init raises the error.
        if (v[2] <= 0 || v[2] > rec.nsegments || rec.segment_present[static_cast<std::size_t>(v[2])] == 0)
            bad_segment = true;
    }
    return 1;
}

// Adds |flux| x gridsize to the one segment of the pair i, j that has one.
void add_face(q5_flux_rec& rec, int i, int j, double flux, double gridsize) {
    // A face counts only when exactly one side has a segment. With a = 3, b = 0, a flux of -0.2
    // and gridsize 50, segment 3 gains 10. Between segments 3 and 4, or between two cells without
    // one, nothing is added. The absolute value means that flows in opposite directions add up and
    // do not cancel.
    const int a = rec.cell_segment[static_cast<std::size_t>(i)];
    const int b = rec.cell_segment[static_cast<std::size_t>(j)];
    if ((a != 0) == (b != 0)) return;
    rec.segment_flow[static_cast<std::size_t>(a != 0 ? a : b)] += std::fabs(flux) * gridsize;
}

}  // namespace

// Reads the map before the entries, because these are checked against nsegments and
// segment_present. A return of 0 does not promise an open file: it also comes back when the fluxes
// are switched off or nothing was found to sum. The add and write functions therefore test flux_fp
// themselves.
int q5_segment_flux_init(model_state& s, q5_flux_rec& rec) {
    const project_options& q5 = *s.run.q5_options;
    if (!q5.q5_fluxes) return 0;
    rec.first_row = true;
    const bool map_ok = read_segment_map(s, rec, q5.q5_segment_map);
    if (err_rec.fatal) return -1;
    bool bad_segment = false;
    const int entries = read_segment_entries(s, rec, q5.q5_nodes_to_segs, bad_segment);
    if (err_rec.fatal) return -1;
    if (bad_segment) {
        raise_error(bad_segment_entry, {}, {}, 0, 0, true);
        return -1;
    }
    if (!map_ok && entries == 0) {
        warn(no_segments_at_all);
        return 0;
    }
    std::string name = q5.q5_segment_fluxes;
    rec.flux_path = name;
    rec.flux_fp = open_file(name, "w");
    if (!rec.flux_fp) {
        raise_error(flux_file_can_not_open, {}, name, 0, 0, true);
        return -1;
    }
    std::FILE* out = rec.flux_fp.get();
    rt::fprint(out, "   jday   ");
    // The columns are the present segments in rising order; q5_segment_flux_write must skip the
    // same ones to stay under these headings.
    for (int k = 1; k <= rec.nsegments; ++k)
        if (rec.segment_present[static_cast<std::size_t>(k)]) rt::fprint(out, "%-8d  ", k);
    rt::fprint(out, "\n");
    return output_failed(out, rec.flux_path) ? -1 : 0;
}

// The record is created even when the fluxes are switched off. The return value is not used, so a
// failure reaches the caller through the error record.
void setup_q5_segment_fluxes(model_state& s) {
    s.run.q5_flux = std::make_unique<q5_flux_rec>();
    q5_segment_flux_init(s, *s.run.q5_flux);
}

void q5_segment_flux_add(q5_flux_rec& rec, const array1d<double>& ov_flux_x, const array1d<double>& ov_flux_y,
                         int ncells, const array1d<int>& cell_right, const array1d<int>& cell_down, int chan_explic,
                         const array2d<double>& qp, double gridsize) {
    if (rec.nsegments <= 0 || !rec.flux_fp) return;
    ++rec.nsteps;
    // Looking only right and down visits a face once: the face between cell 7 and its right
    // neighbour 8 is handled from cell 7. A neighbour number of 0 means there is no cell on that
    // side.
    for (int i = 1; i <= ncells; ++i) {
        if (cell_right[i] != 0) add_face(rec, i, cell_right[i], ov_flux_x[i], gridsize);
        if (cell_down[i] != 0) add_face(rec, i, cell_down[i], ov_flux_y[i], gridsize);
    }
    if (!chan_explic) return;
    // The qp array takes the node first and the link second. Its values are added as they are,
    // without the gridsize factor used for overland faces.
    for (int k = 0; k < rec.nentries; ++k) {
        const auto at = static_cast<std::size_t>(k);
        rec.segment_flow[static_cast<std::size_t>(rec.entry_segment[at])] +=
            std::fabs(qp[rec.entry_node[at]][rec.entry_link[at]]);
    }
}

// Writes nothing when no pass was summed, which also keeps the division by nsteps valid. Days are
// counted from the first row as 1: first rows at day 120.5 and 121.5 print 1.000 and 2.000.
void q5_segment_flux_write(q5_flux_rec& rec, double day) {
    if (rec.nsteps == 0 || !rec.flux_fp) return;
    if (rec.first_row) {
        rec.first_day = day;
        rec.first_row = false;
    }
    std::FILE* out = rec.flux_fp.get();
    rt::fprint(out, "%-8.3lf  ", day - rec.first_day + 1.0);
    for (int k = 1; k <= rec.nsegments; ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (!rec.segment_present[at]) continue;
        // Four passes that sum to 10 print 2.50. The sum is then cleared here, and nsteps after
        // the loop, so the next row averages only its own passes.
        rt::fprint(out, "%-8.2lf  ", rec.segment_flow[at] / rec.nsteps);
        rec.segment_flow[at] = 0.0;
    }
    rt::fprint(out, "\n");
    rec.nsteps = 0;
    output_failed(out, rec.flux_path);
}

// The close must come before the reset, since the handle and the path used in its message both
// live in the record.
void q5_segment_flux_free(std::unique_ptr<q5_flux_rec>& rec) {
    if (!rec) return;
    close_failed(rec->flux_fp, rec->flux_path);
    rec.reset();
}

}  // namespace zorva
