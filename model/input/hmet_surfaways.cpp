// The Surface Airways form of the hydro-meteorological file: one fixed-column
// line per weather element and day, with up to 24 hourly value groups. Later
// calls hand out the day's groups one per call (hours 0 to 23 for groups 1 to
// 24) and build the next day's tables after the last group of the day.
// Called through read_hmet.
#include <array>
#include <cstdlib>
#include <string>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/hmet_file.h"
#include "model/input/hmet_reader.h"

namespace zorva {

namespace {

// Lines that each hold one weather element for one day are gathered into a table for that day and
// handed out group by group. The scan checks the lines, counts them per element, adds up the hours
// and rewinds the file. After that next_surfaways builds a day whenever the previous one is used
// up, and deliver decodes and converts one group into s.et. The end of a day shows only when a
// line of another day has been read, so that line is kept in hmet_memory() for the next build.
// Values stay in the file's packed form until delivery.
constexpr std::size_t sa_max_line = 790;
constexpr int sa_missing = 99999;
constexpr double knots_to_ms = 0.514444;
constexpr double fahrenheit_factor = 0.5555555555555556;
// The file's pressures are in thousandths of an inch: 29920 gives 1013.25 millibars.
constexpr double milli_inches_hg_to_mb = 33.86530748663101 / 1000.0;

// The position in keys is the element number, so the order here must match the sa_ constants used
// as indexes elsewhere. Two letters decide the match, and an unknown or empty type gives -1.
int element_of(const std::string& type) {
    static const std::array<const char*, sa_elements> keys = {"DR", "GR", "PR", "RH", "TM", "TS", "WI"};
    for (int e = 0; e < sa_elements; ++e)
        if (type.compare(0, 2, keys[static_cast<std::size_t>(e)]) == 0) return e;
    return -1;
}

bool blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

bool field(const model_state& s, const std::string& line, int first, int last, int& value, const char* what) {
    if (column_int(line, first, last, value)) return true;
    refuse_hmet_line(s, what);
    return false;
}

// The element, date and group count of a line; false after a refusal.
bool parse_head(const model_state& s, const std::string& line, sa_line& out) {
    // The length test keeps substr from throwing on a short line; the empty type that results
    // matches no element.
    out.type = line.size() > 11 ? line.substr(11, 4) : std::string();
    out.element = element_of(out.type);
    if (!field(s, line, 18, 21, out.year, "a year that is not a number") ||
        !field(s, line, 22, 23, out.month, "a month that is not a number") ||
        !field(s, line, 26, 27, out.day, "a day that is not a number") ||
        !field(s, line, 28, 30, out.groups, "a group count that is not a number"))
        return false;
    // The count is the upper index for the hours and values written by parse_groups, so it has to
    // be checked before that runs.
    if (out.groups >= 0 && out.groups <= sa_max_groups) return true;
    refuse_hmet_line(s, "a group count outside 0 to 24");
    return false;
}

bool parse_groups(const model_state& s, const std::string& line, sa_line& out) {
    for (int k = 1; k <= out.groups; ++k) {
        // Groups repeat every 12 columns. Group 1 has its hour in columns 31 to 34 and its value
        // in 36 to 40; group 2 has them in 43 to 46 and 48 to 52.
        const int at = 12 * (k - 1);
        const auto kk = static_cast<std::size_t>(k);
        if (!field(s, line, 31 + at, 34 + at, out.hours[kk], "an hour that is not a number") ||
            !field(s, line, 36 + at, 40 + at, out.values[kk], "a value that is not a number"))
            return false;
        // This hour later picks the per-hour slot in last_good, so it must be within the table.
        if (out.hours[kk] < 0 || out.hours[kk] > 24) {
            refuse_hmet_line(s, "an hour outside 0 to 24");
            return false;
        }
    }
    return true;
}

// Reads and parses the next line. 1 read, 0 end of the file, -1 refused.
int next_line(model_state& s, sa_line& out) {
    std::string line;
    do {
        if (!read_hmet_line(s.et.hmet_fp.get(), line)) return 0;
    } while (blank(line));
    if (line.size() > sa_max_line) {
        rt::print("Line too long in hmet_NCDC input file.  Program exiting\n");
        refuse_hmet_line(s, "a line longer than 790 characters");
        return -1;
    }
    // parse_head must run first, because parse_groups loops up to the group count it sets.
    return parse_head(s, line, out) && parse_groups(s, line, out) ? 1 : -1;
}

// Sky and wind values are packed, so only part of the number carries the missing code: a sky value
// of 99907 is missing because 99907 / 100 is 999, and a wind value of 27999 because its last three
// digits are 999.
bool missing(int element, int value) {
    switch (element) {
        case sa_tskc: return value / 100 == 999;
        case sa_wind: return value % 1000 == 999;
        default: return value == sa_missing;
    }
}

// The last good value that a missing value of `element` at `hour` takes.
double& last_good(int element, int hour) {
    hmet_reader_state& m = hmet_memory();
    const auto h = static_cast<std::size_t>(hour);
    // Four elements are repaired from the same hour of an earlier reading; pressure, sky and wind
    // have a single slot for all hours.
    switch (element) {
        case sa_drad: return m.direct[h];
        case sa_grad: return m.global[h];
        case sa_rhum: return m.humidity[h];
        case sa_tmpd: return m.temperature[h];
        case sa_pres: return m.pressure;
        case sa_tskc: return m.sky;
        default: return m.wind;
    }
}

void store_line(model_state& s, const sa_line& l) {
    // A line of an unknown element adds nothing to the tables, but its date still counts when
    // build_day looks for the end of the day.
    if (l.element < 0) return;
    sa_day& d = hmet_memory().day;
    const auto e = static_cast<std::size_t>(l.element);
    // A second line of the same element and day replaces the count and the values of the first.
    // Older values above a smaller new count stay in the table but are not reached, because entry
    // checks the count.
    d.groups[e] = l.groups;
    for (int k = 1; k <= l.groups; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        // The table is indexed by the group's position, while the hour written on the line only
        // selects the slot for a repair. The packed value is repaired whole, before deliver takes
        // it apart.
        d.values[e][kk] = repair_value(missing(l.element, l.values[kk]), l.values[kk],
                                       last_good(l.element, l.hours[kk]), s.et.hmet_repaired);
    }
}

bool same_day(const sa_line& l, const sa_day& d) { return l.year == d.year && l.month == d.month && l.day == d.day; }

// Builds the next day's tables; false when no line is left or after a refusal.
bool build_day(model_state& s, sa_line& ahead) {
    hmet_reader_state& m = hmet_memory();
    // The line that ended the previous day is used first; reading another one here would lose it.
    if (!m.have_ahead && next_line(s, ahead) != 1) return false;
    // Clearing the tables sets the group counts to 0, so an element without a line today does not
    // show yesterday's values.
    m.day = sa_day{};
    m.day.year = ahead.year;
    m.day.month = ahead.month;
    m.day.day = ahead.day;
    store_line(s, ahead);
    m.have_ahead = false;
    int got = 0;
    // The loop ends on a line of another day, at the end of the file or on a refusal. The first
    // two leave a complete day to deliver; after the end of the file nothing is held ahead, so the
    // next build returns false.
    while ((got = next_line(s, ahead)) == 1) {
        if (!same_day(ahead, m.day)) {
            m.have_ahead = true;
            break;
        }
        store_line(s, ahead);
    }
    return got >= 0;
}

// The longest element decides how many groups the day has: counts of 24, 24 and 8 give 24, and a
// day without groups gives 0.
int day_groups(const sa_day& d) {
    int n = 0;
    for (int g : d.groups) n = g > n ? g : n;
    return n;
}

// A group beyond the element's own count reads as 0.0, so shorter elements can be delivered next
// to longer ones.
double entry(int element, int group) {
    const sa_day& d = hmet_memory().day;
    const auto e = static_cast<std::size_t>(element);
    return group <= d.groups[e] ? d.values[e][static_cast<std::size_t>(group)] : 0.0;
}

bool present(int element) { return hmet_memory().day.groups[static_cast<std::size_t>(element)] > 0; }

void deliver(model_state& s, int k) {
    const long sky = static_cast<long>(entry(sa_tskc, k));
    const long wind = static_cast<long>(entry(sa_wind, k));
    s.et.hmet_direct_rad = entry(sa_drad, k) / 10.0;
    s.et.hmet_global_rad = entry(sa_grad, k) / 10.0;
    s.et.hmet_cloud_cover = static_cast<double>(sky % 100);
    // Without the test, a day with no temperature groups would turn the 0.0 from entry into about
    // -17.8 degrees.
    s.et.hmet_temperature = present(sa_tmpd) ? (entry(sa_tmpd, k) - 32.0) * fahrenheit_factor : 0.0;
    s.et.hmet_rel_humidity = entry(sa_rhum, k);
    s.et.hmet_pressure = entry(sa_pres, k) * milli_inches_hg_to_mb;
    // The last three digits are the speed: 27012 gives 12 knots, or about 6.17 metres per second.
    s.et.hmet_wind_speed = static_cast<double>(wind % 1000) * knots_to_ms;
    s.et.hmet_start_year = hmet_memory().day.year;
    s.et.hmet_start_month = hmet_memory().day.month;
    s.et.hmet_start_day = hmet_memory().day.day;
    s.et.hmet_start_hour = k - 1;
}

// The element counts must agree with the temperature count; false after the
// reported stop.
bool counts_agree(const std::array<int, sa_elements>& counts) {
    struct check {
        int element;
        std::array<const char*, 4> lines;
    };
    static const std::array<check, 3> checks = {{
        {sa_rhum,
         {"data file.  There appears to be a different number of \n",
          "days of rel. humidity data than temperature data.  Rel. hum.\n",
          "data is required for each day.  Examine the file and supply\n",
          "the missing data.  Program terminating\n\n"}},
        {sa_tskc,
         {"data file.  There appear to be a different number of days\n",
          "of cloud cover data than temperature data.  Clouds data is\n",
          "required for each day.  Examine the file and supply the \n", "missing data.  Program terminating\n\n"}},
        {sa_wind,
         {"data file.  There appear to be different number of days of ",
          "wind data than temperature data.  Wind speed data is\n",
          "required for each day.  Examine the file and supply the \n", "missing data.  Program terminating\n\n"}},
    }};
    // The first element that disagrees ends the check. The counts are numbers of lines, one per
    // element and day, and not numbers of hourly values.
    for (const check& c : checks) {
        if (counts[static_cast<std::size_t>(c.element)] == counts[sa_tmpd]) continue;
        rt::print("There is an error in the Surface Airways hydrometeorology\n");
        for (const char* line : c.lines) rt::print("%s", line);
        stop_run(error_already_printed);
        return false;
    }
    return true;
}

}  // namespace

int scan_surfaways(model_state& s) {
    s.et.hmet_nrecords = 0;
    std::array<int, sa_elements> counts{};
    sa_line l;
    std::string previous_type;
    int previous_day = 0;
    long lines = 0;
    int got = 0;
    while ((got = next_line(s, l)) == 1) {
        // Two neighbouring lines of the same type are taken as the end of the data. A real end of
        // the file leaves the loop through next_line instead, without this message.
        if (lines > 0 && l.type == previous_type) {
            if (!s.run.options.super_quiet) rt::print("End of hmet_NCDC file encountered after %ld lines\n", lines);
            break;
        }
        ++lines;
        if (lines == 1) {
            s.et.hmet_start_year = l.year;
            s.et.hmet_start_month = l.month;
            s.et.hmet_start_day = l.day;
        }
        s.et.hmet_end_year = l.year;
        s.et.hmet_end_month = l.month;
        s.et.hmet_end_day = l.day;
        // Each change of the day number adds 24 hours, so lines for days 1, 1, 1, 2, 2 give 48
        // records.
        if (l.day != previous_day) s.et.hmet_nrecords += 24;
        previous_day = l.day;
        previous_type = l.type;
        if (l.element >= 0) ++counts[static_cast<std::size_t>(l.element)];
    }
    if (got < 0) return 1;
    rt::print("DRAD GRAD PRES RHUM TMPD TSKC WIND\n");
    rt::print(" %d  %d  %d  %d  %d  %d  %d\n", counts[sa_drad], counts[sa_grad], counts[sa_pres], counts[sa_rhum],
              counts[sa_tmpd], counts[sa_tskc], counts[sa_wind]);
    if (!counts_agree(counts)) return 1;
    std::rewind(s.et.hmet_fp.get());
    hmet_memory().line_no = 0;
    // Group 0 makes the first call of next_surfaways build a day, and clearing have_ahead drops
    // any line held from before the rewind.
    hmet_memory().next_group = 0;
    hmet_memory().have_ahead = false;
    return 0;
}

int next_surfaways(model_state& s) {
    hmet_reader_state& m = hmet_memory();
    sa_line& ahead = m.ahead;
    if (m.next_group == 0 || m.next_group > day_groups(m.day)) {
        // Days whose lines hold no usable groups are passed over, so deliver is called with a
        // group the day really has.
        do {
            if (!build_day(s, ahead)) return hmet_end_of_data;
        } while (day_groups(m.day) == 0);
        m.next_group = 1;
    }
    deliver(s, m.next_group);
    ++m.next_group;
    return 0;
}

}  // namespace zorva
