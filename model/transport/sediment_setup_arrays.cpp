// The arrays the sediment set-up sizes (see sediment_setup.h): the sediment
// record's output arrays, per-cell properties, pools and class totals, the
// watershed sediment totals and the outlet sediment rates.
#include "model/core/allocators.h"
#include "model/core/model_state.h"
#include "model/core/sediment_pools.h"
#include "model/transport/sediment_setup.h"

namespace zorva {

namespace {

// Each array is sized cells by classes only when its card switch asks for it; otherwise it is left
// as it was, so the switches must be copied from the cards beforehand.
void create_output_arrays(model_state& s, int n) {
    const sediment_options& o = s.transport.sed_options;
    sediment_set& set = s.transport.sediments;
    if (o.max_sed_flux_on != 0) alloc_2d_double_named(s.grid.ncells, n, set.ov_qsmax, "ov_qsmax");
    if (o.net_sed_volume_on == 1) alloc_2d_double_named(s.grid.ncells, n, set.ov_qsvol, "ov_qsvol");
    if (o.vol_sed_susp_on == 1) alloc_2d_double_named(s.grid.ncells, n, set.ov_qsconc, "ov_qsconc");
}

void create_cell_properties(model_state& s) {
    sediment_set& set = s.transport.sediments;
    // Eight of these ten are filled later by take_soil_erosion_props, which writes through them by
    // cell number and allocates nothing itself; capacity_x and capacity_y are not among those
    // eight.
    for (array1d<double>* a : {&set.capacity_x, &set.capacity_y, &set.splash_coef, &set.tc_factor, &set.detach_coef,
                               &set.detach_crit, &set.detach_exp, &set.tc_coef, &set.tc_exp, &set.crit_stream_power})
        alloc_1d_double(s.grid.ncells, *a);
}

}  // namespace

// Runs once n is known from take_size_classes and before setup_sediments, which writes soil
// fractions into sed_fract.
void create_sediment_arrays(model_state& state, int n) {
    model_state& s = state;
    sediment_set& set = s.transport.sediments;
    create_output_arrays(s, n);
    create_cell_properties(s);
    alloc_3d_double_named(s.grid.ncells, n, pool_slots, set.mass_sed, "mass_sed");
    alloc_3d_double_named(s.grid.ncells, n, pool_slots, set.sed_fract, "sed_fract");
    alloc_2d_double_named(n, pool_slots, set.tot_sed, "tot_sed");
    alloc_1d_int(n, set.class_order);
    alloc_2d_double_named(n, pool_slots, s.transport.GLOBAL_MASS_SED, "GLOBAL_MASS_SED");
    alloc_2d_double_named(n, pool_slots, s.transport.GLOBAL_VOL_SED, "GLOBAL_VOL_SED");
    // Besides the pool sums in slots 1 to pool_slots, mark_sediment_pools stores in slot 0 what
    // the channels took, so index 0 of each class row has to be usable.
    alloc_2d_double_named(n, pool_slots, s.transport.sed_pools_event_start, "sed_pools_event_start");
    alloc_1d_double(n, s.transport.sed_outlet_volume_run);
    alloc_1d_double(n, s.transport.sed_soil_eroded_step);
    alloc_1d_double(n, s.transport.sed_soil_eroded_run);
}

// Needs the counts from split_size_classes: with 2 sand and 1 wash classes it asks for 3 sand
// rates and 1 wash rate.
void create_outlet_sediment_rates(model_state& state) {
    transport_state& t = state.transport;
    alloc_1d_double(t.nsand_classes + 1, t.outlet_sand_rate);
    alloc_1d_double(t.nwash_classes, t.outlet_wash_rate);
}

}  // namespace zorva
