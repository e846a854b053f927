// The project cards that act when read: the time-series, elevation-series and
// replacement files they name are read at once. Part of the card catalogue
// that the project-file reader looks cards up in.
#include <cctype>
#include <string>

#include "common/print_format.h"
#include "model/core/card_table.h"
#include "model/core/elev_series.h"
#include "model/core/error_record.h"
#include "model/core/process_memory.h"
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

// A calibrated project takes its replaced values from the calibration: a value
// file of its own would overwrite every trial's values, and pairs of its own
// would only sit behind the trial's. The card stops such a run.
template <int (*Reader)(const std::string&)>
card_result replace_card(card_context& c) {
    if (!process_mem.calibration_trial) return read_file_card<Reader>(c);
    std::string card(c.word);
    for (char& ch : card) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    rt::print("Error: card %s on line %d of project file %s: a calibrated project takes its replaced values "
              "from the calibration's replace-parameter file; remove the card from the project.\n",
              card.c_str(), c.line_number, c.file_name.c_str());
    process_mem.calibration_refused = 1;
    stop_run(error_already_printed, card, c.file_name, c.line_number, 0);
    return card_result::stop_reading;
}

card_result replace_line_card(card_context& c) {
    replace_line_number = card_int(c) - 1;
    return card_result::go_on;
}

constexpr card_def cards[] = {
    {"time_series_file", read_file_card<read_time_series_file>},
    {"elev_series_file", read_file_card<read_elev_series_file>},
    {"replace_params", replace_card<read_replace_params>},
    {"replace_vals", replace_card<read_replace_vals>},
    {"replace_line", replace_line_card},
};

}  // namespace

std::span<const card_def> acting_cards() { return cards; }

}  // namespace zorva
