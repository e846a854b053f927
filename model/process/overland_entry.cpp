// The overland entry points of the physics table: they unpack the run record
// for the routing, boundary and low-spot kernels (overland_kernels.h), keep
// the routers' process-wide state and book what the kernels return.
// Called by the overland step (model/run/steps_overland.cpp).
#include <cstddef>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/core/process_memory.h"
#include "model/core/time_series.h"
#include "model/process/overland_flow.h"
#include "model/process/overland_kernels.h"

namespace zorva {

namespace {

// Kept for the life of the process, across the runs of a calibration.
explicit_router_memory& explicit_memory() { return kept<explicit_router_memory>(kept_store::explicit_router); }
// The store hands back the same vector at each call, so what ade_route leaves in it is there for
// the next step.
std::vector<double>& ade_saved_depth() { return kept<std::vector<double>>(kept_store::ade_depth); }

// Cells are numbered from 1, so slot 0 counts towards the extent: a grid of 100 cells needs an
// extent of 101. An array that is already long enough keeps its old values, so a kernel that needs
// zeros must clear it itself, as the explicit router does with the changes before its sweeps.
template <class T>
void ensure_cells(array1d<T>& a, int ncells) {
    if (a.extent() < static_cast<std::size_t>(ncells) + 1) a.assign_zero(static_cast<std::size_t>(ncells));
}

// The view borrows the arrays of the model state and copies nothing. It holds only until one of
// them is resized, so it is built anew for each call.
ov_grid grid_of(const model_state& s) {
    ov_grid g;
    g.ncells = s.grid.ncells;
    g.dx = s.grid.gridsize;
    g.right = s.grid.cell_right.data();
    g.down = s.grid.cell_down.data();
    g.left = s.grid.cell_left.data();
    g.up = s.grid.cell_up.data();
    g.elevation = s.grid.elevation.data();
    g.slope_x = s.grid.slope_x.data();
    g.slope_y = s.grid.slope_y.data();
    g.reten = s.overland.reten_depth.data();
    g.rough = s.overland.roughness.data();
    // The explicit router takes a null dike pointer as a grid without dikes and then skips the
    // dike test on its faces.
    if (s.run.options.dike_map_given && s.overland.dike_cells) g.dike = s.overland.dike_cells.data();
    // The wetland pointer also steers the explicit router: its single pass over ordinary cells
    // runs only when this is null and no lakes are routed.
    if (s.run.mt_wetland_properties && s.overland.wetland_id) {
        g.wetland = s.overland.wetland_id.data();
        g.wetland_props = s.overland.wetland_props.data();
    }
    return g;
}

bool has_overland_lakes(const model_state& s) {
    return s.run.options.overland_lake_map_given != 0 && s.overland.olake_cell;
}
bool has_channel_lakes(const overland_route_args& a) { return a.lakes_on != 0 && a.lake_cell && a.nlakes > 0; }

// The mode in l must be set beforehand, since it picks the one kind of lake the router sees; plain
// mode gets neither. The channel lake arrays are the caller's own, so the volumes and flows a
// router changes are changed in place.
void set_lake_arrays(model_state& s, const overland_route_args& a, ov_lakes& l) {
    if (l.mode == ov_lake_mode::overland) {
        l.olake_cell = s.overland.olake_cell.data();
        l.olakes = s.overland.overland_lakes.data();
        l.nolakes = s.overland.noverland_lakes;
    } else if (l.mode == ov_lake_mode::channel) {
        l.lake_cell = a.lake_cell;
        l.lake_elev = a.lake_elev;
        l.lake_volume = a.lake_volume;
        l.lake_inflow = a.lake_inflow_event;
        l.lake_outflow = a.lake_outflow_event;
        l.nlakes = a.nlakes;
    }
}

// Without low spots the count keeps its default and the explicit router makes no low-spot pass.
// The overland lakes are passed along whenever they exist, whatever lake mode the router runs in.
ov_lowspots lowspots_of(model_state& s) {
    ov_lowspots spots;
    if (!s.run.options.lowspot_file_given || s.overland.nlowspots <= 0) return spots;
    spots.count = s.overland.nlowspots;
    spots.spots = s.overland.lowspots.data();
    spots.cell_number = &s.grid.cell_number;
    spots.rows = s.grid.rows;
    spots.cols = s.grid.cols;
    if (has_overland_lakes(s)) {
        spots.olake_cell = s.overland.olake_cell.data();
        spots.olakes = s.overland.overland_lakes.data();
    }
    return spots;
}

ov_router_io router_io(model_state& s, const overland_route_args& a, ov_lake_mode mode) {
    // The work arrays are sized before any pointer is taken below, because growing one may move
    // its storage.
    ensure_cells(s.overland.ov_depth_change, s.grid.ncells);
    ensure_cells(s.overland.cell_work, s.grid.ncells);
    ensure_cells(s.overland.ov_flux_predictor, s.grid.ncells);
    ov_router_io io;
    io.grid = grid_of(s);
    io.lakes.mode = mode;
    set_lake_arrays(s, a, io.lakes);
    io.lowspots = lowspots_of(s);
    io.depth = s.overland.ov_depth.data();
    io.change = s.overland.ov_depth_change.data();
    io.flux_x = s.overland.ov_flux_x.data();
    io.flux_y = s.overland.ov_flux_y.data();
    io.work = s.overland.cell_work.data();
    io.predictor = s.overland.ov_flux_predictor.data();
    io.outlet_cell = s.grid.outlet_cell;
    io.outslope = s.grid.outslope;
    // The range test guards the explicit router, which reads the depth and roughness at the outlet
    // cell without checking the index.
    io.outlet_drains = a.chan_explic == 0 && s.grid.outlet_cell >= 1 && s.grid.outlet_cell <= s.grid.ncells;
    io.quiet = s.run.quiet != 0;
    return io;
}

// The channel lakes take the first cells of their search order.
void mark_lake_cells(const model_state& s, const overland_route_args& a) {
    const array3d<int>& search = *a.lake_search;
    for (int m = 1; m <= a.nlakes; ++m) {
        for (int k = 1; k <= a.lake_ncells[m]; ++k) {
            // The search table gives row and column; places with no positive cell number are
            // skipped. A cell listed for two lakes goes to the one with the higher number, which
            // is written last.
            const int cell = s.grid.cell_number[search[m][1][k]][search[m][2][k]];
            if (cell > 0) a.lake_cell[cell] = m;
        }
        // The explicit router adds to these totals, so they start each call at zero.
        a.lake_inflow_event[m] = a.lake_outflow_event[m] = 0.0;
    }
}

// With both kinds of lakes a router's face sweeps take the cells of one kind
// for ordinary cells: water they route onto such a cell is water of its lake,
// handed to it after the sweeps (the overland lakes spread it over their
// cells when they next update, the channel lakes take it into their volume).
void hand_water_to_ignored_lakes(model_state& s, const overland_route_args& a, ov_lake_mode mode) {
    const double area = s.grid.gridsize * s.grid.gridsize;
    // The kind of lake the router handled itself is left out; after a plain route both kinds can
    // receive water here.
    const bool overland = mode != ov_lake_mode::overland && has_overland_lakes(s);
    const bool channel = mode != ov_lake_mode::channel && has_channel_lakes(a);
    if (!overland && !channel) return;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        // Written as a negated test so that a depth that is not a number is skipped too.
        if (!(s.overland.ov_depth[i] > 0.0)) continue;
        if (overland && s.overland.olake_cell[i] > 0) {
            // On 10 m cells a depth of 0.02 m hands over 2 m3. The depth is then zeroed so the
            // water is not counted twice. A cell marked for both kinds gives its water to the
            // overland lake.
            book_olake_cell_water(s, s.overland.olake_cell[i], s.overland.ov_depth[i] * area);
            s.overland.ov_depth[i] = 0.0;
        } else if (channel && a.lake_cell[i] > 0) {
            book_lake_cell_water(s, a.lake_cell[i], s.overland.ov_depth[i] * area);
            s.overland.ov_depth[i] = 0.0;
        }
    }
}

void report_too_small_step() {
    rt::print("The ADE overland routing time step is getting really small\n");
    rt::print("less than 1/100 of a second\n");
    rt::print("Reduce the model time step by a factor of 2 and try again.\n");
    rt::print("Program stopped.\n");
    stop_run(error_already_printed);
}

}  // namespace

double explicit_overland_route(model_state& s, const overland_route_args& args) {
    const int olake_map = s.run.options.overland_lake_map_given;
    ov_lake_mode mode = ov_lake_mode::plain;
    // Overland lakes are routed here only with lakes_on at 0, while channel lakes need it nonzero,
    // so the two tests cannot both hold.
    if (olake_map == 1 && args.lakes_on == 0 && has_overland_lakes(s)) mode = ov_lake_mode::overland;
    if ((olake_map != 0 || args.lakes_on != 0) && has_channel_lakes(args)) mode = ov_lake_mode::channel;
    // The router finds lake cells through these marks, so they must be set before it starts.
    if (mode == ov_lake_mode::channel) mark_lake_cells(s, args);
    const ov_route_result r = explicit_route(router_io(s, args, mode), explicit_memory(), args.dt);
    book_ov_cleanup_volume(s, r.cleanup_volume);
    hand_water_to_ignored_lakes(s, args, mode);
    return r.outlet_q;
}

double ade_overland_route(model_state& s, const overland_route_args& args) {
    ov_lake_mode mode = ov_lake_mode::plain;
    bool routes = s.run.options.overtype == overland_code::ade || s.run.options.overtype == overland_code::ade_pc;
    if (s.run.options.overland_lake_map_given == 1) {
        // Unlike in the explicit route, a map flag of 1 puts the overland lakes first even when
        // lakes_on is set.
        mode = ov_lake_mode::overland;
        routes = routes && has_overland_lakes(s);
    } else if (args.lakes_on == 1) {
        mode = ov_lake_mode::channel;
        routes = routes && has_channel_lakes(args);
    } else if (s.run.options.overland_lake_map_given != 0 || args.lakes_on != 0) {
        // Reached when neither flag is 1 but one is nonzero, such as a map flag of 2 with lakes_on
        // at 0; ade_route is then called with method 0.
        routes = false;
    }
    const ov_router_io io = router_io(s, args, mode);
    const int method = routes ? s.run.options.overtype : 0;
    const ov_route_result r = ade_route(io, ade_saved_depth(), method, s.overland.ade_sweep, args.dt);
    if (r.too_small_step) {
        report_too_small_step();
        // This return comes before the booking, so a failed step adds no cleanup volume and hands
        // no water to the lakes.
        return -1.0;
    }
    book_ov_cleanup_volume(s, r.cleanup_volume);
    hand_water_to_ignored_lakes(s, args, mode);
    return r.outlet_q;
}

void update_ov_boundary_heads(model_state& s, double now) {
    // The boundary value is the second OVERLAND_BOUNDARY column; the first holds the type.
    bool any = false;
    // Looking for a cell of type 3 first means that a run without one never asks for time series
    // 1.
    for (int i = 1; i <= s.grid.ncells && !any; ++i) any = s.overland.ov_boundary_codes[i] == 3;
    if (!any) return;
    // One head, read at the time now, serves all cells of type 3. ov_boundary_flux reads it from
    // the second column, so this update has to come first in a step.
    const double head = time_series_value_by_id(1, now);
    for (int i = 1; i <= s.grid.ncells; ++i)
        if (s.overland.ov_boundary_codes[i] == 3) s.overland.ov_boundary_value2[i] = head;
}

void ov_boundary_flux(model_state& s, double dt) {
    const ov_boundary_volumes v = boundary_flux(grid_of(s), s.overland.ov_boundary_codes.data(),
                                                s.overland.ov_boundary_value2.data(), s.overland.ov_depth.data(), dt);
    // Inflow and outflow over the head boundaries are booked apart, not as a net volume.
    book_ov_boundary_volumes(s, v.slope_out, v.head_in, v.head_out);
}

}  // namespace zorva
