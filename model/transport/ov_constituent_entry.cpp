// The overland constituent entry points of the physics table: each fills an
// ov_constituent_view of one constituent from the transport member and the
// water and channel arrays its args carry, calls its kernel
// (ov_constituent_kernels.h) and books what the kernel returns. Called by the
// constituent steps (model/run/steps_constituents.cpp).
#include "model/core/books.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/transport/ov_constituent_kernels.h"
#include "model/transport/overland_transport.h"

namespace zorva {

namespace {

using ov_kernels::ov_constituent_view;

// A row of constituent k, or null when the table has no such row.
double* row_of(row_array& table, int k) { return table.row(k); }
double* row_of(array2d<double>& table, int k) { return table.empty() ? nullptr : table.rows_table()[k]; }

// The grid and its water, shared by every constituent.
void fill_grid(model_state& s, const overland_transport_args& a, ov_constituent_view& v) {
    v.ncells = s.grid.ncells;
    v.dx = s.grid.gridsize;
    v.cell_up = plain(s.grid.cell_up);
    v.cell_down = plain(s.grid.cell_down);
    v.cell_left = plain(s.grid.cell_left);
    v.cell_right = plain(s.grid.cell_right);
    v.ov_depth = a.ov_depth;
    v.ov_depth_start = a.ov_depth_start;
    v.ov_flux_x = a.ov_flux_x;
    v.ov_flux_y = a.ov_flux_y;
    v.infil_volume = plain(s.transport.infil_volume);
    // The driver hands over the rain that reaches the ground, with or
    // without interception, so the view needs no canopy choice.
    v.rain_rate = a.ground_rain_rate;
    v.lakes_on = a.lake_cell != nullptr;
    v.lake_cell = a.lake_cell;
}

// The tables, pending tallies and work rows of constituent k.
void fill_constituent(model_state& s, const overland_transport_args& a, ov_constituent_view& v) {
    transport_state& t = s.transport;
    const int k = a.k;
    v.precip_conc = k <= t.precip_conc.n() ? t.precip_conc[k] : 0.0;
    v.ov_conc = row_of(t.ov_conc_cells, k);
    v.ov_mass = row_of(t.ov_mass_cells, k);
    v.ov_equil_conc = row_of(t.ov_equil_conc_cells, k);
    v.ov_decay_coef = row_of(t.ov_decay_coef_cells, k);
    v.ov_uptake_rate = row_of(t.ov_uptake_rate_cells, k);
    v.ov_mass_load = row_of(t.ov_mass_load_cells, k);
    v.ov_disp_coef = row_of(t.ov_disp_coef_cells, k);
    v.ov_exit_mass = &t.ov_exit_mass[k];
    v.precip_mass = row_of(t.precip_mass_cells, k);
    v.melt_mass = row_of(t.melt_mass_cells, k);
    v.infil_mass = row_of(t.infil_mass_cells, k);
    v.uptake_mass = row_of(t.uptake_mass_cells, k);
    v.decay_mass = row_of(t.decay_mass_cells, k);
    v.chan_exchange_mass = row_of(t.chan_exchange_mass_cells, k);
    // The advection uses three scratch rows; the copies the transport's work
    // rows were once used for are not needed, since it works in place.
    v.con_work_source = plain(t.con_work_source);
    v.work[0] = plain(t.con_work_conc);
    v.work[1] = plain(t.con_work_mass);
    v.work[2] = plain(t.con_work_disp);
    if (v.lakes_on) {
        v.lake_conc = row_of(t.lake_conc, k);
        v.lake_ov_inflow_mass = row_of(t.lake_ov_inflow_mass, k);
        if (!t.lake_mass.empty() && t.lake_wq_work.ov_outflow.extent() >= static_cast<std::size_t>(a.nlakes) + 1) {
            v.nlakes = a.nlakes;
            v.lake_mass = row_of(t.lake_mass, k);
            v.lake_scratch = plain(t.lake_wq_work.ov_outflow);
        }
    }
}

// The grid-stream entries and, when the channels carry constituents, their nodes.
void fill_streams(model_state& s, const overland_transport_args& a, ov_constituent_view& v) {
    v.nstream_cells = a.nstream_cells;
    v.stream_cell_nnodes = a.stream_cell_nnodes;
    v.gst_gnum = a.gst_gnum;
    v.gst_link = a.gst_link;
    v.gst_node = a.gst_node;
    v.gst_Vlat = a.gst_Vlat;
    v.node_dim = a.node_dim;
    v.link_type = a.link_type;
    v.chan_node_conc = row_of(s.transport.chan_node_conc, a.k);
    v.chan_qlat_mass = row_of(s.transport.chan_qlat_mass, a.k);
}

ov_constituent_view view_of(model_state& s, const overland_transport_args& a) {
    ov_constituent_view v;
    fill_grid(s, a, v);
    fill_constituent(s, a, v);
    return v;
}

// The clocks of the pending tallies; the kernels' tolerance is in seconds.
ov_kernels::ov_removal_clocks removal_clocks(model_state& s, const overland_transport_args& a) {
    transport_state& t = s.transport;
    const int k = a.k;
    ov_kernels::ov_removal_clocks c;
    c.now = s.clock.now;
    c.dt = a.dt;
    c.tolerance = s.clock.time_tolerance * clock_seconds_per_day;
    // The rain and snowmelt tally holds mass already in the water: it goes to
    // the books whole at every interval, also on passes without rain loading.
    c.precip_last = s.clock.now;
    c.infil_last = t.src_mass_clock.last_time;
    c.uptake_last = t.con_exchange_clock.last_time;
    c.decay_last = t.con_source_clock.last_time;
    c.outlet_last = t.ov_outlet_mass_clock.last_time;
    c.chan_last = t.chan_ov_exchange_clock.last_time;
    c.outlet_cell = s.grid.outlet_cell;
    c.chan_explic = a.chan_explic;
    c.uptake_and_decay = t.contaminants_from_table != 0 && k <= t.constituent_type.n() &&
                         t.constituent_type[k] == constituent_code::contaminant;
    return c;
}

}  // namespace

// Precipitation that falls as snow (a long-term run below freezing) lies in
// the snow pack, not in the surface water: its constituents arrive with the
// melt, which the snow step books. Melt mass already waiting still enters.
void rain_constituent_loading(model_state& s, const overland_transport_args& a) {
    if (s.run.long_term && a.air_temperature < 0.0) {
        ov_kernels::add_melt_mass(view_of(s, a));
        return;
    }
    ov_kernels::rain_constituent_loading(view_of(s, a), a.dt);
}

void add_melt_mass(model_state& s, const overland_transport_args& a) { ov_kernels::add_melt_mass(view_of(s, a)); }

void add_cell_source_mass(model_state& s, const overland_transport_args& a) {
    ov_kernels::add_cell_source_mass(view_of(s, a), a.k == s.transport.nconstituents);
}

void cell_constituent_exchange(model_state& s, const overland_transport_args& a) {
    ov_kernels::cell_constituent_exchange(view_of(s, a), a.dt);
}

void cell_constituent_source(model_state& s, const overland_transport_args& a) {
    ov_kernels::cell_constituent_source(view_of(s, a), a.dt);
}

void chan_ov_constituent_exchange(model_state& s, const overland_transport_args& a) {
    ov_constituent_view v = view_of(s, a);
    fill_streams(s, a, v);
    ov_kernels::chan_ov_constituent_exchange(v);
}

// One transport interval of constituent k: the pending masses released into
// the step accumulators, then the advection. The mass a clipped negative
// cell gains is booked nowhere, so it shows in the balance errors.
void ov_constituent_advect(model_state& s, const overland_transport_args& a) {
    const ov_constituent_view v = view_of(s, a);
    ov_kernels::ov_interval_masses moved;
    ov_kernels::transport_constituent(v, removal_clocks(s, a), a.con_sweep, moved);
    book_ov_interval_masses(s, a.k, moved);
}

}  // namespace zorva
