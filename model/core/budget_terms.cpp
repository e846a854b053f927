// The table of constituent budget terms (see budget_terms.h).
#include "model/core/budget_terms.h"

#include <array>
#include <cstddef>

#include "model/core/model_state.h"

namespace zorva {

// Holds the budget terms as constant rows, each pairing two labels and a balance sign with
// accessors for an event and a run accumulator, and answers lookups on them. A caller gets a row
// from term_of by id, then passes that row with a scope to term_label and term_value. The rows
// store no masses: their accessors go through transport_of to the state handed in, so a value is
// whatever the accumulator holds at that moment. Lookup is by position, so the row order must
// follow budget_term_id.
transport_state& transport_of(model_state& s) { return s.transport; }

namespace {

// Turns a member pointer into a plain function pointer at compile time, which lets the whole table
// be constexpr. Because term_at returns a double&, a member whose elements are not doubles fails
// to compile here. The index c is passed on unchecked, so callers keep it in range.
template <auto member>
constexpr mass_ref at = term_at<member>;

using id = budget_term_id;
using ms = transport_state;
// A sign is seen from the row's own compartment, so a transfer between two of them is one
// accumulator listed twice with opposite signs. With 5 kg in lake_inflow_mass_event, chan_to_lake
// counts 5 kg out of the channels and lake_inflow counts the same 5 kg into the lakes. Changing
// one of the two rows alone would break that match.
constexpr term_sign in = term_sign::input, out = term_sign::output, start = term_sign::storage_start,
                    end = term_sign::storage_end;

// clang-format off
constexpr std::array<budget_term, static_cast<std::size_t>(id::count)> table{{
    {id::ov_mass_start, "Initial Mass on Overland", "Initial Mass on Overland", start,
     at<&ms::ov_mass_init_event>, at<&ms::ov_mass_init_run>},
    {id::ov_mass_end, "Final Mass on Overland", "Final Mass on Overland", end,
     at<&ms::ov_mass_final>, at<&ms::ov_mass_final>},
    {id::ov_land_start, "Initial undissolved mass", "Initial undissolved mass", start,
     at<&ms::ov_land_mass_init_event>, at<&ms::ov_land_mass_init_run>},
    {id::ov_land_end, "Final undissolved mass", "Final undissolved mass", end,
     at<&ms::ov_land_mass_final>, at<&ms::ov_land_mass_final>},
    {id::ov_point, "Point source mass gain", "Point source mass gain", in,
     at<&ms::ov_point_mass_event>, at<&ms::ov_point_mass_run>},
    {id::ov_exfil, "Exfiltration mass gain", "Exfiltration mass gain", in,
     at<&ms::ov_exfil_mass_event>, at<&ms::ov_exfil_mass_run>},
    {id::ov_precip, "Precipitation mass gain", "Precipitation mass gain", in,
     at<&ms::ov_precip_mass_event>, at<&ms::ov_precip_mass_run>},
    {id::ov_uptake, "Uptake from soil", "Uptake from soil", in,
     at<&ms::ov_uptake_mass_event>, at<&ms::ov_uptake_mass_run>},
    {id::ov_infil, "Mass loss to infiltration", "Mass loss to infiltration", out,
     at<&ms::ov_infil_mass_event>, at<&ms::ov_infil_mass_run>},
    {id::ov_to_stream, "Mass loss to stream", "Mass loss to stream", out,
     at<&ms::ov_qlat_mass_event>, at<&ms::ov_qlat_mass_run>},
    {id::ov_outlet, "Outlet mass flux", "Outlet mass flux", out,
     at<&ms::ov_outlet_mass_event>, at<&ms::ov_outlet_mass_run>},
    {id::ov_decay, "Mass decay loss", "Mass decay loss", out,
     at<&ms::ov_decay_mass_event>, at<&ms::ov_decay_mass_run>},
    {id::ov_to_lake, "Lateral flow to lake", "Flux to lake", out,
     at<&ms::lake_ov_mass_event>, at<&ms::lake_ov_mass_run>},

    {id::chan_mass_start, "Initial Mass in Channels", "Initial Mass in Channels", start,
     at<&ms::chan_mass_init_event>, at<&ms::chan_mass_init_run>},
    {id::chan_mass_end, "Final Mass in Channels", "Final Mass in Channels", end,
     at<&ms::chan_mass_final>, at<&ms::chan_mass_final>},
    {id::chan_from_overland, "Mass gain from overland", "Mass gain from overland", in,
     at<&ms::chan_ov_mass_event>, at<&ms::chan_ov_mass_run>},
    {id::chan_point, "Point source mass gain", "Point source mass gain", in,
     at<&ms::chan_point_mass_event>, at<&ms::chan_point_mass_run>},
    {id::chan_from_lake, "Flux from lake", "Flow from lake to channel", in,
     at<&ms::lake_outflow_mass_event>, at<&ms::lake_outflow_mass_run>},
    {id::chan_lake_exchange, "Exchange with lake", "Exchange with lakes (-)", out,
     at<&ms::lake_exchange_mass_event>, at<&ms::lake_exchange_mass_run>},
    {id::chan_gw, "Groundwater mass gain/loss", "Groundwater mass gain/loss", in,
     at<&ms::chan_gw_mass_event>, at<&ms::chan_gw_mass_run>},
    {id::chan_to_lake, "Flux to lake", "Flows to lake", out,
     at<&ms::lake_inflow_mass_event>, at<&ms::lake_inflow_mass_run>},
    {id::chan_outlet, "Outlet mass flux", "Outlet mass flux", out,
     at<&ms::chan_outlet_mass_event>, at<&ms::chan_outlet_mass_run>},
    {id::chan_decay, "Mass decay loss", "Mass decay loss", out,
     at<&ms::chan_decay_mass_event>, at<&ms::chan_decay_mass_run>},

    {id::lake_mass_start, "Initial Mass in Lakes", "Initial Mass in Lakes", start,
     at<&ms::lake_mass_init_event>, at<&ms::lake_mass_init_run>},
    {id::lake_mass_end, "Final Mass in Lakes", "Final Mass in Lakes", end,
     at<&ms::lake_mass_final_event>, at<&ms::lake_mass_final_run>},
    {id::lake_from_overland, "Mass gain from overland", "Mass gain from overland", in,
     at<&ms::lake_ov_mass_event>, at<&ms::lake_ov_mass_run>},
    {id::lake_inflow, "Mass channel trib inflow", "Lake inflow mass", in,
     at<&ms::lake_inflow_mass_event>, at<&ms::lake_inflow_mass_run>},
    {id::lake_outflow, "Mass lake outlet flow", "Lake outflow mass", out,
     at<&ms::lake_outflow_mass_event>, at<&ms::lake_outflow_mass_run>},
    {id::lake_exchange, "Lake chan exchange mass", "Lake chan cell exchange", in,
     at<&ms::lake_exchange_mass_event>, at<&ms::lake_exchange_mass_run>},
    {id::lake_point, "Point source mass gain", "Point source mass gain", in,
     at<&ms::lake_point_mass_event>, at<&ms::lake_point_mass_run>},
    {id::lake_gw, "Groundwater mass gain/loss", "Groundwater mass gain/loss", in,
     at<&ms::lake_gw_mass_event>, at<&ms::lake_gw_mass_run>},
    {id::lake_precip, "Precip mass flux", "Precip Mass", in,
     at<&ms::lake_precip_mass_event>, at<&ms::lake_precip_mass_run>},
    {id::lake_decay, "Mass decay loss", "Mass decay loss", out,
     at<&ms::lake_decay_mass_event>, at<&ms::lake_decay_mass_run>},

    {id::global_mass_start, "Total initial mass", "Total initial mass", start,
     nullptr, at<&ms::global_mass_init_run>},
    {id::global_mass_end, "Total final Mass", "Total final Mass", end,
     nullptr, at<&ms::global_mass_final_run>},
    {id::global_point, "Point source inputs", "Point source inputs", in,
     nullptr, at<&ms::global_point_mass_run>},
    {id::global_precip, "Precipitation inputs", "Precipitation inputs", in,
     nullptr, at<&ms::global_precip_mass_run>},
    {id::global_gw, "GW flux", "GW flux", in,
     nullptr, at<&ms::global_gw_mass_run>},
    {id::global_outlet, "Outlet mass flux", "Outlet mass flux", out,
     nullptr, at<&ms::global_outlet_mass_run>},
    {id::global_decay, "Mass decay loss", "Mass decay loss", out,
     nullptr, at<&ms::global_decay_mass_run>},
    // Mass that left the plane into the soil leaves the watershed's water.
    {id::global_infil, "Mass loss to infiltration", "Mass loss to infiltration", out,
     nullptr, at<&ms::ov_infil_mass_run>},
    // A size class carried as a constituent enters the water from the soil,
    // which no store of the watershed's books holds: an input of the whole.
    {id::global_entrainment, "Soil entrainment inputs", "Soil entrainment inputs", in,
     nullptr, at<&ms::ov_uptake_mass_run>},
}};
// clang-format on

constexpr bool table_in_order() {
    // The array's size is fixed by id::count, so a forgotten row still leaves a zero-filled entry
    // at the end, whose id is 0. It fails the comparison there: with the last of the 42 rows
    // missing, entry 41 would hold id 0. Swapping chan_from_overland (15) and chan_point (16)
    // fails at i = 15.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].id) != i) return false;
    return true;
}
// Checked while compiling, so a new term needs its enumerator before count and its row at the same
// position.
static_assert(table_in_order(), "budget terms listed in the order of their ids");

}  // namespace

// Indexes directly, relying on the order check above. The id must be a real term, since count lies
// one past the last row. The reference stays valid for the whole program.
const budget_term& term_of(budget_term_id t) { return table[static_cast<std::size_t>(t)]; }

// Labels are not unique: "Mass decay loss" names four rows, so a term is identified by its id.
// Some differ by scope, as lake_inflow prints "Lake inflow mass" for an event and "Mass channel
// trib inflow" for the run.
const char* term_label(const budget_term& t, budget_scope scope) {
    return scope == budget_scope::event ? t.event_name : t.name;
}

// Returns the accumulator as stored, without applying the term's sign; a caller building a balance
// has to use t.sign itself. The state is non-const only because the accessors return writable
// references.
double term_value(model_state& s, const budget_term& t, budget_scope scope, int c) {
    const mass_ref r = scope == budget_scope::event ? t.event : t.run;
    // The global rows have a null event accessor, so global_point in event scope gives 0.0 without
    // touching the state, while run scope reads global_point_mass_run[c]. A zero can therefore
    // mean that no accumulator is kept, not that no mass moved.
    return r ? r(s, c) : 0.0;
}

}  // namespace zorva
