// Work storage of the pipe-network solver, kept for the process and grown
// when a later run needs more. Per-node values are stored superlink by
// superlink: element (l, k) at l * stride + k.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "model/process/superlink_geometry.h"
#include "model/process/superlink_lu.h"
#include "model/process/superlink_view.h"

namespace zorva {

struct superlink_work {
    std::size_t stride = 0;  // nodes per superlink held, node 0 included
    // Per pipe and node: flow (m3/s), flow area at the mean depth (m2) and the
    // forward (U, V, W) and backward (X, Y, Z) recurrence coefficients.
    std::vector<double> Q, A, U, V, W, X, Y, Z;
    // The water the continuity equations hold (m3): per pipe, and per node
    // over its surface area As; and per pipe the free surface (m2, top width
    // times length) the equations store over in the interval being worked on.
    std::vector<double> pipe_held, node_held, pipe_surface;
    // Per node: the water it holds beyond what its equations booked (m3),
    // given back by its continuity in this interval; the depths (m) and
    // pipe flows (m3/s) at the start of the interval, and the change of depth
    // (m) its equation gave in the last pass. Per pipe: the free surface a
    // further pass would store over (m2).
    std::vector<double> unbooked, y_start, Q_start, dy, next_surface;
    // Per pipe: the last mean depth below the crown whose section was worked
    // out, and that section (the stored volume at the end of an interval and
    // the geometry at the start of the next share it).
    std::vector<double> sec_mean;
    std::vector<pipe_section> sec;
    // Per node of the superlink being worked on.
    std::vector<double> top_width, hyd_R, l_veloc, n_veloc, a, b, c, P, E, D;
    // Per superlink: end flows, end relations and flow areas at the end nodes.
    std::vector<double> slink_q_up, slink_q_down, us_gam, us_mu, us_kap, ds_gam, ds_mu, ds_kap, us_alpha,
        us_beta, us_chi, ds_alpha, ds_beta, ds_chi, Dstar, area_up, area_down, yc_up, yn_up, yc_down, yn_down;
    // Per superlink: the flow leaving its upstream superjunction and the flow
    // entering its downstream one in the two heads (the end flows and the
    // change of the water held at the end nodes), and the last entering and
    // leaving flows.
    std::vector<double> leave_alpha, leave_beta, leave_chi, enter_alpha, enter_beta, enter_chi, q_enter, q_leave;
    // Per superjunction.
    std::vector<double> sjunc_rhs, sjunc_fixed_head, sjunc_held, H_start;
    // Per superlink: the end flows at the start of the interval.
    std::vector<double> q_up_start, q_down_start;
    // Per superlink: the end flows the end-depth relations of a pass are
    // worked out at (the start flows, then those of the last pass).
    std::vector<double> lin_q_up, lin_q_down;
    // Per superlink: 1 when its downstream end at a fixed-head superjunction
    // (a free outfall) is closed for the interval, because the outfall would
    // give water back to it; the closed end's depth is then
    // closed_slope * y[1] + closed_base.
    std::vector<double> closed_down, closed_slope, closed_base;
    // Per cell: the depths of the overland lake cells before the network's
    // exchange with the surface (empty without overland lakes).
    std::vector<double> lake_cell_depths;
    lu_system F;
    // Volumes (m3) of the run: taken in by inlets, by tile drains, returned by
    // surcharge, let out at the outfalls; stored at the first interval and now.
    double inlet_volume = 0.0, tile_volume = 0.0, surcharge_volume = 0.0, outfall_volume = 0.0;
    double channel_outfall_volume = 0.0;  // the part of outfall_volume let into the channels
    double start_volume = 0.0, stored_volume = 0.0;
    // Of one call: surface volume available to the inlets and taken by them.
    double available_volume = 0.0, taken_volume = 0.0;
    int dried_cells = 0, surcharge_count = 0;
    // Water the solver's depth floors gave the network beyond what came in
    // less what went out (m3, negative when it took more away), not yet paid
    // back; and the water given onto grid cells over one call (cell, m3).
    double created_unpaid = 0.0;
    // Created water the outflows were cut by, which the solver's books, still
    // short of it, would otherwise take back from the depths (m3).
    double created_paid = 0.0;
    std::vector<std::pair<int, double>> given_cells;

    std::size_t at(int l, int k) const { return static_cast<std::size_t>(l) * stride + static_cast<std::size_t>(k); }
    // Sizes the storage for network `v`, keeping it when large enough.
    void fit(const pipe_view& v);
};

// The solver's process-wide storage.
superlink_work& superlink_storage();

// Readies the kept storage for a new run: allocations stay, sizes, contents
// and totals start afresh (fit sizes them for the run's network).
void start_new_run(superlink_work& w);

// First interval of a run: totals cleared, heads at the inverts, depths and
// flows at their starting values, the starting volume stored.
void superlink_start_run(const pipe_view& v, superlink_work& w);

// Water exchanged with the ground surface through the inlets and surcharged
// manholes, and the tile-drain inflow, over one interval.
void superlink_surface_exchange(const pipe_view& v, superlink_work& w, double dt);

// Sets the water the continuity equations hold to what the pipes' sections,
// the nodes and the superjunctions hold at the current depths and heads (run
// start).
void superlink_hold_stored(const pipe_view& v, superlink_work& w);

// The water the continuity equations hold (m3): what came in less what went
// out since the run start, whatever the sections hold.
double superlink_held_volume(const pipe_view& v, const superlink_work& w);

// The water the network holds at its depths and heads (m3): every node over
// its surface area, every pipe's section at its mean depth, every superjunction
// that does not keep a fixed head above its invert; no depth or head below
// its invert counts.
double superlink_water_volume(const pipe_view& v, superlink_work& w);

// One interval of the network after the surface exchange: superlink
// coefficients, superjunction heads, node depths and pipe flows (in up to
// four passes over the interval's storing surfaces), outfalls and the water
// the continuity equations hold. 0, or -1 for a singular superjunction
// system or a node depth that is not a finite number (run stopped).
int superlink_advance(const pipe_view& v, superlink_work& w, double dt);

}  // namespace zorva
