// The pipe network as the solver's kernels see it: plain 1-based arrays of
// the superlinks, superjunctions, nodes and pipes, and of the grid cells the
// inlets drain. [node][superlink] arrays are row tables, read as a[k][l].
// The entry adapter (superlink_entry.cpp) fills the view from the pipes member
// and the arrays of other members its caller hands it;
// the kernels read and write no files and book nothing.
#pragma once

namespace zorva {

struct model_state;
struct tile_drain_args;

struct pipe_view {
    // Sizes and switches.
    int nsuperjunctions = 0, nsuperlinks = 0, superlink_max_nodes = 0;
    int tile_drains_present = 0;
    double gridsize = 0.0;  // cell size, m

    // Superlinks: pipe count and end superjunctions.
    const int* superlink_nodes = nullptr;
    const int* superlink_up_junction = nullptr;
    const int* superlink_down_junction = nullptr;
    // Superjunctions: fixed-head flag, grid cell, ground and invert (m), plan area (m2).
    const int* sjunc_inlet_flag = nullptr;
    const int* sjunc_gnum = nullptr;
    const double* sjunc_ground_elev = nullptr;
    const double* sjunc_invert_elev = nullptr;
    const double* sjunc_area = nullptr;
    // [node][superlink]: inlet types (row 0 the superjunctions), grid cells, node data.
    const int* const* inlet_type = nullptr;
    const int* const* superlink_node_gnum = nullptr;
    const double* const* node_ground_elev = nullptr;
    const double* const* slink_node_Zinv = nullptr;
    const double* const* As = nullptr;
    // [pipe][superlink]: section type, diameter and width (m), slope, Manning n, length (m).
    const int* const* sec_type = nullptr;
    const double* const* diameter = nullptr;
    const double* const* width = nullptr;
    const double* const* S0 = nullptr;
    const double* const* M_n = nullptr;
    const double* const* dx = nullptr;

    // Surface exchange: overland flow at the inlets (row 0 the superjunctions),
    // tile inflow of the nodes (m3/s; null without drains), cell water depth (m).
    const double* const* flow_to_superlink = nullptr;
    const double* const* superlink_tile_flow = nullptr;
    double* ov_depth = nullptr;

    // State carried from interval to interval.
    double* superlink_up_invert = nullptr;
    double* superlink_down_invert = nullptr;
    double* sjunc_head = nullptr;      // m
    double* sjunc_inflow = nullptr;    // m3/s
    double* sjunc_outlet_q = nullptr;  // outfall flow to a channel node, m3/s
    double* const* slink_node_depth = nullptr;  // m above the node invert
    double* const* Q_node = nullptr;            // lateral inflow of a node, m3/s
};

// The drain pipes under grid cells and the water table they take water from.
struct drain_view {
    int npipe_cells = 0;
    const int* cell_npipes = nullptr;  // pipes of each pipe cell
    // [pipe cell][pipe]: superlink, node, grid cell and share of the pipe.
    const int* const* gpi_link = nullptr;
    const int* const* gpi_node = nullptr;
    const int* const* gpi_gnum = nullptr;
    const double* const* gpi_pct = nullptr;
    const double* water_table = nullptr;                         // by grid cell, m
    const double* const* superlink_pipe_conductivity = nullptr;  // [pipe][superlink]
    double* const* superlink_tile_flow = nullptr;                // [node][superlink], m3/s
    double* tile_flow_rate = nullptr;                            // by grid cell, m3/s
    // Over a simulated aquifer a cell's drains take no more than the cell
    // holds above its least thickness over the coming interval, less the drain
    // water its solver has still to give (all null without an aquifer).
    const double* aquifer_bottom = nullptr;  // by grid cell, m
    const double* storage = nullptr;         // storage coefficient by grid cell
    const double* pending = nullptr;         // drain water owed by the cell, m3
    double cell_area = 0.0;                  // m2
    double interval = 0.0;                   // s
};

// The view of the pipe network of run record `s`, from its pipes member
// only: the cell depths and the channel outfall flows (ov_depth,
// sjunc_outlet_q) are left null for the caller to give.
pipe_view pipe_view_of(model_state& s);
// The view of its drain pipes over the water table the args carry.
drain_view drain_view_of(model_state& s, const tile_drain_args& args);

// Inflow of every drain pipe from the water table of its cell, added to the
// node's tile flow and the cell's drain rate; the surface inflows of the
// network are cleared for the next interval. 1 when some drain's water
// surface differs from its water table, else 0.
int tile_drain_kernel(const pipe_view& v, const drain_view& d);

}  // namespace zorva
