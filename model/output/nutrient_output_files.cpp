// Opening and closing of the nutrient species' overland datasets and stream
// link/node files (see nutrient_outputs.h).
#include <array>
#include <cstddef>
#include <string>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"
#include "model/output/dataset_files.h"
#include "model/output/linknode_files.h"
#include "model/output/nutrient_outputs.h"
#include "model/output/output_check.h"

namespace zorva {

namespace {

// Opens the nutrient output files species by species at the start and closes them at the end. Up
// to eight files belong to a species, four overland datasets and four stream files, and their
// names are a configured stem plus an ending. Small tables pair each ending with its handle in the
// model's record, and both opening and closing walk these tables, so the names agree. Every loop
// relies on one species count, which is why this assertion ties the two constants together.
static_assert(nutrient_output_species == nutrient_species_count);

constexpr int dataset_can_not_open = 59;
// The position of a key is the species number k. It also selects the link/node header word, so the
// order here must match the nutrient part of that word list.
constexpr std::array<const char*, nutrient_species_count> species_keys = {"no2", "no3", "nh4", "on",   "op",
                                                                          "dp",  "po4", "alg", "cbod", "do"};

// One file of a species: its ending, its handle in the record and, for an
// overland dataset, its object id.
struct species_file {
    // The handle is reached through a pointer into the record, so opening a file through this
    // entry leaves it open there after the table is gone.
    const char* ending;
    file_handle* file;
    int object_id;
};

// The overland datasets of species k in the order they are opened.
std::array<species_file, 4> overland_files(nutrient_output_files& f, std::size_t k) {
    // The ids of dmdt, mass and conc are interleaved in threes, while dcdt has its own block.
    // Species 2 gets 1028, 1029, 1030 and 1068. For species 0 to 9 the blocks run from 1022 to
    // 1051 and from 1066 to 1075, so no id occurs twice.
    const int s = static_cast<int>(k);
    return {{{".dcdt", &f.ov_dcdt_fp[k], 1066 + s},
             {".dmdt", &f.ov_dmdt_fp[k], 1022 + 3 * s},
             {".mass", &f.ov_mass_fp[k], 1023 + 3 * s},
             {".conc", &f.ov_conc_fp[k], 1024 + 3 * s}}};
}

// Stream files carry no object id, so the field is 0; their headers are chosen by type code.
std::array<species_file, 4> stream_files(nutrient_output_files& f, std::size_t k) {
    return {{{".dcdt", &f.st_dcdt_fp[k], 0},
             {".dmdt", &f.st_dmdt_fp[k], 0},
             {".mass", &f.st_mass_fp[k], 0},
             {".conc", &f.st_conc_fp[k], 0}}};
}

void log_opening(nutrient_model& n, const std::string& name) {
    if (n.ntr_sum_fp) rt::fprint(n.ntr_sum_fp.get(), "Opening file: %s\n", name.c_str());
}

// One overland dataset in the run's dataset form; false (code 59 left) when
// it cannot be opened.
bool open_species_dataset(model_state& s, const std::string& given, const species_file& f, const std::string& title) {
    // open_file works on this copy, while errors are reported with the name as given.
    std::string name = given;
    *f.file = open_file(name, s.run.binary_datasets ? "wb" : "w");
    if (!*f.file) {
        raise_error(dataset_can_not_open, {}, given, 0, 0, true);
        return false;
    }
    // The header form follows the same switch as the open mode above, and the later steps use it
    // too. All three must agree for the file to be readable.
    if (s.run.binary_datasets) {
        write_binary_dataset_header(f.file->get(), f.object_id, title.c_str(), s.grid.map_rows, s.grid.map_cols);
    } else {
        write_ascii_dataset_header(f.file->get(), f.object_id, title.c_str(), s.grid.map_rows, s.grid.map_cols);
    }
    return !output_failed(f.file->get(), given);
}

bool open_overland_files(model_state& s, nutrient_model& n, std::size_t k) {
    for (const species_file& f : overland_files(n.species_files, k)) {
        const std::string name = n.out_ov_file[k] + f.ending;
        log_opening(n, name);
        // Adding 1 to the ending skips its dot, so species no2 with .dcdt gets the title
        // OV_no2_dcdt.
        const std::string title = std::string("OV_") + species_keys[k] + "_" + (f.ending + 1);
        if (!open_species_dataset(s, name, f, title)) return false;
    }
    return true;
}

void open_stream_files(model_state& s, nutrient_model& n, std::size_t k) {
    for (const species_file& f : stream_files(n.species_files, k)) {
        const std::string name = n.out_st_file[k] + f.ending;
        log_opening(n, name);
        // A stream file that cannot be opened only causes a warning and the loop goes on. The
        // check below reacts to fatal errors such as an interval too short for the header.
        open_linknode_file(s, name, linknode_first_nutrient + static_cast<int>(k), *f.file);
        if (err_rec.fatal) return;
    }
}

}  // namespace

void open_nutrient_output_files(model_state& s) {
    nutrient_model* n = s.transport.nutrient_data;
    if (n == nullptr) return;
    for (std::size_t k = 0; k < species_keys.size(); ++k) {
        // An overland dataset that cannot be opened ends the opening for all remaining species, in
        // contrast to the stream files.
        if (n->out_ov_on[k] != 0 && !open_overland_files(s, *n, k)) return;
        if (n->out_st_on[k] != 0) open_stream_files(s, *n, k);
        if (err_rec.fatal) return;
    }
}

void close_nutrient_output_files(model_state& s) {
    nutrient_model* n = s.transport.nutrient_data;
    if (n == nullptr) return;
    for (std::size_t k = 0; k < species_keys.size(); ++k) {
        // Handles that were never opened are skipped, so this also works after opening stopped
        // halfway. The name is put together again from stem and ending for the error report.
        for (const species_file& f : overland_files(n->species_files, k))
            if (*f.file) close_failed(*f.file, n->out_ov_file[k] + f.ending);
        for (const species_file& f : stream_files(n->species_files, k))
            if (*f.file) close_failed(*f.file, n->out_st_file[k] + f.ending);
    }
}

}  // namespace zorva
