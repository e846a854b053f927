// Checks of the links' CONNECT cards: one card per link, the outlet draining
// into no link, every downstream link listing the link upstream and every
// listed upstream link draining there, one upstream link for a structure, and
// no ring of links. The routing passes each link's water to its downstream
// link, so any of these faults would lose or create water. Called by the
// network pass of the channel input reader after the CONNECT cards.
#include <string>
#include <vector>

#include "model/core/error_record.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/input/channel_read.h"

namespace zorva {

namespace {

// "4", "4 and 9", "4, 7 and 9"
std::string number_list(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += i + 1 == numbers.size() ? " and " : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

std::string line_list(const std::vector<int>& lines) {
    return (lines.size() > 1 ? "lines " : "line ") + number_list(lines);
}

bool refuse_connect(const chan_reader& r, const std::string& what, const std::vector<int>& lines) {
    refuse_input("Error: %s (%s of the channel input file %s).\n", what.c_str(), line_list(lines).c_str(),
                 r.s.run.options.channel_input.c_str());
    return false;
}

std::string link_name(int l) { return "link " + std::to_string(l); }

int listed_times(const model_state& s, int d, int u) {
    int times = 0;
    for (int k = 1; k <= s.channel.nuslinks[d]; ++k) times += s.channel.uslinks[d][k] == u ? 1 : 0;
    return times;
}

// Each listed upstream link drains into the link that lists it, once.
bool upstream_lists_agree(const chan_reader& r) {
    const model_state& s = r.s;
    const array1d<int>& at = r.connect_line;
    for (int d = 1; d <= s.channel.nlinks; ++d) {
        for (int k = 1; k <= s.channel.nuslinks[d]; ++k) {
            const int u = s.channel.uslinks[d][k];
            if (listed_times(s, d, u) > 1)
                return refuse_connect(r, "the CONNECT card of " + link_name(d) + " lists " + link_name(u) +
                                             " upstream more than once", {at[d]});
            if (s.channel.dslink[u] != d)
                return refuse_connect(r, "the CONNECT card of " + link_name(d) + " lists " + link_name(u) +
                                             " upstream, but " + link_name(u) + " drains into " +
                                             (s.channel.dslink[u] == 0 ? "no link" : link_name(s.channel.dslink[u])),
                                      {at[d], at[u]});
        }
        if (s.channel.link_type[d] == link_code::structure && s.channel.nuslinks[d] > 1)
            return refuse_connect(r,
                                  "the structure " + link_name(d) + " lists " + std::to_string(s.channel.nuslinks[d]) +
                                      " upstream links; a structure passes the water of one link",
                                  {at[d]});
    }
    return true;
}

// Each link that names a downstream link is listed upstream there.
bool downstream_links_agree(const chan_reader& r) {
    const model_state& s = r.s;
    const array1d<int>& at = r.connect_line;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        const int d = s.channel.dslink[l];
        if (d < 1 || listed_times(s, d, l) > 0) continue;
        return refuse_connect(r, "the CONNECT card of " + link_name(l) + " names downstream " + link_name(d) +
                                     ", whose CONNECT card does not list " + link_name(l) + " upstream",
                              {at[l], at[d]});
    }
    return true;
}

// Following the downstream links from any link ends at a link that drains into none.
bool no_ring(const chan_reader& r) {
    const model_state& s = r.s;
    for (int start = 1; start <= s.channel.nlinks; ++start) {
        int l = start;
        for (int step = 0; step < s.channel.nlinks && l >= 1; ++step) l = s.channel.dslink[l];
        if (l < 1) continue;
        // l lies on the ring: name its links in flow order from the lowest.
        int lowest = l;
        for (int k = s.channel.dslink[l]; k != l; k = s.channel.dslink[k]) lowest = k < lowest ? k : lowest;
        std::vector<int> links, lines;
        int k = lowest;
        do {
            links.push_back(k);
            lines.push_back(r.connect_line[k]);
            k = s.channel.dslink[k];
        } while (k != lowest);
        const std::string what = links.size() == 1 ? "the CONNECT card makes " + link_name(k) + " drain into itself"
                                                   : "the CONNECT cards make links " + number_list(links) +
                                                         " drain into one another in a ring";
        return refuse_connect(r, what, lines);
    }
    return true;
}

}  // namespace

bool check_connectivity(chan_reader& r) {
    const model_state& s = r.s;
    const int outlet = s.channel.nlinks;
    if (s.channel.dslink[outlet] != 0)
        return refuse_connect(r, "the CONNECT card of the outlet " + link_name(outlet) +
                                     " (the last link) names downstream " + link_name(s.channel.dslink[outlet]) +
                                     "; the outlet drains into no link",
                              {r.connect_line[outlet]});
    return upstream_lists_agree(r) && downstream_links_agree(r) && no_ring(r);
}

}  // namespace zorva
