// Seepage between the aquifer and the channel lakes and stream reaches lying
// on it. Called by the groundwater step and the explicit channel routing.
#include <cmath>
#include <cstdio>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/link_kinds.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/process/groundwater.h"

namespace zorva {

namespace {

// Fills the lake-bed and stream-bed seepage rates of one call and tells the caller whether the
// channels gain or lose water. Lake cells come first, because a refused lake bed ends the call
// before any stream rate is touched. For the streams, any_exchange looks for an entry worth
// computing, clear_rates zeroes the old results either way, and entry_rate then gives the rate of
// each qualifying entry. That rate is stored per entry and added, weighted by the entry's share,
// to its node.
constexpr int stream_code = 4;
constexpr int lake_code = 7;
constexpr double wet = 1e-6;  // m: a node holding less is dry

// A cell is passed over only when a simulated water table has given it a boundary code other than
// the one asked for. Without a water table, or with gw_simulation off, no cell is skipped.
bool gw_cell_skipped(const model_state& s, int cell, int code) {
    return s.run.options.water_table_given && s.groundwater.gw_simulation == 1 &&
           s.groundwater.gw_boundary[cell] != code;
}

// Lake-bed seepage rate of every cell (positive into the lake).
bool lake_seepage(const model_state& s, const gw_solve_args& a) {
    const state_channel& ch = *a.channel;
    double* rate = a.lake_seepage_rate;
    // Having nothing to compute counts as success; false is kept for a refused bed thickness.
    if (ch.chan_gw_exchange != 1 || !rate || !ch.lake_cell) return true;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        const int lake = ch.lake_cell[i];
        if (lake <= 0) {
            rate[i] = 0.0;
            continue;
        }
        // Centimetres to metres, since the level differences it divides are in metres.
        const double bed = ch.lake_bed_thickness[lake] / 100.0;
        // Written as a negation so that a NaN thickness is refused along with zero and negative
        // ones, before the division by bed.
        if (!(bed > 0.0)) {
            refuse_input("Error: lake %d exchanges water with the aquifer but its bed thickness is %g cm; it must "
                         "be positive.\n",
                         lake, ch.lake_bed_thickness[lake]);
            return false;
        }
        const double k = a.soil_conductivity ? a.soil_conductivity[i] : 0.0;
        const double le = ch.lake_elev[lake], z = s.grid.elevation[i];
        // With no water table array the head equals the ground elevation, so the gaining branch
        // below cannot be entered.
        const double h = s.groundwater.water_table ? s.groundwater.water_table[i] : z;
        if (s.run.options.water_table_given && gw_cell_skipped(s, i, lake_code)) rate[i] = 0.0;
        else if (s.run.options.water_table_given && h > z) rate[i] = k * (h - le) / bed * s.grid.gridsize;
        else if (le - z > 1e-16) rate[i] = -k * (le - z) / bed * s.grid.gridsize;
    }
    return true;
}

// Capture by a lake lowers nx1, so with lakes on the nodes beyond it belong to a lake and take no
// part in stream exchange.
bool node_qualifies(const state_channel& ch, int link, int node) {
    const int type = ch.link_type[link];
    if (!routable_link(type)) return false;
    return !ch.lakes_on || node <= ch.nx1[link];
}

// Whether any grid-stream entry can exchange water with the aquifer.
bool any_exchange(const model_state& s, const state_channel& ch) {
    for (int c = 1; c <= ch.nstream_cells; ++c) {
        for (int j = 1; j <= ch.stream_cell_nnodes[c]; ++j) {
            const int l = ch.gst_link[c][j], n = ch.gst_node[c][j], cell = ch.gst_gnum[c][j];
            if (!node_qualifies(ch, l, n)) continue;
            const double depth = ch.chan_depth[n][l];
            if (!s.run.options.water_table_given) {
                if (depth > 1e-16) return true;
                continue;
            }
            if (gw_cell_skipped(s, cell, stream_code)) continue;
            // A water table above the bed is enough even at a dry node, because the aquifer can
            // then feed the channel.
            if (s.groundwater.water_table[cell] > ch.bel[n][l] || depth > wet) return true;
        }
    }
    return false;
}

// Runs to nx1_og rather than nx1, so that captured nodes do not keep an old rate. The node rates
// must start from zero because stream_seepage adds to them entry by entry.
void clear_rates(const gw_solve_args& a) {
    const state_channel& ch = *a.channel;
    for (int l = 1; l <= ch.nlinks; ++l)
        for (int n = 1; n <= ch.nx1_og[l]; ++n) a.qriv[n][l] = 0.0;
    for (int c = 1; c <= ch.nstream_cells; ++c)
        for (int j = 1; j <= ch.stream_cell_nnodes[c]; ++j) a.gst_qriv[c][j] = 0.0;
}

// Wetted perimeter from the node's break-point table; false (reported) for a
// table number beyond the last table.
bool table_perimeter(const state_channel& ch, int t, double d, double& p) {
    if (t < 1 || t > ch.nxsec_tables) {
        rt::fprint(stderr, "Error in section: Request for table beyond max. table number.\n");
        stop_run(error_already_printed);
        return false;
    }
    const double dy = ch.table_dy[t];
    const int rows = ch.table_npts[t];
    const auto w = [&](int r) { return ch.xtw[r][t]; };
    // Three ranges: below the first row a power law, above the last row a straight line through
    // the last two rows, between them interpolation. With dy 0.5 and 4 rows, a depth of 2.5 gives
    // w(4) + (w(4) - w(3)) * 1.
    if (d < dy) {
        p = w(1) * std::pow(d / dy, 5.0 / 3.0);
    } else if (d > rows * dy) {
        p = w(rows) + (w(rows) - w(rows - 1)) * (d - rows * dy) / dy;
    } else {
        // Here d is at least dy, so r is at least 1. With dy 0.5, a depth of 1.2 gives r = 2 and f
        // = 0.4, hence 0.6 w(2) + 0.4 w(3). At exactly the last row there is no row r + 1, and
        // w(r) is taken alone.
        const int r = static_cast<int>(d / dy);
        const double f = (d - r * dy) / dy;
        p = r + 1 > rows ? w(r) : (1.0 - f) * w(r) + f * w(r + 1);
    }
    return true;
}

// Exchange rate per unit length of one grid-stream entry (m2/s, into the
// channel); false after a stop.
bool entry_rate(const model_state& s, const state_channel& ch, int l, int n, int cell, double& rate) {
    rate = 0.0;
    const double depth = ch.chan_depth[n][l], bel = ch.bel[n][l], y = bel + depth;
    const double h = s.run.options.water_table_given ? s.groundwater.water_table[cell] : bel;
    // The depth used for the perimeter: a water table above the stream surface wets the section up
    // to the table, one between bed and surface leaves the stream's own depth.
    double d = depth > wet ? depth : 0.0;
    if (s.run.options.water_table_given && h > y) d = h - bel;
    else if (s.run.options.water_table_given && h > bel) d = depth;
    double p = 0.0;
    const int type = ch.link_type[l];
    if (trapezoid_section_link(type)) p = ch.bottom[n][l] + 2.0 * d * ch.sslope[n][l];
    else if (table_section_link(type)) {
        if (!table_perimeter(ch, ch.table_num[n][l], d, p)) return false;
    } else {
        return true;  // no perimeter is defined for other link types: no exchange
    }
    const double k = ch.Krb[n][l] / 3600.0;
    // Water table at or below the bed: the loss depends on conductivity and perimeter alone, not
    // on head. Krb 1.8 gives k = 0.0005, and with p = 10 m the rate is -0.0005 / 100 * 10 = -5e-5
    // m2/s.
    if (!s.run.options.water_table_given || h <= bel) {
        rate = depth > wet ? -k / 100.0 * p : 0.0;
        return true;
    }
    // A table above the bed but not above the stream surface exchanges nothing unless it also lies
    // below the cell's ground elevation.
    if (!(h > y || h < s.grid.elevation[cell])) return true;
    if (!(ch.Mrb[n][l] > 0.0)) {
        refuse_input("Error: node %d of link %d exchanges water with the aquifer but its bed thickness is %g cm; it "
                     "must be positive.\n",
                     n, l, ch.Mrb[n][l]);
        return false;
    }
    // The centimetres of k and Mrb cancel. With h - y = 0.4 m, k = 0.0005, Mrb = 50 and p = 10 m
    // the rate is 4e-5 m2/s; it turns negative when h is below y.
    rate = (h - y) * k / ch.Mrb[n][l] * p;
    return true;
}

// Stream seepage of every grid-stream entry; returns the exchange result.
int stream_seepage(const model_state& s, const gw_solve_args& a) {
    const state_channel& ch = *a.channel;
    const bool exists = any_exchange(s, ch);
    clear_rates(a);
    if (!exists) return 0;
    int result = exchange_code::none;
    for (int c = 1; c <= ch.nstream_cells; ++c) {
        for (int j = 1; j <= ch.stream_cell_nnodes[c]; ++j) {
            const int l = ch.gst_link[c][j], n = ch.gst_node[c][j], cell = ch.gst_gnum[c][j];
            if (!node_qualifies(ch, l, n) || ch.link_type[l] == link_code::positional_structure) continue;
            if (gw_cell_skipped(s, cell, stream_code)) continue;
            double rate = 0.0;
            // The same 0 also stands for no exchange, so the return value alone does not show a
            // stop.
            if (!entry_rate(s, ch, l, n, cell, rate)) return 0;
            a.gst_qriv[c][j] = rate;
            double& node = a.qriv[n][l];
            node += rate * ch.gst_pct[c][j];
            // One gaining node settles the result for the whole network; a losing node counts only
            // while none has gained and if it holds water.
            if (node > 0.0) result = exchange_code::channels_gain;
            else if (result != exchange_code::channels_gain && node != 0.0 && ch.chan_depth[n][l] > 0.0)
                result = exchange_code::channels_lose;
        }
    }
    return result;
}

}  // namespace

// Lake rates are computed even when stream_loss is off; only the stream part depends on it.
int river_aquifer_exchange(model_state& state, const gw_solve_args& args) {
    if (!args.channel) return exchange_code::none;
    if (!lake_seepage(state, args)) return 0;
    return args.channel->stream_loss ? stream_seepage(state, args) : 0;
}

}  // namespace zorva
