// Network passes of the channel input file: the [node][link] arrays, the
// CONNECT cards, the node data of the link blocks, the derived link values,
// the computational nodes with their dry start and the copies of the network
// as read. Called by read_chan_input after the marking pass.
#include <algorithm>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/input/channel_read.h"
#include "model/input/channel_setup.h"

namespace zorva {

namespace {

// Fills the network tables from the cards of the channel file and derives the values that routing
// starts from. read_channel_network allocates the tables, rewinds the file, takes one CONNECT card
// per link, then stores the remaining cards and completes each link. The chan_reader carries the
// current link, node and line between the card functions, so a node card depends on the LINK and
// NODE cards before it. set_computational_nodes changes bel in place and sets nx1, and
// copy_network_as_read copies nx1, so they follow in that order.
bool has_trapezoid_parameters(int type) {
    return trapezoid_section_link(type) || type == link_code::other_erodible_trapezoid;
}

// Links routed through a channel section need a Manning n.
bool is_routed_type(int type) { return has_trapezoid_parameters(type) || table_section_link(type); }

// The sizes and card counts used here must be known already, since the tables are filled card by
// card afterwards and do not grow.
void alloc_network_arrays(chan_reader& r) {
    model_state& s = r.s;
    // A network without junctions still gets a (zero) column, so that no table is empty.
    s.channel.uslinks = alloc_2d_int(s.channel.link_dim, std::max(r.max_upstream, 1));
    if (!s.channel.uslinks) rt::print("Error allocating memory for variable %s\n", "uslinks");
    r.got_xsec = alloc_2d_int(s.channel.node_dim, s.channel.link_dim);
    if (!r.got_xsec) rt::print("Error allocating memory for variable %s\n", "got_xsec");
    alloc_node_link_table(s, s.channel.yp, "yp");
    alloc_node_link_table(s, s.channel.qp, "qp");
    alloc_node_link_table(s, s.channel.qp_vol, "qp_vol");
    alloc_node_link_table(s, s.channel.bottom, "bottom");
    alloc_node_link_table(s, s.channel.bankfull_dep, "bankfull_dep");
    alloc_node_link_table(s, s.channel.bel, "bel");
    alloc_node_link_table(s, s.channel.sslope, "sslope");
    alloc_node_link_table(s, s.channel.sslope2, "sslope2");
    alloc_node_link_table(s, s.channel.max_eros, "max_eros");
    // Without either condition Krb and Mrb are not allocated here, and set_bed_properties tests
    // for that before writing to them.
    if (r.gw_cards > 0 || s.channel.stream_loss == 1) {
        alloc_node_link_table(s, s.channel.Krb, "Krb");
        alloc_node_link_table(s, s.channel.Mrb, "Mrb");
    }
    if (r.pointsource_cards > 0) s.channel.stream_pointsource.assign_zero(static_cast<std::size_t>(s.channel.node_dim),
                                                                  static_cast<std::size_t>(s.channel.link_dim));
    if (r.pumpto_cards > 0)
        s.channel.stream_pumps.assign_zero(static_cast<std::size_t>(s.channel.node_dim),
                                           static_cast<std::size_t>(s.channel.link_dim));
}

// Returns true when the value is refused, so callers leave on true. Both bounds are inclusive.
bool connect_value_refused(chan_reader& r, const char* what, int value, int low, int high) {
    if (value >= low && value <= high) return false;
    const std::string text = std::string("the CONNECT card of link ") + std::to_string(r.current_link) + " gives " +
                             what + " " + std::to_string(value) + ", outside " + std::to_string(low) + ".." +
                             std::to_string(high);
    refuse_channel_line(r, text.c_str());
    return true;
}

// One CONNECT card: downstream link, upstream count and upstream links.
bool read_connect(chan_reader& r) {
    model_state& s = r.s;
    if (!take_link_card(r, card_connect)) return false;
    const int l = r.current_link;
    // A zero in connect_line means that the link has had no card yet. Refusing a repeat also keeps
    // the count in read_connect_cards honest: a second card for one link cannot stand in for the
    // missing card of another.
    if (r.connect_line[l] != 0) {
        refuse_input("Error: link %d has two CONNECT cards (lines %d and %d of the channel input file %s).\n", l,
                     r.connect_line[l], r.line_number, s.run.options.channel_input.c_str());
        return false;
    }
    r.connect_line[l] = r.line_number;
    int down = 0, n = 0;
    next_int(r.line, down);
    next_int(r.line, n);
    // A downstream link of 0 is accepted, while the upstream links below must be at least 1.
    if (connect_value_refused(r, "downstream link", down, 0, s.channel.nlinks)) return false;
    // uslinks was sized from max_upstream, so this limit keeps the loop over k inside the table.
    if (connect_value_refused(r, "upstream count", n, 0, r.max_upstream)) return false;
    s.channel.dslink[l] = down;
    s.channel.nuslinks[l] = n;
    for (int k = 1; k <= n; ++k) {
        int up = 0;
        next_int(r.line, up);
        if (connect_value_refused(r, "upstream link", up, 1, s.channel.nlinks)) return false;
        s.channel.uslinks[l][k] = up;
    }
    return true;
}

bool read_connect_cards(chan_reader& r) {
    alloc_1d_int(r.s.channel.link_dim, r.connect_line);
    int read = 0;
    chan_card_code card{};
    // Reading stops as soon as nlinks CONNECT cards are taken; other cards met on the way are
    // passed over without being stored. Reaching the end of the file earlier is a refusal.
    while (read < r.s.channel.nlinks) {
        if (!next_card(r, card)) {
            rt::print("Premature end-of-file in the channel input file.\n");
            rt::print("While searching for %d CONNECT cards\n", r.s.channel.nlinks);
            rt::print("Program terminated in read_chan_input.\n");
            refuse_at_channel_line(r, r.line_number);
            return false;
        }
        if (card != card_connect) continue;
        if (!read_connect(r)) return false;
        ++read;
    }
    // Cleared so that the link of the last CONNECT card does not count as the current one when the
    // link blocks are read.
    r.current_link = 0;
    return true;
}

// Node cards of the network pass: the value at the current node and link.
bool read_node_card(chan_reader& r, chan_card_code card) {
    // This check has to precede the use of current_node and current_link as table indices.
    if (!need_node(r, card)) return false;
    model_state& s = r.s;
    const int n = r.current_node;
    const int l = r.current_link;
    switch (card) {
        case card_elev: next_double(r.line, s.channel.bel[n][l]); break;
        case card_bottom_width: next_double(r.line, s.channel.bottom[n][l]); break;
        case card_bankfull_depth: next_double(r.line, s.channel.bankfull_dep[n][l]); break;
        case card_side_slope: next_double(r.line, s.channel.sslope[n][l]); break;
        case card_max_erosion: next_double(r.line, s.channel.max_eros[n][l]); break;
        // Stores the link's type code instead of a plain flag, because copy_section_parameters
        // looks for nodes whose mark equals the type of the link.
        default: r.got_xsec[n][l] = s.channel.link_type[l]; break;  // XSEC
    }
    return true;
}

bool read_network_card(chan_reader& r, chan_card_code card) {
    switch (card) {
        case card_link: return take_link_card(r, card);
        case card_node: return need_link(r, card) && take_node_card(r, card);
        case card_elev:
        case card_bottom_width:
        case card_bankfull_depth:
        case card_side_slope:
        case card_max_erosion:
        case card_xsec: return read_node_card(r, card);
        default: return read_structure_card(r, card);
    }
}

void set_bed_properties(chan_reader& r, int l) {
    model_state& s = r.s;
    if (!s.channel.Krb || !s.channel.Mrb) return;
    // The choice holds for the whole network: once gw_cards is above zero, every link takes its
    // own entries of link_k_river and link_m_river, otherwise all share the values from the
    // options.
    const bool per_link = r.gw_cards > 0;
    for (int n = 1; n <= s.channel.link_nodes[l]; ++n) {
        s.channel.Krb[n][l] = per_link ? r.link_k_river[l] : s.channel.options->k_river;
        s.channel.Mrb[n][l] = per_link ? r.link_m_river[l] : s.channel.options->m_river;
    }
}

bool set_mannings(chan_reader& r, int l) {
    model_state& s = r.s;
    if (r.link_mannings_given[l]) {
        // Kept as the reciprocal, so a Manning n of 0.04 is stored as 25.
        s.channel.inv_mannings_n[l] = 1.0 / r.link_mannings[l];
        return true;
    }
    if (!is_routed_type(s.channel.link_type[l])) return true;  // lakes and structures route without it
    refuse_input("Error: link %d of the channel input file %s has no MANNINGS_N card.\n", l,
                 s.run.options.channel_input.c_str());
    return false;
}

// The last XSEC node of a trapezoidal link gives its section to every node.
bool copy_section_parameters(chan_reader& r, int l) {
    model_state& s = r.s;
    const int type = s.channel.link_type[l];
    int xs = 0;
    // There is no early exit, so the highest marked node wins: with XSEC cards at nodes 1 and 4,
    // xs ends as 4 and the values of node 1 are overwritten below.
    for (int n = 1; n <= s.channel.link_nodes[l]; ++n)
        if (r.got_xsec[n][l] == type) xs = n;
    if (!has_trapezoid_parameters(type)) return true;
    if (xs == 0) {
        rt::print("Error: Cross section parameters not found for link %d.\n", l);
        refuse_at_channel_line(r, r.link_line[l]);
        return false;
    }
    for (int n = 1; n <= s.channel.link_nodes[l]; ++n) {
        s.channel.sslope[n][l] = s.channel.sslope[xs][l];
        s.channel.bottom[n][l] = s.channel.bottom[xs][l];
        s.channel.bankfull_dep[n][l] = s.channel.bankfull_dep[xs][l];
        // Only the two erodible types spread their erosion limit; other trapezoids keep max_eros
        // as it stands.
        if (type == link_code::erodible_trapezoid || type == link_code::other_erodible_trapezoid)
            s.channel.max_eros[n][l] = s.channel.max_eros[xs][l];
    }
    return true;
}

// Runs after the last card, since a link's section can come from any of its nodes. The first
// refused link ends the loop.
bool set_link_values(chan_reader& r) {
    for (int l = 1; l <= r.s.channel.nlinks; ++l) {
        set_bed_properties(r, l);
        if (!set_mannings(r, l) || !copy_section_parameters(r, l)) return false;
    }
    return true;
}

// A card of the network pass that stands before the end of the global cards
// was not seen by the counting pass, which sized the tables it fills.
bool refused_before_counting(const chan_reader& r, chan_card_code card) {
    // Cards from line counted_from onwards were counted and need no check. Of the earlier ones,
    // only the listed global cards and card_other may pass.
    if (r.line_number >= r.counted_from) return false;
    switch (card) {
        case card_alpha: case card_beta: case card_theta: case card_links: case card_maxnodes: case card_dx:
        case card_other: return false;
        default: break;
    }
    const std::string what = std::string("the ") + chan_card_word(card) +
                             " card stands before the last of the global cards (ALPHA, BETA, THETA, LINKS and "
                             "MAXNODES)";
    refuse_channel_line(r, what.c_str());
    return true;
}

}  // namespace

bool read_channel_network(chan_reader& r) {
    alloc_network_arrays(r);
    rewind_channel_file(r);
    if (!read_connect_cards(r) || !check_connectivity(r)) return false;
    start_structure_ranges(r);
    chan_card_code card{};
    // The position test runs first, so that a card that was not counted is refused before it can
    // write to a table.
    while (next_card(r, card))
        if (refused_before_counting(r, card) || !read_network_card(r, card)) return false;
    if (err_rec.fatal) return false;  // a pump card refused on the way
    return set_link_values(r);
}

void set_computational_nodes(model_state& s) {
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        const int type = s.channel.link_type[l];
        const bool between_nodes = section_link(type);
        // A section link is computed between its nodes and so has one fewer: 10 nodes give 9
        // computational nodes.
        s.channel.nx1[l] = between_nodes ? s.channel.link_nodes[l] - 1 : s.channel.link_nodes[l];
        s.channel.nx1_og[l] = s.channel.nx1[l];
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            // Going upwards matters, because node n + 1 must still hold the elevation as read.
            // Beds of 10, 8, 6 and 4 on a section link become 9, 7 and 5, with node 4 left at 4. A
            // second call would average the averages.
            s.channel.bel[n][l] = (s.channel.bel[n][l] + s.channel.bel[n + 1][l]) * 0.5;
            // A water surface equal to the bed means zero depth. Hotstart values have to be
            // applied after this, or they would be overwritten.
            s.channel.yp[n][l] = s.channel.bel[n][l];
            s.channel.qp[n][l] = 0.0;
        }
    }
}

void copy_network_as_read(model_state& s) {
    const int n = s.channel.link_dim;
    alloc_1d_int(n, s.channel.nuslinks_og);
    alloc_1d_int(n, s.channel.dslink_og);
    alloc_1d_int(n, s.channel.link_type_og);
    // set_computational_nodes writes to nx1_og and so needs it allocated beforehand; the
    // positional reader does not allocate it and gets it here.
    if (!s.channel.nx1_og) alloc_1d_int(n, s.channel.nx1_og);
    const int cols = s.channel.uslinks ? static_cast<int>(s.channel.uslinks.cols()) : 0;
    s.channel.og_uslinks = alloc_2d_int(s.channel.link_dim, cols);
    if (!s.channel.og_uslinks) rt::print("Error allocating memory for variable %s\n", "og_uslinks");
    s.channel.nlinks_og = s.channel.nlinks;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        s.channel.nx1_og[l] = s.channel.nx1[l];
        s.channel.nuslinks_og[l] = s.channel.nuslinks[l];
        s.channel.dslink_og[l] = s.channel.dslink[l];
        s.channel.link_type_og[l] = s.channel.link_type[l];
        // The single-value copies above are made even when either upstream table is empty; only
        // the upstream links are then left out.
        if (!s.channel.og_uslinks || !s.channel.uslinks) continue;
        // The count is capped at the width of the table, so the copy cannot run past the columns
        // that og_uslinks was given.
        const int up = std::min(s.channel.nuslinks[l], cols);
        for (int k = 1; k <= up; ++k) s.channel.og_uslinks[l][k] = s.channel.uslinks[l][k];
    }
}

}  // namespace zorva
