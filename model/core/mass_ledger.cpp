// The mass ledger and its step check (see mass_ledger.h).
#include "model/core/mass_ledger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/budget_terms.h"
#include "model/core/error_record.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_names.h"
#include "model/core/sediment_pools.h"

namespace zorva {

namespace {

using id = budget_term_id;
using store = mass_store;

// The books' accessors hand out references to their accumulators; the check
// only reads them.
model_state& books_of(const model_state& s) { return const_cast<model_state&>(s); }

double at(const checked_array<double>& a, int c) {
    return c >= 1 && c <= a.n() ? const_cast<checked_array<double>&>(a)[c] : 0.0;
}
double at(const array1d<double>& a, int c) { return c >= 1 && static_cast<std::size_t>(c) < a.extent() ? a[c] : 0.0; }

// Sum over the cells of a per-cell row (g); 0 for a row the run does not have.
double row_sum(const model_state& s, const row_array& rows, int c) {
    const double* r = rows.row(c);
    if (r == nullptr) return 0.0;
    double g = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) g += r[i];
    return g;
}

// Sum over the lakes of a [constituent][lake] table (g).
double lake_sum(const model_state& s, const array2d<double>& table, int c) {
    if (table.empty() || static_cast<std::size_t>(c) > table.rows()) return 0.0;
    double g = 0.0;
    for (int l = 1; l <= s.channel.nlakes; ++l) g += table[c][l];
    return g;
}

bool lakes_carry(const model_state& s, int c) {
    const transport_state& t = s.transport;
    return s.channel.lakes_on != 0 && s.channel.nlakes > 0 && !t.lake_mass.empty() &&
           static_cast<std::size_t>(c) <= t.lake_mass.rows() &&
           static_cast<std::size_t>(c) < t.lake_inflow_mass_run.extent();
}

bool channels_carry(const model_state& s, int c) {
    const transport_state& t = s.transport;
    return t.chan_con_active != 0 && t.chan_con_on != 0 && s.channel.chan_explic != 0 && !t.chan_node_mass.empty() &&
           static_cast<std::size_t>(c) <= t.chan_node_mass.rows() && c <= t.chan_outlet_mass_run.n() &&
           c <= t.chan_ov_mass_run.n();
}

bool overland_carries(const model_state& s, int c) {
    const transport_state& t = s.transport;
    return t.ov_con_on != 0 && t.ov_mass_cells.row(c) != nullptr && c <= t.ov_precip_mass_run.n() &&
           c <= t.ov_qlat_mass_step.n();
}

// Mass (g) a book holds beyond its term's run total: what a step moved and
// the run total does not have yet, and mass that has left its store on the
// way to another that books it on arrival.
using extra_g = double (*)(const model_state&, int c);

// One flux of a store: the budget term whose run total it reads, whether it
// enters the store (else leaves it), and the mass not yet in that total.
struct mass_flux {
    store where;
    id term;
    bool into;
    extra_g extra;
};

template <auto member>
double step_of(const model_state& s, int c) {
    return at(s.transport.*member, c);
}

using ts = transport_state;

// Rain mass is put into the cells' water as it falls and booked at the
// next transport interval.
double precip_extra(const model_state& s, int c) {
    return at(s.transport.ov_precip_mass_step, c) + row_sum(s, s.transport.precip_mass_cells, c);
}
// Mass the plane gave the lakes waits in their pools until the water-quality routing takes it in.
double ov_to_lake_extra(const model_state& s, int c) {
    if (!lakes_carry(s, c)) return 0.0;
    return at(s.transport.lake_ov_mass_step, c) + lake_sum(s, s.transport.lake_ov_inflow_mass, c);
}
// Node mass a lake took over waits in its exchange pool likewise.
double chan_to_lake_exchange_extra(const model_state& s, int c) {
    if (!lakes_carry(s, c)) return 0.0;
    return at(s.transport.lake_exchange_mass_step, c) + lake_sum(s, s.transport.lake_chan_exchange_mass, c);
}
template <auto member>
double lake_step(const model_state& s, int c) {
    return lakes_carry(s, c) ? at(s.transport.*member, c) : 0.0;
}

// clang-format off
constexpr mass_flux fluxes[] = {
    {store::overland_water, id::ov_point, true, step_of<&ts::ov_point_mass_step>},
    {store::overland_water, id::ov_exfil, true, nullptr},
    {store::overland_water, id::ov_precip, true, precip_extra},
    {store::overland_water, id::ov_uptake, true, step_of<&ts::ov_uptake_mass_step>},
    {store::overland_water, id::ov_infil, false, step_of<&ts::ov_infil_mass_step>},
    {store::overland_water, id::ov_to_stream, false, step_of<&ts::ov_qlat_mass_step>},
    {store::overland_water, id::ov_outlet, false, step_of<&ts::ov_outlet_mass_step>},
    {store::overland_water, id::ov_decay, false, step_of<&ts::ov_decay_mass_step>},
    {store::overland_water, id::ov_to_lake, false, ov_to_lake_extra},

    {store::soil_store, id::ov_uptake, false, step_of<&ts::ov_uptake_mass_step>},

    {store::channels, id::chan_from_overland, true, nullptr},
    {store::channels, id::chan_point, true, step_of<&ts::chan_point_mass_step>},
    {store::channels, id::chan_from_lake, true, lake_step<&ts::lake_outflow_mass_step>},
    {store::channels, id::chan_lake_exchange, false, chan_to_lake_exchange_extra},
    {store::channels, id::chan_gw, true, step_of<&ts::chan_gw_mass_step>},
    {store::channels, id::chan_to_lake, false, lake_step<&ts::lake_inflow_mass_step>},
    {store::channels, id::chan_outlet, false, step_of<&ts::chan_outlet_mass_step>},
    {store::channels, id::chan_decay, false, step_of<&ts::chan_decay_mass_step>},

    {store::lakes, id::lake_from_overland, true, lake_step<&ts::lake_ov_mass_step>},
    {store::lakes, id::lake_inflow, true, lake_step<&ts::lake_inflow_mass_step>},
    {store::lakes, id::lake_outflow, false, lake_step<&ts::lake_outflow_mass_step>},
    {store::lakes, id::lake_exchange, true, lake_step<&ts::lake_exchange_mass_step>},
    {store::lakes, id::lake_point, true, lake_step<&ts::lake_point_mass_step>},
    {store::lakes, id::lake_gw, true, lake_step<&ts::lake_gw_mass_step>},
    {store::lakes, id::lake_precip, true, lake_step<&ts::lake_precip_mass_step>},
    {store::lakes, id::lake_decay, false, lake_step<&ts::lake_decay_mass_step>},
};
// clang-format on
constexpr std::size_t flux_count = sizeof fluxes / sizeof fluxes[0];

// The terms of the plane and the channels that the lakes keep exist only with lakes.
bool flux_present(const model_state& s, const mass_flux& f, int c) {
    switch (f.term) {
    case id::ov_to_lake:
    case id::chan_from_lake:
    case id::chan_lake_exchange:
    case id::chan_to_lake: return lakes_carry(s, c);
    default: return true;
    }
}

// The flux's total so far (kg).
double flux_total(const model_state& s, const mass_flux& f, int c) {
    if (!mass_store_measured(s, f.where, c) || !flux_present(s, f, c)) return 0.0;
    const double run = term_value(books_of(s), term_of(f.term), budget_scope::run, c);
    return run + (f.extra ? f.extra(s, c) / 1000.0 : 0.0);
}

constexpr std::size_t stores = static_cast<std::size_t>(mass_store_count);

// What the check keeps between steps, by constituent.
struct check_state {
    int nconstituents = 0;
    std::vector<std::array<double, stores>> held;
    std::vector<std::array<double, flux_count>> booked;
    array1d<double> channel_mass;  // the channels' mass of every constituent, weighed once a step
    bool weighed = false;  // some store of some constituent was weighed
    double largest = 0.0;
    int largest_constituent = 1;
    store largest_store = store::overland_water;
};

constexpr double relative_tolerance = 1e-6;  // of the store's throughput in the step
constexpr double absolute_floor = 1e-9;      // kg
constexpr double storage_floor = 1e-9;       // of the store's mass, for the rounding of its sum

int first_nutrient(const model_state& s) {
    const model_state& w = books_of(s);
    for (int c = 1; c <= s.transport.nconstituents && c <= s.transport.constituent_type.n(); ++c)
        if (const_cast<model_state&>(w).transport.constituent_type[c] == constituent_code::nutrient) return c;
    return 0;
}

// The constituent as the reports name it.
std::string constituent_label(const model_state& s, int c) {
    const transport_state& t = s.transport;
    std::string label = "constituent " + std::to_string(c);
    if (size_class_constituent(s, c)) return label + " (size class " + std::to_string(c - t.ncontaminants) + ")";
    const int kind = c <= t.constituent_type.n() ? books_of(s).transport.constituent_type[c] : 0;
    const auto ci = static_cast<std::size_t>(c);
    if (kind == constituent_code::contaminant && ci < t.contamdescriptions.size() && !t.contamdescriptions[ci].empty())
        return label + " (" + t.contamdescriptions[ci] + ")";
    if (kind == constituent_code::nutrient) {
        const std::string name = constituent_display_name(c - first_nutrient(s));
        if (!name.empty()) return label + " (" + name + ")";
    }
    return label;
}

void report_mismatch(const model_state& s, std::string_view step, long step_number, int c, store where,
                     double change, double residual, const std::array<double, flux_count>& moved) {
    const std::string name = constituent_label(s, c);
    rt::print(
        "Error: mass balance check failed at step %ld (steps run: %s), model time %.6f days (%.2f min): "
        "%s, store %s changed by %.6e kg, booked %.6e kg, residual %.6e kg\n",
        step_number, std::string(step).c_str(), s.clock.now, s.clock.elapsed_minutes, name.c_str(),
        mass_store_name(where), change, change - residual, residual);
    for (std::size_t f = 0; f < flux_count; ++f) {
        if (fluxes[f].where != where || moved[f] == 0.0) continue;
        rt::print("  booked %s (%s): %.6e kg\n", term_label(term_of(fluxes[f].term), budget_scope::run),
                  fluxes[f].into ? "in" : "out", moved[f]);
    }
    refuse_input("Error: the run stops: mass of %s is %s in the %s store.\n", name.c_str(),
                 residual > 0.0 ? "created" : "lost", mass_store_name(where));
}

void report_not_finite(const model_state& s, long step_number, int c, const std::string& what, double value) {
    refuse_input(
        "Error: mass balance check at step %ld, model time %.6f days (%.2f min): %s of %s is %.2lf, "
        "not a finite number: the run stops.\n",
        step_number, s.clock.now, s.clock.elapsed_minutes, what.c_str(), constituent_label(s, c).c_str(), value);
}

// Each size class's sediment off the water, in the pools' units (m3 in
// erosion mode 1, g in mode 2). Mode 1 keeps the classes as volumes in the
// cells' suspended and deposited pools: the detachment brings soil into them
// (booked as it fills the eroded pools) and they leave through the outlet
// cell and into the channel nodes. Mode 2 carries the suspended sediment as
// a constituent, weighed with the overland water; its deposited pools take
// what settles (booked as the class's decay) and the soil the detachment and
// the entrainment bring, and give what is entrained (the class's uptake).
bool sediment_pools_weighed(const model_state& s) {
    const transport_state& t = s.transport;
    const auto n = static_cast<std::size_t>(t.sed_options.nsed_classes);
    if (s.run.options.transport.soil_erosion_given != 1 || t.sediments.mass_sed.empty() ||
        t.sed_soil_eroded_run.extent() <= n)
        return false;
    if (t.erosion_mode == erosion_code::class_constituents)
        return t.ov_con_on != 0 && t.ov_mass_cells.row(t.ncontaminants + 1) != nullptr;
    return t.erosion_mode == erosion_code::cell_soil && t.sed_outlet_volume_run.extent() > n;
}

bool mode2_pools(const model_state& s) { return s.transport.erosion_mode == erosion_code::class_constituents; }

double sediment_on_plane(const model_state& s, int k) {
    double v = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        const double* pools = s.transport.sediments.mass_sed[i][k];
        v += pools[deposited_pool] + (mode2_pools(s) ? 0.0 : pools[suspended_pool]);
    }
    return v;
}

// What the stream cells delivered to the nodes, the nodes a lake took included.
double sediment_into_channels(const model_state& s, int k) {
    const transport_state& t = s.transport;
    if (!t.qlat_tot_sed || !s.channel.nx1) return 0.0;
    double v = 0.0;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        const int last =
            s.channel.lakes_on && s.channel.nx1_og ? std::max(s.channel.nx1[l], s.channel.nx1_og[l]) : s.channel.nx1[l];
        for (int n = 1; n <= last; ++n) v += t.qlat_tot_sed[n][l][k];
    }
    return v;
}

// A size class's overland term (kg) booked so far, with what its step accumulator holds.
double class_term_g(const model_state& s, id term, const checked_array<double>& step, int c) {
    return term_value(books_of(s), term_of(term), budget_scope::run, c) * 1000.0 + at(step, c);
}

struct sediment_books {
    double held = 0.0, soil = 0.0, settled = 0.0, outlet = 0.0, channels = 0.0;
};

sediment_books weigh_sediment(const model_state& s, int k) {
    const transport_state& t = s.transport;
    sediment_books b{sediment_on_plane(s, k), at(t.sed_soil_eroded_run, k)};
    if (!mode2_pools(s)) {
        b.outlet = at(t.sed_outlet_volume_run, k);
        b.channels = sediment_into_channels(s, k);
        return b;
    }
    const int c = t.ncontaminants + k;
    b.settled = class_term_g(s, id::ov_decay, t.ov_decay_mass_step, c);
    b.outlet = class_term_g(s, id::ov_uptake, t.ov_uptake_mass_step, c);  // entrained back into the water
    return b;
}

constexpr double sediment_floor = 1e-12;  // m3

struct channel_class_books {
    double held = 0.0, in = 0.0, out = 0.0;
};

// What the sediment checks keep between steps: the overland pools and the
// channel classes last weighed, and the largest residual of either.
struct sediment_check_state {
    std::vector<sediment_books> sediment_checked;
    bool sediment_in_grams = false;  // erosion mode 2 keeps the pools in g
    double sediment_largest = 0.0;
    int sediment_largest_class = 1;
    const char* sediment_largest_store = "overland sediment";
    std::vector<channel_class_books> channel_checked, channel_now;
};

}  // namespace

struct mass_check_record {
    check_state checked;
    sediment_check_state sediment;
};

namespace {

// The run's check record, made at the check's start.
mass_check_record& record_of(const model_state& s) {
    if (!s.transport.mass_check) s.transport.mass_check = std::make_shared<mass_check_record>();
    return *s.transport.mass_check;
}

void sediment_check_start(const model_state& s) {
    sediment_check_state& c = record_of(s).sediment;
    c = sediment_check_state{};
    c.sediment_in_grams = mode2_pools(s);
    c.sediment_largest_store = c.sediment_in_grams ? "deposited sediment" : "overland sediment";
    if (!sediment_pools_weighed(s)) return;
    const int n = s.transport.sed_options.nsed_classes;
    c.sediment_checked.resize(static_cast<std::size_t>(n) + 1);
    for (int k = 1; k <= n; ++k) c.sediment_checked[static_cast<std::size_t>(k)] = weigh_sediment(s, k);
}

const char* sediment_unit(const model_state& s) { return mode2_pools(s) ? "g" : "m3"; }

bool sediment_check_step(const model_state& s, std::string_view step, long step_number) {
    sediment_check_state& c = record_of(s).sediment;
    if (c.sediment_checked.empty()) return true;
    const int n = static_cast<int>(c.sediment_checked.size()) - 1;
    const char* unit = sediment_unit(s);
    for (int k = 1; k <= n; ++k) {
        sediment_books& before = c.sediment_checked[static_cast<std::size_t>(k)];
        const sediment_books now = weigh_sediment(s, k);
        const std::string name = "size class " + std::to_string(k);
        if (!std::isfinite(now.held + now.soil + now.settled + now.outlet + now.channels)) {
            refuse_input(
                "Error: mass balance check at step %ld, model time %.6f days (%.2f min): the overland "
                "sediment of %s is %.2lf %s (from the soil %.2lf, outlet %.2lf, into channels %.2lf), not a "
                "finite number: the run stops.\n",
                step_number, s.clock.now, s.clock.elapsed_minutes, name.c_str(), now.held, unit, now.soil, now.outlet,
                now.channels);
            return false;
        }
        const double change = now.held - before.held;
        const double soil = now.soil - before.soil, settled = now.settled - before.settled;
        const double out = now.outlet - before.outlet, into_channels = now.channels - before.channels;
        before = now;
        const double residual = change - soil - settled + out + into_channels;
        const double tolerance = relative_tolerance * (std::fabs(soil) + std::fabs(settled) + std::fabs(out) +
                                                       std::fabs(into_channels)) +
                                 (mode2_pools(s) ? 1000.0 * absolute_floor : sediment_floor) +
                                 storage_floor * std::fabs(now.held);
        if (std::fabs(residual) > std::fabs(c.sediment_largest)) {
            c.sediment_largest = residual;
            c.sediment_largest_class = k;
            c.sediment_largest_store = c.sediment_in_grams ? "deposited sediment" : "overland sediment";
        }
        if (std::fabs(residual) <= tolerance) continue;
        const char* store_name = mode2_pools(s) ? "deposited sediment" : "overland sediment";
        rt::print(
            "Error: mass balance check failed at step %ld (steps run: %s), model time %.6f days (%.2f min): "
            "%s, store %s changed by %.6e %s, booked %.6e %s, residual %.6e %s\n",
            step_number, std::string(step).c_str(), s.clock.now, s.clock.elapsed_minutes, name.c_str(), store_name,
            change, unit, change - residual, unit, residual, unit);
        if (soil != 0.0) rt::print("  booked erosion from the soil (in): %.6e %s\n", soil, unit);
        if (settled != 0.0) rt::print("  booked settling (in): %.6e %s\n", settled, unit);
        if (out != 0.0)
            rt::print("  booked %s (out): %.6e %s\n", mode2_pools(s) ? "entrainment" : "outlet sediment", out, unit);
        if (into_channels != 0.0) rt::print("  booked sediment into channels (out): %.6e %s\n", into_channels, unit);
        refuse_input("Error: the run stops: sediment of %s is %s in the %s store.\n", name.c_str(),
                     residual > 0.0 ? "created" : "lost", store_name);
        return false;
    }
    return true;
}

// The channel sediment by size class (m3): each wash class in the nodes'
// water, each sand class in their bed, and the bed sand no class holds (what
// the channel held at the start and the wash load that settled in dry
// nodes). A class takes in what the stream cells delivered and gives what
// leaves at the outlet, settles in a lake or (wash load) settles in the bed.
bool channel_sediment_weighed(const model_state& s) {
    const transport_state& t = s.transport;
    const auto n = static_cast<std::size_t>(t.sed_options.nsed_classes);
    return s.run.options.transport.soil_erosion_given == 1 && t.erosion_mode == erosion_code::cell_soil &&
           t.chan_sed_routing == 1 && t.ch_sand_vol && t.ch_wash_vol && s.channel.nx1 &&
           t.sediments.class_order.extent() > n;
}

// Slot 0 the unclassified bed sand, 1..n the classes. The channel step sizes
// its books at its first step: until then nothing has moved.
void weigh_channel_sediment(const model_state& s, std::vector<channel_class_books>& b) {
    const transport_state& t = s.transport;
    const int n = t.sed_options.nsed_classes, nwash = t.nwash_classes, nsand = t.nsand_classes;
    b.assign(static_cast<std::size_t>(n) + 1, {});
    const int* order = t.sediments.class_order.data();
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        const int last = sediment_nodes(s, l);
        for (int node = 1; node <= last; ++node) {
            const double* wash = t.ch_wash_vol[node][l];
            const double* sand = t.ch_sand_vol[node][l];
            double classified = 0.0;
            for (int c = 1; c <= nwash; ++c) b[static_cast<std::size_t>(order[c])].held += wash[c];
            for (int c = 1; c <= nsand; ++c) {
                b[static_cast<std::size_t>(order[nwash + c])].held += sand[c];
                classified += sand[c];
            }
            b[0].held += sand[0] - classified;
        }
    }
    for (int k = 1; k <= n; ++k) {
        channel_class_books& c = b[static_cast<std::size_t>(k)];
        c.in = at(t.chan_sed_in_run, k);
        c.out = at(t.chan_sed_out_run, k) + at(t.chan_sed_to_lake_run, k) + at(t.chan_sed_to_bed_run, k);
        b[0].in += at(t.chan_sed_to_bed_run, k);
    }
    b[0].out = t.chan_sand_unclassified_out_run + t.chan_sand_unclassified_to_lake_run;
}

void channel_sediment_check_start(const model_state& s) {
    sediment_check_state& c = record_of(s).sediment;
    c.channel_checked.clear();
    if (channel_sediment_weighed(s)) weigh_channel_sediment(s, c.channel_checked);
}

bool channel_sediment_check_step(const model_state& s, std::string_view step, long step_number) {
    sediment_check_state& c = record_of(s).sediment;
    if (c.channel_checked.empty()) return true;
    weigh_channel_sediment(s, c.channel_now);
    for (std::size_t k = 0; k < c.channel_now.size() && k < c.channel_checked.size(); ++k) {
        const channel_class_books& now = c.channel_now[k];
        channel_class_books& before = c.channel_checked[k];
        const std::string name = k == 0 ? std::string("the unclassified bed sand") : "size class " + std::to_string(k);
        if (!std::isfinite(now.held + now.in + now.out)) {
            refuse_input("Error: mass balance check at step %ld, model time %.6f days (%.2f min): the channel "
                         "sediment of %s is %.2lf m3 (in %.2lf, out %.2lf), not a finite number: the run stops.\n",
                         step_number, s.clock.now, s.clock.elapsed_minutes, name.c_str(), now.held, now.in, now.out);
            return false;
        }
        const double change = now.held - before.held, in = now.in - before.in, out = now.out - before.out;
        before = now;
        const double residual = change - in + out;
        const double tolerance = relative_tolerance * (std::fabs(in) + std::fabs(out)) + sediment_floor +
                                 storage_floor * std::fabs(now.held);
        if (std::fabs(residual) > std::fabs(c.sediment_largest)) {
            c.sediment_largest = residual;
            c.sediment_largest_class = static_cast<int>(k);
            c.sediment_largest_store = "channel sediment";
        }
        if (std::fabs(residual) <= tolerance) continue;
        rt::print(
            "Error: mass balance check failed at step %ld (steps run: %s), model time %.6f days (%.2f min): "
            "%s, store channel sediment changed by %.6e m3, booked %.6e m3 in and %.6e m3 out, residual "
            "%.6e m3\n",
            step_number, std::string(step).c_str(), s.clock.now, s.clock.elapsed_minutes, name.c_str(), change, in, out,
            residual);
        refuse_input("Error: the run stops: sediment of %s is %s in the channel sediment store.\n", name.c_str(),
                     residual > 0.0 ? "created" : "lost");
        return false;
    }
    return true;
}

}  // namespace

const char* mass_store_name(mass_store m) {
    static const char* const names[] = {"overland water", "soil store", "channels", "lakes"};
    return names[static_cast<int>(m)];
}

bool mass_store_measured(const model_state& s, mass_store m, int c) {
    switch (m) {
    case store::overland_water:
        return overland_carries(s, c);
    // A size class's load is the soil it may still take up, which no store holds.
    case store::soil_store:
        return overland_carries(s, c) && s.transport.ov_mass_load_cells.row(c) != nullptr &&
               !size_class_constituent(s, c);
    case store::channels: return channels_carry(s, c);
    case store::lakes: return lakes_carry(s, c);
    case store::count: break;
    }
    return false;
}

double mass_store_mass(const model_state& s, mass_store m, int c) {
    if (!mass_store_measured(s, m, c)) return 0.0;
    const transport_state& t = s.transport;
    switch (m) {
    // Snowmelt mass is out of the snow and waits for the next loading.
    case store::overland_water: return overland_plane_mass(s, c).water + row_sum(s, t.melt_mass_cells, c) / 1000.0;
    // Uptake has left the load and waits for the next transport interval.
    case store::soil_store: return overland_plane_mass(s, c).land + row_sum(s, t.uptake_mass_cells, c) / 1000.0;
    case store::channels: {
        array1d<double> mass;
        mass.assign_zero(static_cast<std::size_t>(t.nconstituents));
        channel_water_and_mass(s, &mass, nullptr);
        return mass[c];
    }
    case store::lakes: return lake_sum(s, t.lake_mass, c) / 1000.0;
    case store::count: break;
    }
    return 0.0;
}

void mass_check_start(const model_state& s) {
    s.transport.mass_check = std::make_shared<mass_check_record>();
    check_state& checked = s.transport.mass_check->checked;
    const int n = s.transport.nconstituents;
    checked.nconstituents = n;
    checked.held.assign(static_cast<std::size_t>(n) + 1, {});
    checked.booked.assign(static_cast<std::size_t>(n) + 1, {});
    checked.channel_mass.assign_zero(static_cast<std::size_t>(n));
    for (int c = 1; c <= n; ++c) {
        const auto k = static_cast<std::size_t>(c);
        for (std::size_t m = 0; m < stores; ++m) checked.held[k][m] = mass_store_mass(s, static_cast<store>(m), c);
        for (std::size_t f = 0; f < flux_count; ++f) checked.booked[k][f] = flux_total(s, fluxes[f], c);
    }
    sediment_check_start(s);
    channel_sediment_check_start(s);
}

bool mass_check_step(const model_state& s, std::string_view step, long step_number) {
    check_state& checked = record_of(s).checked;
    const int n = std::min(checked.nconstituents, s.transport.nconstituents);
    if (n > 0 && channels_carry(s, 1)) {
        for (int c = 0; c <= n; ++c) checked.channel_mass[c] = 0.0;
        channel_water_and_mass(s, &checked.channel_mass, nullptr);
    }
    for (int c = 1; c <= n; ++c) {
        const auto k = static_cast<std::size_t>(c);
        std::array<double, flux_count> moved{};
        std::array<double, stores> in{}, out{};
        for (std::size_t f = 0; f < flux_count; ++f) {
            const double now = flux_total(s, fluxes[f], c);
            if (!std::isfinite(now)) {
                report_not_finite(s, step_number, c,
                                  std::string("the booked \"") +
                                      term_label(term_of(fluxes[f].term), budget_scope::run) + "\" of the " +
                                      mass_store_name(fluxes[f].where),
                                  now);
                return false;
            }
            moved[f] = now - checked.booked[k][f];
            checked.booked[k][f] = now;
            const auto m = static_cast<std::size_t>(fluxes[f].where);
            (fluxes[f].into ? in : out)[m] += moved[f];
        }
        for (std::size_t m = 0; m < stores; ++m) {
            const store where = static_cast<store>(m);
            if (!mass_store_measured(s, where, c)) continue;
            const double now = where == store::channels ? checked.channel_mass[c] : mass_store_mass(s, where, c);
            if (!std::isfinite(now)) {
                report_not_finite(s, step_number, c, std::string("the mass in the ") + mass_store_name(where), now);
                return false;
            }
            const double change = now - checked.held[k][m];
            checked.held[k][m] = now;
            checked.weighed = true;
            const double residual = change - (in[m] - out[m]);
            const double tolerance = relative_tolerance * (std::fabs(in[m]) + std::fabs(out[m])) + absolute_floor +
                                     storage_floor * std::fabs(now);
            if (std::fabs(residual) > std::fabs(checked.largest)) {
                checked.largest = residual;
                checked.largest_constituent = c;
                checked.largest_store = where;
            }
            if (std::fabs(residual) > tolerance) {
                report_mismatch(s, step, step_number, c, where, change, residual, moved);
                return false;
            }
        }
    }
    return sediment_check_step(s, step, step_number) && channel_sediment_check_step(s, step, step_number);
}

void mass_check_report(const model_state& s) {
    const mass_check_record& r = record_of(s);
    const check_state& checked = r.checked;
    const sediment_check_state& c = r.sediment;
    if (!c.sediment_checked.empty() || !c.channel_checked.empty())
        rt::print("Sediment checked at every step: largest residual %.3e %s (%s, %s)\n", std::fabs(c.sediment_largest),
                  c.sediment_in_grams ? "g" : "m3",
                  c.sediment_largest_class == 0 ? "unclassified bed sand"
                                                : ("size class " + std::to_string(c.sediment_largest_class)).c_str(),
                  c.sediment_largest_store);
    if (!checked.weighed) return;
    rt::print("Mass checked at every step: largest residual %.3e kg (constituent %d, %s)\n",
              std::fabs(checked.largest), checked.largest_constituent, mass_store_name(checked.largest_store));
}

}  // namespace zorva
