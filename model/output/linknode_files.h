// Link/node series files of the front end: a time series of one quantity at
// every node of every channel link, or of every pipe of the pipe network.
// Headers at start-up, one time step per hydrograph or map pass.
#pragma once

#include <cstdio>
#include <string>

#include "model/core/file_handle.h"
#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

// Type codes of the header words.
inline constexpr int linknode_stream_depth = 0;
inline constexpr int linknode_stream_flow = 1;
inline constexpr int linknode_flood_stream_depth = 2;
inline constexpr int linknode_superlink_flow = 3;
inline constexpr int linknode_superlink_head = 4;
inline constexpr int linknode_superlink_tile_flow = 5;
inline constexpr int linknode_first_nutrient = 6;  // 6 + species 0..9

// Value modes of a channel step: the first array, first minus second, first over second.
inline constexpr int linknode_value = 0;
inline constexpr int linknode_difference = 1;
inline constexpr int linknode_ratio = 2;

// Writes the headers of the channel depth and discharge, flood-stream and
// pipe files that are open and switched on. A hydrograph interval under one
// minute, which such a header cannot state, stops the run.
void write_linknode_headers(model_state& state);

// Opens `name` for writing (no process prefix, name as given) and writes the
// header of `code`; a file that cannot be opened is reported on the console
// and left empty, so that its steps are skipped.
void open_linknode_file(model_state& state, const std::string& name, int code, file_handle& field);

void write_linknode_header(std::FILE* out, int code, int nlinks, int minutes_per_step, int nsteps, int day,
                           int month, int year, int hour, int minute);

// One time step of a channel file; `second` may be null in mode 0.
void write_linknode_step(std::FILE* out, int step, int nlinks, const array1d<int>& nx1, const array1d<int>& nx1_og,
                         const array1d<int>& link_type, const array2d<double>& first, const array2d<double>* second,
                         int mode, const array1d<int>& link_lake, const array1d<double>& lake_elev);

// One time step of a pipe file; `flow` 1 writes the node values of each
// superlink, 0 (heads) one more.
void write_superlink_step(std::FILE* out, int step, int nsuperlinks, const array1d<int>& superlink_nodes,
                          const array2d<double>& values, int flow);

}  // namespace zorva
