// Tests of the hydro-meteorological file in its three forms: the scan of the
// whole file, the hour-by-hour values with their conversions, the repair of
// missing values, the calendar completion of dates and the refusal of bad
// records naming the file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_test_support.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/hmet_file.h"
#include "model_test_support.h"

namespace {

using namespace zorva;
using model_testing::open_text;
using testing_support::console_of;
using testing_support::TempDir;

enum class form { ruvo, samson, surfaways };

// Holds a one-cell long-term project with its weather file open. start() runs the scan of the
// whole file, and each next() then delivers one hour; a test has to call them in that order.
struct hmet_fixture {
    TempDir dir;
    std::unique_ptr<model_state> s = grid_testing::make_state(1, 1, 10.0);

    explicit hmet_fixture(form f, const std::string& text) {
        s->run.long_term = 1;
        // The three comparisons set exactly one format flag, which decides how the reader
        // interprets the text.
        s->run.options.hmet_ruvo_given = f == form::ruvo;
        s->run.options.hmet_samson_given = f == form::samson;
        s->run.options.hmet_surfaways_given = f == form::surfaways;
        s->run.options.hmet_file = "weather.met";
        s->et.hmet_fp = open_text(dir, "weather.met", text);
    }
    // The start-up call; its console output.
    std::string start() {
        return console_of([&] { start_hmet_data(*s); });
    }
    int next() {
        int got = 0;
        console_of([&] { got = read_hmet(*s); });
        // The count is advanced after the read, so the first read sees the value that start() left
        // behind.
        ++s->et.hmet_call_count;
        return got;
    }
};

// `text` written into `line` from column `col` (counted from 1).
std::string put(std::string line, int col, const std::string& text) {
    const auto at = static_cast<std::size_t>(col - 1);
    // Padding with blanks keeps the replacement inside the string and fills skipped columns. For
    // example, putting "02" at column 5 of an empty line gives four blanks and then 02.
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    // As many characters are overwritten as are written, so the columns to the right keep their
    // positions.
    line.replace(at, text.size(), text);
    return line;
}

// The first record is good, the second has a missing-value code in all seven weather fields, and
// the third falls in the next year.
const std::string ruvo_text =
    "2003 12 31 23 29.92 50 5 10 50 100.5 200.5\n"
    "2003 12 31 24 999.0 999 999 999 999 10000 99999\n"
    "2004 1 1 1 30.00 60 10 0 32 0 0\n";

TEST(HmetRuvo, ScanAndHourlyValuesWithRepairs) {
    hmet_fixture f(form::ruvo, ruvo_text);
    const std::string out = f.start();
    ASSERT_EQ(err_rec.fatal, 0) << out;
    EXPECT_EQ(out, "End of hmet_RUVO file encountered after 3 lines\n");
    const model_state& s = *f.s;
    EXPECT_EQ(s.et.hmet_nrecords, 3);
    EXPECT_EQ(s.et.hmet_call_count, 2);
    // The scan runs to the end of the file, so the end date is that of the last record before any
    // hour has been delivered.
    EXPECT_EQ(s.et.hmet_end_year, 2004);
    EXPECT_EQ(s.et.hmet_end_hour, 1);
    EXPECT_EQ(s.et.decimal_day_stamps, 0);  // the data spans two years

    // For this form the reader returns the number of fields in a record: four for the date and
    // hour and seven for the weather.
    EXPECT_EQ(f.next(), 11);
    // Inches of mercury become millibars, with 29.92 inches equal to 1013.25.
    EXPECT_DOUBLE_EQ(s.et.hmet_pressure, 29.92 * 1013.25 / 29.92);
    // Sky cover of 5 tenths becomes a fraction.
    EXPECT_DOUBLE_EQ(s.et.hmet_cloud_cover, 0.5);
    // Knots become metres per second: 10 knots are 5.14444 m/s.
    EXPECT_DOUBLE_EQ(s.et.hmet_wind_speed, 10 * 0.514444);
    // 50 degrees Fahrenheit is 18 above freezing, and 18 x 5/9 gives 10 degrees Celsius.
    EXPECT_DOUBLE_EQ(s.et.hmet_temperature, 18 * 0.5555555555555556);
    EXPECT_DOUBLE_EQ(s.et.hmet_direct_rad, 100.5);
    EXPECT_EQ(s.et.hmet_repaired, 0);

    // Every value missing: pressure, sky cover and wind take the last good
    // value of any hour; the others that of hour 24, never seen, so 0.
    EXPECT_EQ(f.next(), 11);
    EXPECT_DOUBLE_EQ(s.et.hmet_pressure, 29.92 * 1013.25 / 29.92);
    EXPECT_DOUBLE_EQ(s.et.hmet_cloud_cover, 0.5);
    EXPECT_DOUBLE_EQ(s.et.hmet_wind_speed, 10 * 0.514444);
    EXPECT_DOUBLE_EQ(s.et.hmet_rel_humidity, 0.0);
    EXPECT_DOUBLE_EQ(s.et.hmet_global_rad, 0.0);
    // All seven weather values of the record were replaced, and each one counts.
    EXPECT_EQ(s.et.hmet_repaired, 7);
    EXPECT_EQ(s.et.hmet_start_hour, 24);  // later RUVO dates are stored as read

    EXPECT_EQ(f.next(), 11);
    // This zero is a real reading, 32 degrees Fahrenheit, and not a repaired value.
    EXPECT_DOUBLE_EQ(s.et.hmet_temperature, 0.0);
    EXPECT_EQ(f.next(), hmet_end_of_data);
}

TEST(HmetRuvo, StartDateIsCompletedForHour24) {
    // Hour 24 of 28 February 2003 is midnight at the start of 1 March, as 2003 is no leap year.
    // Both records lie in one year, so day stamps are switched on, unlike in the test above.
    hmet_fixture f(form::ruvo, "2003 2 28 24 30 50 5 10 50 0 0\n2003 2 28 24 30 50 5 10 50 0 0\n");
    f.start();
    EXPECT_EQ(f.s->et.hmet_start_month, 3);
    EXPECT_EQ(f.s->et.hmet_start_day, 1);
    EXPECT_EQ(f.s->et.hmet_start_hour, 0);
    EXPECT_EQ(f.s->et.decimal_day_stamps, 1);
}

TEST(HmetRuvo, BadRecordsStopTheRun) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2003 1 1 1 30 50 5 10 50 0 0\n2003 1 1 2 30 50 x 10 50 0 0\n",
         "Error: Problem encountered in hmet_RUVO file, line 2, near parameter 7\n\n Format:\n"},
        {"2003 1 1 1 30 50 5 10 50 0\n", "line 1, near parameter 11\n"},
        {"2003 1 1 25 30 50 5 10 50 0 0\n",
         "Error: an hour outside 0 to 24 on line 1 of hydro-meteorological file weather.met.\n"},
    };
    for (const auto& [text, message] : cases) {
        hmet_fixture f(form::ruvo, text);
        const std::string out = f.start();
        EXPECT_NE(out.find(message), std::string::npos) << out;
        EXPECT_EQ(err_rec.fatal, 1) << text;
    }
}

// Takes a double even for whole numbers, so each format must be a floating-point one: "%02.0f"
// turns 2 into "02".
std::string field(const char* fmt, double v) {
    char text[32];
    std::snprintf(text, sizeof text, fmt, v);
    return text;
}

// The defaults are all good readings, so a test changes just the fields it wants to be missing or
// different.
struct samson_values {
    int direct = 100, global = 200, sky = 5, humidity = 60, pressure = 1000;
    double temperature = 12.5, wind = 3.25;
};

// One SAMSON record in its fixed columns.
std::string samson_record(int yy, int mm, int dd, int hh, const samson_values& v = {}) {
    // Columns count from 1, and put fills the gaps with blanks. The number formats are
    // right-aligned to the field width, so the temperature, for instance, occupies columns 56 to
    // 60.
    std::string l = put("", 2, field("%02.0f", yy));
    l = put(l, 5, field("%02.0f", mm));
    l = put(l, 8, field("%02.0f", dd));
    l = put(l, 11, field("%02.0f", hh));
    l = put(l, 34, field("%4.0f", v.direct));
    l = put(l, 42, field("%4.0f", v.global));
    l = put(l, 50, field("%2.0f", v.sky));
    l = put(l, 56, field("%5.1f", v.temperature));
    l = put(l, 68, field("%3.0f", v.humidity));
    l = put(l, 72, field("%4.0f", v.pressure));
    l = put(l, 80, field("%6.2f", v.wind));
    return l + "\n";
}

std::string samson_header() {
    // The station name starts at column 8 and keeps its trailing blanks, which the scan test
    // expects to find in hmet_station.
    std::string l = put("~12345 ", 8, "BIG CREEK STATION     ");
    // Latitude and longitude are written as degrees and minutes: 40 30 must be read as 40.5 and
    // 105 15 as 105.25.
    l = put(l, 40, "40 30");
    l = put(l, 48, "105 15");
    return l + "\n~ column headings\n";
}

TEST(HmetSamson, ScanCountsRecordsAndDeliversEveryOne) {
    // Four fields carry their missing-value codes, while global radiation, sky cover and humidity
    // keep good values. The repair count below is therefore 4.
    samson_values missing;
    missing.direct = 9999;
    missing.temperature = 999.9;
    missing.wind = 99.0;
    missing.pressure = 9999;
    const std::string records = samson_record(0, 2, 28, 23) + samson_record(0, 2, 28, 24, missing) +
                                samson_record(0, 2, 28, 23);
    // With and without a line break after the last record.
    for (const std::string& text :
         {samson_header() + records, samson_header() + records.substr(0, records.size() - 1)}) {
        // The loop repeats all checks on a file cut off before its final line break, where the
        // last record must still be counted and delivered.
        hmet_fixture f(form::samson, text);
        f.start();
        const model_state& s = *f.s;
        ASSERT_EQ(err_rec.fatal, 0);
        EXPECT_EQ(s.et.hmet_station, "BIG CREEK STATION     ");
        EXPECT_DOUBLE_EQ(s.et.hmet_station_lat, 40.5);
        EXPECT_DOUBLE_EQ(s.et.hmet_station_lon, 105.25);
        EXPECT_EQ(s.et.hmet_nrecords, 3);
        // The two-digit year 0 is taken as 1900.
        EXPECT_EQ(s.et.hmet_start_year, 1900);

        EXPECT_EQ(f.next(), 1);
        EXPECT_DOUBLE_EQ(s.et.hmet_temperature, 12.5);
        EXPECT_DOUBLE_EQ(s.et.hmet_wind_speed, 3.25);
        EXPECT_EQ(f.next(), 1);  // hour 24 of 28 February 1900: (1900 - 1900) divisible by 4
        EXPECT_EQ(s.et.hmet_start_month, 2);
        EXPECT_EQ(s.et.hmet_start_day, 29);
        EXPECT_EQ(s.et.hmet_start_hour, 0);
        EXPECT_DOUBLE_EQ(s.et.hmet_direct_rad, 0.0);  // hour 24 has no good value yet
        EXPECT_DOUBLE_EQ(s.et.hmet_temperature, 0.0);
        // Wind and pressure fall back on the last good value of any hour, here the one from hour
        // 23. Radiation and temperature look for an earlier good value of the same hour and find
        // none.
        EXPECT_DOUBLE_EQ(s.et.hmet_wind_speed, 3.25);
        EXPECT_DOUBLE_EQ(s.et.hmet_pressure, 1000.0);
        EXPECT_EQ(s.et.hmet_repaired, 4);
        EXPECT_EQ(f.next(), 1);  // the last record is delivered
        EXPECT_EQ(f.next(), hmet_end_of_data);
    }
}

TEST(HmetSamson, Hour24OfFebruary28InAnOrdinaryYear) {
    // The single record is both the start and the end of the data. In 1901 hour 24 of 28 February
    // moves on to 1 March, and the end hour becomes 0 in the same way.
    hmet_fixture f(form::samson, samson_header() + samson_record(1, 2, 28, 24));
    f.start();
    EXPECT_EQ(f.s->et.hmet_start_year, 1901);
    EXPECT_EQ(f.s->et.hmet_start_month, 3);
    EXPECT_EQ(f.s->et.hmet_start_day, 1);
    EXPECT_EQ(f.s->et.hmet_end_hour, 0);
}

TEST(HmetSamson, BadFieldsNameTheLine) {
    std::string bad_value = samson_record(1, 2, 3, 4);
    // The four characters replace the whole pressure field and leave the other columns in place.
    bad_value = put(bad_value, 72, "  x ");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {samson_record(1, 2, 3, 4) + samson_record(1, 2, 3, 25),
         "Error: an hour outside 0 to 24 on line 4 of hydro-meteorological file weather.met.\n"},
        {put(samson_record(1, 2, 3, 4), 8, "x"), "a day that is not a number on line 3"},
    };
    for (const auto& [records, message] : cases) {
        hmet_fixture f(form::samson, samson_header() + records);
        const std::string out = f.start();
        EXPECT_NE(out.find(message), std::string::npos) << out;
        EXPECT_EQ(err_rec.fatal, 1);
    }
    // The scan checks dates but not weather values, so a bad pressure passes start() and stops the
    // run when its record is delivered.
    hmet_fixture f(form::samson, samson_header() + bad_value);
    f.start();
    ASSERT_EQ(err_rec.fatal, 0);
    // A bad value also ends the data: the return value is the end-of-data code, and the fatal flag
    // distinguishes it from a normal end.
    std::string out = console_of([&] { EXPECT_EQ(read_hmet(*f.s), hmet_end_of_data); });
    EXPECT_NE(out.find("a pressure that is not a number on line 3"), std::string::npos) << out;
    EXPECT_EQ(err_rec.fatal, 1);
}

// A Surface Airways line: element, date and (hour, value) groups.
std::string sa_line(const char* type, int day, const std::vector<std::pair<int, int>>& groups) {
    std::string l = put("", 1, "STATION    ");
    l = put(l, 12, type);
    l = put(l, 18, "2004");
    l = put(l, 22, "07");
    l = put(l, 26, field("%02.0f", day));
    // The number of groups fills columns 28 to 30 and tells the reader how many hour and value
    // pairs follow.
    l = put(l, 28, field("%03.0f", static_cast<double>(groups.size())));
    for (std::size_t k = 0; k < groups.size(); ++k) {
        // Groups are 12 columns apart, starting at column 31. The second begins at column 43 and
        // its value at column 48.
        const int at = 31 + 12 * static_cast<int>(k);
        l = put(l, at, field("%04.0f", groups[k].first));
        l = put(l, at + 5, field("%05.0f", groups[k].second));
    }
    return l + "\n";
}

std::string sa_day(int day, int temp2) {
    // Six elements with hours 1 and 2 each, and no line for global radiation. In hour 2 pressure,
    // humidity, sky cover and wind hold missing-value codes, while temp2 sets that hour's
    // temperature.
    return sa_line("DR  ", day, {{1, 100}, {2, 200}}) + sa_line("PR  ", day, {{1, 29920}, {2, 99999}}) +
           sa_line("RH  ", day, {{1, 50}, {2, 99999}}) + sa_line("TM  ", day, {{1, 212}, {2, temp2}}) +
           sa_line("TS  ", day, {{1, 805}, {2, 99907}}) + sa_line("WI  ", day, {{1, 90010}, {2, 90999}});
}

TEST(HmetSurfaways, DaysAreHandedOutHourByHour) {
    hmet_fixture f(form::surfaways, sa_day(1, 32) + sa_day(2, 50));
    const std::string out = f.start();
    ASSERT_EQ(err_rec.fatal, 0) << out;
    // The scan prints how many lines it found for each element. Global radiation has none in
    // either day, and that is accepted.
    EXPECT_EQ(out, "DRAD GRAD PRES RHUM TMPD TSKC WIND\n 2  0  2  2  2  2  2\n");
    const model_state& s = *f.s;
    // The record count is 24 for each of the two days, although each line holds just two hours.
    EXPECT_EQ(s.et.hmet_nrecords, 48);
    EXPECT_EQ(s.et.hmet_end_day, 2);

    EXPECT_EQ(f.next(), 0);
    // The file value of 100 comes out as 10.0, a tenth of it.
    EXPECT_DOUBLE_EQ(s.et.hmet_direct_rad, 10.0);
    EXPECT_DOUBLE_EQ(s.et.hmet_global_rad, 0.0);  // no GR line that day
    // The file gives thousandths of an inch of mercury, so 29920 is 29.92 inches, about 1013.25
    // millibars.
    EXPECT_DOUBLE_EQ(s.et.hmet_pressure, 29920 * 33.86530748663101 / 1000.0);
    // 212 degrees Fahrenheit is 100 degrees Celsius.
    EXPECT_DOUBLE_EQ(s.et.hmet_temperature, 100.0);
    EXPECT_DOUBLE_EQ(s.et.hmet_cloud_cover, 5.0);
    // The wind value 90010 must give 10 knots, so just its last three digits are the speed.
    EXPECT_DOUBLE_EQ(s.et.hmet_wind_speed, 10 * 0.514444);
    // Hour 1 of the file is stored as hour 0.
    EXPECT_EQ(s.et.hmet_start_hour, 0);

    EXPECT_EQ(f.next(), 0);  // hour 2: pressure, sky and wind repaired from any hour
    EXPECT_DOUBLE_EQ(s.et.hmet_pressure, 29920 * 33.86530748663101 / 1000.0);
    // Humidity is repaired from the same hour of earlier days. On the first day there is none, so
    // it becomes 0.
    EXPECT_DOUBLE_EQ(s.et.hmet_rel_humidity, 0.0);
    EXPECT_DOUBLE_EQ(s.et.hmet_cloud_cover, 5.0);
    EXPECT_DOUBLE_EQ(s.et.hmet_wind_speed, 10 * 0.514444);
    // A real reading again: the first day passes 32 degrees Fahrenheit for hour 2.
    EXPECT_DOUBLE_EQ(s.et.hmet_temperature, 0.0);

    // After the two hours present in the lines of the first day, the reader moves straight on to
    // the second.
    EXPECT_EQ(f.next(), 0);  // the next day
    EXPECT_EQ(s.et.hmet_start_day, 2);
    EXPECT_EQ(f.next(), 0);
    // The second day passes 50 degrees Fahrenheit for hour 2.
    EXPECT_DOUBLE_EQ(s.et.hmet_temperature, 10.0);
    EXPECT_EQ(f.next(), hmet_end_of_data);
}

TEST(HmetSurfaways, ScanFailures) {
    std::string missing_rh = sa_day(1, 32);
    // Removes the whole humidity line with its line break. The other elements then have one line
    // each and humidity none, which the scan must report as a mismatch.
    missing_rh.erase(missing_rh.find(sa_line("RH  ", 1, {{1, 50}, {2, 99999}})),
                     sa_line("RH  ", 1, {{1, 50}, {2, 99999}}).size());
    // In the last case "025" overwrites the group count of 001 in columns 28 to 30, so the count
    // is refused by its range.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {missing_rh,
         "DRAD GRAD PRES RHUM TMPD TSKC WIND\n 1  0  1  0  1  1  1\nThere is an error in the Surface Airways "
         "hydrometeorology\ndata file.  There appears to be a different number of \n"},
        {sa_line("TM  ", 1, {{1, 5}}) + std::string(800, 'x') + "\n",
         "Line too long in hmet_NCDC input file.  Program exiting\n"},
        {sa_line("TM  ", 1, {{25, 5}}), "an hour outside 0 to 24 on line 1"},
        {put(sa_line("TM  ", 1, {{1, 5}}), 28, "025"), "a group count outside 0 to 24 on line 1"},
    };
    for (const auto& [text, message] : cases) {
        hmet_fixture f(form::surfaways, text);
        const std::string out = f.start();
        EXPECT_NE(out.find(message), std::string::npos) << out;
        EXPECT_EQ(err_rec.fatal, 1);
    }
}

// The last good values start from zero in every run: a second run's first
// missing value does not take the first run's value.
TEST(HmetRuvo, LastGoodValuesStartAfreshEachRun) {
    hmet_fixture first(form::ruvo, "2003 1 1 1 30 50 5 10 50 0 0\n");
    first.start();
    // Delivering this hour makes 30 inches the last good pressure of the first run.
    first.next();
    // The same hour with a missing pressure. A value carried over from the first run would show up
    // here as about 1016 millibars.
    hmet_fixture second(form::ruvo, "2003 1 1 1 999.0 50 5 10 50 0 0\n");
    second.start();
    second.next();
    EXPECT_DOUBLE_EQ(second.s->et.hmet_pressure, 0.0);
    EXPECT_EQ(second.s->et.hmet_repaired, 1);
}

}  // namespace
