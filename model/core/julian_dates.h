// Calendar dates to astronomical (noon-based) Julian dates and back, the
// month-length table shared with the calendar readers, and the running maxima
// per cell and per channel node. Called by the run-parameter set-up, the series
// readers, the run clock, the precipitation events and the output writers.
#pragma once

#include <array>

#include "model/core/model_arrays.h"

namespace zorva {

// Julian date of a calendar date and time (Gregorian calendar). Month and day
// are not checked: month 0 and day 0 count backwards through the formula.
double date_to_julian(int year, int month, int day, int hour, int minute, double seconds);

// Calendar date and time of a Julian date; 0.01 s is added before truncating,
// so `seconds` includes it.
void julian_to_date(double julian, int& year, int& month, int& day, int& hour, int& minute,
                    double& seconds);

// A Julian date as julian_to_date splits it (0.01 s added first): the number
// of the calendar day it falls on and the fraction of that day since midnight.
struct julian_split {
    long day_number = 0;
    double day_fraction = 0.0;
};
julian_split split_julian(double julian);
// Calendar date of a day number of split_julian.
void day_number_to_date(long day_number, int& year, int& month, int& day);
// Time of day of a day fraction of split_julian; `seconds` includes the 0.01 s.
void day_fraction_to_time(double day_fraction, int& hour, int& minute, double& seconds);

// Gregorian leap year: divisible by 4, except centuries not divisible by 400.
bool is_leap_year(int year);

// Days of months 1..12 (element 0 unused); advance_clock sets February for
// the year of the master clock.
extern std::array<int, 13>& month_lengths;  // a member of process_mem

// Day of the year (1 for January 1) by the Gregorian rule.
int day_of_year_of(int year, int month, int day);

// maxima[i] = values[i] where values[i] is greater, i = 1..n (NaN never wins).
void update_cell_maxima(int n, const array1d<double>& values, array1d<double>& maxima);

// maxima[j][l] = values[j][l] where greater, l = 1..nlinks, j = 1..node_counts[l].
void update_node_maxima(const array1d<int>& node_counts, const array2d<double>& values,
                        array2d<double>& maxima, int nlinks);

}  // namespace zorva
