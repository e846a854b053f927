// The precipitation update step of the time loop: at each record time of the
// current event it sets the cells' rain rates from the gages or the radar
// grid and ends the event's rain after the last record; it also starts and
// ends uniform rain given by the project cards.
#include <cmath>
#include <string>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/run/run_steps.h"
#include "model/input/radar_grid.h"
#include "model/process/precip_gages.h"

namespace zorva {

namespace {

void clear_rain(model_state& s) {
    for (int i = 1; i <= s.grid.ncells; ++i) s.overland.rain_rate[i] = 0.0;
    if (s.run.options.interception_coeff_given)
        for (int i = 1; i <= s.grid.ncells; ++i) s.overland.net_rain_rate[i] = 0.0;
}

void apply_record(model_state& s) {
    if (s.precip.precip_type == precip_code::radar_files) {
        const std::string& file = s.precip.radar_filenames[static_cast<std::size_t>(s.precip.precip_record)];
        rt::print("Reading radar precip file %s.\n", file.c_str());
        if (read_radar_grid(s.precip.radar_grid, file) != 0) return;
        radar_to_cells(s.precip.radar_grid);
        return;
    }
    const gage_set gages{s.precip.ngages, s.precip.gage_x, s.precip.gage_y, s.precip.gage_values};
    if (s.precip.gage_inv_distance) {
        const rain_grid grid{s.grid.cell_number, s.grid.rows,      s.grid.cols,
                             s.grid.grid_north,  s.grid.grid_west, s.grid.gridsize};
        rain_inverse_distance(s.precip.precip_record, gages, grid, s.overland.rain_rate);
    } else if (s.precip.gage_thiessen) {
        thiessen_cell_rain(s.precip.precip_record, gages, s.precip.gage_weights, s.grid.ncells, s.overland.rain_rate);
    }
}

// The rain of the event ends: the record clock has passed its last record.
void end_event_rain(model_state& s) {
    s.precip.rain_this_event = 0;
    if (s.clock.event_status == 1)
        s.clock.event_status = 0;
    else if (s.clock.event_status == 2)
        s.clock.event_status = 3;
    clear_rain(s);
}

bool record_due(const model_state& s) {
    return s.precip.precip_started &&
           std::fabs(s.clock.now - s.precip.precip_clock.next_time) < s.clock.time_tolerance &&
           s.precip.precip_record < s.precip.nrecords;
}

// Rates of the record due now hold until the next record's time; the update
// that reaches the last record count only ends the rain.
void update_file_rain(model_state& s) {
    if (s.precip.precip_record + 1 < s.precip.nrecords) {
        apply_record(s);
        if (err_rec.fatal) return;
    }
    ++s.precip.precip_record;
    const auto next = static_cast<std::size_t>(s.precip.precip_record);
    if (next < s.precip.record_dates.size()) {
        const auto& d = s.precip.record_dates[next];
        s.precip.precip_clock.next_time = date_to_julian(d[0], d[1], d[2], d[3], d[4], 0.0);
    }
    if (s.precip.precip_record == s.precip.nrecords) end_event_rain(s);
}

void update_uniform_rain(model_state& s) {
    if (s.clock.step == 0) {
        for (int i = 1; i <= s.grid.ncells; ++i) s.overland.rain_rate[i] = s.run.rain_parameters.rain_intensity;
    }
    if (s.precip.precip_read_status == s.precip.nrecords + 1) {
        clear_rain(s);
        s.clock.event_status = 3;
    }
}

}  // namespace

void precip_update_step(model_state& s) {
    if (record_due(s)) update_file_rain(s);
    if (err_rec.fatal) return;
    if (s.precip.precip_unif && s.clock.event_status == 1) update_uniform_rain(s);
}

}  // namespace zorva
