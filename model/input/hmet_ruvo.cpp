// The RUVO form of the hydro-meteorological file: one record of eleven
// numbers per line (date, pressure in inches of mercury, humidity, sky cover,
// wind in knots, temperature in degrees Fahrenheit, direct and global
// radiation). Called through read_hmet.
#include <array>
#include <string>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/input/hmet_file.h"
#include "model/input/hmet_reader.h"

namespace zorva {

namespace {

// Two passes over one open stream turn free-format weather records into model state. The scan
// counts the records, notes the first and last dates, then rewinds the file and zeroes the line
// number, so it has to finish before record-by-record reading starts. Each later call takes one
// record, passes its values through repair_value with the help of the tables in hmet_memory(),
// converts the units and leaves the result in s.et. Both passes use the same record parser, so a
// line meets the same checks each time.
constexpr int ruvo_fields = 11;
constexpr double inches_hg_to_mb = 1013.25 / 29.92;
constexpr double knots_to_ms = 0.514444;
constexpr double fahrenheit_factor = 0.5555555555555556;

struct ruvo_record {
    int year = 0, month = 0, day = 0, hour = 0;
    double pressure = 0.0;
    int humidity = 0, sky = 0, wind = 0, temperature = 0;
    double direct = 0.0, global = 0.0;
};

// Fields read as integers (positions counted from 1); the others are reals.
bool integer_field(int position) { return position != 5 && position != 10 && position != 11; }

// The caller passes both i and x, but only the one that fits the position holds a parsed value.
// The narrowing to int relies on the range check in read_record.
void store_field(ruvo_record& r, int position, long i, double x) {
    const int v = static_cast<int>(i);
    switch (position) {
        case 1: r.year = v; break;
        case 2: r.month = v; break;
        case 3: r.day = v; break;
        case 4: r.hour = v; break;
        case 5: r.pressure = x; break;
        case 6: r.humidity = v; break;
        case 7: r.sky = v; break;
        case 8: r.wind = v; break;
        case 9: r.temperature = v; break;
        case 10: r.direct = x; break;
        default: r.global = x; break;
    }
}

void print_format_error(const model_state& s, int position) {
    rt::print("Error: Problem encountered in hmet_RUVO file, line %d, near parameter %d\n\n", hmet_memory().line_no,
              position);
    rt::print(" Format:\n1   2   3   4    5     6           7        8         9    10        11  \n"
              "Yr  Mo  Day Hr  Press. RelHumidity SkyCover WindSpeed Temp DirectRad GlobalRad\n"
              "int int int int float  int         int      int       int  float     float\n\n");
    rt::print("(hydro-meteorological file %s)\n", s.run.options.hmet_file.c_str());
    stop_run(error_already_printed);
}

// Reads the next record. 1 read, 0 end of the file, -1 a bad record (reported).
int read_record(model_state& s, ruvo_record& r) {
    std::string line;
    std::string word;
    do {
        if (!read_hmet_line(s.et.hmet_fp.get(), line)) return 0;
    } while (line.find_first_not_of(" \t\r") == std::string::npos);
    for (int position = 1; position <= ruvo_fields; ++position) {
        next_word(word, line);
        long i = 0;
        double x = 0.0;
        // The range test has to come before the narrowing in store_field, because long may be
        // wider than int. The lower bound is -2147483647, so -2147483648 is refused.
        const bool ok = integer_field(position) ? rt::parse_integer(word, i) && i >= -2147483647 && i <= 2147483647
                                                : rt::parse_decimal(word, x);
        if (!ok) {
            print_format_error(s, position);
            return -1;
        }
        store_field(r, position, i, x);
    }
    // The hour becomes an index into the per-hour tables in next_ruvo, so 24 is accepted as well
    // as 0 and anything beyond stops here.
    if (r.hour < 0 || r.hour > 24) {
        refuse_hmet_line(s, "an hour outside 0 to 24");
        return -1;
    }
    return 1;
}

}  // namespace

int scan_ruvo(model_state& s) {
    s.et.hmet_nrecords = 0;
    int count = 0;
    ruvo_record r;
    int got = 0;
    while ((got = read_record(s, r)) == 1) {
        ++count;
        s.et.hmet_end_year = r.year;
        s.et.hmet_end_month = r.month;
        s.et.hmet_end_day = r.day;
        s.et.hmet_end_hour = r.hour;
        if (count == 1) {
            s.et.hmet_start_year = r.year;
            s.et.hmet_start_month = r.month;
            s.et.hmet_start_day = r.day;
            s.et.hmet_start_hour = r.hour;
        }
    }
    // A bad record leaves hmet_nrecords at the 0 set on entry, and the file is not rewound.
    if (got < 0) return hmet_end_of_data;
    if (!s.run.options.super_quiet) rt::print("End of hmet_RUVO file encountered after %d lines\n", count);
    s.et.hmet_nrecords = count;
    std::rewind(s.et.hmet_fp.get());
    hmet_memory().line_no = 0;
    return 0;
}

int next_ruvo(model_state& s) {
    ruvo_record r;
    if (read_record(s, r) != 1) return hmet_end_of_data;
    hmet_reader_state& m = hmet_memory();
    int& n = s.et.hmet_repaired;
    const auto h = static_cast<std::size_t>(r.hour);
    // Missing codes are tested on the raw numbers, and the conversion is applied to what
    // repair_value returns; converting first would hide a code such as 999.0. A reading of 30.00
    // inches becomes about 1015.96 millibars.
    s.et.hmet_pressure = repair_value(r.pressure == 999.0, r.pressure, m.pressure, n, 1000.0) * inches_hg_to_mb;
    s.et.hmet_rel_humidity = repair_value(r.humidity == 999, r.humidity, m.humidity[h], n);
    s.et.hmet_cloud_cover = repair_value(r.sky == 999, r.sky, m.sky, n) / 10.0;
    s.et.hmet_wind_speed = repair_value(r.wind == 999, r.wind, m.wind, n) * knots_to_ms;
    // A reading of 68 gives (68 - 32) * 0.5556, which is 20 degrees Celsius.
    s.et.hmet_temperature =
        (repair_value(r.temperature == 999, r.temperature, m.temperature[h], n) - 32.0) * fahrenheit_factor;
    s.et.hmet_direct_rad = repair_value(r.direct > 9999.9, r.direct, m.direct[h], n);
    s.et.hmet_global_rad = repair_value(r.global > 9999.9, r.global, m.global[h], n);
    // The start date fields now carry the date of the current record and replace the first date
    // found by the scan.
    s.et.hmet_start_year = r.year;
    s.et.hmet_start_month = r.month;
    s.et.hmet_start_day = r.day;
    s.et.hmet_start_hour = r.hour;
    return ruvo_fields;
}

}  // namespace zorva
