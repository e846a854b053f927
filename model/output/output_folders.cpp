// Start-up check of the folders the run's outputs go into: a file that is
// written only later in the run (a map, a TULP exchange file, an end-of-run
// file) would otherwise fail only when its time comes, after the run's work.
// Called by the run driver after the card checks, before any file is opened.
#include <filesystem>
#include <string>
#include <system_error>

#include "model/core/error_record.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/output/run_outputs.h"

namespace zorva {

namespace {

// The folder part of `path` ("" for a file in the working folder).
std::string folder_of(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// False (the run stopped) when `path` lies in a folder that does not exist.
bool folder_exists(const char* card, const std::string& path) {
    const std::string folder = folder_of(path);
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return true;
    refuse_input("Error: the folder %s, into which the %s card writes (%s), does not exist; create it before "
                 "the run.\n",
                 folder.c_str(), card, path.c_str());
    return false;
}

}  // namespace

void check_output_folders(model_state& state) {
    const model_state& s = state;
    const project_options& o = s.run.options;
    struct written {
        const char* card;
        bool on;
        std::string path;
    };
    const written outputs[] = {
        {"DEPTH", o.depth_given && s.run.map_type == map_code::datasets, "depth/depth.01"},
        {"TULP", o.tulp_given != 0, s.run.tulp_path},
        {"KMX_HYDRO", o.kmx_hydro_given != 0, o.kmx_hydro},
        {"FYSSI", o.fyssi_given != 0, o.fyssi},
        {"WRITE_OV_HOTSTART", o.write_ov_hotstart_given != 0, o.write_ov_hotstart},
        {"Q5_SEGMENT_FLUXES", !o.q5_segment_fluxes.empty(), o.q5_segment_fluxes},
    };
    for (const written& w : outputs)
        if (w.on && !folder_exists(w.card, w.path)) return;
}

}  // namespace zorva
