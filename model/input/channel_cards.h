// Card words of the channel input file and of the grid-stream file: the code
// of each word and the routine that takes the card word off a line. Used by
// every pass of the channel input reader and by the grid-stream reader.
#pragma once

#include <string>

namespace zorva {

// chan_card_code values (41, 43 and 49 are not used).
enum chan_card_code : int {
    card_alpha = 1,
    card_beta = 2,
    card_theta = 3,
    card_dx = 4,
    card_links = 5,
    card_maxnodes = 6,
    card_connect = 7,
    card_link = 8,
    card_nodes = 9,
    card_trapezoid = 10,
    card_subsurface_trapezoid = 11,
    card_trap_erode = 12,
    card_breakpoint = 13,
    card_break_erode = 14,
    card_lake = 15,
    card_mlake = 16,
    card_structure = 17,
    card_structtype = 18,
    card_mannings_n = 19,
    card_max_erosion = 20,
    card_k_river = 21,
    card_m_river = 22,
    card_dispersion_coeff = 23,
    card_decay_coeff = 24,
    card_num_outlets = 25,
    card_node = 26,
    card_elev = 27,
    card_xsec = 28,
    card_bottom_width = 29,
    card_bankfull_depth = 30,
    card_side_slope = 31,
    card_x1 = 32,
    card_npairs = 33,
    card_streamcells = 34,
    card_cellij = 35,
    card_numnodes = 36,
    card_linknode = 37,
    card_numstructs = 38,
    card_upinvert = 39,
    card_downinvert = 40,
    card_inlet_disch_coeff = 42,
    card_rev_flow_disch_coeff = 44,
    card_slope = 45,
    card_length = 46,
    card_width = 47,
    card_height = 48,
    card_diameter = 50,
    card_rough_coeff = 51,
    card_a_value = 52,
    card_b_value = 53,
    card_minwse = 54,
    card_initwse = 55,
    card_maxwse = 56,
    card_numpts = 57,
    card_crest_length = 58,
    card_crest_low_elev = 59,
    card_crest_low_loc = 60,
    card_discharge_coeff_forward = 61,
    card_discharge_coeff_reverse = 62,
    card_left_slope = 63,
    card_right_slope = 64,
    card_pointsource = 65,
    card_num_interp = 66,
    card_pumpto = 67,
    card_other = 68,
};

// Takes the card word (any case) off the front of `line` and returns its
// code; card_other for an unknown word or a line without a word (the line is
// then left empty). The rest of the line keeps the separator after the word.
chan_card_code chan_keyword_id(std::string& line);

// Upper-case card word of a code, for messages ("?" for card_other).
const char* chan_card_word(chan_card_code code);

}  // namespace zorva
