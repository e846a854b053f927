// Files exchanged with the Q5 water-quality model: the outlet inflow file and
// the segment flux file. The inflow file is opened by the run-parameter
// set-up, the segment fluxes by the input sequence; both are written on
// hydrograph passes by write_hydrograph_outputs.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "model/core/model_arrays.h"
#include "model/core/q5_flux_rec.h"

namespace zorva {

struct model_state;

// Opens the inflow file `name` for writing (q5_inflow_fp) and writes its
// header. A file that cannot be opened is reported and its rows are skipped.
void q5_open_inflow_file(model_state& state, const std::string& name);

// One inflow row: day number and outlet discharge (m3/s).
void q5_write_inflow(std::FILE* out, float outlet_q, double day);

// Reads the segment map and the link/node-to-segment file into `rec` and
// opens the flux file. 0, or -1 with a fatal code stored.
int q5_segment_flux_init(model_state& state, q5_flux_rec& rec);

// Adds one pass of the flows across the segments' boundaries.
void q5_segment_flux_add(q5_flux_rec& rec, const array1d<double>& ov_flux_x, const array1d<double>& ov_flux_y,
                         int ncells, const array1d<int>& cell_right, const array1d<int>& cell_down, int chan_explic,
                         const array2d<double>& qp, double gridsize);

// Writes the mean flows of the passes summed since the last row.
void q5_segment_flux_write(q5_flux_rec& rec, double day);

// Closes the flux file (a failed close stops the run) and frees the record.
void q5_segment_flux_free(std::unique_ptr<q5_flux_rec>& rec);

}  // namespace zorva
