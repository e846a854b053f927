// Hydraulic structure elements, point sources and pumps of the channel input
// file's network pass: NUMSTRUCTS and STRUCTTYPE cards with the element
// cards that fill the current element, POINTSOURCE and PUMPTO cards. Called
// by the network pass of read_chan_input.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "common/print_format.h"
#include "model/core/elev_series.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/core/time_series.h"
#include "model/input/channel_pumps.h"
#include "model/input/channel_read.h"

namespace zorva {

namespace {

// Stores structure elements, point sources and pumps from cards that read_structure_card hands out
// one at a time. start_structure_ranges has to run before them, because it resets the element
// counter and empties the links' ranges. A STRUCTTYPE card then moves the counter to the next
// element and widens the current link's range, and the dimension cards after it write into that
// element. Point sources and pumps bypass the elements and are kept by node and link.
constexpr int no_first_element = 10000;

// The position in this list plus one is the type code, so weir is 1 and rule_curve is 8. Entries
// must stay lower case, since the word is lowered before it is compared.
constexpr std::string_view structure_names[] = {"weir",         "sag_weir",          "round_culvert",
                                                "oval_culvert", "rect_culvert",      "rating_curve",
                                                "scheduled_release", "rule_curve"};

// The element field that a structure element card sets.
double* element_field(structure_element& e, chan_card_code card) {
    // Cards that share a field overwrite each other within one element: a diameter and a left
    // slope both land in width, and the element's type tells which is meant.
    switch (card) {
        case card_length:
        case card_crest_length: return &e.length;
        case card_upinvert:
        case card_crest_low_elev: return &e.upinvert;
        case card_downinvert: return &e.downinvert;
        case card_slope: return &e.slope;
        case card_inlet_disch_coeff:
        case card_discharge_coeff_forward: return &e.disch_coeff_forward;
        case card_rev_flow_disch_coeff:
        case card_discharge_coeff_reverse: return &e.disch_coeff_reverse;
        case card_width:
        case card_diameter:
        case card_a_value:
        case card_left_slope: return &e.width;
        case card_height:
        case card_b_value:
        case card_right_slope: return &e.height;
        case card_crest_low_loc: return &e.crest_low_loc;
        case card_rough_coeff: return &e.rough_coeff;
        // Null also tells read_structure_card that the card does not belong to an element.
        default: return nullptr;
    }
}

// STRUCTTYPE and NUMSTRUCTS need the range table of a file with a STRUCTURE link.
bool need_structure_table(chan_reader& r, chan_card_code card) {
    if (!need_link(r, card)) return false;
    if (!r.s.channel.link_structs.empty()) return true;
    const std::string what = std::string("the ") + chan_card_word(card) + " card of link " +
                             std::to_string(r.current_link) + " stands in a file without a STRUCTURE link";
    refuse_channel_line(r, what.c_str());
    return false;
}

// Stops the read with catalogue code 85 to 90, then names the file and the
// line of the STRUCTTYPE card; messages 86, 88 and 90 end without a line break.
bool refuse_element_series(const chan_reader& r, int code, const std::string& text) {
    stop_run(code, text, r.s.run.options.channel_input, r.current_link);
    const std::string message = render_error_message(code, err_rec);
    if (!message.empty() && message.back() != '\n') rt::print("\n");
    refuse_at_channel_line(r, r.line_number);
    return false;
}

// The series of a RATING_CURVE, SCHEDULED_RELEASE or RULE_CURVE element; codes 85 to 90.
bool take_element_series(chan_reader& r, structure_element& e) {
    std::string name;
    next_word(name, r.line);
    // The code for a missing name; an unknown name takes the next one. A scheduled release without
    // a name gives 87, and one whose series is not found gives 88.
    const int missing = e.type == structure_type::rating_curve    ? 85
                        : e.type == structure_type::scheduled_release ? 87
                                                                      : 89;
    if (name.empty()) return refuse_element_series(r, missing, "STRUCTTYPE");
    if (e.type == structure_type::scheduled_release)
        e.release_series = find_time_series(name);
    else
        e.elev_curve = find_elev_series(name);
    if (e.release_series || e.elev_curve) return true;
    return refuse_element_series(r, missing + 1, name);
}

bool read_structtype(chan_reader& r) {
    model_state& s = r.s;
    if (!need_structure_table(r, card_structtype)) return false;
    std::string word;
    next_word(word, r.line);
    const int code = structure_type_code(word);
    // Elements are numbered from 1 and the counter holds the last one filled, so with 3 elements a
    // fourth card arrives with the counter at 3 and is refused before it can write past the end.
    if (code == 0 || r.element >= s.channel.nstruct_elements) {
        const std::string what = "the STRUCTTYPE card of link " + std::to_string(r.current_link) + " (" + word +
                                 ") is not one of the counted structure elements";
        refuse_channel_line(r, what.c_str());
        return false;
    }
    const int k = ++r.element;
    link_struct_range& range = s.channel.link_structs[static_cast<std::size_t>(r.current_link)];
    // The range starts as first 10000 and last 0, so the link's first element sets both ends:
    // elements 3 and 4 give 3..3, then 3..4.
    range.first = std::min(range.first, k);
    range.last = std::max(range.last, k);
    structure_element& e = s.channel.structures[static_cast<std::size_t>(k)];
    e.type = code;
    // Types before rating_curve get their dimensions from the cards that follow; the rest name
    // their series on this same line.
    if (code < structure_type::rating_curve) return true;
    return take_element_series(r, e);
}

bool read_element_card(chan_reader& r, chan_card_code card) {
    if (r.element == 0) {
        const std::string what = std::string("the ") + chan_card_word(card) + " card of link " +
                                 std::to_string(r.current_link) + " stands before any STRUCTTYPE card";
        refuse_channel_line(r, what.c_str());
        return false;
    }
    // The field pointer is not null here, because the caller has already tried the card on a probe
    // element.
    next_double(r.line, *element_field(r.s.channel.structures[static_cast<std::size_t>(r.element)], card));
    return true;
}

// Lake links keep their point inputs and pumps at node 1.
bool point_node(chan_reader& r, chan_card_code card) {
    if (!need_link(r, card)) return false;
    // Setting the node before need_node lets a lake link do without a NODE card. The link check
    // comes first because the type is looked up by link.
    if (r.s.channel.link_type[r.current_link] == link_code::lake) r.current_node = 1;
    return need_node(r, card);
}

bool read_pointsource(chan_reader& r) {
    if (!point_node(r, card_pointsource)) return false;
    std::string name;
    next_word(name, r.line);
    // A card without a name is accepted and leaves the node with no source; a later card for the
    // same node replaces the earlier one.
    r.s.channel.stream_pointsource[r.current_node][r.current_link] = name.empty() ? nullptr : find_time_series(name);
    return true;
}

bool read_pumpto(chan_reader& r) {
    if (!point_node(r, card_pumpto)) return false;
    model_state& s = r.s;
    const int l = r.current_link;
    const std::string where = "(" + s.run.options.channel_input + ", line " + std::to_string(r.line_number) + ")\n";
    // The list owns the record and the table only points to it. A second pump card on the same
    // node takes over the table entry, while the first record stays in the list.
    s.channel.stream_pumps[r.current_node][l] =
        read_pump(s.channel.pump_list, r.line, l, s.channel.link_type[l], where);
    return true;  // a wrong flow type has stopped the run; the pass goes on
}

}  // namespace

int structure_type_code(const std::string& word) {
    std::string lower = word;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the beginning has to match, so WEIR_2 gives 1, while Sag_Weir gives 2 because it does
    // not begin with weir.
    for (std::size_t i = 0; i < std::size(structure_names); ++i)
        if (lower.starts_with(structure_names[i])) return static_cast<int>(i) + 1;
    return 0;
}

void start_structure_ranges(chan_reader& r) {
    // Zero means that no STRUCTTYPE card has come yet, which read_element_card tests.
    r.element = 0;
    if (r.numstructs_sum <= 0) return;
    for (link_struct_range& range : r.s.channel.link_structs) {
        range.first = no_first_element;
        range.last = 0;
    }
}

bool read_structure_card(chan_reader& r, chan_card_code card) {
    int count = 0;
    switch (card) {
        case card_numstructs:
            if (!need_structure_table(r, card)) return false;
            next_int(r.line, count);
            // The count is only stored here; the link's first and last element come from its
            // STRUCTTYPE cards.
            r.s.channel.link_structs[static_cast<std::size_t>(r.current_link)].count = count;
            return true;
        case card_structtype: return read_structtype(r);
        case card_pointsource: return read_pointsource(r);
        case card_pumpto: return read_pumpto(r);
        default: break;
    }
    // Trying the card on a throwaway element comes before the check for a current element, so
    // unrelated cards pass through instead of being refused for lacking a STRUCTTYPE card.
    structure_element probe;
    if (!element_field(probe, card)) return true;  // not a card of this pass
    return read_element_card(r, card);
}

}  // namespace zorva
