// The close of the transport package at the end of a run: its files, on every
// way out of the run (called by the run's file closing).
#include <cstddef>

#include "common/print_format.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"
#include "model/transport/transport_lifecycle.h"

namespace zorva {

namespace {

void close_nutrient_files(nutrient_model& n) {
    if (n.ntr_sum_fp) rt::fprint(n.ntr_sum_fp.get(), "Closing the nutrient output files...\n");
    for (int k = 0; k < nutrient_species_count; ++k) {
        n.out_hyd_conc_fp[static_cast<std::size_t>(k)].reset();
        n.out_hyd_mass_fp[static_cast<std::size_t>(k)].reset();
    }
    n.ntr_sum_fp.reset();
}

}  // namespace

void close_transport(model_state& s) {
    transport_state& t = s.transport;
    for (file_handle* f : {&t.chan_con_out_fp, &t.chan_con_input_fp, &t.sed_options.sed_output_fp}) f->reset();
    if (t.nutrients_on && t.nutrient_data) close_nutrient_files(*t.nutrient_data);
}

}  // namespace zorva
