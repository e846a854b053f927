// The project-card catalogue: one table of card words and actions per section
// file (cards_*.cpp), joined by the project-file reader into one lookup. The
// templates below are the common value rules; sections with cards of their own
// kind write a small action function with the value helpers.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/core/project_options.h"

namespace zorva {

// A card word longer than this is refused (the catalogue's words are far shorter).
inline constexpr std::size_t max_card_word_length = 1024;

enum class card_result { go_on, stop_reading };

struct card_context {
    project_options& opt;
    run_params& run;
    rain_params& rain;
    std::string& line;             // the rest of the card line, after the card word
    std::string_view word;         // the card word, lower case
    int line_number;               // 1-based line of the project file
    const std::string& file_name;  // the project file
};

using card_action = card_result (*)(card_context&);

struct card_def {
    const char* word;  // lower case
    card_action action;
};

// The catalogue sections, in lookup order.
std::span<const card_def> run_control_cards();
std::span<const card_def> output_cards();
std::span<const card_def> surface_soil_cards();
std::span<const card_def> channel_cards();
std::span<const card_def> transport_cards();
std::span<const card_def> exchange_cards();

// Value helpers: the next integer / real of the line (0 when missing or not a
// number; a word beginning with a number gives that number).
int card_int(card_context& c);
double card_real(card_context& c);
// The next word (quotes dropped) into `out`, emptied first; a missing word
// leaves it empty. A word longer than `limit` is refused: a message naming the
// card, line and file is printed, a fatal code stored, and false returned (the
// action then returns stop_reading).
bool card_name(card_context& c, std::string& out, std::size_t limit = max_card_name_length);
// False, with code 79 and `family` stored, when no NUTRIENTS card came before.
bool require_nutrient_record(card_context& c, const char* family);

namespace card_detail {

template <class M>
struct member_of;
template <class R, class T>
struct member_of<T R::*> {
    using record = R;
    using type = T;
};

template <class R>
R& record(card_context& c) {
    if constexpr (std::is_same_v<R, project_options>) return c.opt;
    else if constexpr (std::is_same_v<R, transport_options>) return c.opt.transport;
    else if constexpr (std::is_same_v<R, run_params>) return c.run;
    else return c.rain;
}

template <auto Field>
auto& field(card_context& c) {
    using R = typename member_of<decltype(Field)>::record;
    return record<R>(c).*Field;
}

template <auto Field>
bool read_value(card_context& c) {
    using T = typename member_of<decltype(Field)>::type;
    if constexpr (std::is_same_v<T, int>) field<Field>(c) = card_int(c);
    else if constexpr (std::is_same_v<T, double>) field<Field>(c) = card_real(c);
    else return card_name(c, field<Field>(c));
    return true;
}

}  // namespace card_detail

// Switch card: the field becomes 1.
template <auto Field>
card_result switch_card(card_context& c) {
    card_detail::field<Field>(c) = 1;
    return card_result::go_on;
}

// The field becomes `Value` (method cards sharing one field).
template <auto Field, int Value>
card_result set_card(card_context& c) {
    card_detail::field<Field>(c) = Value;
    return card_result::go_on;
}

// One value (int, double or name by the field's type), then any flags become 1.
template <auto Field, auto... Flags>
card_result value_card(card_context& c) {
    if (!card_detail::read_value<Field>(c)) return card_result::stop_reading;
    ((card_detail::field<Flags>(c) = 1), ...);
    return card_result::go_on;
}

template <auto Field>
card_result int_card(card_context& c) { return value_card<Field>(c); }
template <auto Field>
card_result real_card(card_context& c) { return value_card<Field>(c); }
template <auto Field>
card_result name_card(card_context& c) { return value_card<Field>(c); }
template <auto Field, auto Flag>
card_result int_given_card(card_context& c) { return value_card<Field, Flag>(c); }
template <auto Field, auto Flag>
card_result real_given_card(card_context& c) { return value_card<Field, Flag>(c); }
template <auto Field, auto Flag>
card_result name_given_card(card_context& c) { return value_card<Field, Flag>(c); }

// Several values read in order.
template <auto... Fields>
card_result values_card(card_context& c) {
    const bool ok = (card_detail::read_value<Fields>(c) && ...);
    return ok ? card_result::go_on : card_result::stop_reading;
}

}  // namespace zorva
