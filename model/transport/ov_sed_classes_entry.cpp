// The physics table's overland transport of erosion runs: fills the view of
// the transport kernels (ov_sed_classes_kernels.h) from the transport member
// and the overland, snowmelt and channel values the args carry, runs
// one constituent interval and leaves its masses in the step accumulators,
// which the overland transport step books through model/core/books.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/core/books.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/transport/ov_constituent_kernels.h"
#include "model/transport/ov_sed_classes_kernels.h"
#include "model/transport/overland_transport.h"

namespace zorva {

namespace {

using sed_classes::ov_sed_view;

// The array's elements when it holds every cell, else null.
template <class T>
T* cells_or_null(array1d<T>& a, int ncells) {
    // Cells count from 1, so the array needs a spare element 0: 100 cells take an extent of at
    // least 101. A shorter array gives null, not a pointer the kernels could run past.
    return a.extent() >= static_cast<std::size_t>(ncells) + 1 ? a.data() : nullptr;
}

// Growing zeroes the whole array, old values included; an array already long enough keeps both its
// size and its contents.
void grow_to(std::vector<double>& a, std::size_t n) {
    if (a.size() < n) a.assign(n, 0.0);
}

// Points table[k] at row k of `rows` for every constituent (null where the table has none).
double* const* row_table(std::vector<double*>& table, const row_array& rows, int n) {
    // Entry 0 stays null because constituents count from 1. The table is never shrunk, but entries
    // 1 to n are pointed afresh at each call, so they follow the current rows.
    if (table.size() < static_cast<std::size_t>(n) + 1) table.assign(static_cast<std::size_t>(n) + 1, nullptr);
    for (int k = 1; k <= n; ++k) table[static_cast<std::size_t>(k)] = rows.row(k);
    return table.data();
}

// The per-run work space, sized on the run's first interval.
void fill_work(model_state& s, ov_sed_view& v) {
    // The arrays belong to the transport member, so the pointers put into the view outlive this
    // call and the storage is reused from one interval to the next.
    ov_sed_classes_work& w = s.transport.ov_sed_work;
    const auto n = static_cast<std::size_t>(s.grid.ncells) + 1;
    // Nothing is cleared here once the arrays have their size: the kernels receive whatever the
    // previous interval left in them, unlike the accumulators that fill_constituents sets to zero.
    for (std::vector<double>* a :
         {&w.depth_star, &w.flux_disp, &w.flux_adv, &w.conc_star, &w.mass_star, &w.decay_mass, &w.sed_mean_depth})
        grow_to(*a, n);
    v.depth_star = w.depth_star.data();
    v.flux_disp = w.flux_disp.data();
    v.flux_adv = w.flux_adv.data();
    v.conc_star = w.conc_star.data();
    v.mass_star = w.mass_star.data();
    v.decay_mass = w.decay_mass.data();
    v.sed_mean_depth = w.sed_mean_depth.data();
}

// Most of the water values are pointers into the grid, the transport member or the args, so these
// must stay in place until the kernels return.
void fill_water(model_state& s, const overland_transport_args& a, ov_sed_view& v) {
    transport_state& t = s.transport;
    const int n = s.grid.ncells;
    v.ncells = n;
    v.dx = s.grid.gridsize;
    v.cell_up = plain(s.grid.cell_up);
    v.cell_down = plain(s.grid.cell_down);
    v.cell_left = plain(s.grid.cell_left);
    v.cell_right = plain(s.grid.cell_right);
    v.slope_x = plain(s.grid.slope_x);
    v.slope_y = plain(s.grid.slope_y);
    v.ov_depth = a.ov_depth;
    v.ov_depth_start = a.ov_depth_start;
    v.cell_work = a.cell_work;
    v.ov_flux_x = a.ov_flux_x;
    v.ov_flux_y = a.ov_flux_y;
    // This array and the two others taken through cells_or_null reach the kernels as null when
    // they do not cover the grid.
    v.source_flux = cells_or_null(t.source_flux, n);
    v.melt_volume = a.melt_volume;
    v.gw_exchange_volume = cells_or_null(t.exfil_volume_cells, n);
    v.chan_exchange_volume = a.chan_exchange_volume;
    v.infil_volume = cells_or_null(t.infil_volume, n);
    v.rain_rate = a.ground_rain_rate;
    v.outlet_volume = s.books.ov_outlet_water_volume;
    v.outlet_cell = s.grid.outlet_cell;
    v.chan_explic = a.chan_explic;
    v.con_sweep = a.con_sweep;
}

// Has to run before fill_sediment, which compares the soil erosion array with the nclasses set
// here.
void fill_constituents(model_state& s, ov_sed_view& v) {
    transport_state& t = s.transport;
    ov_sed_classes_work& w = t.ov_sed_work;
    const int n = t.nconstituents;
    v.nconstituents = n;
    v.ncontaminants = t.ncontaminants;
    // Only erosion mode 2 carries its size classes as constituents.
    v.nclasses = t.erosion_mode == erosion_code::class_constituents ? t.sed_options.nsed_classes : 0;
    v.table_contaminants = t.contaminants_from_table != 0;
    // Every quantity has its own pointer table in the work space. Sharing one would make the later
    // call overwrite the rows an earlier view field points to.
    v.ov_conc = row_table(w.conc, t.ov_conc_cells, n);
    v.ov_mass = row_table(w.mass, t.ov_mass_cells, n);
    v.ov_equil_conc = row_table(w.equil_conc, t.ov_equil_conc_cells, n);
    v.ov_decay_coef = row_table(w.decay_coef, t.ov_decay_coef_cells, n);
    v.ov_disp_coef = row_table(w.disp_coef, t.ov_disp_coef_cells, n);
    v.ov_uptake_rate = row_table(w.uptake_rate, t.ov_uptake_rate_cells, n);
    v.ov_mass_load = row_table(w.mass_load, t.ov_mass_load_cells, n);
    v.ov_point_conc = row_table(w.point_conc, t.ov_point_conc_cells, n);
    v.melt_mass = row_table(w.melt_mass, t.melt_mass_cells, n);
    v.gw_exchange_mass = row_table(w.gw_exchange_mass, t.exfil_mass_cells, n);
    v.chan_exchange_mass = row_table(w.chan_exchange_mass, t.chan_exchange_mass_cells, n);
    // The accumulators cover one interval only. The entry books them after each kernel run, so
    // without the zeroing the masses of the last interval would be booked a second time.
    for (std::vector<double>* a : {&w.out, &w.point, &w.decay, &w.infil, &w.qlat, &w.uptake}) {
        grow_to(*a, static_cast<std::size_t>(n) + 1);
        std::fill(a->begin(), a->end(), 0.0);
    }
    v.out_dmt = w.out.data();
    v.point_dmt = w.point.data();
    v.decay_dmt = w.decay.data();
    v.infil_dmt = w.infil.data();
    v.qlat_dmt = w.qlat.data();
    v.uptake_dmt = w.uptake.data();
}

// Rows of a lake table by constituent: null beyond the constituents the
// lakes carry.
double* const* lake_rows(std::vector<double*>& table, array2d<double>& lakes, int n) {
    // Rebuilt in full each time, unlike row_table, so no stale row survives. With 5 constituents
    // and 3 lake rows, entries 1 to 3 point at rows and entries 4 and 5 stay null.
    table.assign(static_cast<std::size_t>(n) + 1, nullptr);
    for (int k = 1; k <= n && static_cast<std::size_t>(k) <= lakes.rows(); ++k)
        table[static_cast<std::size_t>(k)] = lakes[k];
    return table.data();
}

// The channel lakes the surface water runs into, when the lakes carry constituents.
void fill_lakes(transport_state& t, const overland_transport_args& a, ov_sed_view& v) {
    // Without lake cells, lake concentrations or an inflow table, the lake fields of the view keep
    // their initial values.
    if (!a.lake_cell || t.lake_conc.empty() || t.lake_ov_inflow_mass.empty()) return;
    ov_sed_classes_work& w = t.ov_sed_work;
    v.lake_cell = a.lake_cell;
    v.lake_conc = lake_rows(w.lake_conc, t.lake_conc, t.nconstituents);
    v.lake_ov_inflow_mass = lake_rows(w.lake_ov_inflow_mass, t.lake_ov_inflow_mass, t.nconstituents);
    // The lake count, masses and scratch array are set together or not at all. The scratch array
    // is indexed from 1 as well, so 4 lakes need an extent of at least 5.
    if (!t.lake_mass.empty() && t.lake_wq_work.ov_outflow.extent() >= static_cast<std::size_t>(a.nlakes) + 1) {
        v.nlakes = a.nlakes;
        v.lake_mass = lake_rows(w.lake_mass, t.lake_mass, t.nconstituents);
        v.lake_scratch = plain(t.lake_wq_work.ov_outflow);
    }
}

void fill_sediment(model_state& s, ov_sed_view& v) {
    sediment_set& sed = s.transport.sediments;
    v.class_diameter = sed.class_diameter.data();
    v.specific_gravity = sed.specific_gravity.data();
    // Fractions and pools go in as tables here, whereas the entry of erosion mode 1 passes
    // contiguous blocks and checks their layout first.
    v.sed_fract = sed.sed_fract.table();
    v.mass_sed = sed.mass_sed.table();
    v.tc_coef = sed.tc_coef.data();
    v.tc_exp = sed.tc_exp.data();
    v.crit_stream_power = sed.crit_stream_power.data();
    v.splash_coef = sed.splash_coef.data();
    v.detach_coef = sed.detach_coef.data();
    v.detach_exp = sed.detach_exp.data();
    v.detach_crit = sed.detach_crit.data();
    v.tc_factor = sed.tc_factor.data();
    v.capacity_method = s.transport.sed_options.capacity_method;
    v.water_kin_viscosity = s.transport.sed_options.water_kin_viscosity;
    // The strict comparison leaves room for element 0: 3 classes need an extent of 4 or more.
    // Otherwise soil_eroded is not set.
    if (s.transport.sed_soil_eroded_step.extent() > static_cast<std::size_t>(v.nclasses))
        v.soil_eroded = s.transport.sed_soil_eroded_step.data();
}

}  // namespace

// Returns the mass (g, every constituent) that left through the outlet cell.
double ov_contaminant_transport(model_state& s, const overland_transport_args& a) {
    ov_sed_view v;
    fill_water(s, a, v);
    fill_constituents(s, v);
    // Comes after fill_constituents because it reads v.nclasses.
    fill_sediment(s, v);
    fill_lakes(s.transport, a, v);
    fill_work(s, v);
    // The kernels write through the view into the vectors of ov_sed_work, which is where the loop
    // below finds each constituent's masses.
    const double out = sed_classes::ov_contaminant_transport(v, a.dt);
    // Booked only after the kernels have run, since they are handed the step's soil erosion array
    // through the view.
    book_soil_erosion(s);
    const ov_sed_classes_work& w = s.transport.ov_sed_work;
    // Copies each constituent's six masses into one record for the books. Element 0 of the
    // accumulators belongs to no constituent and is skipped.
    for (int k = 1; k <= v.nconstituents; ++k) {
        const auto i = static_cast<std::size_t>(k);
        ov_kernels::ov_interval_masses moved;
        moved.infil = w.infil[i];
        moved.uptake = w.uptake[i];
        moved.decay = w.decay[i];
        moved.out = w.out[i];
        moved.qlat = w.qlat[i];
        moved.point = w.point[i];
        book_ov_interval_masses(s, k, moved);
    }
    return out;
}

}  // namespace zorva
