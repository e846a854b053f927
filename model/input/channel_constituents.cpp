// Channel and lake constituent arrays, channel point inputs and initial
// constituent values. Called by setup_channel_network and init_channel_depths.
#include "model/core/link_kinds.h"
#include "model/input/channel_constituents.h"

#include <string>
#include <vector>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/input/channel_lists_scan.h"

namespace zorva {

namespace {

// Prepares constituent transport in channels and lakes: it sizes the tables, opens the two
// contaminant files, reads the point inputs and sets starting masses and coefficients.
// alloc_channel_contaminants runs these steps in a fixed order, because the point inputs are
// written straight into tables that must already exist. Channel node tables are indexed by
// constituent and by a flat position, node_dim * link + node, while lake tables use constituent
// and lake number. set_initial_channel_concentrations is a separate later step, since it tests the
// flow area of each node.
constexpr double seconds_per_day = 86400.0;
// A node whose area is at or below this value counts as dry and gets no initial concentration.
constexpr double wet_area = 1.0e-16;


// The step mass books are checked arrays over constituents 1..n, zeroed.
void alloc_books(int n, checked_array<double>& b) {
    // grow is given the difference between the wanted and the present size, so a book that already
    // has n entries grows by 0 and is only zeroed again.
    b.grow(n - b.n());
    for (int k = 1; k <= n; ++k) b[k] = 0.0;
}

// Without a constituent the per-constituent tables stay empty: channel
// transport then carries nothing.
void alloc_channel_arrays(model_state& s, int n, int f) {
    transport_state& t = s.transport;
    // This table has no constituent index and is needed even when n is 0, because
    // read_point_inputs stores each input's discharge whatever the number of constituents.
    alloc_2d_double_named(s.channel.node_dim, s.channel.link_dim, t.chan_point_Q, "chan_point_Q");
    if (n > 0)
        for (const named_table& a : chan_node_tables(t)) alloc_2d_double_named(n, f, *a.table, a.name);
    for (array1d<double>* w : t.chan_wq_work.all()) alloc_1d_double(f, *w);
    for (array1d<double>* a : chan_mass_totals(t)) alloc_1d_double(n, *a);
    for (checked_array<double>* b : chan_mass_books(t)) alloc_books(n, *b);
}

void alloc_lake_arrays(model_state& s, int n) {
    transport_state& t = s.transport;
    const int lakes = s.channel.nlakes;
    if (n > 0)
        for (const named_table& a : lake_tables(t)) alloc_2d_double_named(n, lakes, *a.table, a.name);
    for (array1d<double>* w : t.lake_wq_work.all()) alloc_1d_double(lakes, *w);
    alloc_1d_double(s.grid.ncells, t.cell_wq_work);
    for (array1d<double>* a : lake_mass_totals(t)) alloc_1d_double(n, *a);
}

// Both stream loss and lake runs with groundwater exchange ask for this table. The test for an
// existing one lets the second request pass without replacing the first.
void alloc_qriv_mass(model_state& s, int n, int f) {
    if (!s.transport.qriv_mass && n > 0) alloc_2d_double_named(n, f, s.transport.qriv_mass, "qriv_mass");
}

// Tells a word that is not a number from a file that ends too soon, and returns false in both
// cases so that callers can return its result directly.
bool refuse_point_file(const model_state& s, const number_scanner& scan, scan_result got, const char* what) {
    if (got == scan_result::not_number) {
        refuse_not_number(scan, what, s.run.options.transport.chan_con_input);
        return false;
    }
    refuse_input("Error: the channel contaminant point-input file %s ends before %s.\n",
                 s.run.options.transport.chan_con_input.c_str(), what);
    return false;
}

// Point inputs: a count, then per input node, link, discharge and one concentration per constituent.
bool read_point_inputs(model_state& s, std::FILE* in) {
    // A count of zero or less skips the loop and is accepted as a file without inputs.
    number_scanner scan(in);
    int count = 0;
    scan_result got = scan.next_int(count);
    if (got != scan_result::number) return refuse_point_file(s, scan, got, "the point-input count");
    for (int i = 1; i <= count; ++i) {
        int node = 0;
        int link = 0;
        double q = 0.0;
        got = scan.next_int(node);
        // Each read runs only if the one before it succeeded, so got still holds the first failure
        // when it is tested after the chain.
        if (got == scan_result::number) got = scan.next_int(link);
        if (got == scan_result::number) got = scan.next_double(q);
        if (got != scan_result::number)
            return refuse_point_file(s, scan, got, "a point input's node, link and discharge");
        // The node bound is strict because of the flat index: with node_dim 10, node 4 of link 3
        // is position 34, but node 10 would be position 40, which is node 0 of link 4.
        if (link < 1 || link > s.channel.nlinks || node < 1 || node >= s.channel.node_dim) {
            refuse_input(
                "Error: point input %d of the channel contaminant file %s names node %d of link %d, outside "
                "the channel network.\n",
                i, s.run.options.transport.chan_con_input.c_str(), node, link);
            return false;
        }
        // A lake link has no channel nodes to take the input's water and mass.
        if (lake_link(s.channel.link_type[link])) {
            refuse_input(
                "Error: point input %d of the channel contaminant file %s (card CHAN_CON_INPUT) is on link %d, "
                "a lake link: channel point inputs enter channel links only.\n",
                i, s.run.options.transport.chan_con_input.c_str(), link);
            return false;
        }
        // Plain assignment, so a later input for the same node and link replaces the earlier one
        // and its concentrations instead of adding to them.
        s.transport.chan_point_Q[node][link] = q;
        const int f = s.channel.node_dim * link + node;
        for (int c = 1; c <= s.transport.nconstituents; ++c) {
            got = scan.next_double(s.transport.chan_point_conc[c][f]);
            if (got != scan_result::number) return refuse_point_file(s, scan, got, "a point input's concentrations");
            // The mass the input's water brings to the node every second.
            s.transport.chan_point_mass_flux[c][f] = q * s.transport.chan_point_conc[c][f];
        }
        // Anything left on the line after the last concentration is ignored.
        scan.skip_line();
    }
    return true;
}

// Needs the lake's volume to be set. The masses are added to the run totals, so a second call for
// the same lake would count its water twice. The division by 1000 applies only to the totals;
// lake_mass keeps the undivided product.
void set_lake_start(model_state& s, int k) {
    for (int c = 1; c <= s.transport.nconstituents; ++c) {
        s.transport.lake_conc[c][k] = s.run.options.transport.init_chan_conc;
        s.transport.lake_mass[c][k] = s.transport.lake_conc[c][k] * s.channel.lake_volume[k];
        const double kg = s.transport.lake_conc[c][k] * s.channel.lake_volume[k] / 1000.0;
        s.transport.lake_mass_init_run[c] += kg;
        s.transport.global_mass_init_run[c] += kg;
        // The card value is per day and the stored one per second: 0.864 becomes 0.00001.
        s.transport.lake_decay_coef[c][k] = s.run.options.transport.chan_decay_coef / seconds_per_day;
    }
}

// Gives every node of the link the same decay and dispersion values. Only decay is converted from
// days to seconds.
void set_node_coefficients(model_state& s, int link) {
    for (int node = 1; node <= s.channel.nx1[link]; ++node) {
        const int f = s.channel.node_dim * link + node;
        for (int c = 1; c <= s.transport.nconstituents; ++c) {
            s.transport.chan_decay_coef[c][f] = s.run.options.transport.chan_decay_coef / seconds_per_day;
            s.transport.chan_disp_coef[c][f] = s.run.options.transport.chan_disp_coef;
        }
    }
}

}  // namespace

bool alloc_channel_contaminants(model_state& state) {
    model_state& s = state;
    if (!s.transport.chan_con_on) return true;
    const int n = s.transport.nconstituents;
    const int f = s.channel.node_dim * s.channel.link_dim;
    if (n == 0)
        rt::print(
            "Warning: CHAN_CON_TRANS is given but no constituent is defined (contaminants come from the "
            "CONTAMINANT_TRANSPORT table of MAPPING_TABLE under OV_CON_TRANS; the uniform OV_ and CHAN_ "
            "contaminant cards define none): the channels carry no constituent.\n");
    alloc_channel_arrays(s, n, f);
    if (s.channel.stream_loss) alloc_qriv_mass(s, n, f);
    // Without a CHAN_CON_INPUT card there is no file to open and nothing to say.
    std::string in_path = s.run.options.transport.chan_con_input;
    if (!in_path.empty()) s.transport.chan_con_input_fp = open_file(in_path, "r");
    // An input file that cannot be opened only brings a warning, and the run goes on without point
    // inputs. The output file below is required, and failing to open it stops the set-up.
    if (!in_path.empty() && !s.transport.chan_con_input_fp) {
        rt::print("Can't open %s to read channel contaminant file \n", s.run.options.transport.chan_con_input.c_str());
        rt::print("There will be no point inputs to the channel file \n");
    }
    std::string out_path = s.transport.chan_con_out_path;
    s.transport.chan_con_out_fp = open_file(out_path, "w");
    if (!s.transport.chan_con_out_fp) {
        refuse_input("Can't open %s to write channel contam data \n", out_path.c_str());
        return false;
    }
    if (s.transport.chan_con_input_fp && !read_point_inputs(s, s.transport.chan_con_input_fp.get())) return false;
    if (s.channel.lakes_on) {
        // The lake tables must exist before the link loop below, where set_lake_start writes into
        // them.
        alloc_lake_arrays(s, n);
        if (s.channel.chan_gw_exchange == 1) alloc_qriv_mass(s, n, f);
    }
    // A lake of several lake links starts (and counts its mass) once.
    std::vector<char> lake_started(static_cast<std::size_t>(s.channel.lakes_on ? s.channel.nlakes : 0) + 1, 0);
    for (int link = 1; link <= s.channel.nlinks; ++link) {
        const int type = s.channel.link_type[link];
        // Structure links get neither node coefficients nor a starting mass.
        if (structure_link(type)) continue;
        if (type != link_code::lake) {
            set_node_coefficients(s, link);
            continue;
        }
        const auto lake = static_cast<std::size_t>(s.channel.link_lake[link]);
        if (lake < lake_started.size()) {
            if (lake_started[lake]) continue;
            lake_started[lake] = 1;
        }
        set_lake_start(s, s.channel.link_lake[link]);
    }
    // Set last, so an early return with false never marks the transport as active.
    s.transport.chan_con_active = 1;
    return true;
}

// Call it after the node areas are known. Structures and lakes are passed over; lakes got their
// concentration in set_lake_start.
void set_initial_channel_concentrations(model_state& state) {
    model_state& s = state;
    for (int link = 1; link <= s.channel.nlinks; ++link) {
        const int type = s.channel.link_type[link];
        if (structure_link(type) || type == link_code::lake) continue;
        for (int node = 1; node <= s.channel.nx1[link]; ++node) {
            // A dry node keeps the concentration it already had.
            if (s.channel.area[node][link] <= wet_area) continue;
            const int f = s.channel.node_dim * link + node;
            for (int c = 1; c <= s.transport.nconstituents; ++c)
                s.transport.chan_node_conc[c][f] = s.run.options.transport.init_chan_conc;
        }
    }
}

}  // namespace zorva
