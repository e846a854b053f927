// Creation of the gridded dataset files at start-up: the kind tables, the
// two header forms and open_dataset_files. Called by the run driver after the
// input sequence.
#include "model/output/dataset_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/output/binary_fields.h"
#include "model/output/nutrient_outputs.h"
#include "model/output/output_check.h"

namespace zorva {

namespace {

// Start-up creates the grid output files: open_dataset_files takes the kinds in turn, and each one
// switched on gets its file opened, its header written and its handle left in the model state for
// the later time steps. The kind number links the parts: it indexes the names, offsets the object
// id and selects the switch, card, path and handle in parallel switch statements, so a new kind
// must be entered in each of them. The sediment kinds have a name and an id here but no switch,
// path or handle. Errors travel through err_rec, not return values.
constexpr std::array<const char*, 12> dataset_names = {
    "depth",           "discharge",        "rain",          "infiltrated depth",
    "infiltration rate", "surface moisture", "groundwater head", "sediment flux",
    "sediment volume", "suspended sediment conc.", "contaminant conc.", "flood grid"};

constexpr int first_object_id = 1010;  // kind k has object id 1010 + k
constexpr int dataset_can_not_open = 59;
constexpr std::size_t binary_name_bytes = 40;

bool kind_switched_on(const model_state& s, int kind) {
    switch (kind) {
    case ds_depth: return s.run.options.depth_given != 0;
    case ds_discharge: return s.run.options.discharge_given != 0;
    case ds_rain: return s.run.options.dis_rain_given != 0;
    case ds_infil_depth: return s.run.options.inf_depth_given != 0;
    case ds_infil_rate: return s.soil.inf_rate_map_on != 0;
    case ds_surf_moisture: return s.run.options.surf_moist_given != 0;
    case ds_groundwater_head: return s.groundwater.gw_output != 0;
    case ds_contaminant_conc:
        // The map needs overland transport running as well as its own option; the option alone
        // opens no file.
        return s.transport.ov_con_on != 0 && s.run.options.transport.ov_con_map_given != 0;
    case ds_flood_grid: return s.run.options.flood_grid_given != 0;
    default: return false;
    }
}

// The project card that names the kind's file.
const char* dataset_card(int kind) {
    switch (kind) {
    case ds_depth: return "DEPTH";
    case ds_discharge: return "DISCHARGE";
    case ds_rain: return "DIS_RAIN";
    case ds_infil_depth: return "INF_DEPTH";
    case ds_infil_rate: return "RATE_OF_INFIL";
    case ds_surf_moisture: return "SURF_MOIST";
    case ds_groundwater_head: return "GW_OUTPUT";
    case ds_contaminant_conc: return "OV_CON_MAP";
    // The flood grid has no case of its own, so a new kind added without one would be reported
    // under this card.
    default: return "FLOOD_GRID";
    }
}

// Opens `name` in the run's dataset form and writes the kind's header.
void open_dataset_file(model_state& s, int kind, file_handle& field) {
    std::string name = dataset_path(s, kind);
    // Binary mode matters where text mode translates line ends: a data byte of value 10 would
    // otherwise grow into two bytes and shift every field after it.
    field = open_file(name, s.run.binary_datasets ? "wb" : "w");
    if (!field) {
        // When refuse_unnamed_file takes the case, code 59 is not raised on top of it.
        if (refuse_unnamed_file(name, "output map", dataset_card(kind))) return;
        raise_error(dataset_can_not_open, {}, name, 0, 0, true);
        return;
    }
    write_kind_header(field.get(), kind, s.run.binary_datasets, s.grid.map_rows, s.grid.map_cols);
    output_failed(field.get(), name);
}

}  // namespace

void write_kind_header(std::FILE* out, int kind, int binary, int map_rows, int map_cols) {
    // Kind 10 gives object id 1020 and the name "contaminant conc."; kind must lie in 0 to 11, as
    // the table lookup is unchecked.
    const int object_id = first_object_id + kind;
    const char* ds_name = dataset_names[static_cast<std::size_t>(kind)];
    if (binary) {
        write_binary_dataset_header(out, object_id, ds_name, map_rows, map_cols);
    } else {
        write_ascii_dataset_header(out, object_id, ds_name, map_rows, map_cols);
    }
}

const std::string& dataset_path(const model_state& s, int kind) {
    // Static, so that the reference returned for a kind without a path outlives the call.
    static const std::string none;
    const project_options& o = s.run.options;
    switch (kind) {
    case ds_depth: return o.depth;
    case ds_discharge: return o.discharge;
    case ds_rain: return o.dis_rain;
    case ds_infil_depth: return o.inf_depth;
    case ds_infil_rate: return o.rate_of_infil;
    case ds_surf_moisture: return o.surf_moist;
    case ds_groundwater_head: return o.gw_output;
    case ds_contaminant_conc:
        return o.transport.ov_con_map;
    case ds_flood_grid: return s.run.options.flood_grid;
    default: return none;
    }
}

file_handle* dataset_file(model_state& s, int kind) {
    switch (kind) {
    case ds_depth: return &s.run.depth_ds_fp;
    case ds_discharge: return &s.run.discharge_ds_fp;
    case ds_rain: return &s.run.rain_ds_fp;
    case ds_infil_depth: return &s.run.infdep_ds_fp;
    case ds_infil_rate: return &s.run.infrate_ds_fp;
    case ds_surf_moisture: return &s.run.surf_moist_ds_fp;
    case ds_groundwater_head: return &s.groundwater.gw_output_fp;
    case ds_contaminant_conc: return &s.run.ov_conc_ds_fp;
    case ds_flood_grid: return &s.run.flood_grid_fp;
    default: return nullptr;
    }
}

void write_ascii_dataset_header(std::FILE* out, int object_id, const char* name, int map_rows, int map_cols) {
    // Both ND and NC carry the full cell count, 600 for 20 rows by 30 columns, matching the one
    // flag and one value per cell of each time step.
    const int count = map_rows * map_cols;
    rt::fprint(out, "DATASET\nOBJTYPE grid2d\nBEGSCL\n");
    rt::fprint(out, "OBJID %d\n", object_id);
    rt::fprint(out, "ND %d\n", count);
    rt::fprint(out, "NC %d\n", count);
    rt::fprint(out, "NAME %s\n", name);
}

void write_binary_dataset_header(std::FILE* out, int object_id, const char* name, int map_rows, int map_cols) {
    const std::int32_t count = map_rows * map_cols;
    // Order is the format here: 15 integers of 32 bits make 60 bytes, and the 40 name bytes must
    // follow the last one directly.
    const std::array<std::int32_t, 15> cards = {3000, 100, 4, 110, 8, 120, 2, 130, 160, object_id, 170, count,
                                                180, count, 190};
    for (const std::int32_t card : cards) put_int32(out, card);
    // Zero-filled first, so "discharge" is followed by 31 zero bytes; a name of 40 bytes or more
    // fills the field with no terminator.
    char padded[binary_name_bytes] = {};
    std::memcpy(padded, name, std::min(std::strlen(name), binary_name_bytes));
    std::fwrite(padded, 1, binary_name_bytes, out);
}

void open_dataset_files(model_state& s) {
    for (const int kind : {ds_depth, ds_discharge, ds_rain, ds_infil_depth, ds_infil_rate, ds_surf_moisture,
                           ds_groundwater_head, ds_contaminant_conc, ds_flood_grid}) {
        if (!kind_switched_on(s, kind)) continue;
        // The dereference relies on the list above holding only kinds for which dataset_file
        // returns a handle.
        open_dataset_file(s, kind, *dataset_file(s, kind));
        // Even a non-fatal code ends the loop; files opened before it stay open in the model
        // state.
        if (err_rec.fatal || err_rec.code != 0) return;
    }
    if (s.run.options.transport.nutrients) open_nutrient_output_files(s);
}

}  // namespace zorva
