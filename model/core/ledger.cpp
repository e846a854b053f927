// The water ledger and its balance check (see ledger.h).
#include "model/core/ledger.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/mass_ledger.h"
#include "model/core/model_state.h"
#include "model/core/step_support.h"

namespace zorva {

namespace {

using acct = water_account;

// Ponded water and snow, in m3. An overland lake cell counts its stage above the ground in place
// of its water depth. A cell of the other lakes adds no ponded water, since those lakes are
// weighed by lakes_volume_now, but the snow term applies to it as well.
double surface_volume_now(const model_state& s) {
    const double a = cell_area(s);
    double v = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        if (is_olake_cell(s, i))
            v += (s.overland.overland_lakes[static_cast<std::size_t>(s.overland.olake_cell[i])].stage -
                  s.grid.elevation[i]) *
                 a;
        else if (!is_lake_cell(s, i))
            v += s.overland.ov_depth[i] * a;
        if (s.et.snow_water_equiv) v += s.et.snow_water_equiv[i] * a;
    }
    return v;
}

double interception_volume_now(const model_state& s) {
    if (s.overland.interception_store.empty()) return 0.0;
    double mm = 0.0;
    // The store is in mm per cell, so the sum is scaled once at the end: 1000 cells of 100 m2
    // holding 2 mm each give 2000 * 100 / 1000 = 200 m3.
    for (int i = 1; i <= s.grid.ncells; ++i) mm += s.overland.interception_store[i];
    return mm * cell_area(s) / 1000.0;
}

}  // namespace

// Water of one column in m3 for cell area `a`: the column's own water (cm), the infiltration since
// the last evapotranspiration (m) and, with an aquifer, the water between the soil's bottom and a
// deeper water table.
double redist_soil_volume(const model_state& s, int i, double a) {
    double v = s.soil.column_water_cm[i] / 100.0 * a;
    if (!s.soil.infil_since_et.empty()) v += s.soil.infil_since_et[i] * a;
    if (s.groundwater.gw_simulation && s.groundwater.water_table && !s.soil.cell_specific_yield.empty()) {
        const double x = s.grid.elevation[i] - s.groundwater.water_table[i], d = s.soil.soil_moist_depth_cm / 100.0;
        // Only a water table below the soil column adds here. With the ground at 100 m, the table
        // at 95 m, 200 cm of soil, a yield of 0.2 and 100 m2, x = 5 and d = 2, so 3 * 0.2 * 100 =
        // 60 m3.
        if (x > d) v += (x - d) * s.soil.cell_specific_yield[i] * a;
    }
    return v;
}

namespace {

// Recharge a column handed down and the aquifer has not taken yet is still the soil's.
double soil_volume_now(const model_state& s) {
    const double a = cell_area(s);
    double v = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        // Richards is tested first, so a run with both flags set is weighed by its Richards
        // columns alone. With neither flag only the recharge still on its way, held in cm, is
        // summed.
        if (s.soil.inf_richards)
            v += richards_soil_volume(s, i);
        else if (s.soil.inf_redist && s.soil.column_water_cm)
            v += redist_soil_volume(s, i, a);
        if (s.soil.recharge_depth) v += s.soil.recharge_depth[i] / 100.0 * a;
    }
    return v;
}

// Drain water booked out of the aquifer that its solver has not yet taken as
// a sink: already the pipes', no longer the aquifer's.
double tile_water_pending(const model_state& s) {
    if (s.pipes.tile_cell_work.empty()) return 0.0;
    double v = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) v += s.pipes.tile_cell_work[i];
    return v;
}

// With the Richards columns and with redistribution the head equations store
// by the soil's moisture where the water table lies in the soil: the aquifer
// holds its start and what every solve stored at the solver's coefficients.
double aquifer_volume_now(const model_state& s) {
    if (s.soil.inf_richards || s.soil.inf_redist)
        return s.groundwater.gw_volume_init + s.books.gw_stored_volume_run + s.books.gw_stored_volume_step -
               tile_water_pending(s);
    // In other runs the volume follows from the heads: a water table at 12 m over a bottom at 2 m
    // with porosity 0.3 and 100 m2 holds 300 m3. The three arrays are read untested here, so
    // callers check them first through water_account_measured or account_held.
    const double a = cell_area(s);
    double v = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i)
        v += (s.groundwater.water_table[i] - s.groundwater.aquifer_bottom[i]) * s.groundwater.gw_porosity[i] * a;
    return v - tile_water_pending(s);
}

double lakes_volume_now(const model_state& s) {
    double v = 0.0;
    for (int l = 1; l <= s.channel.nlakes; ++l) v += s.channel.lake_volume[l];
    return v;
}

// The water the pipe network holds, as the balances measure it.
double pipes_volume_now(const model_state& s) { return pipe_network_volume(s); }

// The per-lake accumulators of the channel routing not yet moved into the run totals.
double pending_lake_inflow(const model_state& s) {
    // Added to the run total wherever that total is read, so that moving an amount from the
    // per-lake array to the total leaves the sum unchanged and does not look like a flux of its
    // own.
    double v = 0.0;
    if (!s.channel.lake_inflow_event) return v;
    for (int l = 1; l <= s.channel.nlakes; ++l) v += s.channel.lake_inflow_event[l];
    return v;
}
double pending_lake_outflow(const model_state& s) {
    double v = 0.0;
    if (!s.channel.lake_outflow_event) return v;
    for (int l = 1; l <= s.channel.nlakes; ++l) v += s.channel.lake_outflow_event[l];
    return v;
}

// Ponded water the evapotranspiration took, in the run total or still in the cells' depths.
double direct_evaporation(const model_state& s) {
    // The cells' depths are in cm, hence the division by 100. The same sum is taken off the total
    // evapotranspiration in the transfer table, so the soil is charged only with what did not come
    // from ponded water.
    double cm = 0.0;
    if (s.et.cum_et_depth)
        for (int i = 1; i <= s.grid.ncells; ++i) cm += s.et.cum_et_depth[i];
    return s.books.direct_evap_volume_run + cm / 100.0 * cell_area(s);
}

// The lakes' inflow and outflow totals also hold the rain on them, what the
// overland routing moved and their exchange with the aquifer (or, without
// one, their bed seepage): the rest is the channels'.
double channels_into_lakes(const model_state& s) {
    // With 100 m3 in the total, 5 pending, 20 of rain, 30 from the overland and 10 from the
    // aquifer, the channels gave 45. Each deducted part has its own row in the transfer table and
    // would be booked twice if left in.
    return s.books.lake_inflow_volume + pending_lake_inflow(s) - s.books.lake_rain_volume_run -
           s.books.ov_lake_inflow_volume_run - s.books.gw_to_lake_volume_run;
}
double lakes_into_channels(const model_state& s) {
    return s.books.lake_outflow_volume + pending_lake_outflow(s) - s.books.ov_lake_outflow_volume_run -
           s.books.lake_to_gw_volume_run;
}

// The solver's sources net of the drain water it took as a sink, which the
// pipes' books already moved out of the aquifer.
double aquifer_solver_sources(const model_state& s) {
    // Suppose 10 m3 are booked to the drains and the solver has taken 6 as a sink, with no other
    // source. The sum is -6 + 10 - 4 = 0, and the tile drain row alone takes out the 10. The
    // aquifer's volume agrees: the solver lowered it by 6 and the pending 4 are subtracted.
    return s.books.gw_input_volume_run + s.books.gw_head_boundary_flux_run + s.pipes.tile_aquifer_volume_run -
           tile_water_pending(s);
}

// Every flux of the books, with the accounts it moves water between.
constexpr water_transfer all_transfers[] = {
    {"rain on the cells", acct::boundary, acct::surface,
     [](const model_state& s) { return s.books.precip_volume_total - s.books.lake_rain_volume_run; }},
    {"rain on the lakes", acct::boundary, acct::lakes,
     [](const model_state& s) { return s.books.lake_rain_volume_run; }},
    {"interception", acct::boundary, acct::interception,
     [](const model_state& s) { return s.overland.interception_volume; }},
    {"canopy store emptied", acct::interception, acct::boundary,
     [](const model_state& s) { return s.overland.interception_emptied_volume_run; }},
    {"overland point sources", acct::boundary, acct::surface,
     [](const model_state& s) { return s.books.ov_point_volume_run; }},
    {"head boundary inflow", acct::boundary, acct::surface,
     [](const model_state& s) { return s.overland.head_bound_volume_in; }},
    {"overland boundary outflow", acct::surface, acct::boundary,
     [](const model_state& s) { return s.overland.head_bound_volume_out + s.overland.slope_bound_volume_out; }},
    {"overland cleanup", acct::boundary, acct::surface,
     [](const model_state& s) { return s.overland.ov_cleanup_volume; }},
    {"infiltration", acct::surface, acct::soil, [](const model_state& s) { return s.books.infil_volume_run; }},
    {"exfiltration", acct::boundary, acct::surface,
     [](const model_state& s) { return s.groundwater.exfil_volume_run; }},
    {"overland outlet", acct::surface, acct::boundary,
     [](const model_state& s) { return s.books.ov_outlet_volume_run; }},
    {"lateral inflow", acct::surface, acct::channels,
     [](const model_state& s) { return s.books.lateral_inflow_volume_run; }},
    {"direct evaporation", acct::surface, acct::boundary, direct_evaporation},
    {"soil evapotranspiration", acct::soil, acct::boundary,
     [](const model_state& s) { return s.books.et_volume_run - direct_evaporation(s); }},
    {"soil water back on the surface", acct::soil, acct::surface,
     [](const model_state& s) { return s.books.richards_return_volume_run; }},
    {"recharge", acct::soil, acct::boundary, [](const model_state& s) { return s.books.recharge_volume_run; }},
    {"water-table coupling", acct::soil, acct::boundary,
     [](const model_state& s) { return s.books.gw_trickle_volume_run; }},
    {"aquifer solver sources", acct::boundary, acct::aquifer, aquifer_solver_sources},
    {"tile drains", acct::aquifer, acct::pipes, [](const model_state& s) { return s.pipes.tile_aquifer_volume_run; }},
    {"tile drains without aquifer", acct::boundary, acct::pipes,
     [](const model_state& s) { return s.pipes.tile_boundary_volume_run; }},
    {"pipe created water", acct::boundary, acct::pipes,
     [](const model_state& s) { return s.pipes.pipe_created_volume_run; }},
    {"pipe inlets", acct::surface, acct::pipes, [](const model_state& s) { return s.pipes.pipe_inlet_volume_run; }},
    {"pipe surcharge", acct::pipes, acct::surface,
     [](const model_state& s) { return s.pipes.pipe_surcharge_volume_run; }},
    {"pipe outfalls onto the surface", acct::pipes, acct::surface,
     [](const model_state& s) { return s.pipes.pipe_outfall_surface_volume_run; }},
    {"pipe outfalls into the channels", acct::pipes, acct::channels,
     [](const model_state& s) { return s.pipes.pipe_outfall_channel_volume_run; }},
    {"first-order channel inflow", acct::boundary, acct::channels,
     [](const model_state& s) { return s.channel.first_order_volume_run; }},
    {"channel point sources", acct::boundary, acct::channels,
     [](const model_state& s) { return s.channel.stream_point_source_volume_run; }},
    {"channel point sinks", acct::channels, acct::boundary,
     [](const model_state& s) { return s.channel.stream_point_sink_volume_run; }},
    {"channel cleanup", acct::boundary, acct::channels,
     [](const model_state& s) { return s.channel.chan_cleanup_volume; }},
    {"aquifer to channels", acct::boundary, acct::channels,
     [](const model_state& s) { return s.books.gw_to_chan_volume_run; }},
    {"channels to aquifer", acct::channels, acct::boundary,
     [](const model_state& s) { return s.books.chan_to_gw_volume_run; }},
    {"channel outlet", acct::channels, acct::boundary,
     [](const model_state& s) { return s.books.outlet_volume_run - s.books.ov_outlet_volume_run; }},
    {"overland into lakes", acct::surface, acct::lakes,
     [](const model_state& s) { return s.books.ov_lake_inflow_volume_run; }},
    {"lakes onto the overland", acct::lakes, acct::surface,
     [](const model_state& s) { return s.books.ov_lake_outflow_volume_run; }},
    {"channels into lakes", acct::channels, acct::lakes, channels_into_lakes},
    {"lakes into channels", acct::lakes, acct::channels, lakes_into_channels},
    {"lake point sources", acct::boundary, acct::lakes,
     [](const model_state& s) { return s.channel.lake_point_source_volume_run; }},
    {"lake point sinks", acct::lakes, acct::boundary,
     [](const model_state& s) { return s.channel.lake_point_sink_volume_run; }},
    {"lake evaporation", acct::lakes, acct::boundary, [](const model_state& s) { return s.books.lake_evap_volume; }},
    {"aquifer to lakes", acct::boundary, acct::lakes,
     [](const model_state& s) { return s.books.gw_to_lake_volume_run; }},
    {"lakes to aquifer", acct::lakes, acct::boundary,
     [](const model_state& s) { return s.books.lake_to_gw_volume_run; }},
};
// A row's position in the table is its index in each `booked` and `moved` array, and the count
// follows the table. A new flux therefore needs only a row with the right two accounts and a
// function returning its cumulative total.
constexpr std::size_t transfer_count = sizeof all_transfers / sizeof all_transfers[0];

// Account 0 is the boundary, which has no store to weigh, so the loops over accounts start at 1.
constexpr std::size_t accounts = static_cast<std::size_t>(water_account_count);

// What the check keeps between steps.
struct check_state {
    // Each account's store as last weighed, the base for the next step's change.
    std::array<double, accounts> volume{};
    // Cumulative readings of the fluxes at the last check, not amounts per step: a step's amount
    // is the new reading less this one.
    std::array<double, transfer_count> booked{};
    double gw_slack = 0.0;  // the aquifer solver's allowance so far
    long steps = 0;
    // Kept with its sign and compared by magnitude; the final report prints the magnitude.
    double largest = 0.0;
    acct largest_account = acct::surface;
};

constexpr double relative_tolerance = 1e-6;  // of the account's throughput in the step
constexpr double absolute_floor = 1e-6;      // m3
constexpr double storage_floor = 1e-9;       // of the account's storage, for the rounding of its sum

}  // namespace

// The model state holds this record through a shared pointer, so the layout of check_state stays
// private to this file.
struct water_check_record {
    check_state checked;
};

namespace {

// The run's check record, made at the check's start.
check_state& check_of(const model_state& s) {
    // A record made here has zero volumes and zero readings, so a first step checked against it
    // would take the whole initial storage as change. Call balance_check_start before the first
    // balance_check_step to set the base.
    if (!s.water_check) s.water_check = std::make_shared<water_check_record>();
    return s.water_check->checked;
}

}  // namespace

const char* water_account_name(water_account a) {
    // Indexed by the enumerator's value, so the order must match water_account. The closing
    // `count` value has no name here and must not be passed.
    static const char* const names[] = {"boundary", "surface", "interception", "soil",
                                        "aquifer",  "channels", "lakes",       "pipes"};
    return names[static_cast<int>(a)];
}

// Tells whether the step check can weigh the account. account_held asks the wider question used by
// the balances: it leaves out the Sacramento condition, so in such a run surface and soil still
// enter snapshots and balance terms while the step check passes over them.
bool water_account_measured(const model_state& s, water_account a) {
    switch (a) {
    case acct::boundary: return false;
    // The Sacramento channel inflow enters the channels with the cells'
    // lateral inflow, in one total: the surface is then not checked.
    case acct::surface:
        return !s.run.options.sacramento_given;
    case acct::interception: return !s.overland.interception_store.empty();
    case acct::soil: return (s.soil.inf_richards || s.soil.inf_redist) && !s.run.options.sacramento_given;
    case acct::aquifer:
        return s.groundwater.gw_simulation == 1 && s.groundwater.water_table && s.groundwater.aquifer_bottom &&
               s.groundwater.gw_porosity;
    case acct::channels: return s.channel.chan_explic != 0;
    case acct::lakes: return s.channel.lakes_on != 0;
    case acct::pipes: return s.run.options.storm_sewer_given != 0;
    case acct::count: break;
    }
    return false;
}

namespace {

// What the account's store holds now, whether or not the run keeps it.
double store_volume(const model_state& s, acct a) {
    // Does not ask whether the store exists, and some of these sums read their arrays untested.
    // Both callers test first, water_account_volume with water_account_measured and held_volume
    // with account_held.
    switch (a) {
    case acct::surface: return surface_volume_now(s);
    case acct::interception: return interception_volume_now(s);
    case acct::soil: return soil_volume_now(s);
    case acct::aquifer: return aquifer_volume_now(s);
    case acct::channels: return channel_water_and_mass(s, nullptr, nullptr);
    case acct::lakes: return lakes_volume_now(s);
    case acct::pipes: return pipes_volume_now(s);
    default: return 0.0;
    }
}

}  // namespace

double water_account_volume(const model_state& s, water_account a) {
    return water_account_measured(s, a) ? store_volume(s, a) : 0.0;
}

// The table is static, so the pointer stays valid for the whole program. Its order is that of
// `booked` in a snapshot, and a caller may pair the two by index.
const water_transfer* water_transfers(const model_state&, int& count) {
    count = static_cast<int>(transfer_count);
    return all_transfers;
}

namespace {

// The account holds water in this run, whether or not the check weighs it:
// the balances count what it holds.
bool account_held(const model_state& s, acct a) {
    switch (a) {
    case acct::surface: return true;
    case acct::interception: return !s.overland.interception_store.empty();
    case acct::soil: return s.soil.inf_richards || s.soil.inf_redist;
    case acct::aquifer:
        return s.groundwater.gw_simulation == 1 && s.groundwater.water_table && s.groundwater.aquifer_bottom &&
               s.groundwater.gw_porosity;
    case acct::channels: return s.channel.chan_explic != 0;
    case acct::lakes: return s.channel.lakes_on != 0;
    case acct::pipes: return s.run.options.storm_sewer_given != 0;
    default: return false;
    }
}

double held_volume(const model_state& s, acct a) { return account_held(s, a) ? store_volume(s, a) : 0.0; }

bool in_scope(water_scope scope, acct a) { return (scope & scope_bit(a)) != 0; }

// The overland cleanup adds water to mend negative depths: no balance takes
// it as an input, so that what it added shows as their error.
bool balance_term(const water_transfer& t) { return std::strcmp(t.name, "overland cleanup") != 0; }

}  // namespace

water_snapshot take_water_snapshot(const model_state& s) {
    water_snapshot w;
    // Volumes are levels and bookings are running totals. balance_terms later sets both against
    // their values at that time, so one snapshot can serve as the start of a balance over any
    // scope.
    for (std::size_t a = 1; a < accounts; ++a) w.volume[a] = held_volume(s, static_cast<acct>(a));
    w.booked.resize(transfer_count);
    for (std::size_t t = 0; t < transfer_count; ++t) w.booked[t] = all_transfers[t].booked(s);
    return w;
}

water_scope stored_scope(const model_state& s) {
    // The boundary's bit is left out on purpose: a flux to or from the boundary then has just one
    // end inside the scope and counts as an input or an output.
    water_scope scope = 0;
    for (std::size_t a = 1; a < accounts; ++a)
        if (account_held(s, static_cast<acct>(a))) scope |= scope_bit(static_cast<acct>(a));
    return scope;
}

double water_balance_terms::stored_start() const {
    double v = 0.0;
    for (double x : start) v += x;
    return v;
}

double water_balance_terms::stored_end() const {
    double v = 0.0;
    for (double x : end) v += x;
    return v;
}

// Builds a balance for the accounts in `scope`, from the snapshot to now. Storage comes from the
// accounts inside it, inputs and outputs from the fluxes that cross its edge.
water_balance_terms balance_terms(const model_state& s, const water_snapshot& since, water_scope scope) {
    water_balance_terms b;
    for (std::size_t a = 1; a < accounts; ++a) {
        const acct account = static_cast<acct>(a);
        if (!in_scope(scope, account)) continue;
        b.start[a] = since.volume[a];
        b.end[a] = held_volume(s, account);
    }
    // A state that took no snapshot counts from nothing.
    for (std::size_t t = 0; t < transfer_count; ++t) {
        const water_transfer& f = all_transfers[t];
        const bool from = in_scope(scope, f.from), to = in_scope(scope, f.to);
        // A flux with both ends inside only moves water within the scope, and one with both ends
        // outside does not concern it. For surface plus soil, rain is an input, infiltration is
        // skipped and recharge is an output.
        if (from == to || !balance_term(f)) continue;
        // The sign is kept: a flux that ran backwards since the snapshot lowers its own side and
        // is not moved to the other.
        const double moved = f.booked(s) - (t < since.booked.size() ? since.booked[t] : 0.0);
        (to ? b.inputs : b.outputs) += moved;
    }
    return b;
}

namespace {

// 0 off, 1 on (2, once a level of its own, is taken as 1).
int balance_check_level() {
    // The environment is read once, at the first call, and later changes to the variable have no
    // effect. Only the exact texts 1 and 2 switch the check on; a value such as 10 or yes leaves
    // it off.
    static const int level = [] {
        const char* v = std::getenv("ZORVA_CHECK_BALANCE");
        if (!v) return 0;
        if (std::strcmp(v, "1") == 0) return 1;
        return std::strcmp(v, "2") == 0 ? 2 : 0;
    }();
    return level;
}

}  // namespace

bool balance_check_requested() { return balance_check_level() > 0; }

void balance_check_start(const model_state& s) {
    // A fresh record replaces one left from an earlier start, so steps and the largest residual
    // begin again at zero.
    s.water_check = std::make_shared<water_check_record>();
    check_state& checked = s.water_check->checked;
    for (std::size_t a = 1; a < accounts; ++a) checked.volume[a] = water_account_volume(s, static_cast<acct>(a));
    // The totals need not be zero when the check starts. Reading them here keeps water booked
    // earlier out of the first step, and the solver's slack below is based in the same way.
    for (std::size_t t = 0; t < transfer_count; ++t) checked.booked[t] = all_transfers[t].booked(s);
    checked.gw_slack = s.books.gw_solve_slack_run;
    mass_check_start(s);
}

namespace {

// What the books moved into and out of one account in a step, in m3. A flux that ran backwards
// enters with a negative sign on both its accounts.
struct account_step {
    double in = 0.0, out = 0.0;
};

void report_residual(const model_state& s, std::string_view step, acct a, double change, double residual,
                     const std::array<double, transfer_count>& moved) {
    const check_state& checked = check_of(s);
    // The booked figure is recovered as change less residual, which equals inflow less outflow.
    // The step number is one above `steps`, because the current step is not counted until
    // balance_check_pass_done.
    rt::print("Error: water balance check failed at step %ld (steps run: %s), model time %.6f days (%.2f min): "
              "account %s changed by %.6e m3, booked %.6e m3, residual %.6e m3\n",
              checked.steps + 1, std::string(step).c_str(), s.clock.now, s.clock.elapsed_minutes,
              water_account_name(a), change, change - residual, residual);
    for (std::size_t t = 0; t < transfer_count; ++t) {
        const water_transfer& f = all_transfers[t];
        // Lists only the fluxes that touch the failing account and moved something. A NaN differs
        // from zero, so a flux that became NaN is listed too.
        if (moved[t] == 0.0 || (f.from != a && f.to != a)) continue;
        rt::print("  booked %s (%s -> %s): %.6e m3\n", f.name, water_account_name(f.from), water_account_name(f.to),
                  moved[t]);
    }
}

}  // namespace

// Takes each flux's amount since the last check, credits it to both its accounts, then weighs
// every measured account against those flows. The first account out of tolerance ends the check
// with false; the accounts after it then still hold the previous volumes while all bookings have
// moved on, so checking cannot continue from this record.
bool balance_check_step(const model_state& s, std::string_view step) {
    check_state& checked = check_of(s);
    std::array<double, transfer_count> moved{};
    std::array<account_step, accounts> flows{};
    for (std::size_t t = 0; t < transfer_count; ++t) {
        const double now = all_transfers[t].booked(s);
        moved[t] = now - checked.booked[t];
        checked.booked[t] = now;
        flows[static_cast<std::size_t>(all_transfers[t].from)].out += moved[t];
        flows[static_cast<std::size_t>(all_transfers[t].to)].in += moved[t];
    }
    // The aquifer's solver closes its head equations to its relaxation's
    // tolerance: the water they left unclosed, as the solver measured it, is
    // the aquifer's only allowance beyond the common one.
    const double gw_slack = s.books.gw_solve_slack_run - checked.gw_slack;
    checked.gw_slack = s.books.gw_solve_slack_run;
    for (std::size_t a = 1; a < accounts; ++a) {
        const acct account = static_cast<acct>(a);
        // A flux between a measured and an unmeasured account is still tested, at its measured
        // end.
        if (!water_account_measured(s, account)) continue;
        const double now = water_account_volume(s, account);
        const double change = now - checked.volume[a];
        checked.volume[a] = now;
        // Positive when the store holds more than the books explain. With 10 m3 of rain in and 4
        // of infiltration out, a surface that rose by 6 leaves 0, and one that rose by 7 leaves 1
        // m3 created.
        const double residual = change - (flows[a].in - flows[a].out);
        // With 300 m3 in, 200 out and 1,000,000 m3 stored, the parts are 0.0005 + 0.000001 + 0.001
        // = 0.001501 m3. The storage part matters for a large, quiet account, where the rounding
        // of the sum over cells can exceed the share of a small throughput.
        const double tolerance = relative_tolerance * (std::fabs(flows[a].in) + std::fabs(flows[a].out)) +
                                 absolute_floor + storage_floor * std::fabs(now) +
                                 (account == acct::aquifer ? gw_slack : 0.0);
        // Recorded before the tolerance test, so a failing residual counts as well. A NaN compares
        // false and leaves the record as it was.
        if (std::fabs(residual) > std::fabs(checked.largest)) {
            checked.largest = residual;
            checked.largest_account = account;
        }
        // The NaN test is needed by itself, because a NaN is not greater than the tolerance and
        // would otherwise pass.
        if (std::fabs(residual) > tolerance || std::isnan(residual)) {
            report_residual(s, step, account, change, residual, moved);
            refuse_input("Error: the run stops: water is %s in the %s account.\n", residual > 0.0 ? "created" : "lost",
                         water_account_name(account));
            return false;
        }
    }
    // Reached only when every measured water account closed, so a water error is reported ahead of
    // the mass check. The step number matches the one report_residual prints.
    return mass_check_step(s, step, checked.steps + 1);
}

// Counting is kept apart from balance_check_step, so checks made before this call share one step
// number. Call it once the step is complete, or the numbers in the messages will not advance.
void balance_check_pass_done(const model_state& s) { ++check_of(s).steps; }

void balance_check_report(const model_state& s) {
    const check_state& checked = check_of(s);
    // If no residual differed from zero, this prints 0 with the surface account, the record's
    // starting value.
    rt::print("Balance checked at every step: %ld steps, largest residual %.3e m3 (%s)\n", checked.steps,
              std::fabs(checked.largest), water_account_name(checked.largest_account));
    mass_check_report(s);
}

}  // namespace zorva
