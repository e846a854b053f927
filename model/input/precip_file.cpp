// Reader of one event of the precipitation file: the EVENT card and title,
// the NRGAG and NRPDS counts, one COORD card per gage, then the dated records
// with one value per gage or one radar grid file each. Called by the
// precipitation start-up pass and the precipitation event step.
#include "model/input/precip_file.h"

#include <array>
#include <cctype>
#include <string>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/input/precip_stream.h"
#include "model/input/radar_grid.h"

namespace zorva {

namespace {

// Bounds the search for a card, so that a file of another kind ends in a message instead of being
// scanned to its end.
constexpr int max_search_words = 10000;
constexpr std::size_t max_title_length = 253;          // characters before the line break
// Limits the table that size_event_arrays allocates, which is sized by two counts read from the
// file.
constexpr long long max_gage_values = 50'000'000;      // values of one event

enum class card { other, event, nrgag, nrpds, coord, radar, gages, rates, accum };

// Only the first four letters decide, in any case, so GAGE and GAGES are the same card. A word
// shorter than four letters matches no key and is card::other.
card card_of(const std::string& word) {
    std::string key;
    for (std::size_t i = 0; i < word.size() && i < 4; ++i)
        key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(word[i]))));
    static const std::array<std::pair<const char*, card>, 8> keys = {{{"even", card::event},
                                                                      {"nrga", card::nrgag},
                                                                      {"nrpd", card::nrpds},
                                                                      {"coor", card::coord},
                                                                      {"rada", card::radar},
                                                                      {"gage", card::gages},
                                                                      {"rate", card::rates},
                                                                      {"accu", card::accum}}};
    for (const auto& [text, c] : keys)
        if (key == text) return c;
    return card::other;
}

// Looks for "files" anywhere in the word and in any case, so RADARFILES and files both select the
// radar-file form.
bool contains_files(const std::string& word) {
    std::string lower;
    for (char ch : word) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    return lower.find("files") != std::string::npos;
}

// Names the file and line after a format message of the reader.
void print_position(const precip_stream& in) {
    rt::print("(precipitation file %s, line %d)\n", in.name().c_str(), in.line());
}

// The 0 is the readers' code for an error already reported, so a caller can refuse the input and
// return in one statement.
int refuse_at(const precip_stream& in, const char* what, const std::string& word) {
    refuse_input("Error: %s on line %d of precipitation file %s: %s\n", what, in.line(), in.name().c_str(),
                 word.c_str());
    return 0;
}

// State shared by the readers of one event. It holds references, so the model state and stream
// must outlive it. word is the last word taken from the file and doubles as the text shown in
// error messages, while last_date carries over from record to record for the order check.
struct event_reading {
    model_state& s;
    precip_stream& in;
    std::string title;
    bool files_form = false;
    std::string word;
    std::array<int, 5> last_date{};  // the last record date read
};

// Words up to the next EVENT card, then the title. 1 found, 0 otherwise.
int find_event(event_reading& e) {
    for (int words = 0;; ++words) {
        // Running out of words here is the normal end of the file: it gives 0 without a message
        // and without stopping the run, so a caller that needs to tell it from an error has to
        // look at the fatal flag.
        if (!e.in.word(e.word)) return 0;
        if (card_of(e.word) == card::event) break;
        // words counts from 0, so the search gives up on the 10,000th word that is not an EVENT
        // card.
        if (words + 1 >= max_search_words) {
            rt::print("There is a problem with your rainfall input file.  ZORVA cannot\n");
            rt::print("find the first event card.  Check the format of the rainfall input for event %d\n",
                      e.s.precip.precip_event_cards);
            rt::print("file.\n\n");
            stop_run(error_already_printed);
            return 0;
        }
    }
    // Counted before the title is checked, so the number in a later search message includes this
    // card.
    ++e.s.precip.precip_event_cards;
    std::string rest;
    e.in.rest_of_line(rest);
    if (rest.size() > max_title_length) {
        refuse_input("Error: the EVENT title on line %d of precipitation file %s is longer than %d characters.\n",
                     e.in.line(), e.in.name().c_str(), static_cast<int>(max_title_length));
        return 0;
    }
    e.title = rest + "\n";
    return 1;
}

// The value word of NRGAG: a gage count or a word naming radar files.
int read_nrgag(event_reading& e) {
    if (!e.in.word(e.word)) return -1;
    long n = 0;
    // A whole number gives the gage count directly. Otherwise the word must name radar files;
    // ngages then keeps its 0 until finish_radar_event sets it, and no COORD cards are expected in
    // between.
    if (rt::parse_integer(e.word, n)) {
        if (n < 0 || n > 1'000'000) return refuse_at(e.in, "the NRGAG gage count is out of range", e.word);
        e.s.precip.ngages = static_cast<int>(n);
    } else if (contains_files(e.word)) {
        e.files_form = true;
    } else {
        return refuse_at(e.in, "the NRGAG value is not a number", e.word);
    }
    return 1;
}

int read_nrpds(event_reading& e) {
    int n = 0;
    // stream_int has three outcomes here: below 0 the file has ended, 0 the word is not a number,
    // and otherwise n is filled. A count of 0 records is accepted.
    const int got = stream_int(e.in, n, e.word);
    if (got < 0) return -1;
    if (got == 0) return refuse_at(e.in, "the NRPDS record count is not a number", e.word);
    if (n < 0) return refuse_at(e.in, "the NRPDS record count is negative", e.word);
    if (n > max_precip_records) {
        refuse_input("Error: the event on line %d of precipitation file %s has %d records; at most %d are held.\n",
                     e.in.line(), e.in.name().c_str(), n, max_precip_records);
        return 0;
    }
    e.s.precip.nrecords = n;
    return 1;
}

// NRGAG and NRPDS in either order. 1 read, 0 reported, -1 end of file.
int read_counts(event_reading& e) {
    int found = 0;
    int words = 0;
    // Ends after two count cards. Other words between them are skipped and counted, and the count
    // runs over the whole search, not from the last card found.
    while (found < 2) {
        if (!e.in.word(e.word)) return -1;
        const card c = card_of(e.word);
        int got = 1;
        if (c == card::nrgag) {
            ++found;
            got = read_nrgag(e);
        } else if (c == card::nrpds) {
            ++found;
            got = read_nrpds(e);
        } else if (++words >= max_search_words) {
            rt::print("\nThere is a problem with your rainfall input file.  ZORVA cannot\n");
            rt::print("find the NRPDS or NRGAG card for the event entitled:\n");
            rt::print("   %s\n\n", e.title.c_str());
            rt::print("Check the format of the rainfall input file.\n");
            stop_run(error_already_printed);
            return 0;
        }
        // Passes on both 0 and -1 unchanged, because the callers treat a reported error and an
        // early end of file differently.
        if (got != 1) return got;
    }
    return 1;
}

bool size_event_arrays(event_reading& e) {
    model_state& s = e.s;
    // The cast comes before the product, so large counts cannot overflow int before the limit is
    // tested. With 10 gages and 100 records the size is 11 * 101 = 1111. The radar-file form keeps
    // its data in grid files, so one value is enough.
    const long long values = e.files_form ? 1 : (static_cast<long long>(s.precip.ngages) + 1) * (s.precip.nrecords + 1);
    if (values > max_gage_values) {
        refuse_input("Error: the event on line %d of precipitation file %s has %d gages and %d records, more "
                     "values than ZORVA holds.\n",
                     e.in.line(), e.in.name().c_str(), s.precip.ngages, s.precip.nrecords);
        return false;
    }
    s.precip.gage_values.assign(static_cast<std::size_t>(values), 0.0);
    // Gages are numbered from 1, so one extra slot is needed. With no gages two slots are still
    // made, so that slot 1 exists when a radar-file event is later given its single gage.
    const std::size_t gages = s.precip.ngages > 0 ? static_cast<std::size_t>(s.precip.ngages) + 1 : 2;
    s.precip.gage_x.assign(gages, 0.0);
    s.precip.gage_y.assign(gages, 0.0);
    s.precip.record_dates.assign(static_cast<std::size_t>(s.precip.nrecords) + 1, {});
    // File names are stored from index 0, unlike the record dates, which start at 1. The extra
    // slot takes the repeated last name in finish_radar_event.
    s.precip.radar_filenames.assign(e.files_form ? static_cast<std::size_t>(s.precip.nrecords) + 1 : 0, std::string());
    return true;
}

int read_coordinate(event_reading& e, double& value) {
    const int got = stream_double(e.in, value, e.word);
    if (got == 0) return refuse_at(e.in, "a gage coordinate is not a number", e.word);
    // Anything but 0 passes through: 1 for a value read, or the negative code for the end of the
    // file.
    return got;
}

// One COORD card per gage. 1 read, 0 reported, -1 end of file.
int read_gage_coordinates(event_reading& e) {
    model_state& s = e.s;
    for (int g = 1; g <= s.precip.ngages; ++g) {
        if (!e.in.word(e.word)) return -1;
        if (card_of(e.word) != card::coord) {
            rt::print("\nCannot find gage coordinate card in rainfall input file for event entitled:\n");
            rt::print("       %s\n\n", e.title.c_str());
            rt::print("Check rainfall input file format.\n");
            print_position(e.in);
            stop_run(error_already_printed);
            return 0;
        }
        // size_event_arrays must have run before this loop, since the coordinates are written
        // straight into its arrays.
        const auto gi = static_cast<std::size_t>(g);
        int got = read_coordinate(e, s.precip.gage_x[gi]);
        if (got == 1) got = read_coordinate(e, s.precip.gage_y[gi]);
        if (got != 1) return got;
        std::string rest;
        // Whatever follows the two coordinates, such as a gage name, is dropped; it would
        // otherwise be taken for the next card word.
        e.in.rest_of_line(rest);
    }
    return 1;
}

void print_last_date(const event_reading& e) {
    const auto& d = e.last_date;
    rt::print("\n last year %d last month %d last day %d last hour %d last minute %d \n", d[0], d[1], d[2], d[3],
              d[4]);
}

// Serves both faults of the card set: several is true when more than one type is in force and
// false when none is.
int card_type_error(const event_reading& e, bool several) {
    rt::print("\nERROR:\n");
    rt::print("\nThere is a problem in the precipitation input file.\n");
    if (several) {
        rt::print("More than one precipitation data card type has been specified.\n");
        rt::print("There may only be one of the following card types per event:\n\n");
        rt::print("     1) RADAR\n     2) GAGES\n     3) RATES\n\n");
    } else {
        rt::print("At least one precipitation data card type must be specified.\n");
        rt::print("There may only be one of the following card types per event:\n\n");
        rt::print("     1) RADAR\n     2) GAGES\n     3) RATES    4) ACCUM\n\n");
    }
    rt::print("Check the precipitation input file.  ZORVA exiting\n");
    print_position(e.in);
    stop_run(error_already_printed);
    return 0;
}

// Sets the flag of the record's card word; 0 when the card set is wrong.
int set_card_flag(event_reading& e, card c) {
    model_state& s = e.s;
    // The number of card types in force before this record. The flags are cleared once per event,
    // not per record, so they build up: a second GAGES record leaves the sum at 1, while RATES
    // after GAGES brings it to 2 and is refused below.
    const int before = (s.precip.precip_type != precip_code::gages) + s.precip.precip_depths + s.precip.precip_rates +
                       s.precip.precip_accum;
    switch (c) {
        case card::radar: s.precip.precip_type = precip_code::radar_values; break;
        case card::gages: s.precip.precip_depths = 1; break;
        case card::rates: s.precip.precip_rates = 1; break;
        case card::accum: s.precip.precip_accum = 1; break;
        default:
            // A later record with a word of its own would otherwise pass
            // under the first record's card.
            if (before > 0)
                return refuse_at(e.in, "a record's card word is not RADAR, GAGES, RATES or ACCUM", e.word);
            break;
    }
    const int set = (s.precip.precip_type != precip_code::gages) + s.precip.precip_depths + s.precip.precip_rates +
                    s.precip.precip_accum;
    // Exactly one type must be set after every record. An unknown word on the first record leaves
    // the sum at 0 and is caught here, while on later records the default case above catches it.
    if (set != 1) return card_type_error(e, set > 1);
    // The sum alone would accept an event announced as radar files whose records all say GAGES, so
    // the form is checked against the card as well.
    if (e.files_form && c != card::radar)
        return refuse_at(e.in, "a record of a radar-file event is not a RADAR record", e.word);
    return 1;
}

// lead is itself the format, so it must take exactly six long values: the record number, then
// year, month, day, hour and minute.
void print_date(const char* lead, int r, const std::array<int, 5>& d) {
    rt::print(lead, static_cast<long>(r), static_cast<long>(d[0]), static_cast<long>(d[1]), static_cast<long>(d[2]),
              static_cast<long>(d[3]), static_cast<long>(d[4]));
}

// r is the record's number within the event; the line number in the file follows from
// print_position.
int date_order_error(const event_reading& e, int r, const std::array<int, 5>& date,
                     const std::array<int, 5>& previous) {
    rt::print("\nERROR:\n");
    rt::print("There is a data error in the precipitation file.  This error occurred in the\n");
    rt::print("EVENT titled:\n %s\n", e.title.c_str());
    print_date("On line no. %ld, the given time of the recorded data is:    %ld/%ld/%ld %ld:%2.2ld\n", r, date);
    rt::print("Which is earlier than the date/time on the previous line:  %ld/%ld/%ld %ld:%2.2ld\n",
              static_cast<long>(previous[0]), static_cast<long>(previous[1]), static_cast<long>(previous[2]),
              static_cast<long>(previous[3]), static_cast<long>(previous[4]));
    rt::print("This error in your precipitation input file must be corrected before ZORVA\n");
    rt::print("can continue.  Program exiting on error.\n\n");
    print_position(e.in);
    stop_run(error_already_printed);
    return 0;
}

// The card word and date of record r. 1 read, 0 reported, -1 end of file.
int read_record_head(event_reading& e, int r) {
    if (!e.in.word(e.word)) {
        print_last_date(e);
        return -1;
    }
    const card c = card_of(e.word);
    std::array<int, 5> date{};
    // The date fields go into a string of their own so that e.word still holds the card word when
    // set_card_flag reports it.
    std::string number;
    for (int& field : date) {
        const int got = stream_int(e.in, field, number);
        if (got < 0) {
            print_last_date(e);
            return -1;
        }
        if (got == 0) return refuse_at(e.in, "a record date field is not a whole number", number);
    }
    // Runs only after all five date fields have been read, so a record cut short leaves the card
    // flags as they were.
    if (set_card_flag(e, c) != 1) return 0;
    // Years below 100 are taken as 19xx before the date is stored or compared: 98 becomes 1998 and
    // 5 becomes 1905.
    if (date[0] < 100) date[0] += 1900;
    // The old date must be saved before last_date is overwritten, since the order check needs
    // both.
    const std::array<int, 5> previous = e.last_date;
    e.last_date = date;
    auto& stored = e.s.precip.record_dates[static_cast<std::size_t>(r)];
    for (std::size_t k = 0; k < 5; ++k) stored[k] = date[k];
    stored[5] = 0;
    // Arrays compare field by field from the year down, so 1998/5/1 0:00 comes after 1998/4/30
    // 23:00 although its day and hour are smaller. Equal dates pass. The first record has no
    // predecessor within its event, so it is exempt.
    if (r >= 2 && date < previous) return date_order_error(e, r, date, previous);
    return 1;
}

// r numbers the record in the event and g the gage; both values are printed so the user can see
// the drop.
int accum_error(const event_reading& e, int r, int g, double value, double previous) {
    rt::print("\nERROR:\n");
    rt::print("There is a data error in the precipitation file.  This error occurred in the\n");
    rt::print("EVENT titled:\n %s\n", e.title.c_str());
    rt::print("On line no. %ld, the accumulated precip. for gage number %d is: %8.5lf mm\n", static_cast<long>(r),
              g, value);
    rt::print("Which is less than the accumulated precip. on the previous line: %8.5lf mm\n", previous);
    rt::print("This error in your precipitation input file must be corrected before ZORVA\n");
    rt::print("can continue.  Accumulated precip is CUMULATIVE.  The values should increase\n");
    rt::print("monotonically.  Program exiting on error.\n\n");
    print_position(e.in);
    stop_run(error_already_printed);
    return 0;
}

// One value per gage. 1 read, 0 reported, -1 a value that does not read.
int read_gage_values(event_reading& e, int r) {
    model_state& s = e.s;
    const auto n = static_cast<std::size_t>(s.precip.ngages);
    for (int g = 1; g <= s.precip.ngages; ++g) {
        // Record r starts at r * n and gages count from 1: with 3 gages, record 2 and gage 1 use
        // index 7. The highest index is n * (nrecords + 1), which stays inside the (n + 1) *
        // (nrecords + 1) values allocated.
        double& value = s.precip.gage_values[static_cast<std::size_t>(r) * n + static_cast<std::size_t>(g)];
        // A malformed number and the end of the file both give -1 here, unlike the other readers,
        // which refuse a malformed word with 0.
        if (stream_double(e.in, value, e.word) != 1) {
            rt::print("\n ERROR: \n");
            rt::print("\n check out gage input for precip record %d", r);
            rt::print("\n look at gage %d \n", g);
            print_position(e.in);
            return -1;
        }
        // Accumulated values may stay level, as in a dry interval, but may not fall. Each gage is
        // compared with its own value one record earlier, n places back in the table.
        if (s.precip.precip_accum && r >= 2) {
            const double previous =
                s.precip.gage_values[static_cast<std::size_t>(r - 1) * n + static_cast<std::size_t>(g)];
            if (value < previous) return accum_error(e, r, g, value, previous);
        }
    }
    return 1;
}

int read_radar_name(event_reading& e, int r) {
    std::string rest;
    std::string name;
    // The name is taken from the rest of the record's line only, so a missing name is reported
    // instead of the next line's card word being read as one.
    e.in.rest_of_line(rest);
    next_word(name, rest);
    if (name.empty()) return refuse_at(e.in, "a RADAR record names no radar grid file", rest);
    if (name.size() > max_radar_name_length) {
        refuse_input("Error: the radar grid file name on line %d of precipitation file %s is longer than %d "
                     "characters.\n",
                     e.in.line(), e.in.name().c_str(), static_cast<int>(max_radar_name_length));
        return 0;
    }
    // Record 1 goes to index 0, in line with the sizing in size_event_arrays.
    e.s.precip.radar_filenames[static_cast<std::size_t>(r - 1)] = name;
    return 1;
}

int read_records(event_reading& e) {
    for (int r = 1; r <= e.s.precip.nrecords; ++r) {
        int got = read_record_head(e, r);
        // The head must come first: it consumes the card word and date in front of the values and
        // sets the accumulation flag that read_gage_values tests.
        if (got == 1) got = e.files_form ? read_radar_name(e, r) : read_gage_values(e, r);
        if (got != 1) return got;
    }
    return 1;
}

// Radar-file form: one gage, the last name repeated, the first file's header.
int finish_radar_event(model_state& s) {
    s.precip.precip_type = precip_code::radar_files;
    s.precip.ngages = 1;
    const auto n = static_cast<std::size_t>(s.precip.nrecords);
    // With 3 records the names fill indices 0 to 2 and index 3 repeats the last. n is at least 1
    // here, because the caller requires the type radar_values, which only a RADAR record sets; n -
    // 1 therefore cannot wrap around.
    s.precip.radar_filenames[n] = s.precip.radar_filenames[n - 1];
    // The header reader gives 0 on success, which is turned into this file's 1 for read and 0 for
    // failed.
    return read_radar_header(s.precip.radar_grid, s.precip.radar_filenames[0]) == 0 ? 1 : 0;
}

}  // namespace

int read_precip_event(model_state& s) {
    // The card flags build up from record to record, so they have to be cleared before each event;
    // otherwise the previous event's card would count against the first record of this one.
    s.precip.precip_type = s.precip.precip_depths = s.precip.precip_rates = s.precip.precip_accum = 0;
    s.precip.ngages = 0;
    s.precip.nrecords = 0;
    precip_stream in(s.precip.precip_fp.get(), s.run.rain_parameters.precip_file, s.precip.precip_line);
    event_reading e{s, in, {}, false, {}, {}};
    if (!s.precip.precip_fp || find_event(e) != 1) return 0;
    // Each step needs the one before: the counts size the arrays, and the arrays receive the
    // coordinates and records. The first result other than 1 skips the remaining steps and is
    // returned, 0 for a reported error and -1 for an early end or an unreadable value.
    int got = read_counts(e);
    if (got == 1) got = size_event_arrays(e) ? 1 : 0;
    if (got == 1) got = read_gage_coordinates(e);
    if (got == 1) got = read_records(e);
    if (got != 1) return got;
    // Both conditions are needed: an event announced as radar files but with 0 records has no
    // RADAR type set and no name to copy, so it returns 1 without the radar step.
    if (e.files_form && s.precip.precip_type == precip_code::radar_values) return finish_radar_event(s);
    return 1;
}

}  // namespace zorva
