// The hydro-meteorological step of long-term runs: the next hourly record,
// the hourly report, evapotranspiration rates, lake evaporation, frozen
// ground and snow.
#include <cmath>
#include <cstdio>

#include "common/print_format.h"
#include "model/core/model_state.h"
#include "model/run/channel_neighbours.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"
#include "model/run/surface_step_args.h"
#include "model/core/step_support.h"

namespace zorva {

namespace {

constexpr double hmet_data_ended = -10.0;  // next-due time once the data ran out
constexpr double no_layer_value = 999.99;  // a soil layer no cell contributes to

// Means over the cells that are neither overland-lake nor lake cells.
struct hourly_means {
    // Running sums while average_cells walks the cells, means once it has divided them; pet is in
    // cm/h, moisture is water depth over soil depth.
    double infil = 0.0, recharge = 0.0, moisture = 0.0, pet = 0.0, frozen = 0.0;
    double top = 0.0, lower = 0.0;
    // The layer sums have their own divisors, since a shallow column adds to top but not to lower,
    // and a column of no depth to neither.
    int n = 0, ntop = 0, nlower = 0;
};

// Moisture as a fraction: the first node under Richards, otherwise column water over column depth,
// so 6 cm in a 20 cm column gives 0.3. A column of no depth counts as full at its porosity, which
// also avoids dividing by zero.
double surface_moisture(const model_state& s, int i) {
    if (s.soil.inf_richards) return s.soil.richards_nodes.THETA[i][1];
    return s.soil.soil_column_depth_cm[i] > 1e-16 ? s.soil.column_water_cm[i] / s.soil.soil_column_depth_cm[i]
                                                  : s.soil.porosity[i];
}

// With a 10 cm top layer, a 50 cm column holding 3 cm above and 8 cm below adds 0.3 to top and 8 /
// 40 = 0.2 to lower. A column exactly as deep as the top layer takes the second branch, so the
// lower divisor is never zero.
void add_layers(const model_state& s, int i, hourly_means& m) {
    const double depth = s.soil.soil_column_depth_cm[i];
    if (depth > s.soil.top_layer_depth_cm) {
        m.top += s.soil.top_layer_water_cm[i] / s.soil.top_layer_depth_cm;
        m.lower += s.soil.lower_layer_water_cm[i] / (depth - s.soil.top_layer_depth_cm);
        ++m.ntop;
        ++m.nlower;
    } else if (depth > 1e-16) {
        m.top += s.soil.top_layer_water_cm[i] / depth;
        ++m.ntop;
    }
}

hourly_means average_cells(const model_state& s) {
    hourly_means m;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        if (!takes_part(s, i)) continue;
        const double theta = surface_moisture(s, i);
        // Reported by cell here, because once summed the mean no longer tells which cell it came
        // from.
        if (std::isnan(theta)) rt::print("Theta_all for cell %d is not a number \n", i);
        m.infil += s.soil.infil_rate[i];
        m.recharge += s.soil.recharge_depth[i];
        m.moisture += theta;
        // Per second to per hour, the unit the report prints.
        m.pet += s.et.et_rate_wet[i] * 3600.0;
        m.frozen += s.et.frozen_ground_index[i];
        if (s.soil.inf_redist) add_layers(s, i, m);
        ++m.n;
    }
    // With no cell taking part the means stay at zero.
    if (m.n > 0) {
        m.infil /= m.n, m.recharge /= m.n, m.moisture /= m.n, m.pet /= m.n, m.frozen /= m.n;
    }
    m.top = m.ntop > 0 ? m.top / m.ntop : no_layer_value;
    m.lower = m.nlower > 0 ? m.lower / m.nlower : no_layer_value;
    return m;
}

// Reads hmet_aet_cm from the state, so hourly_report must set it first.
void write_evap_line(const model_state& s, const hourly_means& m) {
    std::FILE* f = s.et.evap_out_fp.get();
    if (!f) return;
    rt::fprint(f, "%d/%d/%d  %2d:00", s.clock.year, s.clock.month, s.clock.day, s.clock.hour);
    rt::fprint(f, " %10.4lf %12.6lf %12.6lf %12.6lf %10.4lf %7.2lf %6.0lf", m.moisture, m.pet, s.et.hmet_aet_cm,
               m.infil, m.recharge, m.frozen, s.et.hmet_temperature);
    if (s.soil.inf_redist) rt::fprint(f, " %10.4lf %10.4lf", m.top, m.lower);
    rt::fprint(f, "\n");
}

void count_flush(model_state& s) {
    // The counter moves only when the option was given; with a buffer of 3, two calls return here
    // and the third flushes and starts again from zero.
    if (!s.run.options.flush_buffer_given || ++s.run.flush_counter != s.run.options.flush_buffer) return;
    std::fflush(stdout);
    s.run.flush_counter = 0;
}

void hourly_report(model_state& s) {
    if (!s.soil.inf_richards && !s.soil.inf_redist) {
        if (!s.soil.green_ampt_on) return;
        rt::print("longterm %d/%d/%d  %2d:00 Avg. Soil Moisture: %7.2lf  \n", s.clock.year, s.clock.month, s.clock.day,
                  s.clock.hour, 0.0);
        count_flush(s);
        return;
    }
    const hourly_means m = average_cells(s);
    const double area = cell_area(s) * m.n;
    // Volume booked since the last report, spread over the cells that took part: 50 m3 over 100000
    // m2 is 0.05 cm.
    s.et.hmet_aet_cm = area > 0.0 ? (s.books.et_volume_run - s.books.et_volume_last_hour) / area * 100.0 : 0.0;
    // Must follow the difference above, or the hour's volume would come out as zero.
    s.books.et_volume_last_hour = s.books.et_volume_run;
    if (!s.run.options.super_quiet)
        rt::print("%d/%d/%d %2d:00 PET cm/h %6.4lf AET cm/h %6.4lf Infil cm/h %6.4lf Theta %5.2lf \n", s.clock.year,
                  s.clock.month, s.clock.day, s.clock.hour, m.pet, s.et.hmet_aet_cm, m.infil, m.moisture);
    write_evap_line(s, m);
}

// Frozen ground and snow follow every due hour, the end of the data included.
void frozen_ground_and_snow(model_state& s) {
    physics().frozen_ground_index_update(s, {s.et.hmet_temperature, channel_lake_cells(s)});
    // The returned flag replaces snow_present, so once it is zero melt is not called again until
    // something sets it. During an event this step leaves the snow alone.
    if (s.et.snow_present && s.clock.event_continue == 0)
        s.et.snow_present = physics().snow_melt(s, snow_melt_args_for(s));
}

}  // namespace

// Runs one due hour: read the record, report, renew the rates, advance the clock, then frozen
// ground and snow. The report precedes evapo_trans, so it averages the wet rates as they stood
// before that call.
void hmet_step(model_state& s) {
    if (!s.run.long_term || !s.et.hmet_clock.due(s.clock.now)) return;
    if (physics().read_hmet(s) == -1) {
        // Data that runs out during the last event does not stop the run, so the event can go on
        // without new records; in any other case the run ends here.
        if (s.clock.event_continue != 0 && s.precip.event_number == s.precip.nevents) {
            s.et.hmet_clock.next_time = hmet_data_ended;
        } else {
            s.run.running = 0;
            rt::print("End of meteorology data reached.  ZORVA terminated\n");
        }
        frozen_ground_and_snow(s);
        return;
    }
    hourly_report(s);
    evapo_trans_args et_args;
    // Without the option the argument keeps its default; with it, the step passes a pointer into
    // the state's own array.
    if (s.run.options.area_reduction_given) et_args.area_reduction = s.soil.area_reduction.data();
    physics().evapo_trans(s, et_args);
    if (s.channel.lakes_on) physics().lake_evaporation(s, channel_neighbours_of(s));
    ++s.et.hmet_call_count;
    s.et.hmet_clock.advance(s.clock.now);
    frozen_ground_and_snow(s);
}

}  // namespace zorva
