// Channel sediment transport on plain arrays: the sand of the erodible links
// moves at the capacity of Yang's unit stream power equation, limited by the
// sand a node holds; wash load (classes finer than the sand threshold) travels
// with the discharge or settles into the bed of a dry node; the bed elevation
// follows the sand volume of each node. The entry adapter
// (chan_sediment_entry.cpp) fills the views from the run record, calls
// chan_sediment_transport once per channel step and books the tally.
//
// Node arrays are the model's 1-based [node][link] tables; the sediment tables
// have a third index: ch_sand_vol [node][link][0..nsand] (0 all the sand of the
// node, c the part that came in laterally as the c-th sand class),
// ch_wash_vol [node][link][0..nwash] (c the c-th wash class, 0 their sum),
// qlat_sed [node][link][class number 1..nsed].
#pragma once

#include "model/core/link_kinds.h"
#include "model/core/transport_tallies.h"

namespace zorva::chan_sed {

// The network, its water after the routing of the step and its sections.
struct network_view {
    int nlinks = 0;
    int node_dim = 0;
    const int* nx1 = nullptr;
    const int* dslink = nullptr;
    const int* link_type = nullptr;
    const double* link_dx = nullptr;
    const double* const* yp = nullptr;
    const double* const* bel = nullptr;
    const double* const* qp = nullptr;
    const double* const* bottom = nullptr;
    const double* const* sslope = nullptr;
    const double* const* max_eros = nullptr;
    // Break-point tables: table of each node, depth step and rows of each
    // table, and per [row][table] area, top width and the perimeter part.
    const int* const* table_num = nullptr;
    const double* table_dy = nullptr;
    const int* table_npts = nullptr;
    const double* const* xarea = nullptr;
    const double* const* xtw = nullptr;
    const double* const* xp = nullptr;
    // Flow area of the outlet node when its link is not erodible, from its
    // section as the routing computes it (0: none).
    double outlet_area = 0.0;
    // Channel-network lakes (all null without them): nodes of each link as
    // read (those past `nx1` are under a lake), the lake of a lake link and
    // the lakes' water levels.
    const int* nx1_og = nullptr;
    const int* link_lake = nullptr;
    const double* lake_elev = nullptr;
};

// The sediment pools, the per-step outputs and the constants of the step.
struct sediment_view {
    int nsand = 0;
    int nwash = 0;
    const int* class_order = nullptr;  // wash classes, then sand classes (class numbers)
    const double* const* const* qlat_sed = nullptr;
    double* const* const* ch_sand_vol = nullptr;
    double* const* const* ch_wash_vol = nullptr;
    double* const* new_bel = nullptr;
    double* outlet_sand_rate = nullptr;  // 1..nsand; nsand + 1 unclassified sand (m3/s)
    double* outlet_wash_rate = nullptr;  // 1..nwash; 0 their sum (m3/s)
    // Per-node rates for the outputs, written only when `recording`.
    bool recording = false;
    double* const* qsmax = nullptr;
    const int* const* cell_lookup = nullptr;  // grid cell of each node
    int non_ortho_channels = 0;
    double gridsize = 0.0;
    double sand_threshold = 0.0;  // mm
    double viscosity = 0.0;       // kinematic, m2/s
    double porosity = 0.0;
    int event_steps = 0;          // printed in the messages
};

enum class fault { none, wash_not_a_number, outlet_sand_short };
struct outcome {
    fault kind = fault::none;
    int node = 0;
    int link = 0;
    int size_class = 0;  // the size class the outlet fault names
};

// Fall velocity (m/s) and its Reynolds number of the threshold diameter.
struct fall {
    double d = 0.0;  // m
    double w = 0.0;
    double rw = 0.0;
};
fall threshold_fall(double sand_threshold_mm, double viscosity);

// Flow area and perimeter of break-point table `table` at depth h.
void chan_sed_interp(int table, const double* table_dy, const int* table_npts, const double* const* xarea,
                     const double* const* xtw, const double* const* xp, double h, double& area, double& perimeter);

// Sand transport rate (m3/s) of a node from the hydraulics of its source:
// velocity v, hydraulic radius r, slope, the node's own discharge q.
double yang_sand_rate(const fall& f, double viscosity, double v, double r, double slope, double q);

// Bed surface elevation of a node holding `sand` m3 (the full erodible
// layer as the channel set-up fills it leaves the bed at `bel`).
double bed_elevation(double sand, double bel, double bottom, double side, double max_eros, double gridsize,
                     double porosity);

// One channel step of dt seconds. On a fault the caller prints nothing more
// than the message it names and stops the run; the pools hold what was done.
outcome chan_sediment_transport(const network_view& net, const sediment_view& sed, double dt, tally& moved);

// The passes, in the order the step runs them.
void sand_pass(const network_view& net, const sediment_view& sed, const fall& f, double dt, tally& moved,
               outcome& out);
void wash_settling_pass(const network_view& net, const sediment_view& sed, tally& moved);
void wash_transport_pass(const network_view& net, const sediment_view& sed, double dt, tally& moved);
void close_wash_sums(const network_view& net, const sediment_view& sed);
// The bed elevation of every node of the erodible links from the sand it holds.
void update_beds(const network_view& net, const sediment_view& sed);

// A node (i, j) and the node its discharge exchanges with. What the source
// passes on goes to (to_i, to_j): the receiver, or the first node past the
// structure links that follow it; into a lake when that node's water is a
// lake's (a lake link, or a node a lake has taken).
struct node_pair {
    int src_i = 0, src_j = 0;
    int rcv_i = 0, rcv_j = 0;  // 0 at the outlet or where nothing follows
    int to_i = 0, to_j = 0;    // 0 at the outlet or where nothing follows
    bool outlet = false;
    bool into_lake = false;
};
node_pair source_and_receiver(const network_view& net, int i, int j);
// Water level of the receiver: the lake's level when its water is a lake's.
double receiver_level(const network_view& net, const node_pair& p);
// The wash load of the nodes that lakes have taken settles in the lakes.
void settle_taken_nodes(const network_view& net, const sediment_view& sed, tally& moved);
// Flow area and perimeter of the section of node (i, j) at depth h: the
// trapezoid of an erodible trapezoid link, the table of a break-point link.
void erodible_section(const network_view& net, int i, int j, double h, double& area, double& perimeter);
// Row of the column-0 node total in qsmax: the node's cell or its key.
int total_row(const sediment_view& sed, const network_view& net, int i, int j);

}  // namespace zorva::chan_sed
