// Working record of one read of the channel input file in its card form: the
// open file, the current line, the counts of the counting pass and the
// per-link work arrays. Shared by the passes of the reader (channel_input,
// channel_count_pass, channel_network_pass, channel_structures,
// channel_breakpoint_cards); not used outside them.
#pragma once

#include <cstdio>
#include <string>

#include "model/core/model_arrays.h"
#include "model/input/channel_cards.h"

namespace zorva {

struct model_state;

struct chan_reader {
    model_state& s;
    std::FILE* in;
    std::string line;     // the current line, its card word taken off
    int line_number = 0;  // of the current line in the file
    int counted_from = 0;  // first line of the counting pass (after the global cards)
    int current_link = 0;
    int current_node = 0;

    // Counting pass.
    int connect_cards = 0, max_upstream = 0;
    int trap_links = 0, subsurface_links = 0, trap_erode_links = 0, breakpoint_links = 0, break_erode_links = 0;
    int structure_links = 0, erodible_cards = 0, gw_cards = 0, dispersion_cards = 0;
    int structtype_cards = 0, numstructs_sum = 0, max_numpts = 0;
    int mlake_seen = 0, pointsource_cards = 0, pumpto_cards = 0;
    int max_sections = 0;  // largest number of sections of a break-point link
    array1d<double> link_mannings, link_k_river, link_m_river;
    array1d<int> link_line;  // of each link's first LINK card
    int npairs_line = 0, structure_line = 0, extra_connect_line = 0, max_upstream_line = 0;
    array1d<int> link_mannings_given, link_sections, link_has_sections, link_first_node, link_last_node;

    // Break-point sections of the current link, by section 1..max_sections; pairs [pair][section].
    array1d<int> section_node, section_npairs, section_num_interp;
    array2d<double> xbp, ybp;

    // Network pass.
    array1d<int> connect_line;  // line of each link's CONNECT card
    array2d<int> got_xsec;
    int element = 0;  // structure element of the last STRUCTTYPE card

    chan_reader(model_state& state, std::FILE* file) : s(state), in(file) {}
};

// Reads the next line whole and takes its card word; false at the end of the file.
bool next_card(chan_reader& r, chan_card_code& code);
void rewind_channel_file(chan_reader& r);

// LINK and NODE cards: the value becomes the current link or node. A number
// outside 1..nlinks or 1..max_nodes is refused naming card, line and value.
bool take_link_card(chan_reader& r, chan_card_code card);
bool take_node_card(chan_reader& r, chan_card_code card);
// A card that acts on the current link (or node) is refused when no LINK
// (or NODE) card came before it.
bool need_link(chan_reader& r, chan_card_code card);
bool need_node(chan_reader& r, chan_card_code card);
// Stops the read: the message, then "naming the line and the file".
void refuse_channel_line(const chan_reader& r, const char* what);
// Stops the read after a message printed in the system's own words: its last
// line names the file and the line, "(chan.dat, line 12)".
void refuse_at_channel_line(const chan_reader& r, int line);

// Passes of the card form, in reading order. Each returns false when it
// stopped the run.
bool count_channel_cards(chan_reader& r);
bool mark_breakpoint_sections(chan_reader& r);
bool read_channel_network(chan_reader& r);
// The links' CONNECT cards, read, make one tree draining to the outlet (the
// last link); false with the run stopped, naming the links and card lines.
bool check_connectivity(chan_reader& r);
bool read_breakpoint_sections(chan_reader& r);
void set_computational_nodes(model_state& s);
void copy_network_as_read(model_state& s);

// Structure, point-source and pump cards of the network pass.
void start_structure_ranges(chan_reader& r);
bool read_structure_card(chan_reader& r, chan_card_code card);
// Code 1..8 of a structure type word (first name the word begins with, any
// case), 0 when it begins with none.
int structure_type_code(const std::string& word);

}  // namespace zorva
