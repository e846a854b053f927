// The transport package of the run state: sediment and constituent arrays,
// their mass books and clocks, and the working switches of the transport
// steps. The run state holds one of these as `transport`; the card values
// themselves stay in the options' transport record (transport_options.h).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/core/chan_sediment_books.h"
#include "model/core/chan_wq_state.h"
#include "model/core/checked_array.h"
#include "model/core/file_handle.h"
#include "model/core/mass_ledger.h"
#include "model/core/model_arrays.h"
#include "model/core/ov_sed_classes_work.h"
#include "model/core/process_clock.h"
#include "model/core/sediment_channel.h"
#include "model/core/sediment_options.h"
#include "model/core/sediment_set.h"

namespace zorva {

struct nutrient_model;

// Overland constituent mass books, indexed by constituent 1..nconstituents.
struct transport_overland {
    // Overland and channel constituent transport as the run does it: the
    // cards OV_CON_TRANS and CHAN_CON_TRANS (the latter only with explicitly
    // routed channels), also switched on by the size classes of erosion mode
    // 2 and by the nutrient species. The cards themselves stay in the
    // options' transport record.
    int ov_con_on = 0;
    int chan_con_on = 0;
    int contaminants_from_table = 0;
    nutrient_model* nutrient_data = nullptr;  // the options' nutrient record, with the NUTRIENTS card
    // Per-constituent tables, one row per constituent over the cells (g/m3,
    // g, rates per second once the masses are set), in record order.
    row_array ov_conc_cells;        // concentration in the overland water
    row_array ov_equil_conc_cells;  // concentration the soil store's uptake tends to
    row_array ov_mass_cells;        // mass in the overland water
    row_array ov_mass_load_cells;   // mass in the soil store
    checked_array<double> precip_conc;  // of the rain, by constituent
    row_array ov_disp_coef_cells;
    row_array ov_decay_coef_cells;
    row_array ov_uptake_rate_cells;
    checked_array<double> ov_mass_init_run, ov_mass_final, ov_outlet_mass_run, ov_qlat_mass_run, ov_decay_mass_run,
        ov_point_mass_run, ov_exfil_mass_run, ov_precip_mass_run, ov_infil_mass_run, ov_mass_error, ov_land_mass,
        ov_land_mass_init_run, ov_land_mass_final, ov_uptake_mass_run;
    checked_array<double> ov_mass_init_event, ov_decay_mass_event, ov_uptake_mass_event, ov_infil_mass_event,
        ov_exfil_mass_event, ov_qlat_mass_event, ov_outlet_mass_event, ov_point_mass_event, ov_precip_mass_event,
        ov_land_mass_init_event;
    checked_array<double> ov_outlet_mass_step, ov_point_mass_step, ov_decay_mass_step, ov_infil_mass_step,
        ov_qlat_mass_step, ov_uptake_mass_step, ov_precip_mass_step;
    // Pending masses (g) collected between transport intervals, the
    // point-source concentration and the groundwater concentration.
    row_array precip_mass_cells;  // rain and snowmelt mass, for the books
    row_array gw_exchange_mass_cells;
    row_array chan_exchange_mass_cells;
    row_array infil_mass_cells;
    row_array ov_point_conc_cells;
    row_array uptake_mass_cells;  // only with the contaminants from the table
    row_array decay_mass_cells;   // likewise
    row_array gw_conc;
    // Snowmelt mass waiting to enter the water (the rain loading adds it and
    // clears it; precip_mass_cells already holds it for the books).
    row_array melt_mass_cells;
    // Per-cell arrays of the constituent set-up: the concentration the maps
    // show (constituent 1), the source flux, the exchanged and infiltrated
    // water since the last transport step, and the transport's work rows.
    array1d<double> ov_conc, source_flux, gw_exchange_volume, chan_exchange_volume, infil_volume;
    array1d<double> con_work_conc, con_work_mass, con_work_disp, con_work_source;
    checked_array<double> ov_exit_mass;
    checked_array<double> global_mass_error_run, global_decay_mass_run, global_mass_init_run, global_mass_final_run,
        global_point_mass_run, global_outlet_mass_run, global_gw_mass_run, global_precip_mass_run;
    // 1 contaminant, 2 nutrient species, 0 a sediment size class.
    checked_array<int> constituent_type;
    int nconstituents = 0;
    int ncontaminants = 0;
    int nnutrient_species = 0;
    int num_contam = -1;
    std::vector<std::string> contamdescriptions;     // contaminant names from the mapping table, 1-based
    std::vector<std::string> contamoutputfilenames;  // their output names, 1-based
    // Water exchanged with a water table at the surface since the last
    // transport step (m3 by cell) and the constituent mass it carried (g).
    array1d<double> exfil_volume_cells;
    row_array exfil_mass_cells;
};

// Channel and lake constituents.
struct transport_channel {
    array2d<double> chan_node_conc, chan_node_mass;  // [constituent][node_dim x link + node]
    array1d<double> chan_mass_init_run;              // kg per constituent
    std::string chan_con_out_path = "con_output";

    // Channel constituent arrays and point inputs, [constituent][node_dim x link + node]
    // unless noted (the step fluxes and mass books are in transport_chan_books).
    file_handle chan_con_input_fp, chan_con_out_fp;
    array2d<double> chan_point_Q;  // [node][link]
    array2d<double> chan_point_conc, chan_decay_coef, chan_disp_coef, chan_gw_mass;
    chan_wq_node_work chan_wq_work;
    array1d<double> chan_mass_final, chan_mass_error, chan_mass_init_event;  // per constituent
    // Lakes: [constituent][lake]; totals per constituent.
    array2d<double> lake_conc, lake_mass, lake_decay_coef, lake_chan_inflow_mass, lake_ov_inflow_mass, lake_decay_mass,
        lake_precip_mass, lake_gw_mass, lake_chan_outflow_mass, lake_chan_exchange_mass;
    chan_wq_lake_work lake_wq_work;
    array1d<double> cell_wq_work;
    array1d<double> lake_mass_init_run, lake_mass_final_run, lake_mass_error_run, lake_decay_mass_run,
        lake_point_mass_run, lake_gw_mass_run, lake_precip_mass_run, lake_outflow_mass_run, lake_inflow_mass_run,
        lake_ov_mass_run, lake_exchange_mass_run;
    array1d<double> lake_mass_init_event, lake_mass_final_event, lake_mass_error_event, lake_decay_mass_event,
        lake_precip_mass_event, lake_gw_mass_event, lake_point_mass_event, lake_inflow_mass_event,
        lake_outflow_mass_event, lake_ov_mass_event, lake_exchange_mass_event;
    array1d<double> lake_gw_mass_step, lake_inflow_mass_step, lake_outflow_mass_step, lake_point_mass_step,
        lake_decay_mass_step, lake_precip_mass_step, lake_ov_mass_step, lake_exchange_mass_step;
    array1d<double> lake_precip_volume;  // rain on each lake in the channel step (m3), for its mass
    int chan_con_active = 0;             // the channel constituent arrays exist
};

// Channel constituent masses of the channel step: per-node fluxes of the last
// routing (g/s, [constituent][node_dim x link + node]), the step accumulators
// (g) and their run totals (kg), by constituent.
struct transport_chan_books {
    array2d<double> chan_point_mass_flux, qriv_mass, chan_qlat_mass, chan_mass, q_node_mass;
    checked_array<double> chan_outlet_mass_step, chan_point_mass_step, chan_decay_mass_step, chan_ov_mass_step,
        chan_gw_mass_step;
    checked_array<double> chan_outlet_mass_run, chan_point_mass_run, chan_decay_mass_run, chan_ov_mass_run,
        chan_gw_mass_run;
    checked_array<double> chan_outlet_mass_event, chan_point_mass_event, chan_decay_mass_event, chan_ov_mass_event,
        chan_gw_mass_event;
    checked_array<double> chan_wq_const_work;  // outlet mass pool of each constituent, g
};

// Sediment settings.
struct transport_sediment {
    sediment_options sed_options;
    sediment_set sediments;  // empty until the sediment set-up fills it
    // Watershed sums of the overland sediment pools by class and entry 1..4
    // (erosion, total in suspension, deposition, exiting; kg and m3).
    array2d<double> GLOBAL_MASS_SED, GLOBAL_VOL_SED;
    // The same pools' watershed sums at the start of the event (slots 1..4 in
    // the pools' own units) and, in slot 0, the volume the channels had taken
    // from the cells; each event's erosion summary reports what changed since.
    array2d<double> sed_pools_event_start;
    // Volume of each class that left through the outlet cell over the run
    // (erosion mode 1, m3), as the outlet steps book it.
    array1d<double> sed_outlet_volume_run;
    // Soil each class's detachment took into the eroded pools (in the pools'
    // units: m3 in erosion mode 1, g in mode 2): the kernels' tally of one
    // overland step, and the run's total as booked from it.
    array1d<double> sed_soil_eroded_step, sed_soil_eroded_run;
};

// Constituent clocks: the overland transport clock and the sub-clocks that
// follow the overland, infiltration or channel clock.
struct transport_clocks {
    process_clock con_clock;
    process_clock ntr_clock, src_mass_clock, con_exchange_clock, con_source_clock, ov_outlet_mass_clock,
        chan_ov_exchange_clock, chan_wq_clock, chan_outlet_mass_clock, chan_decay_clock, stream_gw_con_clock;
};

// Working switches of the transport steps (the card values are read from the
// options' transport record).
struct transport_switches {
    int erosion_mode = 1;      // 1: eroded soil held per cell; else size classes as constituents
    int chan_sed_routing = 0;  // channel sediment routing is on
};

// The mass ledger's record between the steps of a run (none while the balance
// check is off); the check reads the state only, so it keeps its record from
// const calls.
struct transport_mass_check {
    mutable std::shared_ptr<mass_check_record> mass_check;
};

struct transport_state : transport_overland,
                         transport_channel,
                         transport_chan_books,
                         transport_sediment,
                         transport_chan_sediment,
                         transport_chan_wq,
                         transport_clocks,
                         transport_switches,
                         transport_sed_classes,
                         transport_chan_sed_books,
                         transport_mass_check {};

// The channel and lake constituent arrays, one list for each kind: the
// channel constituent set-up sizes them from these lists and the transport's
// release (release_transport, model/transport/transport_lifecycle.h) frees
// them. chan_point_Q ([node][link]), qriv_mass (sized only with stream loss
// or a lake exchange) and the node and lake work records come beside them.
struct named_table {
    array2d<double>* table;
    const char* name;
};

// [constituent][node_dim x link + node].
inline std::array<named_table, 10> chan_node_tables(transport_state& t) {
    return {{{&t.chan_node_conc, "chan_node_conc"},
             {&t.chan_node_mass, "chan_node_mass"},
             {&t.q_node_mass, "q_node_mass"},
             {&t.chan_point_mass_flux, "chan_point_mass_flux"},
             {&t.chan_qlat_mass, "chan_qlat_mass"},
             {&t.chan_point_conc, "chan_point_conc"},
             {&t.chan_decay_coef, "chan_decay_coef"},
             {&t.chan_disp_coef, "chan_disp_coef"},
             {&t.chan_mass, "chan_mass"},
             {&t.chan_gw_mass, "chan_gw_mass"}}};
}

// [constituent][lake].
inline std::array<named_table, 10> lake_tables(transport_state& t) {
    return {{{&t.lake_conc, "lake_conc"},
             {&t.lake_mass, "lake_mass"},
             {&t.lake_decay_coef, "lake_decay_coef"},
             {&t.lake_chan_inflow_mass, "lake_chan_inflow_mass"},
             {&t.lake_ov_inflow_mass, "lake_ov_inflow_mass"},
             {&t.lake_decay_mass, "lake_decay_mass"},
             {&t.lake_precip_mass, "lake_precip_mass"},
             {&t.lake_gw_mass, "lake_gw_mass"},
             {&t.lake_chan_outflow_mass, "lake_chan_outflow_mass"},
             {&t.lake_chan_exchange_mass, "lake_chan_exchange_mass"}}};
}

// Channel masses by constituent (kg).
inline std::array<array1d<double>*, 4> chan_mass_totals(transport_state& t) {
    return {&t.chan_mass_init_run, &t.chan_mass_final, &t.chan_mass_error, &t.chan_mass_init_event};
}

// Lake masses by constituent: run, event and step totals.
inline std::array<array1d<double>*, 30> lake_mass_totals(transport_state& t) {
    return {&t.lake_mass_init_run,     &t.lake_mass_final_run,   &t.lake_mass_error_run,    &t.lake_decay_mass_run,
            &t.lake_point_mass_run,    &t.lake_gw_mass_run,      &t.lake_precip_mass_run,   &t.lake_outflow_mass_run,
            &t.lake_inflow_mass_run,   &t.lake_ov_mass_run,      &t.lake_exchange_mass_run, &t.lake_mass_init_event,
            &t.lake_mass_final_event,  &t.lake_mass_error_event, &t.lake_decay_mass_event,  &t.lake_precip_mass_event,
            &t.lake_gw_mass_event,     &t.lake_point_mass_event, &t.lake_inflow_mass_event, &t.lake_outflow_mass_event,
            &t.lake_ov_mass_event,     &t.lake_exchange_mass_event, &t.lake_gw_mass_step,   &t.lake_inflow_mass_step,
            &t.lake_outflow_mass_step, &t.lake_point_mass_step,  &t.lake_decay_mass_step,   &t.lake_precip_mass_step,
            &t.lake_ov_mass_step,      &t.lake_exchange_mass_step};
}

// The channel's mass books by constituent (g, kg): sized by the set-up and,
// being named checked arrays, released with the state.
inline std::array<checked_array<double>*, 16> chan_mass_books(transport_state& t) {
    return {&t.chan_wq_const_work,     &t.chan_decay_mass_run,   &t.chan_point_mass_run,   &t.chan_gw_mass_run,
            &t.chan_ov_mass_run,       &t.chan_outlet_mass_run,  &t.chan_decay_mass_event, &t.chan_ov_mass_event,
            &t.chan_gw_mass_event,     &t.chan_point_mass_event, &t.chan_outlet_mass_event, &t.chan_gw_mass_step,
            &t.chan_outlet_mass_step,  &t.chan_point_mass_step,  &t.chan_decay_mass_step,  &t.chan_ov_mass_step};
}

}  // namespace zorva
