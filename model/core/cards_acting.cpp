// The project cards that act when read: the time-series, elevation-series and
// replacement files they name are read at once. Part of the card catalogue
// that the project-file reader looks cards up in.
#include <string>

#include "model/core/card_table.h"
#include "model/core/elev_series.h"
#include "model/core/replace_params.h"
#include "model/core/time_series.h"

namespace zorva {

namespace {

template <int (*Reader)(const std::string&)>
card_result read_file_card(card_context& c) {
    std::string name;
    if (!card_name(c, name)) return card_result::stop_reading;
    Reader(name);
    return card_result::go_on;
}

card_result replace_line_card(card_context& c) {
    replace_line_number = card_int(c) - 1;
    return card_result::go_on;
}

constexpr card_def cards[] = {
    {"time_series_file", read_file_card<read_time_series_file>},
    {"elev_series_file", read_file_card<read_elev_series_file>},
    {"replace_params", read_file_card<read_replace_params>},
    {"replace_vals", read_file_card<read_replace_vals>},
    {"replace_line", replace_line_card},
};

}  // namespace

std::span<const card_def> acting_cards() { return cards; }

}  // namespace zorva
