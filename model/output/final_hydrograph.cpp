// The front end's hydrograph file at the run's end, read back from the outlet
// hydrograph and the location series the run wrote, and the closing of the
// exchange files the run no longer needs. Called by write_final_outputs
// (final_outputs.cpp).
#include "common/print_format.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/core/project_options.h"
#include "model/output/final_output_parts.h"
#include "model/output/kmx_hydrograph.h"
#include "model/output/output_check.h"

namespace zorva {

namespace {

// Map type whose runs keep the Q5 inflow file open to the shutdown.
constexpr int map_type_keeps_q5 = 4;

// Closes an output the run wrote and opens it again for reading under the
// name it was written under (prefixed in calibration runs). The field is
// empty when the file cannot be opened again.
void reopen_for_reading(file_handle& field, const std::string& name) {
    close_failed(field, name);
    if (name.empty()) return;
    field.reset(std::fopen(written_file_name(name).c_str(), "r"));
}

}  // namespace

void write_front_end_hydrograph(model_state& s) {
    if (!s.run.options.kmx_hydro_given) return;
    reopen_for_reading(s.run.outlet_hydro_fp, s.run.options.outlet_hydro);
    file_handle locations;
    if (s.run.options.in_hyd_location_given) {
        reopen_for_reading(s.channel.in_hyd_output_fp, s.run.options.out_hyd_location);
        locations.reset(std::fopen(s.run.options.in_hyd_location.c_str(), "r"));
    }
    s.run.kmx_hydro_fp = open_file(s.run.options.kmx_hydro, "w");
    if (!s.run.outlet_hydro_fp || !s.run.kmx_hydro_fp) {
        rt::print("\n\nError: Unable to open files to write the KMX hydrograph file.\n Write aborted.\n");
        return;
    }
    write_kmx_hydrograph_file(locations.get(), s.channel.in_hyd_output_fp.get(), s.run.outlet_hydro_fp.get(),
                              s.run.kmx_hydro_fp.get(), s.precip.start_date_code, s.precip.start_time_code,
                              s.run.hyd_write_interval, s.run.nhydro_rows);
}

void close_exchange_inputs(model_state& s) {
    if (s.run.q5_options && s.run.q5_options->q5_input_given && s.run.map_type != map_type_keeps_q5)
        close_failed(s.run.q5_inflow_fp, s.run.q5_inflow_path);
    s.overland.ov_init_depth_fp.reset();
}

}  // namespace zorva
