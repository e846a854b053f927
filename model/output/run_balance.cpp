// The end of a run: write_final_summaries has the run's final storages and
// errors booked (books_run_end.cpp) and writes the groundwater, Sacramento,
// global and lake water balances, then the transport
// summaries and the final outputs. Called once by the run driver
// after a normal end of the time loop, once the driver has settled the
// aquifer (settle_groundwater, model/run/run_steps.h).
#include "model/core/books.h"
#include "model/core/model_state.h"
#include "model/core/step_support.h"
#include "model/output/end_of_run.h"
#include "model/output/run_balance_parts.h"
#include "model/output/run_outputs.h"

namespace zorva {

namespace {

void groundwater_summary(model_state& s) {
    if (!s.groundwater.gw_simulation) return;
    summary(s, "\n \n");
    summary(s, "GROUNDWATER CALCULATIONS \n\n");
    summary(s, "GW volume start =                %14.2lf \n", s.groundwater.gw_volume_init);
    summary(s, "GW volume end =                  %14.2lf \n", s.groundwater.gw_volume_final);
    summary(s, "Sat/unsat. trickery (into gw) =  %14.2lf \n", s.books.gw_trickle_volume_run);
    summary(s, "Exfiltration back on overland =  %14.2lf \n", s.groundwater.exfil_volume_run);
    summary(s, "Recharge to groundwater =        %14.2lf \n", s.books.gw_recharge_volume_run);
    summary(s, "Total inputs to groundwater=     %14.2lf \n", s.books.gw_input_volume_run);
    summary(s, "Flux across head boundaries=     %14.2lf \n", s.books.gw_head_boundary_flux_run);
    summary(s, "Leakage to deep aquifer+         %14.2lf \n", s.books.gw_leakage_volume_run);
    summary(s, "Pumping                          %14.2lf \n", s.books.gw_pumping_volume_run);
    if (s.run.options.storm_sewer_given)
        summary(s, "Tile drain flow out of gw =      %14.2lf \n", s.pipes.tile_aquifer_volume_run);
    summary(s, "Mass Balance error =             %14.2lf %%  \n", s.groundwater.gw_mass_error);
    summary(s, "GW error volume =                %14.2lf m3\n", s.groundwater.gw_error_volume);
    summary(s, "\n");
    summary(s, "If you have any head boundaries \n");
    summary(s, "Mass balance errors are likely due to flux across boundary \n");
    summary(s, "Which is not exactly calculated \n");
}

}  // namespace

void write_run_balance(model_state& s) {
    book_lake_pools_in(s);
    book_run_end_lakes(s);
    if (s.run.long_term && s.soil.inf_redist)
        book_direct_evap_run_end(s);
    book_run_end_groundwater(s);
    groundwater_summary(s);
    book_run_end_stores(s);
    if (s.run.options.sacramento_given) {
        write_sacramento_summary(s);
        book_run_end_sacramento(s);
    }
    if (s.run.options.storm_sewer_given) summary(s, "Volume from superlink=     %10.2f\n", s.pipes.superlink_volume);
    write_global_balance_lines(s);
    write_lake_balances(s);
}

void write_final_summaries(model_state& s) {
    write_run_balance(s);
    write_transport_summaries(s);
    write_final_outputs(s);
}

}  // namespace zorva
