// The hydro-meteorological file: the choice of form, the start-up of the data,
// the calendar completion of dates and the services shared by the form readers.
#include "model/input/hmet_file.h"

#include <array>
#include <climits>
#include <cmath>
#include <string_view>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/core/process_memory.h"
#include "model/input/hmet_reader.h"

namespace zorva {

// Returns a reference to one object kept for the process, so the line counter and last good values
// survive from one hourly call to the next.
hmet_reader_state& hmet_memory() { return kept<hmet_reader_state>(kept_store::hmet_reader); }

void start_new_run(hmet_reader_state& m) { m = hmet_reader_state{}; }

namespace {

int month_length(int month, int year) {
    static constexpr std::array<int, 13> lengths = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // For example, 1996 gives 96, which is divisible by 4, so February has 29 days. A month
    // outside 1 to 12 gets 31 days instead of addressing the table out of range.
    if (month == 2 && (year - 1900) % 4 == 0) return 29;
    return month >= 1 && month <= 12 ? lengths[static_cast<std::size_t>(month)] : 31;
}

// The result is a view into the line and is valid only while that line is unchanged. A line that
// ends before the first column gives an empty field, and one that ends inside the field gives the
// part present.
std::string_view column_text(const std::string& line, int first, int last) {
    const auto from = static_cast<std::size_t>(first - 1);
    if (from >= line.size()) return {};
    // Columns 12 to 15 become offset 11 and length 4.
    std::string_view text = std::string_view(line).substr(from, static_cast<std::size_t>(last - first + 1));
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

void complete_hmet_date(int& year, int& month, int& day, int& hour, bool two_digit_years) {
    if (two_digit_years && year < 100) year += 1900;
    if (hour != 24) return;
    hour = 0;
    ++day;
    // The day is carried before the month so that one overflow can trigger the next: 31 December
    // 1995, hour 24, becomes day 32, then month 13, then 1 January 1996, hour 0.
    if (day > month_length(month, year)) {
        day = 1;
        ++month;
    }
    if (month > 12) {
        month = 1;
        ++year;
    }
}

double repair_value(bool missing, double value, double& last, int& repaired, double quantum) {
    if (missing) {
        ++repaired;
        return last;
    }
    // Only the stored value is truncated; the caller gets the full one. With quantum 100, 3.276 is
    // returned while 3.27 is kept for later gaps. A gap before the first good value yields
    // whatever last started with, which is zero after a reset.
    last = quantum > 0.0 ? std::trunc(value * quantum) / quantum : value;
    return value;
}

bool column_int(const std::string& line, int first, int last, int& value) {
    long number = 0;
    // The range test precedes the cast, as long can be wider than int. On failure value is left
    // unchanged.
    if (!rt::parse_integer(column_text(line, first, last), number) || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

bool column_double(const std::string& line, int first, int last, double& value) {
    return rt::parse_decimal(column_text(line, first, last), value);
}

bool read_hmet_line(std::FILE* in, std::string& line) {
    if (!read_whole_line(line, in)) return false;
    // Counted only after a successful read, so refuse_hmet_line names the last line actually
    // obtained.
    ++hmet_memory().line_no;
    return true;
}

void refuse_hmet_line(const model_state& state, const char* what) {
    refuse_input("Error: %s on line %d of hydro-meteorological file %s.\n", what, hmet_memory().line_no,
                 state.run.options.hmet_file.c_str());
}

int read_hmet(model_state& s) {
    // The call count alone separates scanning from hourly delivery. A scanning call clears the
    // reader memory and rewinds the file together, which keeps the line counter in step with the
    // file position.
    const bool first = s.et.hmet_call_count <= 1;
    if (first) {
        hmet_memory() = hmet_reader_state{};
        if (s.et.hmet_fp) std::rewind(s.et.hmet_fp.get());
    }
    if (!s.et.hmet_fp) {
        refuse_input("Error: no hydro-meteorological file is open for the long-term run.\n");
        return hmet_end_of_data;
    }
    // RUVO is tested first and so wins over the other form flags, on scanning and later calls
    // alike.
    if (s.run.options.hmet_ruvo_given) return first ? scan_ruvo(s) : next_ruvo(s);
    if (first) {
        if (s.run.options.hmet_surfaways_given) return scan_surfaways(s);
        if (s.run.options.hmet_samson_given) return scan_samson(s);
    } else {
        if (s.run.options.hmet_samson_given) return next_samson(s);
        if (s.run.options.hmet_surfaways_given) return next_surfaways(s);
    }
    refuse_input("Error: the long-term run names no hydro-meteorological file (HMET_RUVO, HMET_SAMSON or "
                 "HMET_SURFAWAYS).\n");
    return hmet_end_of_data;
}

void start_hmet_data(model_state& s) {
    if (!s.run.long_term) {
        s.et.hmet_nrecords = 1;
        ++s.et.hmet_call_count;
        return;
    }
    s.et.hmet_repaired = 0;
    // Must be 1 before read_hmet so that it scans. It is raised to 2 only after success, which
    // makes the next call deliver the first hour.
    s.et.hmet_call_count = 1;
    const int got = read_hmet(s);
    if (err_rec.fatal) return;
    if (got != 0) {
        stop_run(error_already_printed);
        return;
    }
    complete_hmet_date(s.et.hmet_start_year, s.et.hmet_start_month, s.et.hmet_start_day, s.et.hmet_start_hour, false);
    complete_hmet_date(s.et.hmet_end_year, s.et.hmet_end_month, s.et.hmet_end_day, s.et.hmet_end_hour, false);
    // Compared after both dates are completed, so data starting within 1995 and ending on 31
    // December 1995 at hour 24 count as reaching 1996, and the flag is cleared.
    if (s.et.hmet_start_year != s.et.hmet_end_year) s.et.decimal_day_stamps = 0;
    s.et.hmet_call_count = 2;
}

}  // namespace zorva
