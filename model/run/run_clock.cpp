// The run clock (see run_clock.h): the start of the run, the initial value of
// every process clock, and the master clock that moves at the head of every
// time-loop pass.
#include "model/run/run_clock.h"

#include <algorithm>
#include <cmath>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/model_state.h"
#include "model/core/time_series.h"

namespace zorva {

namespace {

constexpr double hour_seconds = 3600.0;
constexpr double lake_chan_interval = 60.0;

// Long-term run that starts its event clocks at the first event.
bool long_term_event_start(const model_state& s) {
    return s.run.long_term && s.groundwater.gw_surface_any != 1 && s.clock.event_mode != 1;
}

double first_event_start(const model_state& s) { return s.precip.event_starts[1]; }

// Start of the run (SJ). Relative time series count from START_DATE and
// START_TIME in every uniform-rain run (a long-term run starts its clock at
// the first hydro-meteorological hour all the same), otherwise from SJ.
void set_run_start(model_state& s) {
    const double uniform_rain_start = s.clock.start_julian;  // set with uniform rain by the run-parameter set-up
    if (s.run.long_term) {
        s.clock.start_julian = date_to_julian(s.et.hmet_start_year, s.et.hmet_start_month, s.et.hmet_start_day,
                                        s.et.hmet_start_hour, 0, 0.0);
        s.precip.start_time_code = s.et.hmet_start_hour * 100;
        s.precip.start_date_code = (s.et.hmet_start_year * 100 + s.et.hmet_start_month) * 100 + s.et.hmet_start_day;
    } else if (!s.precip.precip_unif) {
        s.clock.start_julian = first_event_start(s);
    }
    make_series_absolute(s.precip.precip_unif ? uniform_rain_start : s.clock.start_julian);
}

// The PVK event the run starts at; false (reported) when the number names no event.
bool set_master_clock(model_state& s) {
    s.clock.time_tolerance = clock_tolerance_days;
    s.clock.dt_days = s.run.dt_copy / clock_seconds_per_day;
    s.clock.now = s.clock.start_julian;
    if (!s.run.options.pvk) return true;
    if (!s.run.options.pvk_event_num_given) {
        s.clock.now = first_event_start(s);
        return true;
    }
    const int k = s.run.pvk_event_num;
    if (k < 1 || static_cast<std::size_t>(k) >= s.precip.event_starts.size()) {
        rt::print("Error: PVK_EVENT_NUM %d names no precipitation event.\n", k);
        stop_run(error_already_printed, "PVK_EVENT_NUM", {}, k);
        return false;
    }
    s.clock.now = s.precip.event_starts[static_cast<std::size_t>(k)];
    return true;
}

void set_overland_and_pipe_clocks(model_state& s, double sj, double e1, bool lt_start) {
    s.overland.ov_clock.set_interval(s.run.timestep);
    s.overland.ov_clock.next_time = lt_start ? e1 : sj;
    s.overland.ov_clock.last_time = s.overland.ov_clock.next_time - s.overland.ov_clock.interval_days;
    if (s.run.options.storm_sewer_given) {
        s.pipes.slink_clock.set_interval(s.overland.ov_clock.interval);
        s.pipes.slink_clock.start_at((s.run.long_term && s.groundwater.gw_surface_any != 1) ? e1 : sj);
    }
    if (s.run.options.pvk_event_num_given) {
        s.overland.ov_clock.next_time = s.clock.now;
        s.overland.ov_clock.last_time = s.clock.now - s.overland.ov_clock.interval_days;
    }
}

void set_hmet_gw_sac_clocks(model_state& s, double sj) {
    if (s.run.long_term) {
        s.et.hmet_clock.set_interval(hour_seconds);
        s.et.hmet_clock.next_time = sj;
        s.et.hmet_clock.last_time = sj - s.et.hmet_clock.interval_days;
    }
    if (s.groundwater.gw_simulation == 1) {
        s.groundwater.gw_clock.set_interval(s.groundwater.options->gw_timestep);
        s.groundwater.gw_clock.start_at(sj);
    }
    if (s.run.options.sacramento_given) {
        s.soil.sac_clock.set_interval(hour_seconds);
        s.soil.sac_clock.next_time = sj;
    }
}

bool infiltration_on(const model_state& s) {
    return s.soil.green_ampt_on == 1 || s.soil.inf_redist == 1 || s.soil.inf_layered_soil == 1 ||
           s.soil.inf_richards == 1;
}

void set_infiltration_clock(model_state& s, double sj, double e1, bool lt_start) {
    if (!infiltration_on(s)) return;
    process_clock& infil = s.soil.infil_clock;
    if (s.soil.inf_richards == 1 && lt_start) {
        infil.set_interval(hour_seconds);
        if (s.groundwater.gw_simulation && s.groundwater.gw_clock.interval < infil.interval)
            infil.set_interval(s.groundwater.gw_clock.interval);
    } else {
        infil.set_interval(s.overland.ov_clock.interval);
    }
    if (lt_start && s.soil.inf_richards != 1) {
        infil.start_at(e1);
    } else {
        infil.start_at(sj);
        if (s.soil.inf_redist) s.soil.redist_start_flag = 1;
    }
    if (s.run.options.pvk_event_num_given) {
        infil.last_time = s.clock.now;
        infil.next_time = s.clock.now + s.clock.dt_days;
    }
    // The groundwater clock runs no slower than infiltration (unless redistribution is on).
    if (s.groundwater.gw_simulation && infil.interval < s.groundwater.gw_clock.interval && !s.soil.inf_redist) {
        s.groundwater.gw_clock.set_interval(infil.interval);
        s.groundwater.gw_clock.start_at(sj);
    }
}

void set_et_clock(model_state& s, bool lt_start) {
    if (!s.soil.inf_redist) return;
    if (lt_start) {
        s.et.et_clock.set_interval(s.et.hmet_clock.interval);
        s.et.et_clock.start_at(s.et.hmet_clock.next_time);
    } else {
        s.et.et_clock = s.soil.infil_clock;
    }
}

// Precipitation clock; false (reported, fatal) for uniform rain without a start date.
bool set_precip_clock(model_state& s, double e1) {
    if (s.precip.precip_unif) {
        s.precip.precip_read_status = 1;
        const double minutes = static_cast<double>(s.run.rain_parameters.rain_duration);
        s.precip.nrecords = static_cast<int>(minutes * 60.0 / s.overland.ov_clock.interval);
        s.precip.precip_clock.next_time = s.clock.now;
        s.precip.event_number = 1;
        s.clock.event_status = 1;
    } else {
        s.precip.precip_clock.next_time = s.run.options.pvk_event_num_given ? s.clock.now : e1;
        s.clock.event_status = 0;
    }
    s.clock.event_ended = 0;
    if (s.precip.precip_unif && s.clock.year == 0) {
        refuse_input("You did not specify the starting date and time in the\n"
                     "project file.  You must do this for simulations with\n"
                     "uniform precipitation using the START_DATE and START_TIME\n"
                     "cards.  Edit the project file.   Program terminated.\n");
        return false;
    }
    return true;
}

bool lake_starts_above_min(const model_state& s, int lake) {
    const auto l = static_cast<std::size_t>(lake);
    return l < s.channel.lake_minwse.extent() && l < s.channel.lake_elev.extent() &&
           s.channel.lake_minwse[lake] < s.channel.lake_elev[lake];
}

// The channel constituent clocks start with the channel clock.
void set_channel_constituent_clocks(model_state& s) {
    if (!s.transport.chan_con_on) return;
    s.transport.chan_wq_clock = s.transport.chan_outlet_mass_clock = s.channel.chan_clock;
    if (s.transport.contaminants_from_table) s.transport.chan_decay_clock = s.channel.chan_clock;
    if (s.groundwater.gw_simulation) s.transport.stream_gw_con_clock = s.channel.chan_clock;
}

void set_channel_clock(model_state& s, double sj, double e1) {
    if (s.channel.chan_explic != 1) return;
    process_clock& chan = s.channel.chan_clock;
    chan.set_interval(s.run.dt);
    s.channel.chan_time_step = s.run.dt / 60.0;
    // A long-term run whose surface holds water at the start routes it from
    // the start (the overland clock starts then): the channels take it from
    // the stream cells as it arrives, not in one pour at the first storm.
    chan.start_at((s.run.long_term && s.channel.chan_event_clock != 1 && long_term_event_start(s)) ? e1 : sj);
    s.channel.lake_above_min = 0;
    if (s.channel.lakes_on == 1) {
        for (int l = 1; l <= s.channel.nlakes; ++l) {
            if (!lake_starts_above_min(s, l)) continue;
            // A lake draining from above its minimum keeps the channels at
            // the base step between long-term events (the dry-weather rule of
            // the channel step), so they start there: a first step of a
            // minute would pour the lake's first minute into one hydrograph
            // row, or let it pass between two rows unseen.
            chan.set_interval(s.run.long_term ? s.run.dt : std::max(lake_chan_interval, s.run.dt));
            s.channel.chan_event_clock = 1;
            s.channel.lake_above_min = 1;
            chan.start_at(s.clock.now);
        }
    }
    if (s.run.options.pvk_event_num_given) {
        s.channel.chan_event_clock = 1;
        chan.last_time = s.clock.now;
        chan.next_time = s.clock.now + s.clock.dt_days;
    }
    set_channel_constituent_clocks(s);
}

void set_constituent_clocks(model_state& s) {
    if (s.transport.ov_con_on) {
        s.transport.con_clock = s.transport.ntr_clock = s.transport.ov_outlet_mass_clock = s.overland.ov_clock;
        s.transport.src_mass_clock = s.soil.infil_clock;
        if (s.transport.contaminants_from_table)
            s.transport.con_exchange_clock = s.transport.con_source_clock = s.overland.ov_clock;
        if (s.run.options.transport.ov_point_source_given) {
            s.transport.con_clock.next_time = s.clock.now + s.overland.ov_clock.interval_days;
            s.transport.con_clock.last_time = s.soil.infil_clock.last_time = s.clock.now;
            // An overland clock due on this very pass keeps its last time: moved
            // to now it would route a step of no length (NaN depths explicitly,
            // an ever shrinking ADE step).
            if (!s.overland.ov_clock.due_or_past(s.clock.now)) s.overland.ov_clock.last_time = s.clock.now;
        }
        if (s.channel.chan_explic) s.transport.chan_ov_exchange_clock = s.overland.ov_clock;
    }
    if (s.run.options.transport.nutrients) s.transport.con_clock.set_interval(s.overland.ov_clock.interval);
}

// Refuses a process interval on which the process would run only once.
bool check_interval(double interval_s, double dt_s, const char* process, const char* cards) {
    if (interval_fits_time_step(interval_s, dt_s)) return true;
    refuse_input("Error: the %s interval of %g s (%s) is not a whole multiple of the base time step of %g s "
                 "(TIMESTEP, ST_TIME_STEP); the process would never be due again after its first pass.\n",
                 process, interval_s, cards, dt_s);
    return false;
}

// Every clock moves on by its interval from a pass of the base step, so each
// interval a clock runs on must be a whole multiple of that step.
bool check_process_intervals(const model_state& s) {
    const double dt = s.run.dt_copy;
    if (!check_interval(s.overland.ov_clock.interval, dt, "overland", "TIMESTEP")) return false;
    if (infiltration_on(s) &&
        !check_interval(s.soil.infil_clock.interval, dt, "infiltration", "TIMESTEP, GW_TIMESTEP or one hour"))
        return false;
    if (s.run.long_term && !check_interval(s.et.hmet_clock.interval, dt, "hydro-meteorological", "one hour"))
        return false;
    if (s.soil.inf_redist && !check_interval(s.et.et_clock.interval, dt, "evapotranspiration", "TIMESTEP or one hour"))
        return false;
    if (s.groundwater.gw_simulation == 1) {
        if (!check_interval(s.groundwater.gw_clock.interval, dt, "groundwater", "GW_TIMESTEP or TIMESTEP"))
            return false;
        // Between the events of a long-term run the groundwater clock runs on the card value.
        if (s.run.long_term && !check_interval(s.groundwater.options->gw_timestep, dt, "groundwater", "GW_TIMESTEP"))
            return false;
    }
    if (s.run.options.sacramento_given && !check_interval(s.soil.sac_clock.interval, dt, "Sacramento", "one hour"))
        return false;
    if (s.channel.chan_explic == 1 &&
        !check_interval(s.channel.chan_clock.interval, dt, "channel", "60 s with channel lakes"))
        return false;
    return true;
}

// Calendar fields of `now`; the date part is derived again only on a new day.
void set_calendar(model_state& s) {
    const julian_split t = split_julian(s.clock.now);
    if (t.day_number != s.clock.calendar_day_number) {
        day_number_to_date(t.day_number, s.clock.year, s.clock.month, s.clock.day);
        s.clock.calendar_feb_days = is_leap_year(s.clock.year) ? 29 : 28;
        s.clock.calendar_day_number = t.day_number;
        s.clock.day_of_year = day_of_year_of(s.clock.year, s.clock.month, s.clock.day);
    }
    month_lengths[2] = s.clock.calendar_feb_days;
    day_fraction_to_time(t.day_fraction, s.clock.hour, s.clock.minute, s.clock.seconds);
    s.clock.second = static_cast<int>(s.clock.seconds);
}

}  // namespace

bool interval_fits_time_step(double interval_s, double dt_s) {
    if (!(dt_s > 0.0) || !(interval_s > 0.0) || !std::isfinite(interval_s)) return false;
    const double passes = std::round(interval_s / dt_s);
    return passes >= 1.0 && std::fabs(interval_s - passes * dt_s) < clock_tolerance_days * clock_seconds_per_day;
}

void init_clocks(model_state& s) {
    set_run_start(s);
    const double sj = s.clock.start_julian;
    const double e1 = first_event_start(s);
    const bool lt_start = long_term_event_start(s);
    s.run.outlet_q = 0.0;
    book_start_run(s);
    s.run.tulp_exchange_due = 0;
    s.clock.event_continue = 0;
    if (!set_master_clock(s)) return;
    set_overland_and_pipe_clocks(s, sj, e1, lt_start);
    set_hmet_gw_sac_clocks(s, sj);
    set_infiltration_clock(s, sj, e1, lt_start);
    set_et_clock(s, lt_start);
    if (!set_precip_clock(s, e1)) return;
    set_channel_clock(s, sj, e1);
    set_constituent_clocks(s);
    if (!check_process_intervals(s)) return;
    s.clock.event_steps = s.soil.ga_step_counter = s.clock.event_steps2 = 0;
    s.clock.step = 0;
    s.clock.steps_started = 0;
    s.clock.calendar_day_number = no_calendar_day;
    s.run.running = 1;
    s.clock.start_time = s.clock.now;
}

void advance_clock(model_state& s) {
    if (s.clock.steps_started != 0) {
        ++s.clock.step;
        ++s.clock.event_steps;
        ++s.clock.event_steps2;
        s.clock.now = s.clock.start_time + static_cast<double>(s.clock.step) * s.clock.dt_days;
        s.clock.elapsed_minutes = static_cast<double>(s.clock.step) * s.run.dt / 60.0;
    }
    ++s.clock.steps_started;
    set_calendar(s);
}

}  // namespace zorva
