// Reader of the aquatic-environment file of the nutrient sub-model: the header
// check, the names of the overland and stream ID maps, the number of IDs, the
// parameter block of each ID and the overland ID map. Called by the nutrient
// set-up of the input sequence.
#pragma once

#include <cstdio>
#include <string>

namespace zorva {

struct aq_env_record;
struct model_state;
struct nutrient_model;

// First word of the file.
inline constexpr const char* aq_env_header = "AQUATIC_ENV_KVT10";

// The open file and the number of the line last read, for messages.
struct aq_env_source {
    std::FILE* in = nullptr;
    std::string name;
    int line_number = 0;
    // The next line into `line`; false at the end of the file.
    bool next(std::string& line);
    // Back to the start of the file.
    void rewind();
};

// Reads the file named by the nutrient record's AQ_ENV card into its aq_env
// part, with its progress and failures written to the nutrient summary file.
// On failure the error stays pending in err_rec with the fatal flag: 76 file
// not opened, 77 wrong header, 78 an ID above NUM_IDS, 81 ID map not opened,
// or a refusal of a line the format does not allow.
void read_aquatic_env_file(nutrient_model& n, model_state& state);
// The same for the run's nutrient record (nothing without one).
void read_aquatic_env_file(model_state& state);

// 1 when the first line begins with the header, else 0 (also for an empty file).
int aqenv_check_header(aq_env_source& src);
// From the start of the file: the OV_MAP and ST_MAP names, until two such
// lines were read. The number read.
int aqenv_read_maps(aq_env_source& src, aq_env_record& rec);
// From the start of the file: the first NUM_IDS line; reading goes on after
// it. 1 when found.
int aqenv_read_num_ids(aq_env_source& src, aq_env_record& rec);
// The ID blocks up to the end of the file into rec.id_params (made for IDs
// 0..num_ids). 1 at the end of the file, 0 after a failure.
int aqenv_read_params(aq_env_source& src, aq_env_record& rec);
// The overland ID map into rec.cell_id, over the state's watershed cells.
void aqenv_read_id_map(aq_env_record& rec, model_state& state);

}  // namespace zorva
