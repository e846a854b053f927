// The progress line and the run-end rules that close every pass of the loop.
#include <cstdio>

#include "common/print_format.h"
#include "model/core/model_state.h"
#include "model/run/run_steps.h"
#include "model/core/step_support.h"

namespace zorva {

namespace {

// Tested with ==, so it works only as an exactly stored marker; a computed time that merely comes
// close would not match.
constexpr double hmet_data_ended = -10.0;  // hydro-met next-due time once the data ran out

// Extremes of depth and discharge over every node of every link.
void find_stream_extremes(model_state& s) {
    stream_extremes& e = s.channel.extremes;
    // The extremes are rebuilt from scratch on each call. With no links the loops do nothing, and
    // the places print as -1.
    e = stream_extremes{-5000.0, 5000.0, -5000.0, 5000.0, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            // What the lines labelled Yp print is a depth, not a level: yp 102.5 over bel 101.0
            // gives 1.5.
            const double d = s.channel.yp[n][l] - s.channel.bel[n][l];
            const double q = s.channel.qp[n][l];
            // The comparisons are strict, so among equal values the first node met keeps its
            // place, lowest link first.
            if (d < e.min_depth) e.min_depth = d, e.min_depth_node = n, e.min_depth_link = l;
            if (d > e.max_depth) e.max_depth = d, e.max_depth_node = n, e.max_depth_link = l;
            if (q < e.min_q) e.min_q = q, e.min_q_node = n, e.min_q_link = l;
            if (q > e.max_q) e.max_q = q, e.max_q_node = n, e.max_q_link = l;
        }
    }
}

void print_stream_extremes(model_state& s) {
    find_stream_extremes(s);
    const stream_extremes& e = s.channel.extremes;
    rt::print("    ==> Max Yp (N %d, L %d) = %lf\n", e.max_depth_node, e.max_depth_link, e.max_depth);
    rt::print("    ==> Min Yp (N %d, L %d) = %lf\n", e.min_depth_node, e.min_depth_link, e.min_depth);
    rt::print("    ==> Max Qp (N %d, L %d) = %lf\n", e.max_q_node, e.max_q_link, e.max_q);
    rt::print("    ==> Min Qp (N %d, L %d) = %lf\n", e.min_q_node, e.min_q_link, e.min_q);
}

void print_line(const model_state& s) {
    // Only the printed figure is converted; outlet_q itself stays in cubic metres per second, the
    // unit the end rules compare with event_min_q.
    if (s.run.qout_cfs) {
        rt::print("event %2d elapsed time %8.2lf  %2d/%2.2d/%2.2d %2.2d:%2.2d:%2.2d Qout=%10.1lf cfs\n",
                  s.precip.event_number, s.clock.elapsed_minutes, s.clock.month, s.clock.day, s.clock.year,
                  s.clock.hour, s.clock.minute, s.clock.second, s.run.m3_to_ft3 * s.run.outlet_q);
    } else {
        rt::print("event %2d elapsed time %8.2lf  %2d/%2.2d/%2.2d %2.2d:%2.2d:%2.2d Qout=%8.2lf cms\n",
                  s.precip.event_number, s.clock.elapsed_minutes, s.clock.month, s.clock.day, s.clock.year,
                  s.clock.hour, s.clock.minute, s.clock.second, s.run.outlet_q);
    }
}

// Only raises flags. tulp_exchange_step and end_event wait for them and come after check_run_end
// in the pass, so the closing work is done in this same pass.
void end_event_now(model_state& s) {
    s.clock.event_continue = 0;
    s.run.tulp_exchange_due = 1;
    s.clock.event_ended = 1;
}

// Tells whether a wave may still be on its way to the outlet. Without explicit channel routing
// there are no nodes to look at and the answer is false.
bool some_node_above_min_q(const model_state& s) {
    if (!s.channel.chan_explic) return false;
    for (int l = 1; l <= s.channel.nlinks; ++l)
        for (int n = 1; n <= s.channel.nx1[l]; ++n)
            if (s.channel.qp[n][l] > s.run.event_min_q) return true;
    return false;
}

double surface_volume_of(const model_state& s) {
    double v = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) v += s.overland.ov_depth[i] * cell_area(s);
    return v;
}

// Copies times from the overland and infiltration clocks, so it must run after the overland clock
// has been moved. Otherwise the constituent steps would fall due at the old time, between events.
void move_constituent_clocks(model_state& s) {
    s.transport.con_clock.next_time = s.overland.ov_clock.next_time;
    s.transport.con_clock.last_time = s.overland.ov_clock.last_time;
    s.transport.src_mass_clock.next_time = s.soil.infil_clock.next_time;
    s.transport.ntr_clock.next_time = s.overland.ov_clock.next_time;
    if (!s.channel.chan_explic) s.transport.ov_outlet_mass_clock.next_time = s.overland.ov_clock.next_time;
    if (s.transport.contaminants_from_table)
        s.transport.con_exchange_clock.next_time = s.transport.con_source_clock.next_time =
            s.overland.ov_clock.next_time;
}

void follow_channel_clock(model_state& s, process_clock& sub) {
    sub.next_time = s.channel.chan_clock.next_time;
    sub.last_time = s.channel.chan_clock.last_time;
}

// The short clocks sleep until the next event's start, unless a process that
// runs between events keeps them going.
void move_clocks_to_next_event(model_state& s, int point) {
    // Any one of these processes leaves all the clocks below as they are, so the run keeps its
    // short steps through the dry spell.
    if (s.soil.inf_richards || s.groundwater.gw_simulation || s.run.options.transport.ov_point_source_given ||
        s.soil.inf_redist || s.channel.lake_above_min)
        return;
    s.overland.ov_clock.next_time = next_event_start(s);
    // Sets the last time one interval before the next, so the first step of the new event spans a
    // single interval and not the whole gap. With a 60-second interval and a start at 12:00:00,
    // the last time becomes 11:59:00.
    s.overland.ov_clock.last_time = s.overland.ov_clock.next_time - s.overland.ov_clock.interval_days;
    if (s.channel.chan_explic) {
        s.channel.chan_clock.next_time = s.overland.ov_clock.next_time;
        if (point == 1) s.channel.chan_event_clock = 0;
    }
    if (s.transport.ov_con_on) move_constituent_clocks(s);
    // At point 1 the channel constituent clocks follow the channel clock even without explicit
    // routing; at point 2 they do so only with it.
    if (s.transport.chan_con_on && (point == 1 || s.channel.chan_explic)) {
        follow_channel_clock(s, s.transport.chan_wq_clock);
        follow_channel_clock(s, s.transport.chan_outlet_mass_clock);
        if (s.transport.contaminants_from_table) follow_channel_clock(s, s.transport.chan_decay_clock);
        if (s.channel.stream_loss) follow_channel_clock(s, s.transport.stream_gw_con_clock);
    }
}

// Clearing running does not cut the pass short: the loop tests it after the pass, so end_event and
// the output steps still run. The clocks are moved after the last event too.
void end_event_at_point(model_state& s, int point) {
    end_event_now(s);
    if (s.precip.event_number == s.precip.nevents) {
        s.run.running = 0;
        if (!s.run.options.super_quiet) rt::print("simulation ended normally at point %d\n", point);
    }
    move_clocks_to_next_event(s, point);
}

// Read in two ways: in low_discharge_rules it bars the wait for surface water, and in
// check_run_end it lets the end of the hydro-met data close the last event.
bool storage_keeps_run(const model_state& s) {
    return s.run.options.water_table_given || s.run.options.sacramento_given;
}

// A channel point inflow runs for ever: the outlet never falls below it.
bool channel_point_inflow(const model_state& s) {
    if (!s.transport.chan_point_Q || !s.channel.chan_explic) return false;
    for (int l = 1; l <= s.channel.nlinks; ++l)
        for (int n = 1; n <= s.channel.nx1[l]; ++n)
            if (s.transport.chan_point_Q[n][l] > 0.0) return true;
    return false;
}

// Water left on the surface keeps the last event of a long-term run going
// only while there is weather to run it with: once the hydro-met data have
// ended, nothing more can happen to it but what the soil takes.
bool weather_ended(const model_state& s) { return s.run.long_term && s.et.hmet_clock.next_time == hmet_data_ended; }

// Reached only when the rain is over and the outlet is below event_min_q. The last event is first
// tested for water still on the surface; only then does the peak decide how the event ends.
void low_discharge_rules(model_state& s) {
    const bool last_event = s.precip.event_number == s.precip.nevents;
    if (last_event && !weather_ended(s)) {
        s.run.surface_volume = surface_volume_of(s);
        // The last event goes on while the surface holds at least 5% of the rain above its initial
        // volume: with rain 1000 and initial volume 10, a volume of 65 leaves 55, not below 50,
        // and the run continues. The test for rain above zero matters, since a dry event would
        // otherwise compare with 0 and go on while the surface held its initial volume.
        if (s.run.rain_volume > 0.0 &&
            s.run.surface_volume - s.overland.initial_ov_volume >= 0.05 * s.run.rain_volume && !storage_keeps_run(s)) {
            s.run.running = 1;
            return;
        }
    }
    // A peak that reached the threshold means the flood has already passed the outlet, so the
    // event ends at point 2. With a lower peak the water may still be upstream, so the nodes are
    // searched before the event ends at point 1.
    if (s.run.event_min_q <= s.run.outlet_peak_q) {
        end_event_at_point(s, 2);
    } else if (some_node_above_min_q(s)) {
        s.run.running = 1;
    } else {
        end_event_at_point(s, 1);
    }
}

}  // namespace

// Prints only on passes where the routing clock that owns the outlet has just run, which is the
// channel clock with explicit or mesh channels and the overland clock otherwise. The equality
// needs last_time to hold exactly the current time.
void print_progress(model_state& s) {
    const double owner_last =
        (s.channel.chan_explic || s.channel.chan_mesh) ? s.channel.chan_clock.last_time : s.overland.ov_clock.last_time;
    if (owner_last != s.clock.now || s.run.quiet) return;
    if (!s.run.options.super_quiet) print_line(s);
    // The counter moves only when the option is given, because && stops early. With flush_buffer
    // 5, each fifth counted pass flushes stdout and starts the count again.
    if (s.run.options.flush_buffer_given && ++s.run.flush_counter == s.run.options.flush_buffer) {
        std::fflush(stdout);
        s.run.flush_counter = 0;
    }
    // Does not depend on super_quiet, which suppresses the progress line alone.
    if (s.run.options.stream_info) print_stream_extremes(s);
}

// The rules are tried in order: the given end time, the time limit of a run that is not long-term,
// then the discharge rules. The end time comes first so that it stops the run even while rain is
// falling.
void check_run_end(model_state& s) {
    if (s.run.end_time_given && s.run.end_julian < s.clock.now) {
        end_event_now(s);
        s.run.running = 0;
        return;
    }
    // Outside long-term runs the time limit alone decides, unless pvk is set: then the limit is
    // ignored and the discharge rules below apply.
    if (s.run.long_term == 0) {
        if (s.clock.end_time < s.clock.now && s.run.options.pvk == 0) {
            s.run.running = 0;
            s.clock.event_ended = 1;
        }
        if (!s.run.options.pvk) return;
    }
    // Status 0 or 3 is what the precipitation update leaves once the rain is over. Without this
    // test a low outlet early in a storm would end the event before its water arrived.
    if (!s.clock.event_continue || (s.clock.event_status != 0 && s.clock.event_status != 3)) return;
    if (s.run.outlet_q >= s.run.event_min_q) {
        // The end of the hydro-met data ends the last event when what keeps
        // the outlet up never falls: storage, or a channel point inflow.
        if (s.precip.event_number == s.precip.nevents && s.et.hmet_clock.next_time == hmet_data_ended &&
            (storage_keeps_run(s) || channel_point_inflow(s))) {
            end_event_now(s);
            s.run.running = 0;
        }
        return;
    }
    low_discharge_rules(s);
}

}  // namespace zorva
