// Set-up of the transport package at the start of a run, from the input
// sequence: sediments and contaminants, then (after the overland hotstart)
// the nutrient species.
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/transport/transport_lifecycle.h"
#include "model/transport/transport_setup.h"

namespace zorva {

namespace {

constexpr int nutrient_constituents = 10;
constexpr int nutrient_kind = 2;

bool fatal() { return err_rec.fatal != 0; }

}  // namespace

bool setup_transport(model_state& s) {
    if (s.transport.sed_options.erosion_on) {
        setup_sediments(s);
        if (fatal()) return false;
    }
    if (s.transport.ov_con_trans) {
        setup_contaminants(s);
        if (fatal()) return false;
    }
    return true;
}

bool setup_transport_nutrients(model_state& s) {
    if (!s.transport.nutrients_on) return true;
    read_aquatic_env_file(s);
    if (fatal()) return false;
    alloc_ov_species_set(s);
    assign_ov_nutrient_init(s);
    if (fatal()) return false;
    alloc_constituent_arrays(s, nutrient_constituents, s.ncells, nutrient_kind);
    s.transport.ov_con_trans = 1;
    s.chan_con_active = 1;
    return true;
}

}  // namespace zorva
