// Calendar <-> Julian date conversions, the month-length table and the
// running maxima (see julian_dates.h).
#include "model/core/julian_dates.h"

namespace zorva {


namespace {

constexpr long day_number_offset = 1721119;
constexpr double seconds_per_day = 86400.0;
constexpr double half_day_seconds = 43200.0;
// Near 2.4 million days a double resolves about 0.00004 s, so a stored 12:00:00 can lie just under
// the hour. Adding 0.01 s first keeps truncation from giving 11:59:59.
constexpr double rounding_days = 1.1574074074074074e-7;  // 0.01 s

// int(x / d) for x >= 0, taken from the product x * (1/d) when that lies
// clearly between two whole numbers: the product is then within a few units
// in the last place of the rounded quotient, so both truncate alike. Near a
// whole number the division decides.
int whole_quotient(double x, double d, double inverse_d) {
    const double q = x * inverse_d;
    if (q >= 0.0 && q < 65536.0) {
        const int whole = static_cast<int>(q);
        const double part = q - whole;
        if (part > 1e-9 && part < 1.0 - 1e-9) return whole;
    }
    return static_cast<int>(x / d);
}

}  // namespace

double date_to_julian(int year, int month, int day, int hour, int minute, double seconds) {
    const double t = hour * 3600.0 + minute * 60.0 + seconds;
    long m = 0;
    long y = year;
    // The count runs in years that begin on 1 March, which puts the leap day last, so (153 * m +
    // 2) / 5 gives the days before a month with no leap-year case. 1 January 2000 becomes m = 10
    // of 1999, and n = 693960 + 36159 + 306 + 1 + 1721119 = 2451545.
    if (month > 2) {
        m = month - 3;
    } else {
        m = month + 9;
        y = year - 1L;
    }
    const long c = y / 100;
    const long a = y - 100 * c;
    const long n = (146097 * c) / 4 + (1461 * a) / 4 + (153 * m + 2) / 5 + day + day_number_offset;
    // Julian days begin at noon, so a morning still belongs to the day before: midnight of day
    // 2451545 gives 2451544.5 and its noon 2451545.0.
    if (t < half_day_seconds) return static_cast<double>(n - 1) + (t + half_day_seconds) / seconds_per_day;
    return static_cast<double>(n) + (t - half_day_seconds) / seconds_per_day;
}

julian_split split_julian(double julian) {
    const double x = julian + rounding_days;
    const long j = static_cast<long>(x);
    const double f = x - static_cast<double>(j);
    // A fraction of one half or more is past midnight and belongs to the next day number:
    // 2451544.5 splits into day 2451545 at fraction 0, 2451545.0 into the same day at 0.5.
    if (f >= 0.5) return {j + 1, f - 0.5};
    return {j, f + 0.5};
}

void day_number_to_date(long day_number, int& year, int& month, int& day) {
    // Undoes date_to_julian with the same March-based years. For 2451545, jp = 730426, c = 19, a =
    // 99, d = 307 and m = 10, which is January, so the year goes up from 1999 to 2000.
    const long jp = day_number - day_number_offset;
    const long c = (4 * jp - 1) / 146097;
    long d = (4 * jp - 1 - 146097 * c) / 4;
    const long a = (4 * d + 3) / 1461;
    d = (4 * d + 3 - 1461 * a + 4) / 4;
    const long m = (5 * d - 3) / 153;
    day = static_cast<int>((5 * d - 3 - 153 * m + 5) / 5);
    long y = 100 * c + a;
    if (m < 10) {
        month = static_cast<int>(m + 3);
    } else {
        month = static_cast<int>(m - 9);
        ++y;
    }
    year = static_cast<int>(y);
}

void day_fraction_to_time(double day_fraction, int& hour, int& minute, double& seconds) {
    double s = day_fraction * 24.0 * 3600.0;
    hour = whole_quotient(s, 3600.0, 1.0 / 3600.0);
    s -= 3600.0 * hour;
    minute = whole_quotient(s, 60.0, 1.0 / 60.0);
    seconds = s - 60.0 * minute;
}

void julian_to_date(double julian, int& year, int& month, int& day, int& hour, int& minute,
                    double& seconds) {
    const julian_split t = split_julian(julian);
    day_number_to_date(t.day_number, year, month, day);
    day_fraction_to_time(t.day_fraction, hour, minute, seconds);
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int day_of_year_of(int year, int month, int day) {
    int total = day;
    // February follows the given year, not month_lengths[2], which is set for the clock's year: 1
    // March 2024 is 31 + 29 + 1 = 61. The bound of 12 keeps the index inside the table.
    for (int m = 1; m < month && m <= 12; ++m) {
        total += (m == 2) ? (is_leap_year(year) ? 29 : 28) : month_lengths[static_cast<std::size_t>(m)];
    }
    return total;
}

void update_cell_maxima(int n, const array1d<double>& values, array1d<double>& maxima) {
    for (int i = 1; i <= n; ++i) {
        if (values[i] > maxima[i]) maxima[i] = values[i];
    }
}

void update_node_maxima(const array1d<int>& node_counts, const array2d<double>& values,
                        array2d<double>& maxima, int nlinks) {
    for (int l = 1; l <= nlinks; ++l) {
        for (int j = 1; j <= node_counts[l]; ++j) {
            if (values[j][l] > maxima[j][l]) maxima[j][l] = values[j][l];
        }
    }
}

}  // namespace zorva
