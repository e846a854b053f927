// Initial channel state and the TULP maps at start: the starting water
// surface of the explicit channel network (hotstart file, outlet head
// boundary) with its volume and constituent mass, the stream-cell marks, and
// in PVK mode the process clocks and the maps TULP returned. Called by the
// run driver after the input sequence.
#include <cstdio>
#include <string>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/line_reader.h"
#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/input/channel_constituents.h"
#include "model/input/input_sequence.h"
#include "model/input/raster.h"
#include "model/input/reader_support.h"
#include "model/process/channel_section.h"

namespace zorva {

namespace {

// Water-surface profile of EXPLIC_HOTSTART: one line per node of every link that carries flow.
void read_water_surface_profile(model_state& s) {
    std::FILE* in = s.channel.chan_depth_hotstart_fp.get();
    if (!in) {
        refuse_input("Error: EXPLIC_HOTSTART needs the channel depth file of the water-surface profile card.\n");
        return;
    }
    std::string line;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        const int type = s.channel.link_type[l];
        // A link skipped here takes no line from the file, so the profile must hold no lines for
        // links that carry no flow or for positional structures.
        if (!routable_link(type) || type == link_code::positional_structure) continue;
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            if (!read_line(line, in)) {
                rt::print("Error: the channel hotstart file %s ends before the line of link %d, node %d.\n",
                          s.run.options.wat_surf_profile.c_str(), l, n);
                stop_run(error_already_printed, "channel hotstart", s.run.options.wat_surf_profile, l, n);
                return;
            }
            // The two leading numbers are read to step past them and are not compared with l and
            // n. Lines are matched by position alone, so the file must run link by link and,
            // within a link, node by node from 1.
            int link_read = 0, node_read = 0;
            next_int(line, link_read);
            next_int(line, node_read);
            next_double(line, s.channel.yp[n][l]);
            // The flow area is an optional last column: when only blanks, tabs or commas remain
            // after the water surface, the node keeps the area it already had.
            if (line.find_first_not_of(" \t,") != std::string::npos) next_double(line, s.channel.area[n][l]);
            s.channel.chan_depth[n][l] = s.channel.yp[n][l] - s.channel.bel[n][l];
            // A water surface below the bed is raised to the bed, so yp and chan_depth stay
            // consistent. With the bed at 100.0 and a surface of 99.4 the depth would be -0.6; the
            // node starts dry at 100.0 instead.
            if (s.channel.chan_depth[n][l] < 0.0) {
                s.channel.yp[n][l] = s.channel.bel[n][l];
                s.channel.chan_depth[n][l] = 0.0;
            }
            // One wet node anywhere in the network is enough to set the clock flag; dry nodes
            // never clear it.
            if (s.channel.chan_depth[n][l] > 1e-16) s.channel.chan_event_clock = 1;
        }
    }
}

// Section properties, the initial channel volume and the initial constituent mass.
void sum_channel_start(model_state& s) {
    ex_section(s, 2);
    if (err_rec.fatal) return;
    // The concentrations must be in place before the loop below, which multiplies them by the node
    // volumes to get the starting mass.
    if (s.transport.chan_con_on) set_initial_channel_concentrations(s);
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        if (!routable_link(s.channel.link_type[l])) continue;
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            // Each node stands for a reach of length link_dx, so its volume is area times that
            // length: an area of 12 over a length of 50 adds 600. The total is added to, not reset
            // here.
            s.channel.chan_volume_init += s.channel.area[n][l] * s.channel.link_dx[l];
            if (!s.transport.chan_con_on) continue;
            // The constituent arrays are flat, with all nodes of a link side by side. With
            // node_dim 201, node 5 of link 3 is at 201 * 3 + 5 = 608.
            const int at = s.channel.node_dim * l + n;
            for (int k = 1; k <= s.transport.nconstituents; ++k) {
                const double m = s.channel.area[n][l] * s.channel.link_dx[l] * s.transport.chan_node_conc[k][at];
                // The node keeps the unscaled mass, while the two run totals take it divided by
                // 1000: a volume of 600 at concentration 2 stores 1200 at the node and adds 1.2 to
                // both totals.
                s.transport.chan_node_mass[k][at] = m;
                s.transport.chan_mass_init_run[k] += m / 1000.0;
                s.transport.global_mass_init_run[k] += m / 1000.0;
            }
        }
    }
}

// Marks the grid cells that hold channel nodes of the grid-stream file.
void mark_stream_cells(model_state& s) {
    if (!alloc_1d_int(s.grid.ncells, s.channel.stream_cell_mark)) {
        refuse_input("Error allocating memory for variable %s\n", "stream_cell_mark");
        return;
    }
    for (int i = 1; i <= s.channel.nstream_cells; ++i) {
        for (int j = 1; j <= s.channel.stream_cell_nnodes[i]; ++j) {
            const int cell = s.channel.gst_gnum[i][j];
            // The range test keeps a cell number from the grid-stream file from writing outside
            // the mark array. Several nodes in one cell just set the same mark again.
            if (cell >= 0 && cell <= s.grid.ncells) s.channel.stream_cell_mark[cell] = 1;
        }
    }
}

// One TULP map: opened, read in mode 1 into `dest` and closed. False when the run must stop.
bool read_tulp_map(model_state& s, const std::string& path, const char* open_message, const char* card,
                   const char* needs, array1d<double>& dest) {
    // Tested before the file is opened, since the map is read into an array that must already have
    // been allocated for the run's own options.
    if (!dest) {
        refuse_input("Error: the %s card returns a map into an array that this project does not have; it needs %s.\n",
                     card, needs);
        return false;
    }
    std::string name = path;
    file_handle fp = open_file(name, "r");
    if (!fp) {
        // open_message serves as the format string, so a caller's text must hold exactly one %s,
        // which takes the path.
        rt::print(open_message, name.c_str());
        stop_run(error_already_printed);
        return false;
    }
    read_cell_map(s, fp.get(), name, raster_reals_first, &dest, nullptr);
    return !err_rec.fatal;
}

// Sets next_time and last_time one step apart for each clock. Overland flow, and overland
// constituents when simulated, are due at once, while infiltration and channel routing are due a
// step later. With now 10.0 and a step of 0.5, overland gets 10.0 and 9.5, the channel 10.5 and
// 10.0.
void start_pvk_clocks(model_state& s) {
    const double now = s.clock.now;
    const double dt = s.clock.dt_days;
    s.overland.ov_clock.next_time = now;
    s.overland.ov_clock.last_time = now - dt;
    s.soil.infil_clock.next_time = now + dt;
    s.soil.infil_clock.last_time = now;
    s.channel.chan_clock.next_time = now + dt;
    s.channel.chan_clock.last_time = now;
    if (s.transport.ov_con_on) {
        s.transport.con_clock.next_time = now;
        s.transport.con_clock.last_time = now - dt;
    }
}

}  // namespace

void init_channel_depths(model_state& state) {
    model_state& s = state;
    // Cleared first because the steps below only ever set it to 1.
    s.channel.chan_event_clock = 0;
    if (s.channel.explic_hotstart) {
        read_water_surface_profile(s);
        if (err_rec.fatal) return;
    }
    // Applied after the profile, so at the last node of the last link the boundary depth replaces
    // whatever the hotstart file gave. A bed of 98.0 with a bound_depth of 1.5 puts the water
    // surface at 99.5.
    if (s.channel.options->head_bound && s.channel.nlinks > 0) {
        const int l = s.channel.nlinks;
        const int n = s.channel.nx1[l];
        s.channel.yp[n][l] = s.channel.bel[n][l] + s.channel.options->bound_depth;
        s.channel.chan_depth[n][l] = s.channel.options->bound_depth;
        s.channel.chan_event_clock = 1;
    }
    if (s.channel.chan_explic) {
        sum_channel_start(s);
        if (err_rec.fatal) return;
    }
    if (s.channel.non_ortho_channels) mark_stream_cells(s);
}

void read_tulp_exchange(model_state& state) {
    model_state& s = state;
    // The clocks depend on the event number option alone and are started even when the test below
    // means that no map is read.
    if (s.run.options.pvk_event_num_given) start_pvk_clocks(s);
    if (!(s.run.options.pvk && s.run.options.tulp_given && s.run.options.tulp_first)) return;
    // The file is touched only when its card was given, and a failed read ends the routine,
    // leaving the later maps unread.
    if (s.run.options.moist_from_tulp_given == 1 &&
        !read_tulp_map(s, s.run.moist_from_tulp_path, "1 Can't open soil moisture exchange file %s for reading\n",
                       "MOIST_FROM_TULP", "an infiltration method", s.soil.moisture))
        return;
    if (s.run.options.rough_from_tulp_given == 1 &&
        !read_tulp_map(s, s.run.rough_from_tulp_path, "1 Can't open roughness exchange file %s for reading\n",
                       "ROUGH_FROM_TULP", "the roughness of the cells", s.overland.roughness))
        return;
    if (s.run.options.ksat_from_tulp_given == 1) {
        if (!read_tulp_map(s, s.run.ksat_from_tulp_path, "1 Can't open Ksat exchange file %s for reading\n",
                           "KSAT_FROM_TULP", "the CONDUCTIVITY card", s.soil.conductivity))
            return;
        // Scaled in place once the whole map has been read, so this must run exactly once per
        // read: a map value of 3.6 becomes 0.00001.
        for (int c = 1; c <= s.grid.ncells; ++c) s.soil.conductivity[c] /= 360000.0;
    }
}

}  // namespace zorva
