// Tests of the gage rain kernels: nearest-gage and inverse-distance spreading
// onto the cells, the interval between two records (a true calendar
// difference) and the check of an event against the hydro-meteorological data.
#include "model/process/precip_gages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid_test_support.h"
#include "model/core/error_record.h"
#include "tests/support/test_support.h"

namespace {

using namespace zorva;
using testing_support::console_of;

// A 1 x 3 row of 10 m cells, west edge 0, north edge 10: centres (5, 5), (15, 5), (25, 5).
struct gage_fixture {
    std::unique_ptr<model_state> s = grid_testing::make_state(1, 3, 10.0);
    // Gages count from 1, so element 0 of x and y is a filler that stands for no gage.
    std::vector<double> x{0.0}, y{0.0}, values;
    array1d<double> rain;
    array1d<int> nearest;

    gage_fixture() {
        grid_testing::number_mask(*s, {{1, 1}, {1, 2}, {1, 3}});
        rain.assign_zero(3);
        nearest.assign_zero(3);
    }
    // Gages at the given points; record 1 holds the given values.
    gage_set gages(const std::vector<std::array<double, 3>>& g) {
        // Refills the fixture's own vectors, so a second call overwrites the gages of the first.
        x.assign(1, 0.0);
        y.assign(1, 0.0);
        const auto n = g.size();
        values.assign((n + 1) * 3, 0.0);
        for (std::size_t k = 0; k < n; ++k) {
            x.push_back(g[k][0]);
            y.push_back(g[k][1]);
            // Gage k + 1 of record 1 sits at index n + (k + 1): with two gages the values land in
            // elements 3 and 4, and the elements below them stay zero.
            values[n + k + 1] = g[k][2];
        }
        return {static_cast<int>(n), x, y, values};
    }
    rain_grid grid() const { return {s->grid.cell_number, 1, 3, 10.0, 0.0, 10.0}; }
};

TEST(PrecipGages, OneGageGivesEveryCellItsValueUnderBothMethods) {
    gage_fixture f;
    const gage_set one = f.gages({{500.0, 500.0, 7.5}});
    // The gage lies some 700 m from the row, yet its weight cancels in the mean, so distance does
    // not dilute 7.5.
    rain_inverse_distance(1, one, f.grid(), f.rain);
    for (int c = 1; c <= 3; ++c) EXPECT_DOUBLE_EQ(f.rain[c], 7.5);
    // Zeroed again so that the second check cannot pass on values left by the first method.
    f.rain.assign_zero(3);
    // find_neighbor has not run and nearest is still all zero: a lone gage has to serve each cell
    // without that table.
    thiessen_cell_rain(1, one, f.nearest, 3, f.rain);
    for (int c = 1; c <= 3; ++c) EXPECT_DOUBLE_EQ(f.rain[c], 7.5);
}

TEST(PrecipGages, InverseDistanceTakesANearGageExactlyElseTheWeightedMean) {
    gage_fixture f;
    // Gage 1 inside cell 1 (4 m from its centre); gage 2 exactly one cell size from cell 3's centre.
    const gage_set two = f.gages({{5.0, 9.0, 10.0}, {35.0, 5.0, 2.0}});
    // Cell 1 is closer to gage 1 than the 10 m cell size, so it takes 10.0 outright, with no share
    // from gage 2.
    rain_inverse_distance(1, two, f.grid(), f.rain);
    EXPECT_DOUBLE_EQ(f.rain[1], 10.0);
    // Cell 2: distances sqrt(116) and 20.
    const double w1 = 1.0 / 116.0, w2 = 1.0 / 400.0;
    // Weights are inverse squared distances: 10^2 + 4^2 = 116 and 20^2 = 400, which gives about
    // 8.20.
    EXPECT_DOUBLE_EQ(f.rain[2], (10.0 * w1 + 2.0 * w2) / (w1 + w2));
    // Cell 3: distances sqrt(416) and 10 (not closer than one cell size).
    const double v1 = 1.0 / 416.0, v2 = 1.0 / 100.0;
    // The limit is strict: at exactly 10 m gage 2 is still averaged, giving about 3.55 instead of
    // its own 2.0.
    EXPECT_DOUBLE_EQ(f.rain[3], (10.0 * v1 + 2.0 * v2) / (v1 + v2));
}

TEST(PrecipGages, ThiessenTakesTheNearestGageAndTheLowerNumberOnATie) {
    gage_fixture f;
    // Both gages are 10 m from cell 2's centre.
    const gage_set two = f.gages({{5.0, 5.0, 1.0}, {25.0, 5.0, 3.0}});
    // ASSERT rather than EXPECT, because everything below reads the table this call fills.
    ASSERT_TRUE(find_neighbor(two, f.grid(), f.nearest));
    EXPECT_EQ(f.nearest[1], 1);
    EXPECT_EQ(f.nearest[2], 1);
    EXPECT_EQ(f.nearest[3], 2);
    thiessen_cell_rain(1, two, f.nearest, 3, f.rain);
    EXPECT_DOUBLE_EQ(f.rain[3], 3.0);
}

TEST(PrecipGages, NoGageWithinReachStopsTheRun) {
    gage_fixture f;
    const gage_set far = f.gages({{2.0e6, 0.0, 1.0}, {0.0, 2.0e6, 1.0}});
    // The failure comes back as a false result plus a fatal mark in err_rec, not as an exit, so
    // the test can go on to check both.
    const std::string out = console_of([&] { EXPECT_FALSE(find_neighbor(far, f.grid(), f.nearest)); });
    EXPECT_NE(out.find("Failure to identify closest raingauge in find_neighbor\n"
                       "check rain gage data file, particularly gage coordinates\n"),
              std::string::npos);
    EXPECT_NE(err_rec.fatal, 0);
    // err_rec outlives this test; a fatal mark left in it would carry over into later ones.
    clear_error(err_rec);
}

TEST(PrecipGages, RecordIntervalsAreCalendarDifferences) {
    using date = std::array<std::int32_t, 6>;
    struct interval_case {
        date a, b;
        double seconds;
    };
    // Dates run year, month, day, hour, minute, with the sixth element left at zero. The three 28
    // February rows separate leap years from common ones: 2000 and 2004 have a 29th, so 1 March is
    // two days on, while in 2001 it is one.
    const interval_case cases[] = {
        {{2004, 7, 15, 10, 0}, {2004, 7, 15, 10, 30}, 1800.0},
        {{2004, 7, 31, 23, 0}, {2004, 8, 1, 1, 0}, 7200.0},
        {{2004, 7, 3, 6, 0}, {2004, 7, 5, 6, 0}, 2 * 86400.0},
        {{2000, 2, 28, 12, 0}, {2000, 3, 1, 12, 0}, 2 * 86400.0},
        {{2004, 2, 28, 12, 0}, {2004, 3, 1, 12, 0}, 2 * 86400.0},
        {{2001, 2, 28, 12, 0}, {2001, 3, 1, 12, 0}, 86400.0},
        // The month counts: 31 January to 1 March is 29 days, not one.
        {{2001, 1, 31, 0, 0}, {2001, 3, 1, 0, 0}, 29 * 86400.0},
        {{2003, 12, 31, 23, 30}, {2004, 1, 1, 0, 15}, 2700.0},
    };
    for (const interval_case& c : cases)
        EXPECT_DOUBLE_EQ(record_interval_seconds(c.a, c.b), c.seconds) << c.a[0] << "-" << c.a[1] << "-" << c.a[2];
}

TEST(PrecipGages, EventStartMustLieInsideTheHydrometData) {
    // Start year, month, day and hour, then the same four for the end. Both ends belong to the
    // period, as the second and third rows below show.
    const hmet_period h{2004, 3, 10, 6, 2005, 9, 20, 18};
    struct date_case {
        int year, month, day, hour, ok;
        const char* says;
    };
    // A smaller unit counts only when the larger ones equal the bound: 1 June 2004 at hour 0
    // passes although its day and hour are below those of 10 March, hour 6. Each rejected row
    // misses at a different unit or end, and the message follows that unit.
    const date_case cases[] = {
        {2004, 6, 1, 0, 1, ""},
        {2004, 3, 10, 6, 1, ""},
        {2005, 9, 20, 18, 1, ""},
        {2003, 6, 1, 0, 0, "\nRaingage Data starts in 2003, hydromet data doesn't start until 2004.\n"},
        {2006, 1, 1, 0, 0, "\nRaingage Data starts in 2006, hydromet data ends in 2005.\n"},
        {2004, 2, 28, 0, 0, "\nRaingage Data starts in month 2 of 2004 while hmet data starts in\nmonth 3 of 2004\n"},
        {2004, 3, 9, 23, 0, "while the hmet data begins on day 10 of month 3 in year 2004\n"},
        {2004, 3, 10, 5, 0, "while the hmet data begins on hour 6 day 10 of month 3 in year 2004\n"},
        {2005, 10, 1, 0, 0, "\nRaingage Data starts in month 10 of 2005 while hmet data ends in\nmonth 9 of 2005\n"},
        {2005, 9, 21, 0, 0, "while the hmet data ends on day 20 of month 9 in year 2005\n"},
        {2005, 9, 20, 19, 0, "Program terminating.  Check your times and dates.\n"},
    };
    for (const date_case& c : cases) {
        // Starts at -1, which matches neither expected result, so a value that was never assigned
        // shows up.
        int got = -1;
        const std::string out = console_of([&] { got = check_rain_hmet_dates(c.year, c.month, c.day, c.hour, h); });
        EXPECT_EQ(got, c.ok) << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        // An empty string is found in any output, so the search above proves nothing for accepted
        // dates; they must also print nothing.
        if (c.ok) {
            EXPECT_EQ(out, "");
        }
    }
}

}  // namespace
