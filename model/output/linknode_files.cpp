// Link/node series files: headers, channel steps and pipe steps. Called by
// the run driver (headers), write_hydrograph_outputs, write_maps and the
// end-of-run outputs (steps).
#include "model/core/link_kinds.h"
#include "model/output/linknode_files.h"

#include <array>
#include <cmath>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/output/output_check.h"

namespace zorva {

namespace {

// Writes text series files with one value per node of each link. A file starts with a header
// naming its quantity, link count, time step and start date, and then gets one block per time
// step, in which a line holds one link. Header and steps are separate calls on the same handle, so
// the header has to go out before the first step. The type code indexes this word table: 0 to 2
// are channel files, 3 to 5 pipe files, and 6 onwards the nutrient species. Reordering the words
// would mislabel files.
constexpr std::array<const char*, 16> header_words = {
    "ZORVA_LINKNODE_STREAM_DEPTH",     "ZORVA_LINKNODE_STREAM_FLOW",   "ZORVA_LINKNODE_FLOOD_STREAM_DEPTH",
    "ZORVA_LINKNODE_SUPERLINK_FLOW",   "ZORVA_LINKNODE_SUPERLINK_HEAD", "ZORVA_LINKNODE_SUPERLINK_TILE_FLOW",
    "ZORVA_LINKNODE_NO2", "ZORVA_LINKNODE_NO3", "ZORVA_LINKNODE_NH4", "ZORVA_LINKNODE_ON", "ZORVA_LINKNODE_OP",
    "ZORVA_LINKNODE_DP",  "ZORVA_LINKNODE_PO4", "ZORVA_LINKNODE_ALG", "ZORVA_LINKNODE_CBOD", "ZORVA_LINKNODE_DO"};

// The hydrograph interval in whole minutes.
int minutes_per_step(const model_state& s) {
    // The product is in seconds and the fraction of a minute is dropped: 30 steps of 10 s give 5,
    // 45 steps of 2 s give 1, and 5 steps of 10 s give 0. Callers test for 0 before they write a
    // header.
    return static_cast<int>(std::trunc(static_cast<double>(s.run.hyd_write_interval) * s.run.dt / 60.0));
}

// Writes the header of `code` into `out` with the state's counts and start date.
void write_state_header(model_state& s, std::FILE* out, int code, int count, const std::string& name) {
    const int minutes = minutes_per_step(s);
    // The step count divides by the whole minutes, so a zero interval must have been refused
    // before this point.
    write_linknode_header(out, code, count, minutes, s.run.tot_time / minutes, s.clock.day, s.clock.month, s.clock.year,
                          s.clock.hour, s.clock.minute);
    output_failed(out, name);
}

// A link/node file states its time step in whole minutes.
void refuse_short_interval(const std::string& name) {
    refuse_input("Error: the HYD_FREQ card gives a hydrograph interval of less than one minute; the link/node "
                 "file %s counts its time steps in whole minutes.\n",
                 name.c_str());
}

// Arrays are indexed node first, then link. The second array is read in the difference and ratio
// modes only, so it may be null in value mode. A zero divisor gives 0 instead of an infinity or
// NaN in the file.
double node_value(const array2d<double>& first, const array2d<double>* second, int mode, int node, int link) {
    const double a = first[node][link];
    if (mode == linknode_difference) return a - (*second)[node][link];
    if (mode == linknode_ratio) {
        const double b = (*second)[node][link];
        return b == 0.0 ? 0.0 : a / b;
    }
    return a;
}

// Writes one link as a count followed by a flag and value per node, without the line end. Lakes
// and structures have no node list and put a single pair in its place, whose content depends on
// the mode.
void write_link_line(std::FILE* out, int link, const array1d<int>& nx1, const array1d<int>& nx1_og,
                     const array1d<int>& link_type, const array2d<double>& first, const array2d<double>* second,
                     int mode, const array1d<int>& link_lake, const array1d<double>& lake_elev) {
    const int type = link_type[link];
    if (type == link_code::lake) {
        if (mode == linknode_value) {
            rt::fprint(out, "0  -999.999   ");
        } else {
            // The lake's elevation stands for the whole link; link_lake translates the link number
            // into the lake number.
            rt::fprint(out, "-1 %6.5lf   ", lake_elev[link_lake[link]]);
        }
        return;
    }
    if (type == link_code::structure) {
        if (mode == linknode_value) {
            // A structure is represented by the value at its node 1.
            rt::fprint(out, "-2  %6.5lf   ", first[1][link]);
        } else {
            rt::fprint(out, "0  -999.999   ");
        }
        return;
    }
    rt::fprint(out, "%d   ", nx1_og[link]);
    // The line keeps nx1_og entries even when nx1 is smaller, so its length agrees with the count
    // printed first. With nx1_og 5 and nx1 4, four nodes carry flag 1 and a value, and the fifth
    // gets flag 0 and -999.999.
    for (int node = 1; node <= nx1_og[link]; ++node) {
        if (node > nx1[link]) {
            rt::fprint(out, "0  -999.999   ");
        } else {
            rt::fprint(out, "1  %6.5lf   ", node_value(first, second, mode, node, link));
        }
    }
}

}  // namespace

void write_linknode_header(std::FILE* out, int code, int nlinks, int minutes_per_step, int nsteps, int day,
                           int month, int year, int hour, int minute) {
    // A code outside the table leaves the first line blank rather than reading past the array.
    if (code >= 0 && code < static_cast<int>(header_words.size()))
        rt::fprint(out, "%s", header_words[static_cast<std::size_t>(code)]);
    rt::fprint(out, "\n");
    rt::fprint(out, "NUM_LINKS     %d\n", nlinks);
    rt::fprint(out, "TIME_STEP     %d\n", minutes_per_step);
    rt::fprint(out, "NUM_TS        %d\n", nsteps);
    rt::fprint(out, "START_TIME    %2d %2d %4d %2d %2d %2d\n", day, month, year, hour, minute, 0);
}

void write_linknode_headers(model_state& s) {
    struct header_plan {
        bool on;
        file_handle* file;
        const std::string* name;
        int count;
    };
    const bool pipes = s.run.options.storm_sewer_given != 0;
    // The position in this list is the type code passed to the header writer, so the order must
    // match the linknode constants 0 to 5. Channel entries count links, pipe entries count
    // superlinks.
    const std::array<header_plan, 6> plans = {{
        {s.run.options.chan_depth_given && s.channel.chan_explic, &s.channel.chan_depth_fp, &s.run.options.chan_depth,
         s.channel.nlinks},
        {s.run.options.chan_discharge_given && s.channel.chan_explic, &s.channel.chan_discharge_fp,
         &s.run.options.chan_discharge, s.channel.nlinks},
        {s.run.options.flood_stream_given != 0, &s.channel.flood_stream_fp, &s.run.options.flood_stream,
         s.channel.nlinks},
        {pipes && s.run.options.pipe_flow_given, &s.pipes.pipe_flow_fp, &s.run.options.pipe_flow, s.pipes.nsuperlinks},
        {pipes && s.run.options.pipe_head_given, &s.pipes.pipe_head_fp, &s.run.options.pipe_head, s.pipes.nsuperlinks},
        {pipes && s.run.options.pipe_tile_given, &s.pipes.pipe_tile_fp, &s.run.options.pipe_tile, s.pipes.nsuperlinks},
    }};
    // Without a whole minute no header can be written, but the run is refused only if an affected
    // file is in use. The velocity file has no entry in the plans and is therefore looked at
    // separately; a later match replaces an earlier one as the name in the message.
    if (minutes_per_step(s) == 0) {
        const std::string* named =
            s.run.options.chan_velocity_given && s.channel.chan_explic && s.channel.chan_velocity_fp
                ? &s.run.options.chan_velocity
                : nullptr;
        for (const header_plan& p : plans)
            if (p.on && *p.file) named = p.name;
        if (named != nullptr) refuse_short_interval(*named);
        return;
    }
    for (std::size_t code = 0; code < plans.size(); ++code) {
        const header_plan& p = plans[code];
        // A file that is switched on but has no open handle is passed over, so its header is not
        // attempted.
        if (!p.on || !*p.file) continue;
        write_state_header(s, p.file->get(), static_cast<int>(code), p.count, *p.name);
        if (err_rec.fatal) return;
    }
}

void open_linknode_file(model_state& s, const std::string& name, int code, file_handle& field) {
    field.reset(std::fopen(name.c_str(), "w"));
    if (!field) {
        // A failed open is a warning here and not an error: the handle stays empty and the run
        // goes on.
        rt::print("Warning: unable to open the link/node file %s for writing; its time steps are not written.\n",
                  name.c_str());
        return;
    }
    if (minutes_per_step(s) == 0) {
        refuse_short_interval(name);
        return;
    }
    write_state_header(s, field.get(), code, s.channel.nlinks, name);
}

void write_linknode_step(std::FILE* out, int step, int nlinks, const array1d<int>& nx1, const array1d<int>& nx1_og,
                         const array1d<int>& link_type, const array2d<double>& first, const array2d<double>* second,
                         int mode, const array1d<int>& link_lake, const array1d<double>& lake_elev) {
    rt::fprint(out, "TS    %d\n", step);
    // Links are numbered from 1. Each one gets its own line, and a blank line closes the step.
    for (int link = 1; link <= nlinks; ++link) {
        write_link_line(out, link, nx1, nx1_og, link_type, first, second, mode, link_lake, lake_elev);
        rt::fprint(out, "\n");
    }
    rt::fprint(out, "\n");
}

void write_superlink_step(std::FILE* out, int step, int nsuperlinks, const array1d<int>& superlink_nodes,
                          const array2d<double>& values, int flow) {
    rt::fprint(out, "TS    %d\n", step);
    for (int k = 1; k <= nsuperlinks; ++k) {
        rt::fprint(out, "%d   ", superlink_nodes[k] + 1);
        // Values are again indexed node first, then superlink. For a superlink_nodes entry of 4,
        // flows are taken from nodes 1 to 4 and heads from nodes 1 to 5.
        const int count = flow ? superlink_nodes[k] : superlink_nodes[k] + 1;
        for (int node = 1; node <= count; ++node) rt::fprint(out, "1  %6.5lf   ", values[node][k]);
        rt::fprint(out, "\n");
    }
    rt::fprint(out, "\n");
}

}  // namespace zorva
