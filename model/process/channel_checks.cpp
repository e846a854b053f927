// Set-up checks of the channel network that the explicit routing relies on,
// run by the channel set-up once the channel input file is read.
#include "model/core/error_record.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/process/channel_section.h"

namespace zorva {

namespace {

// Walks the nodes of the network and refuses the input at the first section the routing could not
// compute with. The outlet, taken to be the link with the highest number, is checked first, then
// the links in order. Trapezoid and table sections have their own check; other link types pass
// without one. A false return means the message has already been issued.
constexpr int outlet_min_nodes = 2;  // the outlet slope reads the node above the last
constexpr int table_min_rows = 2;    // extrapolation reads the last two rows

bool check_table(const model_state& s, int link, int node) {
    const int t = s.channel.table_num[node][link];
    const char* file = s.run.options.channel_input.c_str();
    // Must come before the table's row count and depth step are read, since t indexes both.
    if (t < 1 || t > s.channel.nxsec_tables) {
        refuse_input("Error: node %d of link %d in the channel input file %s uses cross-section table %d, "
                     "which does not exist (%d tables).\n",
                     node, link, file, t, s.channel.nxsec_tables);
        return false;
    }
    const int n = s.channel.table_npts[t];
    // The negated comparison also refuses a NaN step.
    if (n < table_min_rows || !(s.channel.table_dy[t] > 0.0)) {
        refuse_input("Error: the cross-section table of node %d, link %d in the channel input file %s has %d "
                     "row(s) of depth step %g; two rows at least of a positive step are needed.\n",
                     node, link, file, n, s.channel.table_dy[t]);
        return false;
    }
    // Areas must grow strictly from zero, so that an area belongs to one depth only. Areas 1.5,
    // 4.0, 4.0 are refused at row 3, and a first row of 0 is refused at row 1.
    for (int i = 1; i <= n; ++i) {
        const double below = i == 1 ? 0.0 : s.channel.xarea[i - 1][t];
        if (s.channel.xarea[i][t] > below) continue;
        refuse_input("Error: the cross-section table of node %d, link %d in the channel input file %s does not "
                     "grow in area at row %d.\n",
                     node, link, file, i);
        return false;
    }
    return true;
}

bool check_trapezoid(const model_state& s, int link, int node) {
    // The shape is read from the link that link_ref points to, while the message names the link
    // being checked.
    const int r = s.channel.link_ref[link];
    const double b = s.channel.bottom[node][r];
    const double z = s.channel.sslope[node][r];
    // A triangle (b = 0, z = 2) and a rectangle (b = 3, z = 0) both pass; with both zero the
    // section would have no width. A NaN in either fails.
    if (b >= 0.0 && z >= 0.0 && (b > 0.0 || z > 0.0)) return true;
    refuse_input("Error: node %d of link %d in the channel input file %s has bottom width %g and side slope %g; "
                 "neither may be negative and one must be positive.\n",
                 node, link, s.run.options.channel_input.c_str(), b, z);
    return false;
}

}  // namespace

bool check_routing_network(model_state& s) {
    // An empty network is valid, and leaving here keeps nlinks from being used as an index below.
    if (s.channel.nlinks < 1) return true;
    if (s.channel.nx1[s.channel.nlinks] < outlet_min_nodes) {
        refuse_input("Error: the outlet link %d in the channel input file %s has %d node(s); the outlet needs "
                     "two nodes at least.\n",
                     s.channel.nlinks, s.run.options.channel_input.c_str(), s.channel.nx1[s.channel.nlinks]);
        return false;
    }
    // Stops at nx1, the nodes in use at set-up.
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        const int type = s.channel.link_type[l];
        for (int j = 1; j <= s.channel.nx1[l]; ++j) {
            if (trapezoid_section_link(type) && !check_trapezoid(s, l, j)) return false;
            if (table_section_link(type) && !check_table(s, l, j)) return false;
        }
    }
    return true;
}

}  // namespace zorva
