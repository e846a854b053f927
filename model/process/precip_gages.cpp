// Rain of the gage records spread over the cells (see precip_gages.h).
#include "model/process/precip_gages.h"

#include <cmath>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/julian_dates.h"

namespace zorva {

namespace {

// Spreads gage records over the watershed cells, by nearest gage or by inverse squared distance,
// and checks the dates that go with them. The nearest-gage path takes two steps: find_neighbor
// writes a gage number for each cell, and thiessen_cell_rain looks records up through that array,
// so with several gages the search must come first. rain_inverse_distance needs no preparation, as
// it measures the distances again on each call. Gages, cells, rows and columns are numbered from
// 1.
constexpr double no_gage_distance = 1000000.0;  // m, above any real distance
// Smaller than no_gage_distance, so a search that found no gage, with its best distance still at
// the starting value, fails the same test as one whose nearest gage is too far.
constexpr double far_gage_distance = 900000.0;  // m, a nearest gage farther than this is an error

// Column 1 has its centre half a cell inside the west edge: with grid_west 1000 and gridsize 50,
// column 3 lies at 1000 + 2.5 x 50 = 1125. Rows count the same way southward from the north edge.
double centre_x(const rain_grid& g, int col) { return g.grid_west + (col - 0.5) * g.gridsize; }
double centre_y(const rain_grid& g, int row) { return g.grid_north - (row - 0.5) * g.gridsize; }

double value_of(const gage_set& gages, int record, int gage) {
    // With 3 gages, gage 1 of record 2 is at index 2 x 3 + 1 = 7.
    return gages.gage_values[static_cast<std::size_t>(record * gages.ngages + gage)];
}

double gage_distance(const gage_set& gages, int k, double x, double y) {
    const auto i = static_cast<std::size_t>(k);
    return std::hypot(gages.gage_x[i] - x, gages.gage_y[i] - y);
}

double weighted_rain(int record, const gage_set& gages, double x, double y, double gridsize) {
    double weights = 0.0;
    double sum = 0.0;
    for (int k = 1; k <= gages.ngages; ++k) {
        const double d = gage_distance(gages, k, x, y);
        // A gage this near gives its value alone, which also keeps a zero distance out of the
        // divisions below. Among several such gages the lowest-numbered one wins.
        if (d < gridsize) return value_of(gages, record, k);
        weights += 1.0 / (d * d);
        sum += value_of(gages, record, k) / (d * d);
    }
    // Gages 100 m and 200 m away with values 10 and 20 weigh 0.0001 and 0.000025, giving 0.0015 /
    // 0.000125 = 12. At least one gage is needed, or this is 0 / 0.
    return sum / weights;
}

constexpr const char* check_dates = "Program terminating.  Check your dates.\n";
constexpr const char* check_times = "Program terminating.  Check your times and dates.\n";

// One end of the data period, with the words its messages use.
struct period_end {
    long year, month, day, hour;
    const char* month_line;  // first line of a month outside the period
    const char* verb;        // "begins" or "ends"
};

// 0 (after the lines that say why) when an event of the end's year starts
// beyond that end: `beyond` tells whether a < b lies beyond it.
int check_period_end(long month, long day, long hour, long year, const period_end& e, bool (*beyond)(long, long)) {
    if (beyond(month, e.month)) {
        rt::print(e.month_line, month, year);
        rt::print("month %ld of %ld\n", e.month, e.year);
        rt::print("%s", check_dates);
        return 0;
    }
    // A month strictly inside the period settles the matter; day and hour count only in the end's
    // own month.
    if (month != e.month) return 1;
    if (beyond(day, e.day)) {
        rt::print("\nRaingage data starts on day %ld of month %ld in year %ld\n", day, month, year);
        rt::print("while the hmet data %s on day %ld of month %ld in year %ld\n", e.verb, e.day, e.month, e.year);
        rt::print("%s", check_dates);
        return 0;
    }
    // The end's own hour is still inside the period, since both comparisons passed in are strict.
    if (day == e.day && beyond(hour, e.hour)) {
        rt::print("\nRaingage data starts on hour %ld day %ld month %ld in year %ld\n", hour, day, month, year);
        rt::print("while the hmet data %s on hour %ld day %ld of month %ld in year %ld\n", e.verb, e.hour, e.day,
                  e.month, e.year);
        rt::print("%s", check_times);
        return 0;
    }
    return 1;
}

bool before(long a, long b) { return a < b; }
bool after(long a, long b) { return a > b; }

}  // namespace

bool find_neighbor(const gage_set& gages, const rain_grid& grid, array1d<int>& gage_weights) {
    for (int i = 1; i <= grid.rows; ++i) {
        for (int j = 1; j <= grid.cols; ++j) {
            const int c = grid.cell_number[i][j];
            if (c == 0) continue;
            double best = no_gage_distance;
            for (int k = 1; k <= gages.ngages; ++k) {
                const double d = gage_distance(gages, k, centre_x(grid, j), centre_y(grid, i));
                if (d < best) {
                    best = d;
                    gage_weights[c] = k;
                }
            }
            if (best > far_gage_distance) {
                rt::print("Failure to identify closest raingauge in find_neighbor\n");
                rt::print("check rain gage data file, particularly gage coordinates\n");
                stop_run(error_already_printed);
                return false;
            }
        }
    }
    return true;
}

void rain_inverse_distance(int record, const gage_set& gages, const rain_grid& grid, array1d<double>& rain_rate) {
    for (int i = 1; i <= grid.rows; ++i) {
        for (int j = 1; j <= grid.cols; ++j) {
            const int c = grid.cell_number[i][j];
            if (c == 0) continue;
            rain_rate[c] = gages.ngages == 1
                               ? value_of(gages, record, 1)
                               : weighted_rain(record, gages, centre_x(grid, j), centre_y(grid, i), grid.gridsize);
        }
    }
}

void thiessen_cell_rain(int record, const gage_set& gages, const array1d<int>& gage_weights, int ncells,
                        array1d<double>& rain_rate) {
    // A single gage serves every cell without gage_weights being read, so find_neighbor need not
    // have run in that case.
    for (int c = 1; c <= ncells; ++c) rain_rate[c] = value_of(gages, record, gages.ngages == 1 ? 1 : gage_weights[c]);
}

double record_interval_seconds(const std::array<std::int32_t, 6>& a, const std::array<std::int32_t, 6>& b) {
    // Negative when b is earlier than a. Records 5 minutes apart differ by about 0.003472 days,
    // which rounds back to 5 minutes and gives 300 s.
    const double days =
        date_to_julian(b[0], b[1], b[2], b[3], b[4], 0.0) - date_to_julian(a[0], a[1], a[2], a[3], a[4], 0.0);
    // The dates are whole minutes: round away the error of the day fractions.
    return std::round(days * 1440.0) * 60.0;
}

int check_rain_hmet_dates(int year, int month, int day, int hour, const hmet_period& h) {
    if (year < h.start_year) {
        rt::print("\nRaingage Data starts in %ld, hydromet data doesn't start until %ld.\n", long{year},
                  long{h.start_year});
        rt::print("%s", check_dates);
        return 0;
    }
    if (year > h.end_year) {
        rt::print("\nRaingage Data starts in %ld, hydromet data ends in %ld.\n", long{year}, long{h.end_year});
        rt::print("%s", check_dates);
        return 0;
    }
    const period_end first{h.start_year,
                           h.start_month,
                           h.start_day,
                           h.start_hour,
                           "\nRaingage Data starts in month %ld of %ld while hmet data starts in\n",
                           "begins"};
    const period_end last{h.end_year,
                          h.end_month,
                          h.end_day,
                          h.end_hour,
                          "\nRaingage Data starts in month %ld of %ld while hmet data ends in\n",
                          "ends"};
    // A year strictly between the first and last is inside whatever its month, so both tests are
    // skipped. When the data begin and end in the same year, both apply.
    if (year == h.start_year && check_period_end(month, day, hour, year, first, before) == 0) return 0;
    if (year == h.end_year && check_period_end(month, day, hour, year, last, after) == 0) return 0;
    return 1;
}

}  // namespace zorva
