// The channel water-quality kernels on plain arrays: the routing of one
// dissolved constituent through the channel network and its lakes over one
// water-quality interval, and the kinetics that fill and release the pending
// pools of the nodes and lakes (decay, groundwater exchange, lateral inflow,
// outlet outflow). They read and write no files, allocate nothing and book
// nothing: the entry adapters (chan_wq_entry.cpp) fill the views from the run
// record and book what the kernels move.
#pragma once

#include "model/core/link_kinds.h"
#include "model/core/model_arrays.h"

namespace zorva::chan_wq {

// Volumes, masses and times at or below this count as nothing.
constexpr double wq_tiny = 1e-16;

// The channel network. Node-keyed arrays hold one value per node at
// link x node_dim + node; [node][link] tables are the run record's.
struct wq_network {
    int nlinks = 0;
    int node_dim = 0;
    const int* nx1 = nullptr;
    const int* link_type = nullptr;
    const int* const* uslinks = nullptr;  // [link][1..nuslinks]
    const int* nuslinks = nullptr;
    const int* dslink = nullptr;
    const int* link_lake = nullptr;  // lake of a lake link
    const double* link_dx = nullptr;
    const double* const* area = nullptr;      // [node][link], m2 at the end of the interval
    const double* const* area_old = nullptr;  // [node][link], m2 at its start
    const double* const* qp_vol = nullptr;    // [node][link], m3 that left towards the next node

    int key(int node, int link) const { return link * node_dim + node; }
    int last(int link) const { return key(nx1[link], link); }
};

// Node-keyed working arrays of the routing, shared by every constituent.
struct wq_nodes {
    double* conc = nullptr;  // g/m3: in at the start, out at the end of the interval
    double* mass = nullptr;  // g, likewise
    const double* disp_coef = nullptr;
    const double* source_rate = nullptr;  // g/s from the node's pools
    double* adv_flux = nullptr;   // g over the sub-step to the next node
    double* disp_flux = nullptr;  // g/s to the next node
    double* adv_flux_iter = nullptr;
    double* disp_flux_iter = nullptr;
    double* conc_iter = nullptr;
    double* mass_iter = nullptr;
    double* conc_work = nullptr;
    double* mass_work = nullptr;
    double* area_adt = nullptr;  // m2, the flow area interpolated over the interval
    // The interval's water, copied node-keyed once per call so that the
    // sub-steps walk contiguous memory.
    double* qp = nullptr;         // m3 each node passed on (every link)
    double* pair_disp = nullptr;  // min(E A) of a node and the next one; NaN where either is dry
    double* gain = nullptr;       // m2 the flow area grows over the interval
    double* full = nullptr;       // m3 in the node at the end of the interval
    double* volume = nullptr;     // m3, area_adt x link_dx
    // Mass each node's last update dropped below zero (what its sinks asked
    // of it beyond what it held), kept for the sub-step's result.
    double* dropped = nullptr;
    // The mass change of each routed node over the sub-step.
    double* change = nullptr;
};

// The channel-network lakes of one constituent k (used only when on).
struct wq_lakes {
    bool on = false;
    int nlakes = 0;
    const double* volume = nullptr;      // m3 at the end of the interval
    const double* volume_old = nullptr;  // m3 at its start
    double* volume_adt = nullptr;        // m3 interpolated, work
    double* conc = nullptr;
    double* mass = nullptr;
    const double* source_rate = nullptr;  // g/s from the lake's pools
    double* chan_inflow_mass = nullptr;   // g from the channels, by lake (run-long)
    double* chan_outflow_mass = nullptr;  // g to the channels, by lake (run-long)
    double* inflow_total = nullptr;       // g of this step, one value
    double* outflow_total = nullptr;      // g of this step, one value
};

// What one routing call took, for the benchmark and tests.
struct wq_route_stats {
    int substeps = 0;
    int iterations = 0;
    double outlet_unfilled = 0.0;  // g the outlet node's sinks asked beyond what it held
};

// Routes one constituent through the network and its lakes over the
// interval of D seconds.
wq_route_stats chan_wq_route(const wq_network& net, const wq_nodes& w, const wq_lakes& lakes, double D);
// Channel mass into and out of the lakes over one sub-step, and the lakes' own sources.
void chan_wq_lakes(const wq_network& net, const wq_lakes& lakes, const double* adv, double dt);

// The routed state a node keeps: a negative mass is dropped, and a node
// without flow area keeps its mass at concentration 0 until water comes back.
void settle_node(double& mass, double& conc, double area);

// Kinetics of one constituent k. Rows are k's: node-keyed for the channel,
// by lake 1..nlakes for the lakes.
struct wq_decay_view {
    const double* conc = nullptr;        // node concentration
    const double* decay_coef = nullptr;  // 1/s, node-keyed
    double* pool = nullptr;              // decayed mass waiting for release, node-keyed
    int nlakes = 0;
    const double* lake_conc = nullptr;
    const double* lake_volume = nullptr;
    const double* lake_decay_coef = nullptr;
    double* lake_pool = nullptr;
};
// Nodes the decay found with a negative area, and decay pools that came out negative.
struct wq_decay_faults {
    int negative_areas = 0;
    int negative_pools = 0;
};
// Decays the channel nodes and (once each) the lakes over dt seconds.
wq_decay_faults chan_constituent_decay(const wq_network& net, const wq_decay_view& v, double dt);

struct wq_stream_gw_view {
    bool water_table_given = false;
    bool gw_simulation = false;
    const int* gw_boundary = nullptr;      // by cell
    const double* const* qriv = nullptr;   // [node][link], m3/s per m of channel into the stream
    const double* conc = nullptr;          // node concentration of k
    const double* gw_conc = nullptr;       // groundwater concentration of k by cell
    double* pool = nullptr;                // node-keyed, into the stream
    int nstream_cells = 0;
    const int* stream_cell_nnodes = nullptr;
    const int* const* gst_link = nullptr;
    const int* const* gst_node = nullptr;
    const int* const* gst_gnum = nullptr;
    const double* const* gst_qriv_vol = nullptr;  // m3 into the stream since the last exchange
};
void stream_gw_constituent_exchange(const wq_network& net, const wq_stream_gw_view& v, double dt);

struct wq_lake_gw_view {
    int nlakes = 0;
    bool gw_simulation = false;
    const int* gw_boundary = nullptr;
    const int* lake_losses = nullptr;
    const int* lake_ncells = nullptr;
    const array3d<int>* lake_search = nullptr;  // [lake][1 row, 2 column][point]
    const int* const* cell_number = nullptr;         // [row][column]
    const double* lake_conc = nullptr;
    const double* gw_conc = nullptr;  // by cell
    double* pool = nullptr;           // by lake, into the lake
    double* cell_volume = nullptr;    // m3 of seepage into the lake by cell since the last exchange
    bool last_constituent = false;    // clear the cell volumes afterwards
};
void lake_gw_constituent_exchange(const wq_lake_gw_view& v);

// A pool filled over `period` seconds releases the share interval / period
// when the period is longer than the interval by more than the tolerance,
// else all of it; the pool loses what is released.
double release_pool(double& pool, double period, double interval);

// Pools and step totals of one node of constituent k; a null pool is off.
struct wq_node_pools {
    double* outlet = nullptr;  // outlet node only
    double* lateral = nullptr;
    double* gw = nullptr;
    double* decay = nullptr;
    double outlet_period = 0.0, lateral_period = 0.0, gw_period = 0.0, decay_period = 0.0;  // s
    double* outlet_total = nullptr;
    double* lateral_total = nullptr;
    double* gw_total = nullptr;
    double* decay_total = nullptr;
    double point_rate = 0.0;  // g/s of the node's point input
    double* point_total = nullptr;  // the point input's mass of the interval (g)
};
// Releases the node's pools over the interval of D seconds and returns its
// source rate (g/s), never taking the node below zero mass.
double chan_node_pool_transfer(const wq_node_pools& p, double node_mass, double D);

struct wq_lake_pools {
    double* precip = nullptr;
    double* gw = nullptr;
    double* decay = nullptr;
    double* ov = nullptr;
    double* exchange = nullptr;
    double precip_period = 0.0, gw_period = 0.0, decay_period = 0.0, ov_period = 0.0, exchange_period = 0.0;
    double* precip_total = nullptr;
    double* gw_total = nullptr;
    double* decay_total = nullptr;
    double* ov_total = nullptr;
    double* exchange_total = nullptr;
};
double lake_constituent_rate(const wq_lake_pools& p, double lake_mass, double D);

}  // namespace zorva::chan_wq
