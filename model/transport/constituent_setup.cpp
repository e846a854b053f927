// Sizing of the constituent totals and tables, and the initial constituent
// masses (see constituent_setup.h).
#include "model/transport/constituent_setup.h"

#include <array>
#include <utility>

#include "model/core/allocators.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"

namespace zorva {

namespace {

// Grows the transport state's totals and row tables to a new constituent count, then turns the
// loaded rows into starting masses. alloc_constituent_arrays raises the count first, and its
// helpers take the size to reach and add just the difference. Nutrient rows are attached from the
// nutrient record before the general fill, so the own zero rows only go where a row is still
// wanting. init_constituent_mass works on those rows in place and sums them into the initial
// totals, so it has to run once, after the concentrations, rates and loads are in.
constexpr int nutrient_constituents = attached_row_count;
// Cell masses are held in grams and run totals in kilograms, so this factor multiplies the loads
// and divides wherever a cell is added to a total.
constexpr double g_per_kg = 1000.0;
// Equilibrium concentration of the soil store's uptake (g/m3).
constexpr double uptake_equilibrium = 1000000.0;

using ts = transport_state;

// Every per-constituent total, in the order in which it is grown.
constexpr std::array<checked_array<double> ts::*, 40> totals{
    &ts::ov_exit_mass,          &ts::ov_mass_init_run,       &ts::ov_mass_final,         &ts::ov_outlet_mass_run,
    &ts::ov_qlat_mass_run,      &ts::ov_decay_mass_run,      &ts::ov_point_mass_run,     &ts::ov_exfil_mass_run,
    &ts::ov_precip_mass_run,    &ts::ov_infil_mass_run,      &ts::ov_mass_error,         &ts::ov_land_mass,
    &ts::ov_land_mass_init_run, &ts::ov_land_mass_final,     &ts::ov_uptake_mass_run,    &ts::ov_outlet_mass_step,
    &ts::ov_point_mass_step,    &ts::ov_decay_mass_step,     &ts::ov_infil_mass_step,    &ts::ov_qlat_mass_step,
    &ts::ov_uptake_mass_step,   &ts::ov_precip_mass_step,    &ts::global_mass_error_run, &ts::global_decay_mass_run,
    &ts::global_mass_init_run,  &ts::global_mass_final_run,  &ts::global_point_mass_run, &ts::global_outlet_mass_run,
    &ts::global_gw_mass_run,    &ts::global_precip_mass_run, &ts::ov_mass_init_event,    &ts::ov_decay_mass_event,
    &ts::ov_uptake_mass_event,  &ts::ov_infil_mass_event,    &ts::ov_exfil_mass_event,   &ts::ov_qlat_mass_event,
    &ts::ov_outlet_mass_event,  &ts::ov_point_mass_event,    &ts::ov_precip_mass_event,  &ts::ov_land_mass_init_event};

// The tables whose nutrient rows are the species' own arrays, with the
// species array each borrows.
constexpr std::array<std::pair<row_array ts::*, array1d<double> ov_aquatic_species::*>, 8> species_tables{{
    {&ts::ov_conc_cells, &ov_aquatic_species::conc},
    {&ts::ov_equil_conc_cells, &ov_aquatic_species::equil_conc},
    {&ts::ov_mass_cells, &ov_aquatic_species::mass},
    {&ts::ov_point_conc_cells, &ov_aquatic_species::point_conc},
    {&ts::precip_mass_cells, &ov_aquatic_species::precip_mass},
    {&ts::gw_exchange_mass_cells, &ov_aquatic_species::gw_exchange_mass},
    {&ts::chan_exchange_mass_cells, &ov_aquatic_species::chan_exchange_mass},
    {&ts::infil_mass_cells, &ov_aquatic_species::infil_mass},
}};

// The tables whose rows are always the transport's own.
constexpr std::array<row_array ts::*, 5> own_tables{&ts::ov_mass_load_cells, &ts::gw_conc, &ts::ov_decay_coef_cells,
                                                    &ts::ov_uptake_rate_cells, &ts::melt_mass_cells};

// Adds zero rows until the table holds `rows`.
void fill_rows(row_array& table, int ncells, int rows) { table.add_rows(ncells, rows - table.nrows(), false, 0.0); }

// n is the size to reach, not the number to add: an array of 2 entries with n = 12 grows by 10.
void grow_to(checked_array<double>& a, int n) { a.grow(n - a.n()); }

// These arrays hold one value per cell whatever the constituent count, so they are made once and
// not grown later. The melt volume belongs to the et member but is created here with the rest.
void create_cell_arrays(model_state& s, int ncells) {
    ts& t = s.transport;
    for (array1d<double>* a : {&t.ov_conc, &t.source_flux, &s.et.melt_volume, &t.gw_exchange_volume,
                               &t.chan_exchange_volume, &t.infil_volume, &t.con_work_conc, &t.con_work_mass,
                               &t.con_work_disp, &t.con_work_source})
        alloc_1d_double(ncells, *a);
}

// constituent_type up to `before` entries (size classes counted earlier: 0),
// then `added` entries of `type`.
void add_types(ts& t, int before, int added, int type) {
    // With three size classes counted and no type entries yet, before = 3 writes 0, 0, 0, and the
    // added types follow from entry 4. If the list already has `before` entries, this grows it by
    // nothing.
    t.constituent_type.grow(before - t.constituent_type.n(), 0);
    t.constituent_type.grow(added, type);
}

// Mode 1: the ten species' rows borrowed from the nutrient record (every
// dispersion row is its one per-cell array). Without a record the rows are
// the transport's own, zero.
void attach_species(ts& t, int ncells, int first) {
    // first is the count of constituents ahead of the species. With 2 contaminants, rows 1 and 2
    // are the table's own and species 1 lands in row 3.
    for (const auto& [table, field] : species_tables) {
        row_array& rows = t.*table;
        fill_rows(rows, ncells, first);
        if (t.nutrient_data)
            rows.attach_rows(ncells, ov_species_rows(*t.nutrient_data, field).data());
        else
            fill_rows(rows, ncells, first + nutrient_constituents);
    }
    // Dispersion is handled apart from the loop because the species share one array. If the record
    // or that array is absent, the rows are left to the general fill in alloc_constituent_arrays.
    fill_rows(t.ov_disp_coef_cells, ncells, first);
    if (t.nutrient_data && !t.nutrient_data->ov_dispersion.empty()) {
        // Element 0 stays null because rows are numbered from 1. All the others hold the same
        // pointer, so a change to one species' dispersion row shows in every species.
        std::array<double*, nutrient_constituents + 1> disp{};
        for (int j = 1; j <= nutrient_constituents; ++j)
            disp[static_cast<std::size_t>(j)] = t.nutrient_data->ov_dispersion.data();
        t.ov_disp_coef_cells.attach_rows(ncells, disp.data());
    }
}

}  // namespace

void alloc_constituent_arrays(model_state& state, int n, int ncells, constituent_kind kind) {
    model_state& s = state;
    ts& t = s.transport;
    // An empty ov_conc marks the first call. A later call for the other kind keeps the per-cell
    // arrays as they are.
    if (t.ov_conc.empty()) create_cell_arrays(s, ncells);
    // Taken before the count is raised, because the species' rows and types start right after it:
    // with 2 contaminants held and n = 10, before is 2 and total is 12.
    const int before = t.nconstituents;
    t.nconstituents += n;
    const int total = t.nconstituents;
    if (kind == constituent_kind::contaminants) {
        // The count of the kind is set while nconstituents accumulates, so each kind is expected
        // in a single call.
        t.ncontaminants = n;
        add_types(t, 0, n, 1);
    } else {
        t.nnutrient_species = n;
        add_types(t, before, n, 2);
    }
    // Fills the type list up to the full count with 0. Three contaminants added after two size
    // classes were counted give 1, 1, 1, 0, 0.
    add_types(t, total, 0, 0);
    for (auto member : totals) grow_to(t.*member, total);
    grow_to(t.precip_conc, total);
    // Has to precede the fills below: they would put own zero rows at the species' positions, and
    // the borrowed rows would then end up behind them.
    if (kind == constituent_kind::nutrient_species) attach_species(t, ncells, before);
    // Adds nothing where the rows are already there, as after attach_species or when the
    // contaminant table brought its own rows.
    for (const auto& entry : species_tables) fill_rows(t.*entry.first, ncells, total);
    fill_rows(t.ov_disp_coef_cells, ncells, total);
    for (auto table : own_tables) fill_rows(t.*table, ncells, total);
    if (t.contaminants_from_table)
        for (row_array* table : {&t.decay_mass_cells, &t.uptake_mass_cells}) fill_rows(*table, ncells, total);
}

// The unit conversions overwrite the rows, so a second call would divide the rates and multiply
// the loads again.
void init_constituent_mass(model_state& state, const double* ov_depth, const int* lake_cell) {
    model_state& s = state;
    ts& t = s.transport;
    if (!t.ov_con_on) return;
    const double area = s.grid.gridsize * s.grid.gridsize;
    for (int k = 1; k <= t.nconstituents; ++k) {
        double* conc = t.ov_conc_cells.row(k);
        double* mass = t.ov_mass_cells.row(k);
        double* load = t.ov_mass_load_cells.row(k);
        double* equil = t.ov_equil_conc_cells.row(k);
        double* decay = t.ov_decay_coef_cells.row(k);
        double* uptake = t.ov_uptake_rate_cells.row(k);
        if (!conc || !mass || !load || !equil || !decay || !uptake) continue;  // species never allocated
        // Only contaminants have their rates converted from per day; the rates of other types stay
        // as they are.
        const bool contaminant = t.constituent_type[k] == constituent_code::contaminant;
        // The overland totals restart here, whereas global_mass_init_run is added to whatever it
        // already holds.
        t.ov_mass_init_run[k] = 0.0;
        t.ov_land_mass_init_run[k] = 0.0;
        for (int i = 1; i <= s.grid.ncells; ++i) {
            if (contaminant) {
                // A decay of 0.864 per day becomes 0.00001 per second.
                decay[i] /= clock_seconds_per_day;
                uptake[i] /= clock_seconds_per_day;
            }
            load[i] *= g_per_kg;
            equil[i] = uptake_equilibrium;
            // A concentration of 5 g/m3 in 0.1 m of water on a 10 m cell gives 5 * 0.1 * 100 = 50
            // g, which enters the totals as 0.05 kg.
            if (ov_depth[i] > 0.0) {
                mass[i] = conc[i] * ov_depth[i] * area;
            } else {
                mass[i] = 0.0;
                // A concentration given for a dry cell is dropped, so that concentration and mass
                // agree at the start.
                conc[i] = 0.0;
            }
            // Overrides the wet-cell result above, so water standing on a lake cell is left out of
            // the overland mass.
            if (lake_cell != nullptr && lake_cell[i] != 0) {
                mass[i] = 0.0;
                conc[i] = 0.0;
            } else {
                t.ov_mass_init_run[k] += mass[i] / g_per_kg;
            }
            // The land store counts on every cell, lake cells included; there the global total
            // receives the load alone, since mass is already 0.
            t.ov_land_mass_init_run[k] += load[i] / g_per_kg;
            t.global_mass_init_run[k] += (mass[i] + load[i]) / g_per_kg;
        }
    }
}

}  // namespace zorva
