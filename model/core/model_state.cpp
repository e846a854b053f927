// Construction and destruction of the run state's embedded constituent books;
// called by the run driver at the start and the end of every run.
#include "model/core/model_state.h"

namespace zorva {

namespace {

// The named checked books, in record order (the last, constituent_type, is an
// integer book and named separately; GLOBAL_PRECIP_MASS keeps no name).
std::array<std::pair<checked_array<double> transport_state::*, const char*>, 40> named_books() {
    using s = transport_state;
    return {{{&s::precip_conc, "precip_conc"},
             {&s::OV_MASS_INIT, "OV_MASS_INIT"},
             {&s::OV_MASS_FINAL, "OV_MASS_FINAL"},
             {&s::OV_MASS_OUT, "OV_MASS_OUT"},
             {&s::OV_QLAT_MASS, "OV_QLAT_MASS"},
             {&s::OV_MASS_DECAY, "OV_MASS_DECAY"},
             {&s::OV_POINT_MASS, "OV_POINT_MASS"},
             {&s::OV_EXFIL_MASS, "OV_EXFIL_MASS"},
             {&s::OV_PRECIP_MASS, "OV_PRECIP_MASS"},
             {&s::OV_INFIL_MASS, "OV_INFIL_MASS"},
             {&s::OV_MASS_ERROR, "OV_MASS_ERROR"},
             {&s::OV_LAND_MASS, "OV_LAND_MASS"},
             {&s::OV_LAND_MASS_INIT, "OV_LAND_MASS_INIT"},
             {&s::OV_LAND_MASS_FINAL, "OV_LAND_MASS_FINAL"},
             {&s::OV_UPTAKE_MASS, "OV_UPTAKE_MASS"},
             {&s::event_ov_mass_init, "event_ov_mass_init"},
             {&s::event_ov_decay_mass, "event_ov_decay_mass"},
             {&s::event_ov_uptake_mass, "event_ov_uptake_mass"},
             {&s::event_ov_infil_mass, "event_ov_infil_mass"},
             {&s::event_ov_exfil_mass, "event_ov_exfil_mass"},
             {&s::event_ov_qlat_mass, "event_ov_qlat_mass"},
             {&s::event_ov_mass_out, "event_ov_mass_out"},
             {&s::event_ov_point_mass, "event_ov_point_mass"},
             {&s::event_ov_precip_mass, "event_ov_precip_mass"},
             {&s::event_ov_land_mass, "event_ov_land_mass"},
             {&s::ov_out_dmt, "ov_out_dmt"},
             {&s::ov_point_dmt, "ov_point_dmt"},
             {&s::ov_decay_dmt, "ov_decay_dmt"},
             {&s::ov_infil_dmt, "ov_infil_dmt"},
             {&s::ov_qlat_dmt, "ov_qlat_dmt"},
             {&s::ov_uptake_dmt, "ov_uptake_dmt"},
             {&s::ov_precip_dmt, "ov_precip_dmt"},
             {&s::ov_exit_mass, "ov_exit_mass"},
             {&s::GLOBAL_MASS_CON_ERROR, "GLOBAL_MASS_CON_ERROR"},
             {&s::GLOBAL_MASS_DECAY, "GLOBAL_MASS_DECAY"},
             {&s::GLOBAL_MASS_INIT, "GLOBAL_MASS_INIT"},
             {&s::GLOBAL_MASS_FINAL, "GLOBAL_MASS_FINAL"},
             {&s::GLOBAL_POINT_SOURCE, "GLOBAL_POINT_SOURCE"},
             {&s::GLOBAL_MASS_OUT, "GLOBAL_MASS_OUT"},
             {&s::GLOBAL_GW_MASS, "GLOBAL_GW_MASS"}}};
}

}  // namespace

void construct_model_state(model_state& state) {
    for (const auto& [member, name] : named_books()) (state.transport.*member).set_name(name);
    state.transport.constituent_type.set_name("constituent_type");
    state.transport.sed_options.nsed_mass_slots = 4;
    for (auto& rec : state.soil_types) init_soil_type_rec(rec);
}

void destroy_model_state(model_state& s) {
    transport_state& t = s.transport;
    t.constituent_type.release();
    for (auto* book : {&t.GLOBAL_PRECIP_MASS, &t.GLOBAL_GW_MASS, &t.GLOBAL_MASS_OUT, &t.GLOBAL_POINT_SOURCE,
                       &t.GLOBAL_MASS_FINAL, &t.GLOBAL_MASS_INIT, &t.GLOBAL_MASS_DECAY, &t.GLOBAL_MASS_CON_ERROR,
                       &t.ov_exit_mass})
        book->release();

    for (auto* rows : {&t.exfil_mass_cells, &t.melt_mass_cells, &t.gw_conc, &t.decay_mass_cells, &t.uptake_mass_cells,
                       &t.ov_point_conc_cells, &t.infil_mass_cells, &t.chan_exchange_mass_cells,
                       &t.gw_exchange_mass_cells, &t.precip_mass_cells})
        rows->release();

    for (auto* book :
         {&t.ov_precip_dmt,       &t.ov_uptake_dmt,       &t.ov_qlat_dmt,          &t.ov_infil_dmt,
          &t.ov_decay_dmt,        &t.ov_point_dmt,        &t.ov_out_dmt,           &t.event_ov_land_mass,
          &t.event_ov_precip_mass, &t.event_ov_point_mass, &t.event_ov_mass_out,    &t.event_ov_qlat_mass,
          &t.event_ov_exfil_mass, &t.event_ov_infil_mass, &t.event_ov_uptake_mass, &t.event_ov_decay_mass,
          &t.event_ov_mass_init,  &t.OV_UPTAKE_MASS,      &t.OV_LAND_MASS_FINAL,   &t.OV_LAND_MASS_INIT,
          &t.OV_LAND_MASS,        &t.OV_MASS_ERROR,       &t.OV_INFIL_MASS,        &t.OV_PRECIP_MASS,
          &t.OV_EXFIL_MASS,       &t.OV_POINT_MASS,       &t.OV_MASS_DECAY,        &t.OV_QLAT_MASS,
          &t.OV_MASS_OUT,         &t.OV_MASS_FINAL,       &t.OV_MASS_INIT})
        book->release();

    for (auto* rows : {&t.ov_uptake_rate_cells, &t.ov_decay_coef_cells, &t.ov_disp_coef_cells}) rows->release();
    t.precip_conc.release();
    for (auto* rows : {&t.ov_mass_load_cells, &t.ov_mass_cells, &t.ov_equil_conc_cells, &t.ov_conc_cells})
        rows->release();
}

}  // namespace zorva
