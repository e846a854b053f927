// Start-up pass over the precipitation file: the first hydro-meteorological
// read of long-term runs, the optimisation output, the count and start times
// of the events, the radar model grid and the PVK event summary. Called once
// per run by the run driver after the cell connectivity is built.
#include <string>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/julian_dates.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/input/hmet_file.h"
#include "model/input/input_sequence.h"
#include "model/input/precip_file.h"
#include "model/input/radar_grid.h"

namespace zorva {

namespace {

constexpr const char* pvk_summary_path = "exchange/PVK_PRECIP.SUM";

// Prints on the console unless super-quiet, and always into the summary file.
void note(model_state& s, std::FILE* console, const std::string& line) {
    if (!s.run.options.super_quiet) rt::fprint(console, "%s", line.c_str());
    if (s.run.summary_fp) rt::fprint(s.run.summary_fp.get(), "%s", line.c_str());
}

// The OPTIMIZE card's file, or "zorva_optim.out" when the card names none or
// the run is a calibration run without the card.
std::string optimize_output_name(const project_options& o) {
    return (o.optimize_given && !o.optimize.empty()) ? o.optimize : "zorva_optim.out";
}

bool open_optimize_output(model_state& s) {
    if (!s.run.optimize) return true;
    std::string name = optimize_output_name(s.run.options);
    s.run.optimize_fp = open_file(name, "w");
    if (!s.run.optimize_fp) {
        rt::fprint(stderr, "Problem opening optimization output file named:%s for writing\n", name.c_str());
        stop_run(error_already_printed);
        return false;
    }
    note(s, stderr, rt::format("writing output for optimization to file %s\n", name.c_str()));
    return true;
}

bool pvk_summary_wanted(const model_state& s) {
    return s.run.options.pvk && s.run.options.pvk_event_num_given && s.run.pvk_event_num == 0;
}

// Reads every event, noting its start. The reader's last result.
int scan_events(model_state& s, int& count) {
    count = 0;
    int got = 0;
    while ((got = read_precip_event(s)) == 1) {
        if (count == max_precip_events) {
            refuse_input("Error: precipitation file %s holds more than %d events.\n",
                         s.run.rain_parameters.precip_file.c_str(), max_precip_events);
            return 0;
        }
        ++count;
        const auto& d = s.precip.record_dates.size() > 1 ? s.precip.record_dates[1] : std::array<std::int32_t, 6>{};
        s.precip.event_start_year = d[0];
        s.precip.event_start_month = d[1];
        s.precip.event_start_day = d[2];
        s.precip.event_start_hour = d[3];
        s.precip.event_start_minute = d[4];
        s.precip.event_starts[static_cast<std::size_t>(count)] = date_to_julian(d[0], d[1], d[2], d[3], d[4], 0.0);
        if (s.precip.precip_type == precip_code::radar_files) s.precip.radar_used = 1;
    }
    return got;
}

void report_end(model_state& s, int count) {
    if (s.run.quiet) return;
    rt::print("End of precipitation input file reached.\n");
    if (s.run.options.pvk) {
        rt::print("Precip. file contains %d events.\n", count);
    } else if (s.run.long_term) {
        rt::print("Precip. file contains %d events\n", count);
    } else {
        rt::print("Precip. file contains %d events, simulating first event only\n", count);
        rt::print("because LONG_TERM project file card not set in project file.\n");
    }
}

bool write_pvk_summary(model_state& s, std::FILE* out) {
    rt::fprint(out, "%d\n", s.precip.nevents);
    for (int k = 1; k <= s.precip.nevents; ++k) {
        int y = 0, m = 0, d = 0, h = 0, mi = 0;
        double sec = 0.0;
        julian_to_date(s.precip.event_starts[static_cast<std::size_t>(k)], y, m, d, h, mi, sec);
        rt::fprint(out, "%4d %2d %2d %2d %2d\n", y, m, d, h, mi);
    }
    std::fclose(out);
    rt::print("ZORVA wrote precipitation data event summary to file: exchange/PVK_PRECIP.SUM\n");
    rt::print("No simulations performed.  ZORVA terminated.\n\n");
    stop_run(error_already_printed);
    return false;
}

bool check_pvk_event(model_state& s) {
    if (!s.run.options.pvk || s.run.pvk_event_num <= s.precip.nevents) return true;
    rt::print("\n\nPVK has requested that ZORVA run event %d.\n", s.run.pvk_event_num);
    rt::print("The precip file specified in the project file: %s\n", s.run.rain_parameters.precip_file.c_str());
    rt::print("contains only %d events.  PROGRAM TERMINATED.\n\n", s.precip.nevents);
    stop_run(error_already_printed);
    return false;
}

// The events of the file; false when the run stops.
bool read_all_events(model_state& s) {
    std::FILE* pvk = nullptr;
    if (pvk_summary_wanted(s)) {
        std::string name = pvk_summary_path;
        pvk = open_file(name, "w").release();
        if (!pvk) {
            rt::print("Unable to open file %s for writing. Program terminated\n", name.c_str());
            stop_run(error_already_printed);
            return false;
        }
    }
    file_handle pvk_fp(pvk);
    s.precip.precip_event_cards = 0;
    s.precip.precip_line = 1;
    int count = 0;
    const int got = scan_events(s, count);
    if (err_rec.fatal) return false;
    if (got == -1) {
        rt::print("Unexpected end of file in rain gage data file.\n");
        rt::print("Check the format of the data file.\nProgram terminated.");
        rt::print("Check rain event %d, event after %d %d %d \n", count + 1, s.precip.event_start_year,
                  s.precip.event_start_month, s.precip.event_start_day);
        stop_run(error_already_printed);
        return false;
    }
    report_end(s, count);
    s.precip.nevents = (s.run.long_term || s.run.options.pvk) ? count : 1;
    if (s.precip.radar_used) init_cell_grid_record(s, s.precip.radar_grid);
    std::rewind(s.precip.precip_fp.get());
    s.precip.precip_event_cards = 0;
    s.precip.precip_line = 1;
    if (pvk_fp) return write_pvk_summary(s, pvk_fp.release());
    return check_pvk_event(s);
}

// The first event that a long-term run never reaches: the run follows the
// weather data from their first hour and ends with them, and an event that
// starts before them holds back every later one. nevents + 1 when all are
// reached.
int first_unreached_event(const model_state& s) {
    constexpr double slack = 1e-6;  // days, well below a minute
    const double first =
        date_to_julian(s.et.hmet_start_year, s.et.hmet_start_month, s.et.hmet_start_day, s.et.hmet_start_hour, 0, 0.0);
    const double last =
        date_to_julian(s.et.hmet_end_year, s.et.hmet_end_month, s.et.hmet_end_day, s.et.hmet_end_hour, 0, 0.0);
    for (int k = 1; k <= s.precip.nevents; ++k) {
        const double start = s.precip.event_starts[static_cast<std::size_t>(k)];
        if (start < first - slack || start > last + slack) return k;
    }
    return s.precip.nevents + 1;
}

// A long-term run goes on to the end of its weather data even when they miss
// its events (a two-digit year read in the wrong century, say): the user is
// told which events it will not simulate.
void warn_unreached_events(model_state& s) {
    if (!s.run.long_term || s.run.options.pvk || s.precip.precip_unif) return;
    const int k = first_unreached_event(s);
    if (k > s.precip.nevents) return;
    int y = 0, m = 0, d = 0, h = 0, mi = 0;
    double sec = 0.0;
    julian_to_date(s.precip.event_starts[static_cast<std::size_t>(k)], y, m, d, h, mi, sec);
    const std::string line = rt::format(
        "Warning: rain event %d of precipitation file %s starts on %d/%d/%d %d:%02d, outside the weather data of "
        "hydro-meteorological file %s (%d/%d/%d %d:00 to %d/%d/%d %d:00); the run will not simulate it or any "
        "later event (%d of %d events).\n",
        k, s.run.rain_parameters.precip_file.c_str(), y, m, d, h, mi, s.run.options.hmet_file.c_str(),
        s.et.hmet_start_year, s.et.hmet_start_month, s.et.hmet_start_day, s.et.hmet_start_hour, s.et.hmet_end_year,
        s.et.hmet_end_month, s.et.hmet_end_day, s.et.hmet_end_hour, s.precip.nevents - k + 1, s.precip.nevents);
    rt::print("%s", line.c_str());
    if (s.run.summary_fp) rt::fprint(s.run.summary_fp.get(), "%s", line.c_str());
}

}  // namespace

void init_precip_events(model_state& s) {
    start_hmet_data(s);
    if (err_rec.fatal) return;
    if (!open_optimize_output(s)) return;
    if (!s.run.quiet) {
        const char* precip_file = s.run.rain_parameters.precip_file.c_str();
        note(s, stdout, rt::format("using precipitation data from file: %s\n", precip_file));
        if (pvk_summary_wanted(s))
            note(s, stdout, "\n\nReading precip file to write PVK summary in file: PVK_PRECIP.SUM\n");
    }
    if (!s.precip.precip_unif && !read_all_events(s)) return;
    warn_unreached_events(s);
    if (s.run.options.pvk) s.run.long_term = 0;
}

}  // namespace zorva
