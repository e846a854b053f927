// The overland erosion entry point of the physics table (erosion mode 1),
// called by the overland step after routing: fills an erosion_view from the
// transport member and the overland water the args carry, settles the per-run
// settling velocities and runs the erosion kernels (ov_erosion_kernels.h).
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/transport/ov_erosion_kernels.h"
#include "model/transport/overland_transport.h"
#include "model/transport/sediment_settling.h"

namespace zorva {

namespace {

using erosion_kernels::erosion_view;

// The kernels index the pools as contiguous [cell][class][0..4] blocks.
bool pools_laid_out(array3d<double>& table, int ncells, int n) {
    if (table.empty()) return false;
    const double* last = table[ncells][n];
    return last == table.block() + (static_cast<std::ptrdiff_t>(ncells) * (n + 1) + n) * pool_stride;
}

// An output table when its switch is on and it holds the cells and classes.
double* output_block(array2d<double>& table, int on, int ncells, int n) {
    if (!on || table.empty()) return nullptr;
    if (table.rows() < static_cast<std::size_t>(ncells) || table.cols() != static_cast<std::size_t>(n)) return nullptr;
    return table.block();
}

// The settling velocity of every class: those the sediment set-up computed
// for this run, else computed here once per run.
const double* settling_velocities(sediment_set& sed, const sediment_options& o) {
    const int n = o.nsed_classes;
    if (sed.settling_work.extent() > static_cast<std::size_t>(n)) return sed.settling_work.data();
    sed.settling_work.assign_zero(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k)
        sed.settling_work[k] = mode1_settling_velocity(sed.class_diameter[k], o.water_kin_viscosity);
    return sed.settling_work.data();
}

void fill_water(model_state& s, const overland_transport_args& a, erosion_view& v) {
    v.ncells = s.grid.ncells;
    v.dx = s.grid.gridsize;
    v.event_steps = s.clock.event_steps;
    v.cell_right = plain(s.grid.cell_right);
    v.cell_down = plain(s.grid.cell_down);
    v.ov_depth = a.ov_depth;
    v.ov_flux_x = a.ov_flux_x;
    v.ov_flux_y = a.ov_flux_y;
    v.slope_x = plain(s.grid.slope_x);
    v.slope_y = plain(s.grid.slope_y);
    v.rain_rate = a.ground_rain_rate;
}

void fill_sediment(model_state& s, erosion_view& v) {
    transport_state& t = s.transport;
    sediment_set& sed = t.sediments;
    const sediment_options& o = t.sed_options;
    v.nclasses = o.nsed_classes;
    v.capacity_method = o.capacity_method;
    v.tc_coef = plain(sed.tc_coef);
    v.tc_exp = plain(sed.tc_exp);
    v.crit_stream_power = plain(sed.crit_stream_power);
    v.splash_coef = plain(sed.splash_coef);
    v.detach_coef = plain(sed.detach_coef);
    v.detach_exp = plain(sed.detach_exp);
    v.detach_crit = plain(sed.detach_crit);
    v.tc_factor = plain(sed.tc_factor);
    v.class_diameter = plain(sed.class_diameter);
    v.specific_gravity = plain(sed.specific_gravity);
    v.settling = settling_velocities(sed, o);
    v.sed_fract = sed.sed_fract.block();
    v.mass_sed = sed.mass_sed.block();
    v.capacity_x = plain(sed.capacity_x);
    v.capacity_y = plain(sed.capacity_y);
    v.ov_qsmax = output_block(sed.ov_qsmax, o.max_sed_flux_on, s.grid.ncells, v.nclasses);
    v.ov_qsvol = output_block(sed.ov_qsvol, o.net_sed_volume_on, s.grid.ncells, v.nclasses);
    v.ov_qsconc = output_block(sed.ov_qsconc, o.vol_sed_susp_on, s.grid.ncells, v.nclasses);
    v.sed_exhausted_step = &t.sed_exhausted_step;
    if (t.sed_soil_eroded_step.extent() > static_cast<std::size_t>(v.nclasses))
        v.soil_eroded = t.sed_soil_eroded_step.data();
}

// Transport capacity over the outlet's face in the step, by the run's method.
double outlet_capacity(model_state& s, const erosion_view& v) {
    const int o = s.grid.outlet_cell;
    if (o < 1 || o > s.grid.ncells) return 0.0;
    return erosion_kernels::sed_transport_capacity(erosion_kernels::capacity_inputs_of(v, o), s.grid.outslope,
                                                   v.ov_depth[o], s.run.outlet_q / s.grid.gridsize);
}

}  // namespace

void overland_erosion(model_state& s, const overland_transport_args& a) {
    sediment_set& sed = s.transport.sediments;
    const int n = s.transport.sed_options.nsed_classes;
    const int ncells = s.grid.ncells;
    if (n < 1 || !pools_laid_out(sed.mass_sed, ncells, n) || !pools_laid_out(sed.sed_fract, ncells, n)) {
        refuse_input("Error: the overland sediment arrays do not hold %d grid cells and %d size classes.\n", ncells, n);
        return;
    }
    erosion_view v;
    v.dt = a.dt;
    fill_water(s, a, v);
    fill_sediment(s, v);
    erosion_kernels::overland_erosion(v);
    book_soil_erosion(s);
    if (v.capacity_method != capacity_code::kilinc_richardson) sed.outlet_capacity = outlet_capacity(s, v);
}

}  // namespace zorva
