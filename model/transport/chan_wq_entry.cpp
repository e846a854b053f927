// The channel water-quality entry points of the physics table: each fills the
// views of chan_wq_kernels.h from the transport member and from the channel
// and groundwater arrays its args carry, calls its kernel and leaves the
// masses it moved in the step accumulators that the constituent steps
// (model/run/steps_constituents.cpp) book.
#include <algorithm>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/transport/chan_wq_kernels.h"
#include "model/transport/channel_transport.h"

namespace zorva {

namespace {

using namespace chan_wq;

// An empty table has no rows to index, so it gives null instead of a row; the k-th row is
// otherwise handed over in place, so a kernel writing through it writes the run record.
double* row_of(array2d<double>& table, int k) { return table.empty() ? nullptr : table.rows_table()[k]; }

// Only pointers and sizes are copied, so the view borrows the arrays of the args and must not
// outlive them.
wq_network network_of(const channel_transport_args& a) {
    wq_network net;
    net.nlinks = a.nlinks;
    net.node_dim = a.node_dim;
    net.nx1 = a.nx1;
    net.link_type = a.link_type;
    net.uslinks = a.uslinks;
    net.nuslinks = a.nuslinks;
    net.dslink = a.dslink;
    net.link_lake = a.link_lake;
    net.link_dx = a.link_dx;
    net.area = a.area;
    net.area_old = a.area_old;
    net.qp_vol = a.qp_vol;
    return net;
}

// The switch alone is not enough: the lake mass table must also hold data. Decay, seepage exchange
// and routing all ask this one test, so they agree on whether the lakes take part.
bool lakes_present(const model_state& s, const channel_transport_args& a) {
    return a.lakes_on && !s.transport.lake_mass.empty();
}

// Seconds since a pool's producing step last ran.
double period_since(const model_state& s, const process_clock& c) { return c.seconds_since_last(s.clock.now); }

// Node keys start at 1 and may reach n, hence the n + 1 entries asked for. An array already large
// enough is left alone, so nothing is reallocated on later calls with the same network.
void grow_work(array1d<double>& a, int n) {
    if (a.extent() < static_cast<std::size_t>(n) + 1) alloc_1d_double(n, a);
}

// The node work arrays, grown to `keys` node keys (node_dim x link_dim).
wq_nodes node_work_of(model_state& s, int keys) {
    transport_state& t = s.transport;
    grow_work(t.wq_conc_work, keys);
    grow_work(t.wq_mass_work, keys);
    for (auto* a : {&t.area_adt, &t.wq_qp, &t.wq_pair_disp, &t.wq_gain, &t.wq_full, &t.wq_volume, &t.wq_dropped,
                    &t.wq_change})
        grow_work(*a, keys);
    // Unlike the arrays above, these are not grown here: they must already cover every node key
    // before routing is called. The pointers are taken after the growth, since a reallocation
    // would leave earlier ones dangling.
    chan_wq_node_work& w = t.chan_wq_work;
    wq_nodes n;
    n.conc = plain(w.conc);
    n.mass = plain(w.mass);
    n.disp_coef = plain(w.disp_coef);
    n.source_rate = plain(w.source_rate);
    n.adv_flux = plain(w.adv_flux);
    n.disp_flux = plain(w.disp_flux);
    n.adv_flux_iter = plain(w.adv_flux_iter);
    n.disp_flux_iter = plain(w.disp_flux_iter);
    n.conc_iter = plain(w.conc_iter);
    n.mass_iter = plain(w.mass_iter);
    n.conc_work = plain(t.wq_conc_work);
    n.mass_work = plain(t.wq_mass_work);
    n.area_adt = plain(t.area_adt);
    n.qp = plain(t.wq_qp);
    n.pair_disp = plain(t.wq_pair_disp);
    n.gain = plain(t.wq_gain);
    n.full = plain(t.wq_full);
    n.volume = plain(t.wq_volume);
    n.dropped = plain(t.wq_dropped);
    n.change = plain(t.wq_change);
    return n;
}

wq_lakes lakes_of(model_state& s, const channel_transport_args& a) {
    transport_state& t = s.transport;
    const int k = a.k;
    wq_lakes l;
    // Without lakes the view goes back with on = false and null pointers; the caller tests on
    // before it loads or stores any lake.
    if (!lakes_present(s, a)) return l;
    l.on = true;
    l.nlakes = a.nlakes;
    l.volume = a.lake_volume;
    l.volume_old = a.lake_volume_old;
    l.conc = plain(t.lake_wq_work.conc);
    l.mass = plain(t.lake_wq_work.mass);
    l.source_rate = plain(t.lake_wq_work.source_rate);
    l.volume_adt = plain(t.lake_wq_work.volume_adt);
    l.chan_inflow_mass = row_of(t.lake_chan_inflow_mass, k);
    l.chan_outflow_mass = row_of(t.lake_chan_outflow_mass, k);
    // These two are single values per constituent for the step, while the rows above hold one
    // value per lake.
    l.inflow_total = &t.lake_inflow_mass_step[k];
    l.outflow_total = &t.lake_outflow_mass_step[k];
    return l;
}

template <class Fn>
void each_routed_node(const channel_transport_args& a, Fn fn) {
    // Loading and storing both walk the nodes through here, so what is written back is exactly the
    // set that was filled. Links that carry no constituent are skipped, and the key matches
    // wq_network::key: with node_dim 50, node 7 of link 3 is 157.
    for (int j = a.nlinks; j >= 1; --j) {
        if (!constituent_link(a.link_type[j])) continue;
        // With lakes on, a link is walked no further than the smaller of its two node counts: nx1
        // = 12 with nx1_og = 10 stops at node 10.
        const int top = a.lakes_on && a.nx1_og != nullptr ? std::min(a.nx1[j], a.nx1_og[j]) : a.nx1[j];
        for (int i = top; i >= 1; --i) fn(i, j, a.node_dim * j + i);
    }
}

// The nodes' state of constituent k into the work arrays, with the source
// rate of each node's released pools and point input (its mass booked as it
// enters).
void load_nodes(model_state& s, const channel_transport_args& a, const wq_nodes& w, double D) {
    transport_state& t = s.transport;
    const int k = a.k;
    // The outlet is the last node of the last link. If the walk does not visit that node, its
    // outflow pool is not released.
    const int outlet = a.node_dim * a.nlinks + a.nx1[a.nlinks];
    wq_node_pools p;
    p.lateral = nullptr;
    // The periods and step totals are the same for all nodes of k and are set once; only the pool
    // pointers are moved from node to node. A pool filled over 300 s gives a 60 s interval one
    // fifth of its mass, so 2 g out of 10 g.
    p.outlet_period = period_since(s, t.chan_outlet_mass_clock);
    p.lateral_period = period_since(s, t.chan_ov_exchange_clock);
    p.gw_period = period_since(s, t.stream_gw_con_clock);
    p.decay_period = period_since(s, t.chan_decay_clock);
    p.outlet_total = &t.chan_outlet_mass_step[k];
    p.lateral_total = &t.chan_ov_mass_step[k];
    p.gw_total = &t.chan_gw_mass_step[k];
    p.decay_total = &t.chan_decay_mass_step[k];
    p.point_total = &t.chan_point_mass_step[k];
    each_routed_node(a, [&](int, int, int f) {
        w.conc[f] = t.chan_node_conc[k][f];
        w.mass[f] = t.chan_node_mass[k][f];
        t.chan_wq_work.disp_coef[f] = t.chan_disp_coef[k][f];
        // The outflow pool is one value per constituent, not per node, so it is attached at the
        // outlet key alone; null switches it off elsewhere.
        p.outlet = f == outlet ? &t.chan_wq_const_work[k] : nullptr;
        p.lateral = &t.chan_qlat_mass[k][f];
        p.gw = a.stream_loss ? &t.chan_gw_mass[k][f] : nullptr;
        p.decay = t.contaminants_from_table ? &t.chan_mass[k][f] : nullptr;
        p.point_rate = t.chan_point_mass_flux[k][f];
        // The node's mass must be loaded before this call, because the transfer limits the sinks
        // by it. The rate is written through the owning array, as the view exposes it read-only.
        t.chan_wq_work.source_rate[f] = chan_node_pool_transfer(p, w.mass[f], D);
    });
}

void load_lakes(model_state& s, const channel_transport_args& a, const wq_lakes& l, double D) {
    transport_state& t = s.transport;
    const int k = a.k;
    wq_lake_pools p;
    const double wq_period = period_since(s, t.chan_wq_clock);
    // Precipitation and channel exchange share the water-quality clock; the other lake pools
    // follow the clocks of their own processes.
    p.precip_period = p.exchange_period = wq_period;
    p.gw_period = period_since(s, t.stream_gw_con_clock);
    p.decay_period = period_since(s, t.chan_decay_clock);
    p.ov_period = period_since(s, t.con_clock);
    p.precip_total = &t.lake_precip_mass_step[k];
    p.gw_total = &t.lake_gw_mass_step[k];
    p.decay_total = &t.lake_decay_mass_step[k];
    p.ov_total = &t.lake_ov_mass_step[k];
    p.exchange_total = &t.lake_exchange_mass_step[k];
    for (int L = 1; L <= a.nlakes; ++L) {
        l.conc[L] = t.lake_conc[k][L];
        l.mass[L] = t.lake_mass[k][L];
        p.precip = &t.lake_precip_mass[k][L];
        p.gw = a.chan_gw_exchange ? &t.lake_gw_mass[k][L] : nullptr;
        p.decay = t.contaminants_from_table ? &t.lake_decay_mass[k][L] : nullptr;
        p.ov = &t.lake_ov_inflow_mass[k][L];
        p.exchange = &t.lake_chan_exchange_mass[k][L];
        // As for the nodes, the mass copied just above is what the rate is worked out against.
        t.lake_wq_work.source_rate[L] = lake_constituent_rate(p, l.mass[L], D);
    }
}

// The routed state back into the run record.
void store_nodes(model_state& s, const channel_transport_args& a, const wq_nodes& w) {
    transport_state& t = s.transport;
    const int k = a.k;
    each_routed_node(a, [&](int i, int j, int f) {
        double m = w.mass[f];
        double c = w.conc[f];
        // Works on copies, so the record receives only the settled pair: a mass of -0.02 g is
        // stored as 0, and a node with no area at the end of the interval keeps its mass at
        // concentration 0.
        settle_node(m, c, a.area[i][j]);
        t.chan_node_mass[k][f] = m;
        t.chan_node_conc[k][f] = c;
    });
}

// Lake values go back just as the kernel left them, with no settling like that of the nodes.
void store_lakes(model_state& s, const channel_transport_args& a, const wq_lakes& l) {
    const int k = a.k;
    for (int L = 1; L <= a.nlakes; ++L) {
        s.transport.lake_conc[k][L] = l.conc[L];
        s.transport.lake_mass[k][L] = l.mass[L];
    }
}

}  // namespace

// Fills the decay pools from the current concentrations without touching node or lake mass. The
// mass changes later, when load_nodes and load_lakes release these pools into the source rates.
void chan_constituent_decay(model_state& s, const channel_transport_args& a) {
    transport_state& t = s.transport;
    const int k = a.k;
    wq_decay_view v;
    v.conc = row_of(t.chan_node_conc, k);
    v.decay_coef = row_of(t.chan_decay_coef, k);
    v.pool = row_of(t.chan_mass, k);
    if (lakes_present(s, a)) {
        v.nlakes = a.nlakes;
        v.lake_conc = row_of(t.lake_conc, k);
        v.lake_volume = a.lake_volume;
        v.lake_decay_coef = row_of(t.lake_decay_coef, k);
        v.lake_pool = row_of(t.lake_decay_mass, k);
    }
    const wq_decay_faults faults = chan_wq::chan_constituent_decay(network_of(a), v, a.dt);
    // The faults are only counted by the kernel; each one prints a message here and the run goes
    // on.
    for (int i = 0; i < faults.negative_areas; ++i) rt::print("area negative");
    for (int i = 0; i < faults.negative_pools; ++i) rt::print("decay negative");
}

// Fills the groundwater pool of the nodes, which load_nodes attaches only when stream_loss is set.
// Positive flow volumes run into the stream.
void stream_gw_constituent_exchange(model_state& s, const channel_transport_args& a) {
    transport_state& t = s.transport;
    wq_stream_gw_view v;
    v.water_table_given = s.run.options.water_table_given != 0;
    v.gw_simulation = a.gw_simulation;
    v.gw_boundary = a.gw_boundary;
    v.qriv = a.qriv;
    v.conc = row_of(t.chan_node_conc, a.k);
    v.gw_conc = t.gw_conc.row(a.k);
    v.pool = row_of(t.chan_gw_mass, a.k);
    v.nstream_cells = a.nstream_cells;
    v.stream_cell_nnodes = a.stream_cell_nnodes;
    v.gst_link = a.gst_link;
    v.gst_node = a.gst_node;
    v.gst_gnum = a.gst_gnum;
    v.gst_qriv_vol = a.gst_qriv_vol;
    chan_wq::stream_gw_constituent_exchange(network_of(a), v, a.dt);
}

void lake_gw_constituent_exchange(model_state& s, const channel_transport_args& a) {
    // Does nothing without lakes or without a seepage volume array.
    if (!lakes_present(s, a) || a.lake_seepage_cell_volume == nullptr) return;
    transport_state& t = s.transport;
    wq_lake_gw_view v;
    v.nlakes = a.nlakes;
    v.gw_simulation = a.gw_simulation;
    v.gw_boundary = a.gw_boundary;
    v.lake_losses = a.lake_losses;
    v.lake_ncells = a.lake_ncells;
    v.lake_search = a.lake_search;
    v.cell_number = plain(s.grid.cell_number);
    v.lake_conc = row_of(t.lake_conc, a.k);
    v.gw_conc = t.gw_conc.row(a.k);
    v.pool = row_of(t.lake_gw_mass, a.k);
    v.cell_volume = a.lake_seepage_cell_volume;
    // All constituents share the same cell volumes, so they are cleared only with the last one.
    // Constituent nconstituents must therefore come after the others, or those would find the
    // volumes already emptied.
    v.last_constituent = a.k == t.nconstituents;
    chan_wq::lake_gw_constituent_exchange(v);
}

void chan_wq_route(model_state& s, const channel_transport_args& a) {
    // Written as a negation so that a NaN interval is turned away along with zero and negative
    // ones.
    if (!(a.dt > 0.0)) return;
    const wq_nodes w = node_work_of(s, a.node_dim * a.link_dim);
    const wq_lakes l = lakes_of(s, a);
    // Must be read before load_nodes, which books the outlet release into this total; the
    // difference afterwards is what this call added.
    const double outlet_before = s.transport.chan_outlet_mass_step[a.k];
    load_nodes(s, a, w, a.dt);
    if (l.on) load_lakes(s, a, l, a.dt);
    const wq_route_stats stats = chan_wq::chan_wq_route(network_of(a), w, l, a.dt);
    // The outlet takes no more than its node held: mass its share of the
    // interval asked beyond that stayed in the channels (the node was held at
    // zero), so it did not leave through the outlet.
    const double booked = s.transport.chan_outlet_mass_step[a.k] - outlet_before;
    // The correction is capped at this call's own booking, so earlier bookings stay whole: with 5
    // g booked, 2 g unfilled leaves 3 g, and 7 g unfilled takes back just the 5 g.
    if (stats.outlet_unfilled > 0.0 && booked > 0.0)
        s.transport.chan_outlet_mass_step[a.k] -= std::min(stats.outlet_unfilled, booked);
    store_nodes(s, a, w);
    if (l.on) store_lakes(s, a, l);
}

}  // namespace zorva
