// Tests of the Julian date conversions (both ways, leap days, month ends,
// century years, the 0.01 s rounding of the way back) and the running maxima.
#include "model/core/julian_dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zorva {
namespace {

TEST(DateToJulian, KnownInstants) {
    EXPECT_DOUBLE_EQ(date_to_julian(2000, 1, 1, 12, 0, 0.0), 2451545.0);
    EXPECT_DOUBLE_EQ(date_to_julian(2000, 1, 1, 0, 0, 0.0), 2451544.5);
    EXPECT_DOUBLE_EQ(date_to_julian(1858, 11, 17, 0, 0, 0.0), 2400000.5);  // origin of the modified date
    EXPECT_DOUBLE_EQ(date_to_julian(0, 0, 3, 6, 0, 0.0) - 1721028.5, 3.25);
    EXPECT_DOUBLE_EQ(date_to_julian(0, 0, 0, 0, 0, 0.0), 1721028.5);
    // Gregorian century rule: 1900 and 2100 have no February 29, 2000 has.
    EXPECT_DOUBLE_EQ(date_to_julian(1900, 3, 1, 0, 0, 0.0) - date_to_julian(1900, 2, 28, 0, 0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(date_to_julian(2100, 3, 1, 0, 0, 0.0) - date_to_julian(2100, 2, 28, 0, 0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(date_to_julian(2000, 3, 1, 0, 0, 0.0) - date_to_julian(2000, 2, 28, 0, 0, 0.0), 2.0);
}

TEST(JulianToDate, RoundTripsOverLeapDaysMonthEndsAndCenturies) {
    struct Case {
        int y, mo, d, h, mi;
    };
    const Case cases[] = {{2004, 2, 29, 23, 59}, {2000, 2, 29, 0, 0},  {1900, 2, 28, 23, 59},
                          {1900, 3, 1, 0, 0},    {2100, 3, 1, 12, 0},  {1999, 12, 31, 23, 59},
                          {2003, 4, 30, 11, 59}, {2001, 1, 31, 12, 1}, {1582, 10, 15, 6, 30},
                          {2400, 2, 29, 18, 45}};
    for (const Case& c : cases) {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        double s = -1.0;
        julian_to_date(date_to_julian(c.y, c.mo, c.d, c.h, c.mi, 0.0), y, mo, d, h, mi, s);
        EXPECT_EQ(y, c.y) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(mo, c.mo) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(d, c.d) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(mi, c.mi);
        EXPECT_NEAR(s, 0.01, 1e-4);  // the 0.01 s added before truncating
    }
}

TEST(JulianToDate, RoundingAddsAHundredthOfASecond) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0.0;
    // A hair (1 ms) below midnight still reads as the next day at 0:00.
    julian_to_date(date_to_julian(2000, 1, 1, 0, 0, 0.0) - 0.001 / 86400.0, y, mo, d, h, mi, s);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(mi, 0);
    EXPECT_NEAR(s, 0.009, 1e-4);
    // 0.02 s below midnight stays on the day before.
    julian_to_date(date_to_julian(2000, 1, 1, 0, 0, 0.0) - 0.02 / 86400.0, y, mo, d, h, mi, s);
    EXPECT_EQ(y, 1999);
    EXPECT_EQ(mo, 12);
    EXPECT_EQ(d, 31);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(mi, 59);
    EXPECT_NEAR(s, 59.99, 1e-3);
}

TEST(DayOfYear, GregorianLeapYears) {
    EXPECT_EQ(day_of_year_of(2004, 3, 1), 61);
    EXPECT_EQ(day_of_year_of(2003, 3, 1), 60);
    EXPECT_EQ(day_of_year_of(2003, 1, 15), 15);
    EXPECT_EQ(day_of_year_of(1900, 3, 1), 60);
    EXPECT_EQ(day_of_year_of(2100, 12, 31), 365);
    EXPECT_EQ(day_of_year_of(2000, 12, 31), 366);
    EXPECT_FALSE(is_leap_year(1900));
    EXPECT_TRUE(is_leap_year(2000));
    EXPECT_FALSE(is_leap_year(2100));
}

TEST(RunningMaxima, CellsAndNodesKeepTheLargerValueAndIgnoreNaN) {
    array1d<double> values, maxima;
    values.assign_zero(3);
    maxima.assign_zero(3);
    maxima[1] = 1.0;
    maxima[2] = 5.0;
    maxima[3] = std::numeric_limits<double>::quiet_NaN();
    values[1] = 2.0;
    values[2] = 4.0;
    values[3] = 7.0;
    update_cell_maxima(2, values, maxima);
    EXPECT_DOUBLE_EQ(maxima[1], 2.0);
    EXPECT_DOUBLE_EQ(maxima[2], 5.0);
    update_cell_maxima(3, values, maxima);
    EXPECT_TRUE(std::isnan(maxima[3]));
    values[1] = std::numeric_limits<double>::quiet_NaN();
    update_cell_maxima(1, values, maxima);
    EXPECT_DOUBLE_EQ(maxima[1], 2.0);

    array1d<int> counts;
    counts.assign_zero(2);
    counts[1] = 2;
    counts[2] = 1;
    array2d<double> v, m;
    v.assign_zero(3, 2);
    m.assign_zero(3, 2);
    v[1][1] = 3.0;
    v[2][1] = -1.0;
    v[1][2] = 4.0;
    v[2][2] = 9.0;  // beyond link 2's node count
    update_node_maxima(counts, v, m, 2);
    EXPECT_DOUBLE_EQ(m[1][1], 3.0);
    EXPECT_DOUBLE_EQ(m[2][1], 0.0);
    EXPECT_DOUBLE_EQ(m[1][2], 4.0);
    EXPECT_DOUBLE_EQ(m[2][2], 0.0);
}

}  // namespace
}  // namespace zorva
