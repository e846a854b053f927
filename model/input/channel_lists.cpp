// The channel hotstart file and the hydrograph and sediment location lists.
// Called by setup_channel_network.
#include "model/input/channel_lists.h"

#include <cstdio>
#include <string>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/input/channel_lists_scan.h"

namespace zorva {

namespace {

// Loads optional starting values and location lists of the channel network into the model state.
// Each of the three readers first tests whether its input is switched on and returns true without
// reading if it is not. Both location lists go through read_location_list, which checks each pair
// against nlinks, node_dim and nx1, so the network has to be set up before it runs. The hotstart
// relies on nx1 too, and on the bed elevations in bel. A refusal stops the run and comes back as
// false.
bool stop_printed(const char* fmt, const std::string& path) {
    rt::print(fmt, path.c_str());
    stop_run(error_already_printed);
    return false;
}

// One hotstart row; false at the end of the file or (with the run stopped) at
// a word that is not a number. A row cut short by the end of the file is dropped.
bool hotstart_row(number_scanner& scan, const std::string& path, int& node, int& link, double& depth, double& q) {
    // Each read runs only if the one before gave a number, so `got` keeps the first failure. A
    // file ending in "3 2 0.5" stops at the missing discharge with `end`, and that row goes
    // unreported.
    scan_result got = scan.next_int(node);
    if (got == scan_result::number) got = scan.next_int(link);
    if (got == scan_result::number) got = scan.next_double(depth);
    if (got == scan_result::number) got = scan.next_double(q);
    if (got == scan_result::not_number) refuse_not_number(scan, "a channel hotstart row", path);
    return got == scan_result::number;
}

// The list's count and pairs of link and node into `links` and `nodes` (n + 2 entries).
bool read_location_list(model_state& s, std::FILE* in, const std::string& path, int& count, array1d<int>& links,
                        array1d<int>& nodes) {
    if (!in) return stop_printed("Error: the location list %s is not open.\n", path);
    number_scanner scan(in);
    int n = 0;
    const scan_result got = scan.next_int(n);
    if (got == scan_result::end) return stop_printed("End of file reached in file %s, exiting\n", path);
    if (got == scan_result::not_number) {
        refuse_not_number(scan, "the location count", path);
        return false;
    }
    if (n < 0) {
        refuse_input("Error: the location count %d in file %s is negative.\n", n, path.c_str());
        return false;
    }
    count = n;
    // A count of 0 is accepted: the loop below does not run and the list is simply empty. Entries
    // are used from 1 to n.
    alloc_1d_int(n + 1, links);
    alloc_1d_int(n + 1, nodes);
    for (int i = 1; i <= n; ++i) {
        for (int* v : {&links[i], &nodes[i]}) {
            const scan_result r = scan.next_int(*v);
            if (r == scan_result::end) return stop_printed("End of file reached in file %s, exiting\n", path);
            if (r == scan_result::not_number) {
                refuse_not_number(scan, "a location", path);
                return false;
            }
        }
        // The link is checked before anything else because it indexes nx1 in the next test.
        if (links[i] < 1 || links[i] > s.channel.nlinks || nodes[i] < 1 || nodes[i] >= s.channel.node_dim) {
            refuse_input("Error: location %d in file %s names link %d, node %d, outside the channel network.\n", i,
                         path.c_str(), links[i], nodes[i]);
            return false;
        }
        // A link's discharges are held at its computational nodes only.
        if (nodes[i] > s.channel.nx1[links[i]]) {
            // For example, a link with nx1 of 9 accepts node 9 and refuses node 10.
            refuse_input("Error: location %d in file %s names link %d, node %d, but link %d has %d computational "
                         "nodes (one fewer than its NODES).\n",
                         i, path.c_str(), links[i], nodes[i], links[i], s.channel.nx1[links[i]]);
            return false;
        }
    }
    return true;
}

}  // namespace

bool read_channel_hotstart(model_state& state) {
    model_state& s = state;
    if (!s.channel.options->read_chan_hotstart_given) return true;
    std::string path = s.channel.options->read_chan_hotstart;
    s.channel.read_chan_hotstart_fp = open_file(path, "r");
    if (!s.channel.read_chan_hotstart_fp) return stop_printed("Can't open channel hotstart file named %s\n", path);
    number_scanner scan(s.channel.read_chan_hotstart_fp.get());
    int node = 0;
    int link = 0;
    double depth = 0.0;
    double q = 0.0;
    while (hotstart_row(scan, path, node, link, depth, q)) {
        // Rows outside the network are skipped without a message, unlike in the location lists.
        // The link tests come first so that nx1 is indexed only by a valid link.
        if (link < 1 || link > s.channel.nlinks || node < 1 || node > s.channel.nx1[link]) continue;
        // The file gives a depth but yp holds an elevation: a bed at 100.0 and a depth of 0.5 give
        // 100.5. If a node appears twice, the later row wins.
        s.channel.yp[node][link] = s.channel.bel[node][link] + depth;
        s.channel.qp[node][link] = q;
    }
    // The loop ends in the same way at the end of the file and at a bad word; the fatal flag tells
    // them apart.
    return !err_rec.fatal;
}

bool read_hyd_locations(model_state& state) {
    model_state& s = state;
    if (!s.run.options.in_hyd_location_given) return true;
    return read_location_list(s, s.channel.in_hyd_location_fp.get(), s.run.options.in_hyd_location,
                              s.channel.nhyd_locations, s.channel.hyd_location_link, s.channel.hyd_location_node);
}

bool read_sed_hyd_locations(model_state& state) {
    model_state& s = state;
    if (!s.transport.in_sed_loc_on || !s.transport.chan_sed_routing) return true;
    if (!read_location_list(s, s.transport.sed_hyd_location_fp.get(), s.transport.sed_hyd_location_path,
                            s.transport.nsed_locations, s.transport.sed_location_link, s.transport.sed_location_node))
        return false;
    // The list is echoed, count first, only when the step values file is open; without it the
    // reader still succeeds.
    std::FILE* out = s.channel.step_values_fp.get();
    if (!out) return true;
    rt::fprint(out, "%d\n", s.transport.nsed_locations);
    for (int i = 1; i <= s.transport.nsed_locations; ++i)
        rt::fprint(out, "%4d %4d\n", s.transport.sed_location_link[i], s.transport.sed_location_node[i]);
    return true;
}

}  // namespace zorva
