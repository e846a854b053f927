// Break-point cross-section cards of the channel input file: the marking
// pass that counts the tables, and the cross-section pass that collects each
// link's sections (NPAIRS, NUM_INTERP, X1) and hands them to the table
// builder. Called by read_chan_input.
#include <algorithm>
#include <vector>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/input/channel_read.h"
#include "model/input/xsec_tables.h"

namespace zorva {

namespace {

// Turns the break-point cards of the channel file into cross-section tables in two passes over the
// cards. The marking pass flags section nodes in table_num, notes each link's first and last
// section node and adds up nxsec_tables. The second pass allocates the tables by that number, so
// it must run after the first. It gathers the sections of one link in work arrays of the reader
// and gives them to read_breakpoint_xsecs as soon as the link's last X1 card is in, after which
// the same arrays serve the next link.
bool any_sections(const chan_reader& r) { return r.max_sections > 0; }

void alloc_section_work(chan_reader& r) {
    model_state& s = r.s;
    alloc_1d_int(s.channel.link_dim, r.link_first_node);
    alloc_1d_int(s.channel.link_dim, r.link_last_node);
    // Sized by max_sections and not by the total of all links, because they hold the sections of
    // one link at a time. The coordinates are stored as [pair][section].
    for (auto* a : {&r.section_node, &r.section_npairs, &r.section_num_interp}) alloc_1d_int(r.max_sections, *a);
    alloc_2d_double_named(s.channel.max_npairs, r.max_sections, r.xbp, "xbp");
    alloc_2d_double_named(s.channel.max_npairs, r.max_sections, r.ybp, "ybp");
}

// NPAIRS in the marking pass: marks the node of a break-point link once.
bool mark_section_node(chan_reader& r) {
    if (!need_node(r, card_npairs)) return false;
    model_state& s = r.s;
    const int l = r.current_link;
    const int n = r.current_node;
    if (table_section_link(s.channel.link_type[l])) {
        std::string what;
        // The node range is tested first, so table_num is not read for a node beyond the link. A
        // second card at a node would mark it just once and leave the link with fewer marked nodes
        // than sections.
        if (n > s.channel.link_nodes[l])
            what = "the NPAIRS card at node " + std::to_string(n) + " of link " + std::to_string(l) +
                   " lies beyond the link's " + std::to_string(s.channel.link_nodes[l]) + " nodes";
        else if (s.channel.table_num[n][l] == 1)
            what = "node " + std::to_string(n) + " of link " + std::to_string(l) + " has a second NPAIRS card";
        if (!what.empty()) {
            refuse_channel_line(r, what.c_str());
            return false;
        }
    }
    // Nodes of other link types are marked as well, without effect on the count, since
    // count_tables skips those links; open_section refuses such a card in the second pass.
    s.channel.table_num[n][l] = 1;
    return true;
}

// Tables of one break-point link with sections, first and last section node noted.
int link_table_count(chan_reader& r, int l) {
    model_state& s = r.s;
    int marked = 0;
    // The first marked node opens the range and the one whose running number equals the link's
    // section count closes it. The loop runs for erodible links too, because hand_over_link needs
    // both nodes.
    for (int n = 1; n <= s.channel.link_nodes[l]; ++n) {
        if (s.channel.table_num[n][l] != 1) continue;
        if (++marked == 1) r.link_first_node[l] = n;
        if (marked == r.link_sections[l]) r.link_last_node[l] = n;
    }
    // An erodible link gets a table at every node. A fixed one gets a table for each node from its
    // first to its last section: sections at nodes 3 and 7 give 7 - 3 + 1 = 5 tables, a single
    // section gives 1.
    if (s.channel.link_type[l] == link_code::erodible_breakpoint) return s.channel.link_nodes[l];
    return r.link_last_node[l] - r.link_first_node[l] + 1;
}

void count_tables(chan_reader& r) {
    model_state& s = r.s;
    s.channel.nxsec_tables = 0;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        if (!table_section_link(s.channel.link_type[l])) continue;
        // A break-point link without sections still takes one table. An erodible link of 10 nodes,
        // a fixed one with sections at 3 and 7 and one without sections add up to 10 + 5 + 1 = 16.
        s.channel.nxsec_tables += r.link_has_sections[l] ? link_table_count(r, l) : 1;
    }
}

void alloc_tables(chan_reader& r) {
    model_state& s = r.s;
    // Rows are interpolation points, sized for the largest NUM_INTERP, and columns are tables. The
    // two extra tables are made for the mesh solution alone.
    const int rows = s.channel.max_num_interp;
    const int cols = s.channel.nxsec_tables;
    alloc_2d_double_named(rows, cols, s.channel.xarea, "xarea");
    alloc_2d_double_named(rows, cols, s.channel.xtw, "xtw");
    alloc_2d_double_named(rows, cols, s.channel.xk, "xk");
    alloc_2d_double_named(rows, cols, s.channel.xp, "xp");
    if (s.channel.chan_mesh) {
        alloc_2d_double_named(rows, cols, s.channel.xi1, "xi1");
        alloc_2d_double_named(rows, cols, s.channel.xdkda, "xdkda");
    }
    alloc_1d_int(cols, s.channel.table_npairs);
    alloc_1d_int(cols, s.channel.table_npts);
    alloc_1d_double(cols, s.channel.table_dy);
}

// Section reading state of the cross-section pass.
struct section_cursor {
    int section = 1;  // section being read in the current link
    int pairs = 0;    // X1 cards read of it
    // True from an accepted NPAIRS card until its last X1 card, so a section that is still open
    // when another begins is short of points.
    bool open = false;
    // Carried through all links and not reset per link, because the table columns are numbered
    // over the whole channel network.
    int table_counter = 0;
};

bool refuse_short_section(chan_reader& r, const section_cursor& c) {
    // Returns true when it has refused, the reverse of the other card routines. It has to run
    // before the current link changes, as the message names the link the open section belongs to.
    if (!c.open) return false;
    const std::string what = "section " + std::to_string(c.section) + " of link " + std::to_string(r.current_link) +
                             " has " + std::to_string(c.pairs) + " X1 cards, fewer than its NPAIRS " +
                             std::to_string(r.section_npairs[c.section]);
    refuse_channel_line(r, what.c_str());
    return true;
}

bool open_section(chan_reader& r, section_cursor& c) {
    const int l = r.current_link;
    // An NPAIRS card ahead of any LINK card finds link 0; type 0 stands in so that link_type is
    // not indexed with it.
    const int type = l > 0 ? r.s.channel.link_type[l] : 0;
    int n = 0;
    next_int(r.line, n);
    std::string what;
    // The section number is checked against the link's count before it is used as an index into
    // the section arrays below.
    if (!table_section_link(type))
        what = "the NPAIRS card of link " + std::to_string(l) + " stands outside a BREAKPOINT or BREAK_ERODE link";
    else if (c.section > r.link_sections[l])
        what = "link " + std::to_string(l) + " has more sections here than NPAIRS cards in its block";
    else if (n < 2)
        what = "NPAIRS " + std::to_string(n) + " in link " + std::to_string(l) + " gives fewer than two points";
    if (!what.empty()) {
        refuse_channel_line(r, what.c_str());
        return false;
    }
    r.section_npairs[c.section] = n;
    r.section_node[c.section] = r.current_node;
    c.pairs = 0;
    c.open = true;
    return true;
}

// Per-section values 1..n of the reader as the table builder's 1-based vectors.
std::vector<int> section_values(const array1d<int>& a, int n) {
    // Element 0 is a filler that keeps section k at index k. The values are copied, so the
    // builder's input is separate from the reader's work arrays.
    std::vector<int> v(static_cast<std::size_t>(n) + 1, 0);
    for (int k = 1; k <= n; ++k) v[static_cast<std::size_t>(k)] = a[k];
    return v;
}

bool hand_over_link(chan_reader& r, section_cursor& c) {
    model_state& s = r.s;
    const int l = r.current_link;
    breakpoint_link link;
    link.link = l;
    link.nodes = s.channel.link_nodes[l];
    link.type = s.channel.link_type[l];
    link.nsections = r.link_sections[l];
    link.first_node = r.link_first_node[l];
    link.last_node = r.link_last_node[l];
    link.mannings_n = r.link_mannings[l];
    link.section_node = section_values(r.section_node, link.nsections);
    link.section_npairs = section_values(r.section_npairs, link.nsections);
    link.section_num_interp = section_values(r.section_num_interp, link.nsections);
    // On success the section number goes back to 1 for the next link. The coordinate arrays are
    // passed directly and still hold this link's values, so no further X1 card may be read before
    // this call.
    if (!read_breakpoint_xsecs(s, link, r.xbp, r.ybp, c.table_counter)) return false;
    rt::print("\n");
    c.section = 1;
    return true;
}

bool read_x1(chan_reader& r, section_cursor& c) {
    // Also catches an X1 card with no NPAIRS before it. The open test comes first, so the pair
    // count of a section that was not started is not consulted.
    if (!c.open || c.pairs >= r.section_npairs[c.section]) {
        rt::print("\n\nError: There are more X1 cards than the NPAIRS card specifies \n");
        rt::print("for table %d in link %d.\n", c.section, r.current_link);
        refuse_at_channel_line(r, r.line_number);
        return false;
    }
    const int k = ++c.pairs;
    next_double(r.line, r.xbp[k][c.section]);
    next_double(r.line, r.ybp[k][c.section]);
    if (c.pairs < r.section_npairs[c.section]) return true;
    c.open = false;
    // Compares the section just finished, then moves on. With two sections, 1 == 2 is false and
    // section 2 follows; then 2 == 2 is true, the link is handed over and the number, by now 3, is
    // set back to 1.
    if (c.section++ == r.link_sections[r.current_link] && !hand_over_link(r, c)) return false;
    // The table builder may leave a fatal error pending even when it reports success, so the
    // record is checked as well.
    return !err_rec.fatal;
}

bool read_section_card(chan_reader& r, chan_card_code card, section_cursor& c) {
    int value = 0;
    switch (card) {
        case card_link:
            if (refuse_short_section(r, c)) return false;
            c.section = 1;
            return take_link_card(r, card);
        case card_node: return need_link(r, card) && take_node_card(r, card);
        case card_npairs: return !refuse_short_section(r, c) && open_section(r, c);
        case card_num_interp:
            next_int(r.line, value);
            // The value goes to the current section, so the card must come before that section's
            // last X1 card, which moves the number on. The bound protects the array when the
            // section number has run past its end.
            if (c.section <= r.max_sections) r.section_num_interp[c.section] = value;
            return true;
        case card_x1: return read_x1(r, c);
        default: return true;
    }
}

}  // namespace

bool mark_breakpoint_sections(chan_reader& r) {
    model_state& s = r.s;
    if (r.breakpoint_links + r.break_erode_links == 0) return true;
    // With no NPAIRS card at all, each break-point link counts as one table, the same rule as in
    // count_tables. The work arrays are not made in this case.
    if (!any_sections(r)) {
        s.channel.nxsec_tables = r.breakpoint_links + r.break_erode_links;
        return true;
    }
    alloc_section_work(r);
    // Marks must start at 0, because a node that already holds 1 is taken for a second NPAIRS
    // card.
    for (int l = 1; l <= s.channel.nlinks; ++l)
        for (int n = 1; n <= s.channel.link_nodes[l]; ++n) s.channel.table_num[n][l] = 0;
    chan_card_code card{};
    while (next_card(r, card)) {
        bool ok = true;
        if (card == card_link) ok = take_link_card(r, card);
        if (card == card_node) ok = need_link(r, card) && take_node_card(r, card);
        if (card == card_npairs) ok = mark_section_node(r);
        if (!ok) return false;
    }
    count_tables(r);
    return true;
}

bool read_breakpoint_sections(chan_reader& r) {
    model_state& s = r.s;
    // Must precede alloc_tables, which uses this number as the row count. The message points to an
    // NPAIRS line if one was noted, otherwise to the current line.
    if (s.channel.max_num_interp <= 0) {
        rt::print("Error: the number of interpolation points has not been specifiedfor any table. Each "
                  "break-point cross-section table should have a NUM_INTERP ### card below the NPAIRS card\n");
        refuse_at_channel_line(r, r.npairs_line > 0 ? r.npairs_line : r.line_number);
        return false;
    }
    alloc_tables(r);
    // Each dimension has one extra element because indices start at 1: 2 links, 30 nodes and 20
    // pairs give 3 * 31 * 21 = 1953 values. The casts make the product size_t, where int could
    // overflow. An array without storage is skipped.
    const auto held = static_cast<std::size_t>(s.channel.nbreak_erode_links + 1) *
                      static_cast<std::size_t>(s.channel.node_dim + 1) *
                      static_cast<std::size_t>(s.channel.max_npairs + 1);
    for (auto* a : {&s.channel.xbp_lnn, &s.channel.ybp_lnn})
        if (a->block()) std::fill_n(a->block(), held, 0.0);
    if (!s.run.options.super_quiet) rt::print("Reading and interpolating break-point cross-sections ");
    section_cursor c;
    chan_card_code card{};
    while (next_card(r, card))
        if (!read_section_card(r, card, c)) return false;
    // The other short-section tests are triggered by a following LINK or NPAIRS card; the last
    // section of the file has none, so it is tested here.
    if (refuse_short_section(r, c)) return false;
    rt::print("\n");
    return true;
}

}  // namespace zorva
