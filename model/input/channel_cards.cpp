// Card words of the channel input and grid-stream files (see channel_cards.h).
#include "model/input/channel_cards.h"

#include <cctype>
#include <string_view>

namespace zorva {

namespace {

// Turns the first word of an input line into a chan_card_code, and turns a code back into the
// spelling that messages print. Both directions walk one constant table from the top and stop at
// the first match, so row order decides the result where two words share a code. chan_keyword_id
// also cuts the word off the caller's string, which leaves the card's arguments at the front for
// the next read. Nothing is remembered between calls.
struct card_word {
    const char* word;   // lower case, as matched
    const char* upper;  // as messages write it
    chan_card_code code;
};

// Two codes have two spellings: K_RIVER and GW_BED_CONDUCTIVITY give card_k_river, M_RIVER and
// GW_BED_THICKNESS give card_m_river. Messages show the upper one of each pair, so keep the
// preferred name first. The first column must stay lower case, because same_word folds only the
// input side.
constexpr card_word card_words[] = {
    {"alpha", "ALPHA", card_alpha},
    {"beta", "BETA", card_beta},
    {"theta", "THETA", card_theta},
    {"dx", "DX", card_dx},
    {"links", "LINKS", card_links},
    {"maxnodes", "MAXNODES", card_maxnodes},
    {"connect", "CONNECT", card_connect},
    {"link", "LINK", card_link},
    {"nodes", "NODES", card_nodes},
    {"trapezoid", "TRAPEZOID", card_trapezoid},
    {"subsurface_trapezoid", "SUBSURFACE_TRAPEZOID", card_subsurface_trapezoid},
    {"trap_erode", "TRAP_ERODE", card_trap_erode},
    {"breakpoint", "BREAKPOINT", card_breakpoint},
    {"break_erode", "BREAK_ERODE", card_break_erode},
    {"lake", "LAKE", card_lake},
    {"mlake", "MLAKE", card_mlake},
    {"structure", "STRUCTURE", card_structure},
    {"structtype", "STRUCTTYPE", card_structtype},
    {"mannings_n", "MANNINGS_N", card_mannings_n},
    {"max_erosion", "MAX_EROSION", card_max_erosion},
    {"k_river", "K_RIVER", card_k_river},
    {"gw_bed_conductivity", "GW_BED_CONDUCTIVITY", card_k_river},
    {"m_river", "M_RIVER", card_m_river},
    {"gw_bed_thickness", "GW_BED_THICKNESS", card_m_river},
    {"dispersion_coeff", "DISPERSION_COEFF", card_dispersion_coeff},
    {"decay_coeff", "DECAY_COEFF", card_decay_coeff},
    {"num_outlets", "NUM_OUTLETS", card_num_outlets},
    {"node", "NODE", card_node},
    {"elev", "ELEV", card_elev},
    {"xsec", "XSEC", card_xsec},
    {"bottom_width", "BOTTOM_WIDTH", card_bottom_width},
    {"bankfull_depth", "BANKFULL_DEPTH", card_bankfull_depth},
    {"side_slope", "SIDE_SLOPE", card_side_slope},
    {"x1", "X1", card_x1},
    {"npairs", "NPAIRS", card_npairs},
    {"streamcells", "STREAMCELLS", card_streamcells},
    {"cellij", "CELLIJ", card_cellij},
    {"numnodes", "NUMNODES", card_numnodes},
    {"linknode", "LINKNODE", card_linknode},
    {"numstructs", "NUMSTRUCTS", card_numstructs},
    {"upinvert", "UPINVERT", card_upinvert},
    {"downinvert", "DOWNINVERT", card_downinvert},
    {"inlet_disch_coeff", "INLET_DISCH_COEFF", card_inlet_disch_coeff},
    {"rev_flow_disch_coeff", "REV_FLOW_DISCH_COEFF", card_rev_flow_disch_coeff},
    {"slope", "SLOPE", card_slope},
    {"length", "LENGTH", card_length},
    {"width", "WIDTH", card_width},
    {"height", "HEIGHT", card_height},
    {"diameter", "DIAMETER", card_diameter},
    {"rough_coeff", "ROUGH_COEFF", card_rough_coeff},
    {"a_value", "A_VALUE", card_a_value},
    {"b_value", "B_VALUE", card_b_value},
    {"minwse", "MINWSE", card_minwse},
    {"initwse", "INITWSE", card_initwse},
    {"maxwse", "MAXWSE", card_maxwse},
    {"numpts", "NUMPTS", card_numpts},
    {"crest_length", "CREST_LENGTH", card_crest_length},
    {"crest_low_elev", "CREST_LOW_ELEV", card_crest_low_elev},
    {"crest_low_loc", "CREST_LOW_LOC", card_crest_low_loc},
    {"discharge_coeff_forward", "DISCHARGE_COEFF_FORWARD", card_discharge_coeff_forward},
    {"discharge_coeff_reverse", "DISCHARGE_COEFF_REVERSE", card_discharge_coeff_reverse},
    {"left_slope", "LEFT_SLOPE", card_left_slope},
    {"right_slope", "RIGHT_SLOPE", card_right_slope},
    {"pointsource", "POINTSOURCE", card_pointsource},
    {"num_interp", "NUM_INTERP", card_num_interp},
    {"pumpto", "PUMPTO", card_pumpto},
};

// Any other character belongs to the word, so "LINK=3" is looked up whole and matches no row.
bool is_card_separator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// True when `word` equals the lower-case `lower` with the word's letters lower-cased.
bool same_word(std::string_view word, std::string_view lower) {
    // The length test keeps "link" from matching the start of "links" and keeps lower[i] in range
    // below.
    if (word.size() != lower.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // tolower is undefined for negative values other than EOF, and plain char may be signed,
        // hence the cast to unsigned char.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

chan_card_code chan_keyword_id(std::string& line) {
    std::size_t start = 0;
    while (start < line.size() && is_card_separator(line[start])) ++start;
    if (start == line.size()) {
        line.clear();
        return card_other;
    }
    std::size_t end = start;
    while (end < line.size() && !is_card_separator(line[end])) ++end;
    // The view points into the line's own buffer, so the lookup has to finish before the erase
    // below changes that buffer.
    const std::string_view word(line.data() + start, end - start);
    chan_card_code code = card_other;
    for (const card_word& c : card_words) {
        if (same_word(word, c.word)) {
            code = c.code;
            break;
        }
    }
    // Blanks before the word go with it: "  LINK   3" has start 2 and end 6, returns card_link and
    // leaves "   3". An unknown word is removed in the same way.
    line.erase(0, end);
    return code;
}

// The returned pointer is to a string literal, so it stays valid for the whole run. card_k_river
// gives "K_RIVER" even if the line said GW_BED_CONDUCTIVITY.
const char* chan_card_word(chan_card_code code) {
    for (const card_word& c : card_words)
        if (c.code == code) return c.upper;
    return "?";
}

}  // namespace zorva
