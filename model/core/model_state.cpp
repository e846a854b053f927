// Construction and destruction of the run state's embedded constituent books;
// called by the run driver at the start and the end of every run.
#include "model/core/model_state.h"

namespace zorva {

namespace {

// The named checked books, in record order (the last, constituent_type, is an
// integer book and named separately; global_precip_mass_run keeps no name).
std::array<std::pair<checked_array<double> transport_state::*, const char*>, 40> named_books() {
    using s = transport_state;
    // Each entry pairs a pointer to a transport_state member with its label, so one loop can reach
    // every book of any record without the list holding a record itself. The size 40 in the return
    // type must match the entries: one too many does not compile, while one too few leaves a null
    // member pointer that the naming loop would dereference.
    return {{{&s::precip_conc, "precip_conc"},
             {&s::ov_mass_init_run, "ov_mass_init_run"},
             {&s::ov_mass_final, "ov_mass_final"},
             {&s::ov_outlet_mass_run, "ov_outlet_mass_run"},
             {&s::ov_qlat_mass_run, "ov_qlat_mass_run"},
             {&s::ov_decay_mass_run, "ov_decay_mass_run"},
             {&s::ov_point_mass_run, "ov_point_mass_run"},
             {&s::ov_exfil_mass_run, "ov_exfil_mass_run"},
             {&s::ov_precip_mass_run, "ov_precip_mass_run"},
             {&s::ov_infil_mass_run, "ov_infil_mass_run"},
             {&s::ov_mass_error, "ov_mass_error"},
             {&s::ov_land_mass, "ov_land_mass"},
             {&s::ov_land_mass_init_run, "ov_land_mass_init_run"},
             {&s::ov_land_mass_final, "ov_land_mass_final"},
             {&s::ov_uptake_mass_run, "ov_uptake_mass_run"},
             {&s::ov_mass_init_event, "ov_mass_init_event"},
             {&s::ov_decay_mass_event, "ov_decay_mass_event"},
             {&s::ov_uptake_mass_event, "ov_uptake_mass_event"},
             {&s::ov_infil_mass_event, "ov_infil_mass_event"},
             {&s::ov_exfil_mass_event, "ov_exfil_mass_event"},
             {&s::ov_qlat_mass_event, "ov_qlat_mass_event"},
             {&s::ov_outlet_mass_event, "ov_outlet_mass_event"},
             {&s::ov_point_mass_event, "ov_point_mass_event"},
             {&s::ov_precip_mass_event, "ov_precip_mass_event"},
             {&s::ov_land_mass_init_event, "ov_land_mass_init_event"},
             {&s::ov_outlet_mass_step, "ov_outlet_mass_step"},
             {&s::ov_point_mass_step, "ov_point_mass_step"},
             {&s::ov_decay_mass_step, "ov_decay_mass_step"},
             {&s::ov_infil_mass_step, "ov_infil_mass_step"},
             {&s::ov_qlat_mass_step, "ov_qlat_mass_step"},
             {&s::ov_uptake_mass_step, "ov_uptake_mass_step"},
             {&s::ov_precip_mass_step, "ov_precip_mass_step"},
             {&s::ov_exit_mass, "ov_exit_mass"},
             {&s::global_mass_error_run, "global_mass_error_run"},
             {&s::global_decay_mass_run, "global_decay_mass_run"},
             {&s::global_mass_init_run, "global_mass_init_run"},
             {&s::global_mass_final_run, "global_mass_final_run"},
             {&s::global_point_mass_run, "global_point_mass_run"},
             {&s::global_outlet_mass_run, "global_outlet_mass_run"},
             {&s::global_gw_mass_run, "global_gw_mass_run"}}};
}

}  // namespace

// Works on a record that already exists, and must run before any process code follows an `options`
// pointer, because those members start as null.
void construct_model_state(model_state& state) {
    // `.*` applies the member pointer to this run's transport record. The names are string
    // literals, which last for the whole program, so they stay valid after the temporary array is
    // gone.
    for (const auto& [member, name] : named_books()) (state.transport.*member).set_name(name);
    state.transport.constituent_type.set_name("constituent_type");
    state.transport.sed_options.nsed_mass_slots = 4;
    // Taken by reference so that each record is set up in place, unused soil types included, since
    // the array has a fixed size.
    for (auto& rec : state.soil.soil_types) init_soil_type_rec(rec);
    // The seven process members share this one address inside the record itself, so options filled
    // in later show through all of them, read-only. The pointers hold only while the record stays
    // where it is; model_state deletes its copy operations, which also rules out moves.
    const project_options* options = &state.run.options;
    state.precip.options = options;
    state.overland.options = options;
    state.soil.options = options;
    state.et.options = options;
    state.groundwater.options = options;
    state.channel.options = options;
    state.pipes.options = options;
}

// Covers the transport arrays only; the other members go with the record itself. The sequence is
// written out by hand and runs against that of named_books, from constituent_type back to
// precip_conc, so a book added there needs its own place here too.
void destroy_model_state(model_state& s) {
    transport_state& t = s.transport;
    t.constituent_type.release();
    // The unnamed global_precip_mass_run comes first, then the last eight entries of named_books
    // backwards. A braced list of pointers needs a single element type.
    for (auto* book : {&t.global_precip_mass_run, &t.global_gw_mass_run, &t.global_outlet_mass_run,
                       &t.global_point_mass_run, &t.global_mass_final_run, &t.global_mass_init_run,
                       &t.global_decay_mass_run, &t.global_mass_error_run, &t.ov_exit_mass})
        book->release();

    // The `_cells` tables and gw_conc are absent from named_books; they are released between the
    // books, at their own place in the sequence.
    for (auto* rows : {&t.exfil_mass_cells, &t.melt_mass_cells, &t.gw_conc, &t.decay_mass_cells, &t.uptake_mass_cells,
                       &t.ov_point_conc_cells, &t.infil_mass_cells, &t.chan_exchange_mass_cells,
                       &t.gw_exchange_mass_cells, &t.precip_mass_cells})
        rows->release();

    // Entries 32 down to 2 of named_books: the step books, then the event books, then the run
    // books.
    for (auto* book :
         {&t.ov_precip_mass_step,  &t.ov_uptake_mass_step, &t.ov_qlat_mass_step,    &t.ov_infil_mass_step,
          &t.ov_decay_mass_step,   &t.ov_point_mass_step,  &t.ov_outlet_mass_step,  &t.ov_land_mass_init_event,
          &t.ov_precip_mass_event, &t.ov_point_mass_event, &t.ov_outlet_mass_event, &t.ov_qlat_mass_event,
          &t.ov_exfil_mass_event,  &t.ov_infil_mass_event, &t.ov_uptake_mass_event, &t.ov_decay_mass_event,
          &t.ov_mass_init_event,   &t.ov_uptake_mass_run,  &t.ov_land_mass_final,   &t.ov_land_mass_init_run,
          &t.ov_land_mass,         &t.ov_mass_error,       &t.ov_infil_mass_run,    &t.ov_precip_mass_run,
          &t.ov_exfil_mass_run,    &t.ov_point_mass_run,   &t.ov_decay_mass_run,    &t.ov_qlat_mass_run,
          &t.ov_outlet_mass_run,   &t.ov_mass_final,       &t.ov_mass_init_run})
        book->release();

    for (auto* rows : {&t.ov_uptake_rate_cells, &t.ov_decay_coef_cells, &t.ov_disp_coef_cells}) rows->release();
    // The first entry of named_books, and so the last of the named books to be released.
    t.precip_conc.release();
    for (auto* rows : {&t.ov_mass_load_cells, &t.ov_mass_cells, &t.ov_equil_conc_cells, &t.ov_conc_cells})
        rows->release();
}

}  // namespace zorva
