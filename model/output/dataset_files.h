// Gridded dataset files of the front end, in its ASCII and binary forms: one
// file per grid output kind, created with its header at start-up
// (open_dataset_files), one time step appended per map pass (write_dataset_step).
#pragma once

#include <cstdio>
#include <string>

#include "model/core/file_handle.h"
#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

// The grid output kinds (index of the dataset name and object-id tables).
enum dataset_kind : int {
    ds_depth = 0,
    ds_discharge = 1,
    ds_rain = 2,
    ds_infil_depth = 3,
    ds_infil_rate = 4,
    ds_surf_moisture = 5,
    ds_groundwater_head = 6,
    ds_sed_flux = 7,
    ds_sed_volume = 8,
    ds_sed_susp = 9,
    ds_contaminant_conc = 10,
    ds_flood_grid = 11,
};

// Opens the dataset file of every kind switched on and writes its header.
// A file that cannot be opened leaves code 59 (fatal) for the run driver.
void open_dataset_files(model_state& state);

// The file name of a kind as given on its card.
const std::string& dataset_path(const model_state& state, int kind);

// The open dataset file of a kind (none for the sediment kinds).
file_handle* dataset_file(model_state& state, int kind);

// The header of a kind (its object id and dataset name) in the binary or the
// ASCII form, written into an open file.
void write_kind_header(std::FILE* out, int kind, int binary, int map_rows, int map_cols);

// Headers of the two forms, written into an open file.
void write_ascii_dataset_header(std::FILE* out, int object_id, const char* name, int map_rows, int map_cols);
void write_binary_dataset_header(std::FILE* out, int object_id, const char* name, int map_rows, int map_cols);

// Appends one time step (time in minutes since the start): the watershed
// flags of the rows x cols grid and the values (values[1..] in cell order,
// 0 outside the watershed).
void write_dataset_step(std::FILE* out, int rows, int cols, const array2d<int>& cell_number,
                        const array1d<double>& values, int binary, double minutes);

// Closes the data of a dataset file with its end card: the little-endian
// 32-bit integer 210 in the binary form, the line "ENDDS" in the text form.
void write_dataset_end(std::FILE* out, int binary);

}  // namespace zorva
