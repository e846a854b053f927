// Counting pass of the channel input file: link types, node counts and the
// per-link values of the link blocks, the counts that size the later
// arrays, the console summary and the checks on the counts. Called by
// read_chan_input after the global cards.
#include <algorithm>
#include <cctype>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/input/channel_read.h"

namespace zorva {

namespace {

// Reads the channel input file card by card to learn how much of everything there is, and stores
// the simple per-link values it meets on the way. count_card sends each card either to the current
// link, which the last LINK card set, or to counters for the whole file, all held in the shared
// chan_reader. Only when every card has been seen are the maxima final, so the arrays are sized
// after the loop. The summary and the checks on upstream and CONNECT counts follow. A refused card
// ends the pass at once with false.
constexpr double min_mannings_n = 1.0e-08;
// Twenty upstream links are still accepted and 21 stop the run. The refusal text spells out the
// number 20, so change both together.
constexpr int max_upstream_links = 20;

// Type cards that give a link a channel section: TRAPEZOID, SUBSURFACE_TRAPEZOID,
// TRAP_ERODE, BREAKPOINT, BREAK_ERODE.
void set_section_type(chan_reader& r, chan_card_code card) {
    // Records the section type of the current link and counts the card under that type. link_ref
    // is the link's own number here, whereas a lake link gets its lake number instead.
    model_state& s = r.s;
    const int l = r.current_link;
    s.channel.link_ref[l] = l;
    switch (card) {
        case card_trapezoid: s.channel.link_type[l] = link_code::trapezoid; ++r.trap_links; break;
        case card_subsurface_trapezoid:
            s.channel.link_type[l] = link_code::subsurface_trapezoid;
            ++r.subsurface_links;
            break;
        case card_trap_erode: s.channel.link_type[l] = link_code::erodible_trapezoid; ++r.trap_erode_links; break;
        case card_breakpoint: s.channel.link_type[l] = link_code::breakpoint; ++r.breakpoint_links; break;
        // Stands for BREAK_ERODE, the only other card count_link_card passes in. These links are
        // also numbered among themselves: if links 2 and 5 are of this type they get 1 and 2,
        // matching the first dimension of xbp_lnn and ybp_lnn.
        default:
            s.channel.link_type[l] = link_code::erodible_breakpoint;
            s.channel.break_erode_index[l] = ++r.break_erode_links;
            break;
    }
}

bool count_nodes(chan_reader& r) {
    int n = 0;
    next_int(r.line, n);
    // Zero nodes is allowed. The upper limit is MAXNODES, which therefore has to be known before
    // the first NODES card.
    if (n < 0 || n > r.s.channel.max_nodes) {
        const std::string what = "NODES " + std::to_string(n) + " of link " + std::to_string(r.current_link) +
                                 " lies outside 0.." + std::to_string(r.s.channel.max_nodes) + " (MAXNODES)";
        refuse_channel_line(r, what.c_str());
        return false;
    }
    r.s.channel.link_nodes[r.current_link] = n;
    return true;
}

bool count_structure_link(chan_reader& r) {
    model_state& s = r.s;
    // A structure is stored with exactly two nodes whatever the file says, so a network with
    // MAXNODES 1 has no room for it.
    if (s.channel.max_nodes < 2) {
        const std::string what = "the STRUCTURE link " + std::to_string(r.current_link) +
                                 " needs two nodes, but MAXNODES is " + std::to_string(s.channel.max_nodes);
        refuse_channel_line(r, what.c_str());
        return false;
    }
    const int l = r.current_link;
    s.channel.link_nodes[l] = 2;
    s.channel.link_type[l] = link_code::structure;
    s.channel.link_ref[l] = l;
    ++r.structure_links;
    return true;
}

bool count_mannings(chan_reader& r) {
    // The value and its given flag are stored before the test, so they are set even when the card
    // is refused. The test turns away zero, negative values and anything below 1e-08.
    const int l = r.current_link;
    next_double(r.line, r.link_mannings[l]);
    r.link_mannings_given[l] = 1;
    if (r.link_mannings[l] >= min_mannings_n) return true;
    rt::print("Error encountered when reading the channel input file, link %d:\n", l);
    rt::print("    Manning's Roughness is 0.000\n");
    refuse_at_channel_line(r, r.line_number);
    return false;
}

bool count_structtype(chan_reader& r) {
    std::string word;
    next_word(word, r.line);
    // A code of 0 means that the word is no known structure type.
    if (structure_type_code(word) == 0) {
        const std::string what = "the STRUCTTYPE card of link " + std::to_string(r.current_link) +
                                 " names the unknown structure type \"" + word +
                                 "\"; the types are WEIR, SAG_WEIR, ROUND_CULVERT, OVAL_CULVERT, RECT_CULVERT, "
                                 "RATING_CURVE, SCHEDULED_RELEASE and RULE_CURVE";
        refuse_channel_line(r, what.c_str());
        return false;
    }
    // Two counters rise together but serve different ends: structtype_cards is compared with the
    // NUMSTRUCTS sum, and nstruct_elements sizes the structures table.
    ++r.structtype_cards;
    ++r.s.channel.nstruct_elements;
    // Holds the latest STRUCTTYPE or NUMSTRUCTS line, which is where a mismatch between the two is
    // reported.
    r.structure_line = r.line_number;
    return true;
}

// The largest pair count over all links sizes the break-point tables, and the line of the first
// NPAIRS card is kept.
void count_npairs(chan_reader& r) {
    model_state& s = r.s;
    int n = 0;
    next_int(r.line, n);
    s.channel.max_npairs = std::max(s.channel.max_npairs, n);
    if (r.npairs_line == 0) r.npairs_line = r.line_number;
    const int type = s.channel.link_type[r.current_link];
    // Counts one cross section per NPAIRS card, but only if the link already has a table section
    // type. The type card must therefore come before the link's NPAIRS cards: BREAKPOINT followed
    // by three of them gives 3.
    if (table_section_link(type)) ++r.link_sections[r.current_link];
}

// Cards that act on the current link; false when the run was stopped.
bool count_link_card(chan_reader& r, chan_card_code card) {
    model_state& s = r.s;
    // Must come before current_link is used as a subscript.
    if (!need_link(r, card)) return false;
    const int l = r.current_link;
    double ignored = 0.0;
    switch (card) {
        case card_dx: next_double(r.line, s.channel.link_dx[l]); break;
        case card_nodes: return count_nodes(r);
        case card_trapezoid:
        case card_subsurface_trapezoid:
        case card_trap_erode:
        case card_breakpoint:
        case card_break_erode: set_section_type(r, card); break;
        case card_structure: return count_structure_link(r);
        case card_lake:
            s.channel.link_type[l] = link_code::lake;
            // Lakes are numbered in file order: if links 3 and 7 carry LAKE cards, their link_ref
            // values are 1 and 2.
            s.channel.link_ref[l] = ++s.channel.nlakes;
            s.channel.lakes_on = 1;
            break;
        case card_mannings_n: return count_mannings(r);
        case card_k_river:
            next_double(r.line, r.link_k_river[l]);
            // Only the conductivity card raises the groundwater count; the M_RIVER card below
            // stores its value without counting.
            ++r.gw_cards;
            break;
        case card_m_river: next_double(r.line, r.link_m_river[l]); break;
        // The value is read and dropped.
        case card_decay_coeff: next_double(r.line, ignored); break;
        case card_structtype: return count_structtype(r);
        default: break;
    }
    return true;
}

// Must list the same cards as the switch in count_link_card. A card missing here never reaches
// that switch and goes to the file-wide counters instead.
bool is_link_card(chan_card_code card) {
    switch (card) {
        case card_dx: case card_nodes: case card_trapezoid: case card_subsurface_trapezoid: case card_trap_erode:
        case card_breakpoint: case card_break_erode: case card_structure: case card_lake: case card_mannings_n:
        case card_k_river: case card_m_river: case card_decay_coeff: case card_structtype: return true;
        default: return false;
    }
}

// Reads the link, its downstream link and its number of upstream links. Only the last is used in
// this pass.
void count_connect(chan_reader& r) {
    int link = 0, down = 0, n = 0;
    next_int(r.line, link);
    next_int(r.line, down);
    next_int(r.line, n);
    // Equality makes this true just once: with 4 links it records the line of the fifth CONNECT
    // card, and later extra cards leave it alone.
    if (++r.connect_cards == r.s.channel.nlinks + 1) r.extra_connect_line = r.line_number;
    // Has to run before the maximum is raised, or the comparison could never be true. Being
    // strict, it keeps the first line that reached the largest count.
    if (n > r.max_upstream) r.max_upstream_line = r.line_number;
    r.max_upstream = std::max(r.max_upstream, n);
}

// One card of the counting pass; false when the run was stopped.
bool count_card(chan_reader& r, chan_card_code card) {
    // LINK is handled before everything else because it decides which link the cards after it
    // belong to.
    if (card == card_link) return take_link_card(r, card);
    if (is_link_card(card)) return count_link_card(r, card);
    int value = 0;
    switch (card) {
        case card_connect: count_connect(r); break;
        case card_max_erosion: ++r.erodible_cards; break;
        case card_dispersion_coeff: ++r.dispersion_cards; break;
        case card_npairs: count_npairs(r); break;
        case card_num_interp:
            next_int(r.line, value);
            r.s.channel.max_num_interp = std::max(r.s.channel.max_num_interp, value);
            break;
        case card_numstructs:
            next_int(r.line, value);
            // Sums over the file, while NUM_INTERP and NUMPTS keep only their largest value.
            r.numstructs_sum += value;
            r.structure_line = r.line_number;
            break;
        case card_numpts:
            next_int(r.line, value);
            r.max_numpts = std::max(r.max_numpts, value);
            break;
        case card_mlake: r.mlake_seen = 1; break;
        case card_pointsource: ++r.pointsource_cards; break;
        case card_pumpto: ++r.pumpto_cards; break;
        // Cards that need no counting are passed over without a message.
        default: break;
    }
    return true;
}

// The declared and the found numbers of structure elements must agree over the whole file:
// NUMSTRUCTS 2 and 1 on two links need three STRUCTTYPE cards in total.
bool numstructs_match(const chan_reader& r) {
    if (r.numstructs_sum == r.structtype_cards) return true;
    rt::print("\nThe sum of NUMSTRUCTS arguments is %d, while the total number\n", r.numstructs_sum);
    rt::print("of hydraulic structure element cards (e.g. WEIR, ROUND_CULVERT,\n");
    rt::print("etc.) is %d.  This inconstency is intolerable.  Check your channel\n", r.structtype_cards);
    rt::print("input file.  Program terminated.\n");
    refuse_at_channel_line(r, r.structure_line > 0 ? r.structure_line : r.line_number);
    return false;
}

// Structure tables and the arrays of erodible break-point links.
void alloc_counted_arrays(chan_reader& r) {
    // Run it only after the last card, since max_npairs and the link counts can still grow until
    // then. The structure tables get one entry more than the count, so that numbering can start at
    // 1.
    model_state& s = r.s;
    if (r.structure_links > 0)
        s.channel.link_structs.assign(static_cast<std::size_t>(s.channel.link_dim) + 1, link_struct_range{});
    if (s.channel.nstruct_elements > 0)
        s.channel.structures.assign(static_cast<std::size_t>(s.channel.nstruct_elements) + 1, structure_element{});
    if (r.break_erode_links > 0) {
        s.channel.nbreak_erode_links = r.break_erode_links;
        alloc_3d_double_named(s.channel.nbreak_erode_links, s.channel.node_dim, s.channel.max_npairs, s.channel.xbp_lnn,
                              "xbp_lnn");
        alloc_3d_double_named(s.channel.nbreak_erode_links, s.channel.node_dim, s.channel.max_npairs, s.channel.ybp_lnn,
                              "ybp_lnn");
        s.channel.max_yp = alloc_2d_double(s.channel.nbreak_erode_links, s.channel.node_dim, false);
        s.transport.ch_sand_vol0 = alloc_2d_double(s.channel.nbreak_erode_links, s.channel.node_dim, false);
    }
    // Without break-point links link_has_sections is not allocated here, so it may be used only
    // when such links exist.
    if (r.breakpoint_links + r.break_erode_links == 0) return;
    alloc_1d_int(s.channel.link_dim, r.link_has_sections);
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        const int type = s.channel.link_type[l];
        // A break-point link without an NPAIRS card stays unmarked and does not affect
        // max_sections.
        if (table_section_link(type) && r.link_sections[l] > 0) {
            r.link_has_sections[l] = 1;
            r.max_sections = std::max(r.max_sections, r.link_sections[l]);
        }
    }
}

// The groundwater, dispersion and erodible link lines print numbers of cards, so a link that
// repeats such a card is counted again.
void print_summary(const chan_reader& r) {
    rt::print("max. number of u.s. dependencies:      %d\n", r.max_upstream);
    rt::print("number of trapezoidal links:           %d\n", r.trap_links);
    rt::print("number of breakpoint links:            %d\n", r.breakpoint_links);
    rt::print("number of lake links:                  %d\n", r.s.channel.nlakes);
    rt::print("number of hydraulic structure links:   %d\n", r.structure_links);
    rt::print("total no. of hydr. structure elements: %d\n", r.s.channel.nstruct_elements);
    rt::print("number of groundwater links:           %d\n", r.gw_cards);
    rt::print("number of dispersion links:            %d\n", r.dispersion_cards);
    rt::print("number of subsurface trapezoidal links:  %d\n", r.subsurface_links);
    rt::print("number of erodible trapezoidal links:  %d\n", r.trap_erode_links);
    rt::print("number of erodible breakpoint links:   %d\n", r.break_erode_links);
    rt::print("number of erodible links:              %d\n", r.erodible_cards);
    rt::print("max number of xsec in any bp link:     %d\n", r.max_sections);
    rt::print("max number of xsec pairs:              %d\n", r.s.channel.max_npairs);
}

bool upstream_count_allowed(const chan_reader& r) {
    if (r.max_upstream <= max_upstream_links) return true;
    rt::print("Whoa there pardner!  You mean to tell me that you have more than 20\n");
    rt::print("channels flowing into one point?  How can that be?  I reckon that you\n");
    rt::print("or that new-fangled interface your a usin' have made a serious mistake.\n");
    rt::print("OR maybe you are trying to use this here model to simulate the runoff\n");
    rt::print("into the Great Lakes!.  In either case, I ain't gonna let you do it.\n");
    rt::print("Program terminated because the maximum number of upstream dependencies\n");
    rt::print("in the read_chan_input subroutine was equal to %d, which is, frankly, a\n", r.max_upstream);
    rt::print("reediculous number.  Fifteen yard penalty from the spot of the foul.\n");
    refuse_at_channel_line(r, r.max_upstream_line);
    return false;
}

// Compares totals only; which links the cards name is not looked at here.
bool connect_count_matches(const chan_reader& r) {
    if (r.connect_cards == r.s.channel.nlinks) return true;
    rt::print("Your channel input file contains %d links, and %d CONNECT cards\n", r.s.channel.nlinks, r.connect_cards);
    rt::print("These two numbers must be equal.  Therefore, you have a major \n");
    rt::print("problem with your channel input file.  ZORVA cannot proceed.\n");
    rt::print("Fifteen yard penalty from the line of scrimmage.\n");
    rt::print("program terminated.\n");
    // The first CONNECT card too many, or the end of the file when cards are missing.
    refuse_at_channel_line(r, r.extra_connect_line > 0 ? r.extra_connect_line : r.line_number);
    return false;
}

}  // namespace

bool count_channel_cards(chan_reader& r) {
    chan_card_code card{};
    // Stops at the first refused card, before anything is allocated or printed.
    while (next_card(r, card))
        if (!count_card(r, card)) return false;
    // Comes before the allocation because the structures table is sized from the STRUCTTYPE count
    // that this check confirms.
    if (!numstructs_match(r)) return false;
    alloc_counted_arrays(r);
    // Printed before the last two checks, so the counts are on the console when one of them stops
    // the run. super_quiet silences only this summary, not the error texts.
    if (!r.s.run.options.super_quiet) print_summary(r);
    return upstream_count_allowed(r) && connect_count_matches(r);
}

}  // namespace zorva
