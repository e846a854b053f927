// The SAMSON form of the hydro-meteorological file: a station header, a line
// of column headings, then one fixed-column record per hour. Called through
// read_hmet.
#include <cmath>
#include <string>

#include "model/core/model_state.h"
#include "model/input/hmet_file.h"
#include "model/input/hmet_reader.h"

namespace zorva {

namespace {

// Fixed columns of each line are turned into weather values in two passes over one open stream.
// The scan takes the station name and position from the header, checks the date of each record,
// counts the records and rewinds the file. Each later call parses one record completely, fills in
// missing values through repair_value and writes values and date to s.et. The passes are tied
// together by hmet_memory(): the scan sets the flag that makes the first read step over the
// headers, and its count limits how many records are handed out.
constexpr int samson_station_length = 22;

bool blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

// The next record line (blank lines are not records); false at the end.
bool next_record_line(model_state& s, std::string& line) {
    do {
        if (!read_hmet_line(s.et.hmet_fp.get(), line)) return false;
    } while (blank(line));
    return true;
}

// A column field that must be a number; false after the refusal.
bool field_int(const model_state& s, const std::string& line, int first, int last, int& value, const char* what) {
    if (column_int(line, first, last, value)) return true;
    refuse_hmet_line(s, what);
    return false;
}

// The counterpart of field_int for columns that may hold a decimal point; value may be used only
// after a true result.
bool field_double(const model_state& s, const std::string& line, int first, int last, double& value,
                  const char* what) {
    if (column_double(line, first, last, value)) return true;
    refuse_hmet_line(s, what);
    return false;
}

// The record's date (year completed later); false after a refusal.
bool read_date(const model_state& s, const std::string& line, int (&date)[4]) {
    // The chain stops at the first field that fails, so a bad line is refused once, with the
    // phrase for that field.
    if (!field_int(s, line, 2, 3, date[0], "a year that is not a number") ||
        !field_int(s, line, 5, 6, date[1], "a month that is not a number") ||
        !field_int(s, line, 8, 9, date[2], "a day that is not a number") ||
        !field_int(s, line, 11, 12, date[3], "an hour that is not a number"))
        return false;
    // The hour later selects an entry of the per-hour tables in store_values, which is why it is
    // limited here, with 24 accepted.
    if (date[3] >= 0 && date[3] <= 24) return true;
    refuse_hmet_line(s, "an hour outside 0 to 24");
    return false;
}

bool read_station(model_state& s, const std::string& line) {
    // The name starts at offset 7 counted from 0. The length test is needed because substr throws
    // when the offset lies beyond the end of a shorter line.
    s.et.hmet_station = line.size() > 7 ? line.substr(7, samson_station_length) : std::string();
    while (!s.et.hmet_station.empty() && (s.et.hmet_station.back() == '\r')) s.et.hmet_station.pop_back();
    int lat_deg = 0, lat_min = 0, lon_deg = 0, lon_min = 0;
    if (!field_int(s, line, 40, 41, lat_deg, "a station latitude that is not a number") ||
        !field_int(s, line, 43, 44, lat_min, "a station latitude that is not a number") ||
        !field_int(s, line, 48, 50, lon_deg, "a station longitude that is not a number") ||
        !field_int(s, line, 52, 53, lon_min, "a station longitude that is not a number"))
        return false;
    // Minutes become a fraction of a degree: 40 degrees 30 minutes gives 40.5.
    s.et.hmet_station_lat = lat_deg + lat_min / 60.0;
    s.et.hmet_station_lon = lon_deg + lon_min / 60.0;
    return true;
}

struct samson_values {
    int direct = 0, global = 0, sky = 0, humidity = 0, pressure = 0;
    double temperature = 0.0, wind = 0.0;
};

// After a false result v is only partly filled, so the caller must drop it.
bool read_values(const model_state& s, const std::string& line, samson_values& v) {
    return field_int(s, line, 34, 37, v.direct, "a direct radiation that is not a number") &&
           field_int(s, line, 42, 45, v.global, "a global radiation that is not a number") &&
           field_int(s, line, 50, 51, v.sky, "a sky cover that is not a number") &&
           field_double(s, line, 56, 60, v.temperature, "a temperature that is not a number") &&
           field_int(s, line, 68, 70, v.humidity, "a relative humidity that is not a number") &&
           field_int(s, line, 72, 75, v.pressure, "a pressure that is not a number") &&
           field_double(s, line, 80, 85, v.wind, "a wind speed that is not a number");
}

void store_values(model_state& s, const samson_values& v, int hour) {
    hmet_reader_state& m = hmet_memory();
    int& n = s.et.hmet_repaired;
    const auto h = static_cast<std::size_t>(hour);
    // The missing code is compared as a whole number of tenths instead of as a double: 999.9 gives
    // 9999 and is missing, while 21.5 gives 215 and is kept.
    const auto tenths = static_cast<long>(std::trunc(v.temperature * 10.0));
    // The fraction is cut off before the test, so 99.0 and 99.5 both count as missing.
    const auto wind_whole = static_cast<long>(std::trunc(v.wind));
    // Radiation, temperature and humidity each have a slot per hour, so a gap at hour 14 is
    // repaired from the slot of hour 14. Sky cover, pressure and wind share one slot across all
    // hours.
    s.et.hmet_direct_rad = repair_value(v.direct == 9999, v.direct, m.direct[h], n);
    s.et.hmet_global_rad = repair_value(v.global == 9999, v.global, m.global[h], n);
    s.et.hmet_cloud_cover = repair_value(v.sky == 99, v.sky, m.sky, n);
    s.et.hmet_temperature = repair_value(tenths == 9999, v.temperature, m.temperature[h], n, 10.0);
    s.et.hmet_rel_humidity = repair_value(v.humidity == 999, v.humidity, m.humidity[h], n);
    s.et.hmet_pressure = repair_value(v.pressure == 9999, v.pressure, m.pressure, n);
    s.et.hmet_wind_speed = repair_value(wind_whole == 99 || wind_whole == 9999, v.wind, m.wind, n, 100.0);
}

}  // namespace

int scan_samson(model_state& s) {
    s.et.hmet_nrecords = 0;
    hmet_memory().samson_counter = 0;
    std::string line;
    if (!read_hmet_line(s.et.hmet_fp.get(), line)) {
        refuse_hmet_line(s, "no station header");
        return hmet_end_of_data;
    }
    if (!read_station(s, line)) return hmet_end_of_data;
    // The column headings are read and dropped. If the file ends here, the loop below finds no
    // record and the count stays 0.
    read_hmet_line(s.et.hmet_fp.get(), line);
    int count = 0;
    int date[4] = {0, 0, 0, 0};
    while (next_record_line(s, line)) {
        if (!read_date(s, line, date)) return hmet_end_of_data;
        // The date is completed before it is stored, so the start and end fields are taken from
        // the array after this call.
        complete_hmet_date(date[0], date[1], date[2], date[3], true);
        if (++count == 1) {
            s.et.hmet_start_year = date[0];
            s.et.hmet_start_month = date[1];
            s.et.hmet_start_day = date[2];
            s.et.hmet_start_hour = date[3];
        }
        s.et.hmet_end_year = date[0];
        s.et.hmet_end_month = date[1];
        s.et.hmet_end_day = date[2];
        s.et.hmet_end_hour = date[3];
    }
    s.et.hmet_nrecords = count;
    // The rewind puts the station line and the headings in front of the records again; without
    // this flag next_samson would parse them as data.
    hmet_memory().samson_headers_pending = true;
    std::rewind(s.et.hmet_fp.get());
    hmet_memory().line_no = 0;
    return 0;
}

int next_samson(model_state& s) {
    hmet_reader_state& m = hmet_memory();
    std::string line;
    if (m.samson_headers_pending) {
        read_hmet_line(s.et.hmet_fp.get(), line);
        read_hmet_line(s.et.hmet_fp.get(), line);
        m.samson_headers_pending = false;
    }
    // The counter is tested first, so no further line is read once the scanned number of records
    // has been handed out.
    if (m.samson_counter >= s.et.hmet_nrecords || !next_record_line(s, line)) return hmet_end_of_data;
    ++m.samson_counter;
    int date[4] = {0, 0, 0, 0};
    samson_values v;
    if (!read_date(s, line, date) || !read_values(s, line, v)) return hmet_end_of_data;
    // The table index is the hour just as read_date checked it, before complete_hmet_date is given
    // the date.
    store_values(s, v, date[3]);
    complete_hmet_date(date[0], date[1], date[2], date[3], true);
    s.et.hmet_start_year = date[0];
    s.et.hmet_start_month = date[1];
    s.et.hmet_start_day = date[2];
    s.et.hmet_start_hour = date[3];
    return 1;
}

}  // namespace zorva
