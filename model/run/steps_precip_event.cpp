// The precipitation event step of the time loop: loads the next event of the
// precipitation file when it is due, checks it against the hydro-meteorological
// data of long-term runs and turns its records into rates (mm/h) per interval.
#include <cmath>
#include <string>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/run/run_steps.h"
#include "model/input/precip_file.h"
#include "model/input/radar_grid.h"
#include "model/output/run_outputs.h"
#include "model/process/precip_gages.h"

namespace zorva {

namespace {

// On each pass this step waits for an event's start, then reads its records, sets the clocks and
// turns the gage values into rates that hold from one record to the next. The state is carried by
// event_status: 0 lets the due test pass, 1 marks a loaded event and 2 means no further event was
// found, which closes the test for good unless the status is reset. Loading fills the start fields
// that the date check needs, and record times are checked before the conversion divides by the
// intervals between them. A fatal error ends the step early.
constexpr double long_record_interval = 86400.0;  // s

// The event number counts events already begun, so after two events the start looked up is entry
// 3. The clock has to land on that start within the tolerance; merely being past it is not enough.
// A PVK run does not wait for a start time at all.
bool next_event_due(const model_state& s) {
    if (s.clock.event_status != 0 || s.precip.event_number >= s.precip.nevents) return false;
    if (s.run.options.pvk_event_num_given) return true;
    const double start = s.precip.event_starts[static_cast<std::size_t>(s.precip.event_number) + 1];  // events from 1
    return std::fabs(s.clock.now - start) < s.clock.time_tolerance;
}

void announce_event(model_state& s) {
    if (!s.run.quiet) return;
    if (s.run.options.pvk_event_num_given) {
        if (!s.run.options.super_quiet)
            rt::print("Searching through precip input file for PVK event %d\n", s.run.pvk_event_num);
        s.precip.event_number = s.run.pvk_event_num;
        return;
    }
    std::FILE* sum = s.run.summary_fp.get();
    const char* path = s.run.rain_parameters.precip_file.c_str();
    if (s.run.long_term) {
        const int next = s.precip.event_number + 1;
        if (!s.run.options.super_quiet) rt::print("reading precip. data for event %3d from file: %s\n", next, path);
        if (sum) rt::fprint(sum, "---reading precip. data for event %3d from file: %s\n", next, path);
    } else {
        if (!s.run.options.super_quiet) rt::print("reading precip data from file: %s\n", path);
        if (sum) rt::fprint(sum, "reading precip data from file: %s\n", path);
    }
    if (sum) {
        rt::fprint(sum, "\n\n");
        std::fflush(sum);
    }
}

// Reads the wanted event: the next one, or the PVK event counted from the
// file's current place. The reader's last result.
int read_wanted_event(model_state& s) {
    // Without a PVK event the count becomes 1, so the loop below reads exactly one event.
    if (!s.run.options.pvk_event_num_given) s.run.pvk_event_num = 1;
    int got = 0;
    for (int k = 1; k <= s.run.pvk_event_num; ++k) {
        got = read_precip_event(s);
        // Leaving before the increment keeps nrecords unchanged for an event that was not read.
        if (got != 1 || err_rec.fatal) break;
        // The record after the last one ends the event's rain: a rate holds
        // until the next record's time, and the last record's time ends it.
        ++s.precip.nrecords;
    }
    s.precip.precip_read_status = 1;
    return got;
}

// Takes the event's start from its first record; slot 0 of the record list is not used. Setting
// the record clock to that start makes the first record due at once, and event_status 1 is what
// lets the rain step add water.
void start_loaded_event(model_state& s) {
    const auto& d = s.precip.record_dates[1];
    s.precip.event_start_year = d[0];
    s.precip.event_start_month = d[1];
    s.precip.event_start_day = d[2];
    s.precip.event_start_hour = d[3];
    s.precip.event_start_minute = d[4];
    s.clock.event_start = date_to_julian(d[0], d[1], d[2], d[3], d[4], 0.0);
    ++s.precip.event_number;
    s.precip.precip_clock.next_time = s.clock.event_start;
    s.clock.event_status = 1;
    if (s.precip.precip_type == precip_code::radar_files) {
        const std::string& first = s.precip.radar_filenames[0];
        if (read_radar_header(s.precip.radar_grid, first) != 0) {
            rt::print("Error: unable to read radar header in file %s\n", first.c_str());
        } else {
            map_cells_to_radar(s.precip.radar_grid, s.grid.cell_number);
        }
    }
    // Replaces the count just raised above, so that the event keeps its PVK number.
    if (s.run.options.pvk_event_num_given) s.precip.event_number = s.run.pvk_event_num;
}

// Status 2 stops the due test from passing again, so the file is not read on later passes. This
// does not stop the run by itself.
void report_no_event(model_state& s) {
    s.clock.event_status = 2;
    s.precip.event_start_year = 1000;
    if (s.precip.event_number == 0) {
        rt::print("\n**********************************\n");
        rt::print("Data was not correctly read from the rainfall input file.\n");
        rt::print("Verify the file format.\n");
        rt::print("***********************************\n");
    }
    if (!s.run.quiet && s.run.long_term) {
        rt::print("Precip data for event %d was not found in file: %s\n", s.precip.event_number + 1,
                  s.run.rain_parameters.precip_file.c_str());
        rt::print("ZORVA assumes this means all events have been simulated.\n");
        rt::print("Program terminating normally.\n");
    }
}

// Compares down to the hour; the event's start minute is not passed on. Valid only once the start
// fields have been filled.
bool event_within_hmet_data(const model_state& s) {
    const hmet_period h{s.et.hmet_start_year, s.et.hmet_start_month, s.et.hmet_start_day, s.et.hmet_start_hour,
                        s.et.hmet_end_year,   s.et.hmet_end_month,   s.et.hmet_end_day,   s.et.hmet_end_hour};
    return check_rain_hmet_dates(s.precip.event_start_year, s.precip.event_start_month, s.precip.event_start_day,
                                 s.precip.event_start_hour, h) == 1;
}

// Values lie in one flat array, record after record, with both indexes counted from 1: with 3
// gages, record 2 of gage 1 is element 7. The reference lets callers overwrite the value in place.
double& record_value(model_state& s, int record, int gage) {
    return s.precip.gage_values[static_cast<std::size_t>(record * s.precip.ngages + gage)];
}

// False (reported, fatal) when two records of the event share one time: the
// rain between them would fall in no time and the record clock would stall.
bool record_times_increase(const model_state& s) {
    const std::size_t last = s.precip.record_dates.size();
    // The size includes the unused slot 0, so the last pair compared is size - 2 with size - 1. An
    // event of a single record has no pair and passes.
    for (std::size_t i = 1; i + 1 < last; ++i) {
        if (record_interval_seconds(s.precip.record_dates[i], s.precip.record_dates[i + 1]) > 0.0) continue;
        refuse_input(
            "Error: records %d and %d of the event starting %d/%d/%d %d:%02d in "
            "precipitation file %s "
            "have the same time; the rain between them would fall in no time.\n",
            static_cast<int>(i), static_cast<int>(i + 1), s.precip.event_start_year, s.precip.event_start_month,
            s.precip.event_start_day, s.precip.event_start_hour, s.precip.event_start_minute,
            s.run.rain_parameters.precip_file.c_str());
        return false;
    }
    return true;
}

// Depths, accumulations or in-file radar values of each record become the
// rate from that record to the next.
void records_to_rates(model_state& s) {
    // Other kinds of input keep their values as read.
    const bool in_file_radar = s.precip.precip_type == precip_code::radar_values;
    if (!(s.precip.precip_depths || s.precip.precip_accum || in_file_radar)) return;
    const int last = static_cast<int>(s.precip.record_dates.size()) - 1;  // records read
    // Must run upwards: record i is overwritten from record i + 1, which has to hold its raw value
    // still. The last record has no successor and keeps what was read.
    for (int i = 1; i < last; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        const double seconds = record_interval_seconds(s.precip.record_dates[idx], s.precip.record_dates[idx + 1]);
        const double hours = seconds / 3600.0;
        for (int g = 1; g <= s.precip.ngages; ++g) {
            const double next = record_value(s, i + 1, g);
            double& value = record_value(s, i, g);
            if (in_file_radar) {
                // Radar values are only moved one record earlier, without dividing by the
                // interval.
                value = next;
                continue;
            }
            // An interval above one day is reported but still converted; the test sits in the gage
            // loop, so the message comes once per gage.
            if (seconds > long_record_interval) rt::print("WARNING: you have a long delta t in your precip file\n");
            // Accumulations of 2 and 5 half an hour apart give (5 - 2) / 0.5 = 6 per hour. A depth
            // belongs to the interval that ends at its record, so a depth of 3 in the later record
            // also gives 6.
            value = s.precip.precip_accum ? (next - value) / hours : next / hours;
        }
    }
}

// A single gage needs no weights. The array is allocated only when too small, but it is passed to
// the neighbour search again for each loaded event.
void prepare_gage_weights(model_state& s) {
    if (s.precip.ngages <= 1 || !s.precip.gage_thiessen) return;
    if (s.precip.gage_weights.extent() < static_cast<std::size_t>(s.grid.ncells) + 1)
        alloc_1d_int(s.grid.ncells, s.precip.gage_weights);
    const rain_grid grid{s.grid.cell_number, s.grid.rows,      s.grid.cols,
                         s.grid.grid_north,  s.grid.grid_west, s.grid.gridsize};
    const gage_set gages{s.precip.ngages, s.precip.gage_x, s.precip.gage_y, s.precip.gage_values};
    find_neighbor(gages, grid, s.precip.gage_weights);
}

}  // namespace

void precip_event_step(model_state& s) {
    if (!next_event_due(s)) return;
    if (s.run.long_term && s.run.event_limit < s.precip.event_number) {
        s.clock.event_ended = 1;
        end_event(s);
        if (err_rec.fatal) return;
    }
    // Set before any record is read: while this flag is nonzero the overland step does not apply
    // its end-of-rain rules.
    s.precip.rain_this_event = 1;
    s.clock.event_continue = 1;
    if (s.precip.precip_started != 1) return;
    announce_event(s);
    const int got = read_wanted_event(s);
    if (err_rec.fatal) return;
    // A result of -1 stops the run as an error, whereas other results besides 1 just mean that no
    // event was found.
    if (got == -1) {
        rt::print("Unexpected end of file in rain gauge data file.\n");
        rt::print("Check the format of the data file.\nProgram terminated.");
        stop_run(error_already_printed);
        return;
    }
    if (got != 1) {
        report_no_event(s);
        return;
    }
    start_loaded_event(s);
    if (err_rec.fatal) return;
    if (s.run.long_term && !event_within_hmet_data(s)) {
        rt::print("Error: ZORVA failed on date check for precip event %d\n", s.precip.event_number);
        stop_run(error_already_printed);
        return;
    }
    // Has to precede the conversion, which divides by the time between records.
    if (!record_times_increase(s)) return;
    records_to_rates(s);
    prepare_gage_weights(s);
}

}  // namespace zorva
