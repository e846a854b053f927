/*
 * Checks that a channel network's node tables can be numbered by an int and fit the memory budget,
 * and records the table dimensions in the channel state after both tests pass, so a refused
 * network leaves them unchanged.
 */
#include "model/input/channel_dimensions.h"

#include <climits>
#include <cstddef>

#include "model/core/error_record.h"
#include "model/core/memory_budget.h"
#include "model/core/model_state.h"

namespace zorva {

namespace {

// The [node][link] tables a channel run holds at once (reader, router,
// exchange and lake tables), in bytes per table entry.
constexpr double table_bytes_per_entry = 24.0 * sizeof(double);

constexpr double bytes_per_mb = 1024.0 * 1024.0;

}  // namespace

bool take_channel_dimensions(model_state& s) {
    // Widened to 64 bits before multiplying, since the product of two int counts may not fit an
    // int. The added 1 leaves room for index 0, as links and nodes count from 1: 50 links of up to
    // 200 nodes give 201 * 51 = 10251 entries.
    const long long entries =
        (static_cast<long long>(s.channel.max_nodes) + 1) * (static_cast<long long>(s.channel.nlinks) + 1);
    if (entries > INT_MAX) {
        refuse_input("Error: the channel input file %s gives %d links of up to %d nodes; their %lld node table "
                     "entries are more than can be numbered.\n",
                     s.run.options.channel_input.c_str(), s.channel.nlinks, s.channel.max_nodes, entries);
        return false;
    }
    const double need = static_cast<double>(entries) * table_bytes_per_entry;
    const double budget = static_cast<double>(memory_budget());
    if (need > budget) {
        refuse_input(
            "Error: the channel input file %s gives %d links of up to %d nodes; their node tables would "
            "take %.1f MB, more than the %.1f MB of memory available.\n",
            s.run.options.channel_input.c_str(), s.channel.nlinks, s.channel.max_nodes, need / bytes_per_mb,
            budget / bytes_per_mb);
        return false;
    }
    s.channel.node_dim = s.channel.max_nodes + 1;
    s.channel.link_dim = s.channel.nlinks + 1;
    // The cast loses nothing, because larger counts were refused above.
    s.channel.node_link_size = static_cast<int>(entries);
    return true;
}

}  // namespace zorva
