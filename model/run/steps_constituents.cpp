// The constituent steps: the overland sources and transport, and the channel
// pools and water-quality routing. Each sub-step keeps a clock that follows
// the overland, infiltration or channel clock.
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/run/member_cells.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"
#include "model/transport/nutrient_outlet_values.h"

namespace zorva {

namespace {

using overland_routine = void (*)(model_state&, const overland_transport_args&);
using channel_routine = void (*)(model_state&, const channel_transport_args&);

bool type_one(model_state& s, int k) { return s.transport.constituent_type[k] == constituent_code::contaminant; }

// What the overland constituent entries read of the overland, channel and
// evapotranspiration members, for an interval of dt seconds.
overland_transport_args ov_constituent_args(model_state& s, double dt) {
    overland_transport_args a{dt, 0};
    state_overland& ov = s.overland;
    a.ov_depth = ov.ov_depth.data();
    a.ov_depth_start = ov.ov_depth_start.data();
    a.ov_flux_x = ov.ov_flux_x.data();
    a.ov_flux_y = ov.ov_flux_y.data();
    a.ground_rain_rate = ground_rain_rate(s);
    a.con_sweep = ov.con_sweep;
    a.chan_explic = s.channel.chan_explic != 0;
    a.lake_cell = channel_lake_cells(s);
    a.nlakes = s.channel.nlakes;
    a.nstream_cells = s.channel.nstream_cells;
    a.stream_cell_nnodes = s.channel.stream_cell_nnodes.data();
    a.gst_gnum = s.channel.gst_gnum.rows_table();
    a.gst_link = s.channel.gst_link.rows_table();
    a.gst_node = s.channel.gst_node.rows_table();
    a.gst_Vlat = s.channel.gst_Vlat.rows_table();
    a.node_dim = s.channel.node_dim;
    a.link_type = s.channel.link_type.data();
    a.air_temperature = s.et.hmet_temperature;
    return a;
}

// What the channel water-quality entries read of the channel and groundwater
// members (and the lakes' seepage volumes they clear), for dt seconds.
channel_transport_args chan_constituent_args(model_state& s, double dt) {
    state_channel& c = s.channel;
    channel_transport_args a{dt, 0};
    a.nlinks = c.nlinks;
    a.link_dim = c.link_dim;
    a.node_dim = c.node_dim;
    a.nx1 = c.nx1.data();
    a.link_type = c.link_type.data();
    a.uslinks = c.uslinks.rows_table();
    a.nuslinks = c.nuslinks.data();
    a.dslink = c.dslink.data();
    a.link_lake = c.link_lake.data();
    a.link_dx = c.link_dx.data();
    a.area = c.area.rows_table();
    a.area_old = c.area_old.rows_table();
    a.qp_vol = c.qp_vol.rows_table();
    a.lakes_on = c.lakes_on != 0;
    a.nlakes = c.nlakes;
    a.lake_volume = c.lake_volume.data();
    a.lake_volume_old = c.lake_volume_old.data();
    a.nx1_og = c.nx1_og.data();
    a.lake_losses = c.lake_losses.data();
    a.lake_ncells = c.lake_ncells.data();
    a.lake_search = &c.lake_search;
    a.stream_loss = c.stream_loss != 0;
    a.chan_gw_exchange = c.chan_gw_exchange != 0;
    a.qriv = c.qriv.rows_table();
    a.nstream_cells = c.nstream_cells;
    a.stream_cell_nnodes = c.stream_cell_nnodes.data();
    a.gst_link = c.gst_link.rows_table();
    a.gst_node = c.gst_node.rows_table();
    a.gst_gnum = c.gst_gnum.rows_table();
    a.gst_qriv_vol = c.gst_qriv_vol.rows_table();
    a.lake_seepage_cell_volume = c.lake_seepage_cell_volume.data();
    a.gw_simulation = s.groundwater.gw_simulation != 0;
    a.gw_boundary = s.groundwater.gw_boundary.data();
    return a;
}

// Runs an overland sub-step for every constituent (or only those of type 1)
// when its clock is due, then lets the clock follow its master; true when it ran.
bool overland_sub_step(model_state& s, process_clock& c, const process_clock& master, overland_routine work,
                       bool type_one_only) {
    if (!c.due(s.clock.now)) return false;
    const double dt = c.seconds_since_last(s.clock.now);
    overland_transport_args a = ov_constituent_args(s, dt);
    for (a.k = 1; a.k <= s.transport.nconstituents; ++a.k)
        if (!type_one_only || type_one(s, a.k)) work(s, a);
    c.follow(s.clock.now, master);
    return true;
}

// Snowmelt mass waits until the rain loading puts it into the water; on a
// pass without rain loading it goes in alone before the transport interval.
void melt_without_rain(model_state& s) {
    if (!s.transport.con_clock.due(s.clock.now)) return;
    overland_transport_args a = ov_constituent_args(s, 0.0);
    for (a.k = 1; a.k <= s.transport.nconstituents; ++a.k) physics().add_melt_mass(s, a);
}

// The lateral volumes of the grid-stream entries start again after each exchange.
void clear_lateral_volumes(model_state& s) {
    for (int c = 1; c <= s.channel.nstream_cells; ++c)
        for (int e = 1; e <= s.channel.stream_cell_nnodes[c]; ++e) s.channel.gst_Vlat[c][e] = 0.0;
}

// The maps and datasets show the first constituent's overland concentration.
void show_first_constituent(model_state& s) {
    const double* conc = s.transport.ov_conc_cells.row(1);
    if (conc == nullptr || s.transport.ov_conc.extent() < static_cast<std::size_t>(s.grid.ncells) + 1) return;
    for (int i = 1; i <= s.grid.ncells; ++i) s.transport.ov_conc[i] = conc[i];
}

void channel_sub_step(model_state& s, process_clock& c, channel_routine work, bool type_one_only) {
    if (!c.due(s.clock.now)) return;
    const double dt = c.seconds_since_last(s.clock.now);
    channel_transport_args a = chan_constituent_args(s, dt);
    for (a.k = 1; a.k <= s.transport.nconstituents; ++a.k)
        if (!type_one_only || type_one(s, a.k)) work(s, a);
    c.follow(s.clock.now, s.channel.chan_clock);
}

// Outlet mass without channel routing: the outlet cell's concentration times the outlet water.
void overland_outlet_mass(model_state& s) {
    if (!s.transport.ov_outlet_mass_clock.due(s.clock.now)) return;
    book_ov_outlet_mass(s);
    s.transport.ov_outlet_mass_clock.follow(s.clock.now, s.overland.ov_clock);
}

// The outlet pool takes the outflow of the last node of the last link.
void channel_outlet_mass(model_state& s) {
    if (!s.transport.chan_outlet_mass_clock.due(s.clock.now)) return;
    if (s.channel.chan_outlet_volume_step > 0.0) {
        const int f = s.channel.node_dim * s.channel.nlinks + s.channel.nx1[s.channel.nlinks];
        for (int k = 1; k <= s.transport.nconstituents; ++k)
            s.transport.chan_wq_const_work[k] += s.transport.chan_node_conc[k][f] * s.channel.chan_outlet_volume_step;
    }
    s.books.ov_outlet_water_volume = 0.0;
    s.transport.chan_outlet_mass_clock.follow(s.clock.now, s.channel.chan_clock);
}

void stream_gw_masses(model_state& s, const channel_transport_args& a) {
    if (s.channel.stream_loss) physics().stream_gw_constituent_exchange(s, a);
    if (s.channel.chan_gw_exchange) physics().lake_gw_constituent_exchange(s, a);
}

}  // namespace

void ov_constituent_source_step(model_state& s) {
    if (!s.transport.ov_con_on) return;
    const physics_table& p = physics();
    const bool rained =
        s.precip.rain_this_event != 0 &&
        overland_sub_step(s, s.transport.ntr_clock, s.overland.ov_clock, p.rain_constituent_loading, false);
    if (!rained) melt_without_rain(s);
    overland_sub_step(s, s.transport.src_mass_clock, s.soil.infil_clock, p.add_cell_source_mass, false);
    // Erosion runs take the soil's uptake and the decay in their own
    // transport, so each is moved and booked once.
    if (s.transport.contaminants_from_table && s.run.options.transport.soil_erosion_given != 1) {
        overland_sub_step(s, s.transport.con_exchange_clock, s.overland.ov_clock, p.cell_constituent_exchange, true);
        overland_sub_step(s, s.transport.con_source_clock, s.overland.ov_clock, p.cell_constituent_source, true);
    }
    if (s.channel.chan_explic == 0) {
        overland_outlet_mass(s);
        return;
    }
    if (overland_sub_step(s, s.transport.chan_ov_exchange_clock, s.overland.ov_clock, p.chan_ov_constituent_exchange,
                          false))
        clear_lateral_volumes(s);
}

void ov_constituent_transport_step(model_state& s) {
    if (!s.transport.ov_con_on || !s.transport.con_clock.due(s.clock.now)) return;
    const double dt = (s.transport.con_clock.next_time - s.transport.con_clock.last_time) * clock_seconds_per_day;
    // An interval of no length moves nothing: with overland point sources the
    // constituent clock starts at the run's first pass.
    if (!(dt > 0.0)) {
        s.transport.con_clock.follow(s.clock.now, s.overland.ov_clock);
        return;
    }
    nutrient_masses_before_overland(s);
    overland_transport_args a = ov_constituent_args(s, dt);
    for (a.k = 1; a.k <= s.transport.nconstituents; ++a.k) {
        physics().ov_constituent_advect(s, a);
        book_overland_step_masses(s, a.k);
    }
    show_first_constituent(s);
    nutrient_values_from_overland(s, dt, a.chan_explic);
    s.transport.con_clock.follow(s.clock.now, s.overland.ov_clock);
    s.overland.con_sweep = s.overland.con_sweep == 1 ? 2 : 1;
    for (int i = 1; i <= s.grid.ncells; ++i) s.overland.ov_depth_start[i] = s.overland.ov_depth[i];
}

// Rain on the channel lakes brings its constituents along; the loading waits
// for a pass on which the water-quality routing is due.
void lake_precip_loading(model_state& s) {
    if (!s.transport.chan_wq_clock.due(s.clock.now) || s.transport.lake_precip_volume.empty()) return;
    book_lake_precip_mass(s);
}

// Channel areas and routed volumes of the water-quality step are the
// starting values of the next one.
void start_next_quality_step(model_state& s) {
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            s.channel.area_old[n][l] = s.channel.area[n][l];
            s.channel.qp_vol[n][l] = 0.0;
        }
    }
    // The lakes' volumes likewise, so the next interval interpolates from them.
    if (s.channel.lakes_on && s.channel.lake_volume_old.extent() > static_cast<std::size_t>(s.channel.nlakes))
        for (int l = 1; l <= s.channel.nlakes; ++l) s.channel.lake_volume_old[l] = s.channel.lake_volume[l];
    if (!s.channel.stream_loss) return;
    for (int c = 1; c <= s.channel.nstream_cells; ++c)
        for (int e = 1; e <= s.channel.stream_cell_nnodes[c]; ++e) s.channel.gst_qriv_vol[c][e] = 0.0;
}

void chan_constituent_step(model_state& s) {
    if (!s.transport.chan_con_on) return;
    if (s.transport.contaminants_from_table)
        channel_sub_step(s, s.transport.chan_decay_clock, physics().chan_constituent_decay, true);
    channel_outlet_mass(s);
    if (s.channel.stream_loss || s.channel.chan_gw_exchange)
        channel_sub_step(s, s.transport.stream_gw_con_clock, stream_gw_masses, false);
    if (s.channel.lakes_on) lake_precip_loading(s);
}

void chan_quality_step(model_state& s) {
    if (!s.transport.chan_con_on || !s.transport.chan_wq_clock.due(s.clock.now)) return;
    const double dt = s.transport.chan_wq_clock.seconds_since_last(s.clock.now);
    channel_transport_args a = chan_constituent_args(s, dt);
    for (a.k = 1; a.k <= s.transport.nconstituents; ++a.k) {
        physics().chan_wq_route(s, a);
        book_channel_step_masses(s, a.k);
        if (s.channel.lakes_on && !s.transport.lake_mass.empty()) book_lake_step_masses(s, a.k);
    }
    nutrient_values_from_channels(s, a);
    s.transport.chan_wq_clock.follow(s.clock.now, s.channel.chan_clock);
    start_next_quality_step(s);
}

}  // namespace zorva
