// Hydro-meteorological files of long-term runs in their three forms (RUVO,
// SAMSON, Surface Airways): the scan of the whole file at start-up and one
// hour's values per later call, missing values replaced by the last good
// value. Called by the precipitation start-up (first call) and the hourly
// hydro-meteorological step (later calls).
#pragma once

namespace zorva {

struct model_state;

// Results of read_hmet.
inline constexpr int hmet_end_of_data = -1;

// Reads from state.hmet_fp in the form chosen by the state's form flags.
// First call (hmet_call_count 1): scans the file, sets the start and end
// dates and hmet_nrecords, rewinds; 0, or -1 (RUVO) / 1 (Surface Airways)
// after a reported scan error. Later calls: the next hour into the hmet_*
// value fields and the start-date fields; 11 (RUVO), 1 (SAMSON) or 0
// (Surface Airways), -1 at the end of the data or after a reported error.
int read_hmet(model_state& state);

// Start-up of the data: in long-term runs the scanning call and the
// completion of its dates; otherwise one record is counted without reading.
void start_hmet_data(model_state& state);

// Completes a date by the calendar rules of the files: with `two_digit_years`
// a year below 100 gets 1900 added; hour 24 becomes hour 0 of the next day,
// a day past its month's length day 1 of the next month, month 13 month 1 of
// the next year (February has 29 days when year - 1900 is divisible by 4).
void complete_hmet_date(int& year, int& month, int& day, int& hour, bool two_digit_years);

}  // namespace zorva
