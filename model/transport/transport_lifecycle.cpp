// The lifecycle of the transport package (see transport_lifecycle.h): the
// set-up from the input sequence (sediments and contaminants, then after the
// overland hotstart the nutrient species) and the close of its files at the
// end of the run.
#include "model/transport/transport_lifecycle.h"

#include <cstddef>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"
#include "model/transport/nutrient_species.h"
#include "model/transport/transport_setup.h"

namespace zorva {

namespace {

bool fatal() { return err_rec.fatal != 0; }

void close_nutrient_files(nutrient_model& n) {
    if (n.ntr_sum_fp) rt::fprint(n.ntr_sum_fp.get(), "Closing the nutrient output files...\n");
    for (int k = 0; k < nutrient_species_count; ++k) {
        n.out_hyd_conc_fp[static_cast<std::size_t>(k)].reset();
        n.out_hyd_mass_fp[static_cast<std::size_t>(k)].reset();
    }
    n.ntr_sum_fp.reset();
}

}  // namespace

bool start_transport_setup(model_state& s) {
    if (s.run.options.transport.soil_erosion_given) return start_sediment_setup(s);
    return true;
}

bool setup_transport_classes(model_state& s, const transport_tables& tables) {
    if (s.run.options.transport.soil_erosion_given) setup_size_classes(s, tables);
    return !fatal();
}

bool setup_transport(model_state& s, transport_tables& tables) {
    if (s.run.options.transport.soil_erosion_given) {
        setup_sediments(s, tables);
        if (fatal()) return false;
    }
    if (s.transport.ov_con_on) {
        setup_contaminants(s, tables);
        if (fatal()) return false;
    }
    return true;
}

bool start_nutrient_setup(model_state& s) {
    if (s.transport.nutrient_data) return true;
    refuse_input("Error: nutrient transport is on without the nutrient record of a NUTRIENTS card.\n");
    return false;
}

void allocate_nutrient_species(model_state& s, const array1d<double>& ov_depth) {
    alloc_ov_species_set(*s.transport.nutrient_data, s.grid.ncells, ov_depth, s.grid.gridsize);
}

void finish_nutrient_setup(model_state& s, bool chan_explic) {
    alloc_constituent_arrays(s, nutrient_species_count, s.grid.ncells, constituent_kind::nutrient_species);
    // The species travel as constituents over the cells and, when the run
    // has a channel network, through the channels.
    s.transport.ov_con_on = 1;
    if (chan_explic) s.transport.chan_con_on = 1;
}

void close_transport(model_state& s) {
    transport_state& t = s.transport;
    for (file_handle* f :
         {&t.chan_con_out_fp, &t.chan_con_input_fp, &t.sed_options.sed_output_fp, &t.sed_options.sed_susp_ds_fp,
          &t.sed_options.sed_flux_ds_fp, &t.sed_options.sed_volume_ds_fp, &t.sed_hyd_location_fp})
        f->reset();
    if (s.run.options.transport.nutrients && t.nutrient_data) close_nutrient_files(*t.nutrient_data);
}

void release_transport(model_state& s) {
    transport_state& t = s.transport;
    // Channel and lake constituent arrays (the mass books, named checked
    // arrays, are released with the state).
    for (const named_table& a : chan_node_tables(t)) a.table->release();
    t.chan_point_Q.release();
    t.qriv_mass.release();
    for (const named_table& a : lake_tables(t)) a.table->release();
    for (array1d<double>* w : t.chan_wq_work.all()) w->release();
    for (array1d<double>* w : t.lake_wq_work.all()) w->release();
    for (array1d<double>* a : chan_mass_totals(t)) a->release();
    t.cell_wq_work.release();
    for (array1d<double>* a : lake_mass_totals(t)) a->release();
    t.lake_precip_volume.release();
    t.chan_con_active = 0;
    t.contamdescriptions.clear();
    t.contamdescriptions.shrink_to_fit();
    // The channel sediment and the sediment record, with their files.
    static_cast<transport_chan_sediment&>(t) = transport_chan_sediment{};
    static_cast<transport_sediment&>(t) = transport_sediment{};
}

}  // namespace zorva
