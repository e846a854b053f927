// The explicit channel kernels' view of the network: plain 1-based arrays
// (element 0 unused; two-dimensional ones as row tables, [node][link] unless
// named otherwise) of the links, nodes, cross-sections, structures, lakes and
// stream cells, filled once per call by the entry adapter
// (channel_entry.cpp). The kernels (channel_section, channel_route,
// channel_flows, channel_continuity, channel_capture, channel_lateral,
// channel_lake_extent and the router's work storage) read and write these arrays, read and write no files
// and book nothing: what they move is returned, or handed to the adapter's
// hooks after every routing sub-step, and the adapter books it.
#pragma once

#include <cstddef>
#include <vector>

#include "model/core/channel_records.h"
#include "model/core/checked_array.h"

namespace zorva {

struct time_series;

// Volumes of one accepted routing sub-step for the books, in the order they moved.
struct channel_substep_volumes {
    std::vector<double> point;      // point inputs of the routed nodes, node by node (m3)
    double first_order = 0.0;       // first-order inflow of one head link (m3)
    int first_order_links = 0;      // head links that took it
    double clip = 0.0;              // water added where an accepted area was raised to zero (m3)
    std::vector<double> lake_point;  // point-source series of the lake links, link by link (m3)
    double lake_seepage_in = 0.0;    // lake-bed seepage into the lakes (m3)
    double lake_seepage_out = 0.0;   // lake-bed seepage out of the lakes (m3)
};

// Calls back into the rest of the model from inside the router.
struct channel_hooks {
    void* context = nullptr;
    // The stream-bed and lake-bed exchange for a sub-step of h seconds; -1 after a fatal stop.
    int (*exchange)(void* context, double h) = nullptr;
    // Books the volumes of an accepted sub-step.
    void (*book_substep)(void* context, const channel_substep_volumes& volumes) = nullptr;
};

// Flags the kernels raise for the adapter.
struct channel_flags {
    bool table_exceeded = false;  // a depth or area beyond the last row of its cross-section table
    double lake_taken_water = 0.0;  // m3 of surface water the lakes took with their new cells
};

struct channel_view {
    // Network.
    int nlinks = 0;
    int node_dim = 0;
    int* nx1 = nullptr;       // nodes of each link (changes as lakes capture and release nodes)
    int* nx1_og = nullptr;    // nodes of each link as read
    int* link_type = nullptr;
    int* link_type_og = nullptr;
    int* link_ref = nullptr;  // link whose trapezoid section a link uses
    int* nuslinks = nullptr;
    int* const* uslinks = nullptr;  // [link][k]
    int* dslink = nullptr;
    int* link_lake = nullptr;  // null without lakes
    const double* link_dx = nullptr;
    const double* inv_mannings_n = nullptr;

    // Nodes.
    double* const* area = nullptr;
    double* const* chan_depth = nullptr;
    double* const* yp = nullptr;  // water surface
    const double* const* bel = nullptr;  // bed elevation
    double* const* conv = nullptr;
    double* const* topw = nullptr;
    double* const* qp = nullptr;
    double* const* qlat = nullptr;
    double* const* qriv = nullptr;
    double* const* qp_vol = nullptr;
    const double* const* bankfull_dep = nullptr;
    double* const* pct_flooded = nullptr;
    const double* const* chan_point_Q = nullptr;
    time_series* const* const* stream_pointsource = nullptr;  // null without channel point sources

    // Cross-sections: trapezoids [node][link_ref], break-point tables [row][table].
    const double* const* bottom = nullptr;
    const double* const* sslope = nullptr;
    const int* const* table_num = nullptr;
    int nxsec_tables = 0;
    const int* table_npts = nullptr;
    const double* table_dy = nullptr;
    const double* const* xarea = nullptr;
    const double* const* xtw = nullptr;
    const double* const* xk = nullptr;

    // Structures.
    structure_element* structures = nullptr;
    const link_struct_range* link_structs = nullptr;
    std::size_t nlink_structs = 0;

    // Lakes of the network.
    int lakes_on = 0;
    int nlakes = 0;
    double* lake_volume = nullptr;
    double* lake_volume_start = nullptr;
    double* lake_volume_prev = nullptr;  // volume at the last extent update
    double* lake_elev = nullptr;
    double* lake_area = nullptr;
    double* lake_inflow_event = nullptr;
    double* lake_outflow_event = nullptr;
    const int* lake_losses = nullptr;
    int* lake_ncells = nullptr;
    const int* const* const* lake_search = nullptr;  // [lake][1 row, 2 column][point]
    const int* lake_search_npts = nullptr;
    const double* lake_seepage_rate = nullptr;  // by cell, null unless lakes exchange with the aquifer
    double* lake_seepage_cell_volume = nullptr;
    // With the aquifer simulated: the lake water the aquifer gave each cell
    // since its last solve (the solver's lake term, m3), and the aquifer's
    // heads, bottoms and storage coefficients by cell; null otherwise.
    double* lake_aquifer_work = nullptr;
    const double *water_table = nullptr, *aquifer_bottom = nullptr, *gw_storage_coef = nullptr;
    int* lake_cell = nullptr;       // lake of each cell
    int* lake_cell_flag = nullptr;  // by cell: 1 taken, -1 released at the last extent update
    int gw_simulation = 0;
    int* gw_boundary = nullptr;
    const int* gw_boundary_og = nullptr;  // null without the boundary codes as read

    // Weather of the hour, for the lake evaporation.
    double hmet_temperature = 0.0;
    double hmet_wind_speed = 0.0;
    double hmet_rel_humidity = 0.0;

    // Stream cells and the surface.
    int ncells = 0;
    double gridsize = 0.0;
    const int* const* cell_number = nullptr;
    int nstream_cells = 0;
    const int* stream_cell_nnodes = nullptr;
    const int* const* gst_gnum = nullptr;  // [stream cell][k]
    const int* const* gst_link = nullptr;
    const int* const* gst_node = nullptr;
    const double* const* gst_pct = nullptr;
    const double* const* gst_sac_weight = nullptr;
    double* const* gst_qriv = nullptr;
    double* const* gst_qriv_vol = nullptr;
    double* const* gst_Vlat = nullptr;
    double* stream_gw_work = nullptr;
    double* ov_depth = nullptr;
    const double* elevation = nullptr;
    double* cell_lateral_volume = nullptr;

    // Pipe-network outfalls.
    int storm_sewer = 0;
    int nsuperjunctions = 0;
    const int* sjunc_outlet_node = nullptr;
    const int* sjunc_outlet_link = nullptr;
    const double* sjunc_outlet_q = nullptr;

    // Constituents of the channel and its lakes.
    int chan_con_trans = 0;
    // The lateral volumes of the cells and grid-stream entries are booked for
    // the constituent exchange (channel or overland constituents on).
    int lateral_volumes_booked = 0;
    int nconstituents = 0;
    double* const* chan_node_mass = nullptr;  // [constituent][node_dim x link + node]
    double* const* chan_node_conc = nullptr;
    double* const* lake_conc = nullptr;  // [constituent][lake]
    const double* const* lake_mass = nullptr;
    double* const* lake_chan_exchange_mass = nullptr;
    double* const* lake_ov_inflow_mass = nullptr;
    const row_array* ov_mass_cells = nullptr;  // [constituent] rows by cell, a row may be missing
    const row_array* ov_conc_cells = nullptr;

    // Hydrograph locations of a calibration.
    int optimize = 0;
    int nhyd_locations = 0;
    const int* hyd_location_node = nullptr;
    const int* hyd_location_link = nullptr;
    double* hyd_location_volume = nullptr;

    // Options and the clock.
    double now = 0.0;
    double max_courant_number = 0.0;
    double first_order_chan_q = 0.0;
    int stream_loss = 0;
    int chan_gw_exchange = 0;
    int head_bound = 0;
    int overbank_flow = 0;
    int sacramento = 0;
    double sac_channel_q = 0.0;

    channel_flags* flags = nullptr;
    channel_hooks hooks;
};

}  // namespace zorva
