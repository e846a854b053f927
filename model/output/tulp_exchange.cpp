// tulp_exchange_step, step 24 of the loop pass: at an event end under PVK
// with TULP, writes the soil and surface maps and the day-number line into
// "exchange/", reads back the maps TULP returned and jumps the clocks over
// the dry time; refreshes the erodible break-point sections; ends the event.
#include <cmath>
#include <cstdio>
#include <string>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/julian_dates.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/core/sediment_pools.h"
#include "model/input/raster.h"
#include "model/input/xsec_tables.h"
#include "model/output/grid_writers.h"
#include "model/output/output_check.h"
#include "model/output/run_outputs.h"
#include "model/process/channel_section.h"

namespace zorva {

namespace {

// The same factor multiplies on the way out and divides on the way back, so the model's own
// conductivities stay in m/s: 1e-6 m/s goes out as 0.36 cm/h, and 0.36 read back becomes 1e-6
// again.
constexpr double ksat_cm_per_hour = 360000.0;  // m/s to cm/h

// Writes one exchange map; false (the run stopped) when it could not be
// opened or written.
bool write_exchange_map(model_state& s, const std::string& path, const array1d<double>& values,
                        const char* failure) {
    std::string name = path;
    file_handle out = open_file(name, "w");
    if (!out) {
        refuse_input(failure, name.c_str());
        return false;
    }
    write_grass_map(out.get(), s.grid.map_rows, s.grid.map_cols, s.grid.cell_number, values, s.grid.grid_north,
                    s.grid.grid_south, s.grid.grid_east, s.grid.grid_west);
    // A failure that shows only when the file is closed also counts as a failed map, so the caller
    // stops before it goes on to the next one.
    return !close_failed(out, path);
}

// Each map goes out only when its own card was given. The first failure returns at once and leaves
// the later maps unwritten.
bool write_maps_for_tulp(model_state& s) {
    if (s.run.options.moist_to_tulp_given &&
        !write_exchange_map(s, s.run.moist_to_tulp_path, s.soil.infil_depth,
                            "Can't open soil moisture exchange file %s for writing\n"))
        return false;
    if (s.run.options.rough_to_tulp_given && !write_exchange_map(s, s.run.rough_to_tulp_path, s.overland.roughness,
                                                                 "Can't open roughness exchange file %s for writing\n"))
        return false;
    if (s.run.options.ksat_to_tulp_given) {
        // Cells count from 1, so the work array needs ncells + 1 slots. The conversion goes
        // through this array because scaling soil.conductivity in place would change the values
        // the infiltration uses.
        if (s.overland.cell_work_b.extent() < static_cast<std::size_t>(s.grid.ncells) + 1)
            s.overland.cell_work_b.assign_zero(static_cast<std::size_t>(s.grid.ncells));
        for (int i = 1; i <= s.grid.ncells; ++i) s.overland.cell_work_b[i] = s.soil.conductivity[i] * ksat_cm_per_hour;
        if (!write_exchange_map(s, s.run.ksat_to_tulp_path, s.overland.cell_work_b,
                                "Can't open Ksat exchange file %s for writing\n"))
            return false;
    }
    if (s.run.options.poros_to_tulp_given && !write_exchange_map(s, s.run.poros_to_tulp_path, s.soil.porosity,
                                                                 "Can't open Ksat exchange file %s for writing\n"))
        return false;
    return true;
}

// Day numbers counted from 01:00 on 31 December of the previous year.
void set_day_numbers(model_state& s) {
    // Truncation makes each day number change at 01:00: noon on 1 January lies 1 day and 11 hours
    // after the origin and gives 1. The next event is counted from the same origin, so one that
    // starts in the following year gets a number that runs on past the end of this year.
    const double origin = date_to_julian(s.clock.year - 1, 12, 31, 1, 0, 0.0);
    s.run.tulp_today = static_cast<int>(std::trunc(s.clock.now - origin));
    // Events count from 1 and the next start is read at event_number + 1, so the last event must
    // not reach that read; it gets -1 instead.
    if (s.precip.event_number < s.precip.nevents) {
        const double next_start = s.precip.event_starts[static_cast<std::size_t>(s.precip.event_number + 1)];
        s.run.tulp_next_event_day = static_cast<int>(std::trunc(next_start - origin));
    } else {
        s.run.tulp_next_event_day = -1;
    }
}

bool write_exchange_line(model_state& s) {
    std::string name = s.run.tulp_path;
    file_handle out = open_file(name, "w");
    if (!out) {
        refuse_input("unable to open tulp exchange file %s for writing\n", name.c_str());
        return false;
    }
    // At the last event the pair 999 999 takes the place of the day numbers. Otherwise day 40 with
    // the next event on day 47 gives " 40  47", which relies on set_day_numbers having run first.
    if (s.precip.event_number == s.precip.nevents) {
        rt::fprint(out.get(), "999 999\n");
    } else {
        rt::fprint(out.get(), "%3d %3d\n", s.run.tulp_today, s.run.tulp_next_event_day);
    }
    return !close_failed(out, s.run.tulp_path);
}

bool read_exchange_map(model_state& s, const std::string& path, array1d<double>& values, const char* failure) {
    std::string name = path;
    file_handle in = open_file(name, "r");
    if (!in) {
        refuse_input(failure, path.c_str());
        return false;
    }
    read_cell_map(s, in.get(), name, raster_reals_first, &values, nullptr);
    // Success is judged by the error record, so a fatal error that was already on record also
    // makes this return false.
    return err_rec.fatal == 0;
}

// Brings the moistures read back into the range the soil can hold, so it has to run after the map
// is read and uses the model's present porosity and residual saturation.
void bound_moisture(model_state& s) {
    for (int i = 1; i <= s.grid.ncells; ++i) {
        double& m = s.soil.moisture[i];
        const double por = s.soil.porosity[i];
        if (s.run.long_term) {
            const double res = s.soil.residual_sat[i];
            // With porosity 0.4 and residual 0.1, a moisture of 0.5 becomes 0.1 + 0.99 * 0.3 =
            // 0.397 and one of 0.05 becomes 0.103. A value equal to the residual is raised too,
            // which keeps the moisture strictly above it.
            if (m > por) m = res + 0.99 * (por - res);
            if (res >= m) m = res + 0.01 * (por - res);
        } else {
            // Outside long-term runs the residual plays no part: with porosity 0.4, a moisture of
            // 0.5 becomes 0.396, and the lower bound is a fixed 0.1.
            if (m > por) m = 0.99 * por;
            if (m < 0.1) m = 0.1;
        }
    }
}

// The maps overwrite the model's arrays directly, so when a later map fails, the earlier ones have
// already been replaced.
bool read_maps_from_tulp(model_state& s) {
    rt::print("reading TULP exchange maps\n");
    std::fflush(stdout);
    if (s.run.options.moist_from_tulp_given) {
        if (!read_exchange_map(s, s.run.moist_from_tulp_path, s.soil.moisture,
                               "2 Can't open soil moisture exchange file %s for reading\n"))
            return false;
        bound_moisture(s);
    }
    if (s.run.options.rough_from_tulp_given) {
        if (!read_exchange_map(s, s.run.rough_from_tulp_path, s.overland.roughness,
                               "2 Can't open roughness exchange file %s for reading\n"))
            return false;
        // The negated test catches NaN as well as zero and negative roughness, which a plain "<=
        // 0.0" would let through.
        for (int i = 1; i <= s.grid.ncells; ++i)
            if (!(s.overland.roughness[i] > 0.0)) s.overland.roughness[i] = 0.04;
    }
    if (s.run.options.ksat_from_tulp_given) {
        if (!read_exchange_map(s, s.run.ksat_from_tulp_path, s.soil.conductivity,
                               "2 Can't open Ksat exchange file %s for reading\n"))
            return false;
        for (int i = 1; i <= s.grid.ncells; ++i) s.soil.conductivity[i] /= ksat_cm_per_hour;
    }
    return true;
}

// Moves the clocks to one pass before the next event.
void jump_to_next_event(model_state& s) {
    // After the last event there is no next start to jump to: the run is marked as finished and
    // the clocks stay as they are.
    s.run.running = s.precip.event_number != s.precip.nevents ? 1 : 0;
    if (!s.run.running) return;
    s.clock.now = s.precip.event_starts[static_cast<std::size_t>(s.precip.event_number + 1)] - s.clock.dt_days;
    const double next = s.clock.now + s.clock.dt_days;
    // These two clocks are set first because the transport clocks below copy their times from
    // them. Both fall due at the start of the event, one dt_days after the new present time.
    for (process_clock* c : {&s.overland.ov_clock, &s.soil.infil_clock}) {
        c->last_time = s.clock.now;
        c->next_time = next;
    }
    // The channel clock likewise has to move before the channel transport clocks follow it.
    // Without explicit channel routing it is left untouched.
    if (s.channel.chan_explic) {
        s.channel.chan_clock.last_time = s.clock.now;
        s.channel.chan_clock.next_time = next;
        if (s.transport.chan_con_on) {
            for (process_clock* c : {&s.transport.chan_wq_clock, &s.transport.chan_outlet_mass_clock})
                c->follow(s.clock.now, s.channel.chan_clock);
            if (s.transport.contaminants_from_table)
                s.transport.chan_decay_clock.follow(s.clock.now, s.channel.chan_clock);
            if (s.channel.stream_loss) s.transport.stream_gw_con_clock.follow(s.clock.now, s.channel.chan_clock);
        }
    }
    if (s.transport.ov_con_on) {
        s.transport.con_clock.follow(s.clock.now, s.overland.ov_clock);
        s.transport.src_mass_clock.next_time = s.soil.infil_clock.next_time;
        s.transport.ntr_clock.next_time = s.overland.ov_clock.next_time;
        if (!s.channel.chan_explic) {
            s.transport.ov_outlet_mass_clock.next_time = s.overland.ov_clock.next_time;
        } else {
            s.transport.chan_ov_exchange_clock.follow(s.clock.now, s.overland.ov_clock);
        }
        if (s.transport.contaminants_from_table) {
            s.transport.con_exchange_clock.next_time = s.overland.ov_clock.next_time;
            s.transport.con_source_clock.next_time = s.overland.ov_clock.next_time;
        }
    }
}

bool exchange_with_tulp(model_state& s) {
    if (!write_maps_for_tulp(s)) return false;
    set_day_numbers(s);
    if (!write_exchange_line(s)) return false;
    // Maps are read back only when another event follows in this same run; with a PVK event number
    // given, the run ends below and would not use them.
    if (s.precip.event_number < s.precip.nevents && !s.run.options.pvk_event_num_given && !read_maps_from_tulp(s))
        return false;
    // The dry time is skipped only when none of Richards infiltration, groundwater, redistribution
    // or a lake above its minimum is active. If one is, the clocks are not moved and the running
    // flag is not changed here, even at the last event.
    if (s.run.options.pvk_event_num_given) {
        rt::print("End of PVK event %d\n", s.precip.event_number);
        s.run.running = 0;
    } else if (!s.soil.inf_richards && !s.groundwater.gw_simulation && !s.soil.inf_redist &&
               !s.channel.lake_above_min) {
        jump_to_next_event(s);
    }
    return true;
}

// Rebuilds the erodible break-point sections for their new beds.
bool refresh_erodible_sections(model_state& s) {
    if (!xsec_update(s)) return false;
    ex_section(s, 1);
    // ex_section hands back no result that is used here, so its failure is picked up from the
    // error record.
    if (err_rec.fatal) return false;
    for (int link = 1; link <= s.channel.nlinks; ++link) {
        if (s.channel.link_type[link] != link_code::erodible_breakpoint) continue;
        // b indexes the arrays kept per erodible break-point link, while yp is addressed by node
        // first and then by the channel-wide link number. Where yp exceeds max_yp, the node's
        // present sand volume over all classes becomes its new reference volume.
        const int b = s.channel.break_erode_index[link];
        for (int node = 1; node <= s.channel.link_nodes[link]; ++node)
            if (s.channel.yp[node][link] > s.channel.max_yp[b][node])
                s.transport.ch_sand_vol0[b][node] = s.transport.ch_sand_vol[node][link][class_sum];
    }
    return true;
}

}  // namespace

// Works once per request: the flag is cleared only after everything succeeded, and a failure
// leaves it set and the event not marked as ended. Without PVK and TULP the exchange is skipped,
// but the sections are still refreshed and the event still ends.
void tulp_exchange_step(model_state& s) {
    if (s.run.tulp_exchange_due != 1) return;
    if (s.run.options.pvk && s.run.options.tulp_given && !exchange_with_tulp(s)) return;
    if (s.channel.nbreak_erode_links >= 1 && !refresh_erodible_sections(s)) return;
    s.run.tulp_exchange_due = 0;
    s.clock.event_ended = 1;
}

}  // namespace zorva
