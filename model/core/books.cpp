// Booking of the time-loop steps' volumes and masses (see books.h).
#include "model/core/books.h"

#include <algorithm>

#include "model/core/link_kinds.h"
#include "model/core/model_state.h"
#include "model/core/step_support.h"
#include "model/core/transport_tallies.h"

namespace zorva {

void book_outlet_volume(model_state& s, double volume) {
    s.discharge_volume_sum += volume;
    s.outlet_volume_run += volume;
}

void book_outlet_sediment(model_state& s, int k, double* pool, double volume) {
    *pool -= volume;
    s.transport.sediments.tot_sed[k][1] += volume;  // the first of the class's four totals
}

void book_ov_outlet_water(model_state& s, double volume) { s.ov_outlet_water_volume += volume; }

void book_point_source_volume(model_state& s, double volume) {
    s.ov_point_volume_event += volume;
    s.ov_point_volume_run += volume;
}

// The run's channel point-source total is the net water the series added.
void book_stream_point_volume(model_state& s, double volume) {
    s.chan_point_volume_run += volume;
    if (volume >= 0.0)
        s.stream_point_source_volume_run += volume;
    else
        s.stream_point_sink_volume_run -= volume;
}

void book_first_order_volume(model_state& s, double volume) { s.first_order_volume_run += volume; }

void book_lateral_inflow(model_state& s, double volume) { s.lateral_inflow_volume_run += volume; }

void book_interception_volume(model_state& s, double volume) { s.interception_volume += volume; }

void book_exfil_constituents(model_state& s, int cell, double e) {
    if (s.transport.exfil_volume_cells.empty()) return;
    const double v = e * s.gridsize * s.gridsize;
    s.transport.exfil_volume_cells[cell] += v;
    for (int k = 1; k <= s.transport.nconstituents; ++k) {
        double* mass = s.transport.exfil_mass_cells.row(k);
        const double* conc = e < 0.0 ? s.transport.ov_conc_cells.row(k) : s.transport.gw_conc.row(k);
        if (mass && conc) mass[cell] += v * conc[cell];
    }
}

void book_infiltrated_depth(model_state& s, int cell, double depth) {
    s.infil_volume_run += depth * s.gridsize * s.gridsize;
    if (s.transport.ov_con_trans && !s.transport.infil_volume.empty())
        s.transport.infil_volume[cell] += depth * s.gridsize * s.gridsize;
    s.infil_depth[cell] += depth;
    s.infil_depth_sum += depth;
}

void book_et_depth(model_state& s, double depth, bool event) {
    s.et_depth_step = depth;
    const double volume = depth * s.gridsize * s.gridsize;
    s.et_volume_run += volume;
    if (event) s.et_volume_event += volume;
}

void book_ov_boundary_volumes(model_state& s, double slope_out, double head_in, double head_out) {
    s.slope_bound_volume_out += slope_out;
    s.head_bound_volume_in += head_in;
    s.head_bound_volume_out += head_out;
}

void book_ov_cleanup_volume(model_state& s, double volume) { s.ov_cleanup_volume += volume; }

void book_lake_exchange(model_state& s) {
    for (int l = 1; l <= s.nlakes; ++l) {
        s.lake_inflow_volume += s.lake_inflow_event[l];
        s.lake_outflow_volume += s.lake_outflow_event[l];
        s.lake_inflow_event[l] = 0.0;
        s.lake_outflow_event[l] = 0.0;
    }
}

void book_lake_evaporation(model_state& s, int lake, double volume) {
    s.lake_evap[lake] += volume;
    s.lake_evap_volume += volume;
}

void book_cell_rain(model_state& s, double volume) {
    s.rain_volume += volume;
    s.precip_volume_total += volume;
}

// Rain on a lake is rain of the event too: the event balance weighs the
// lakes' water at its start and end.
void book_lake_rain(model_state& s, int lake, double volume) {
    s.rain_volume += volume;
    s.lake_volume[lake] += volume;
    s.lake_inflow_volume += volume;
    s.precip_volume_total += volume;
    if (s.options.transport.chan_con_trans) s.lake_precip_volume[lake] += volume;
}

void book_olake_rain(model_state& s, int lake, double volume) {
    s.overland_lakes[static_cast<std::size_t>(lake)].added_volume += volume;
    s.rain_volume += volume;
    s.precip_volume_total += volume;
}

void book_stream_aquifer_volume(model_state& s, double volume) {
    if (volume >= 0.0) {
        s.gw_to_chan_volume += volume;
        s.gw_to_chan_volume_run += volume;
    } else {
        s.chan_to_gw_volume -= volume;
        s.chan_to_gw_volume_run -= volume;
    }
}

void book_lake_aquifer_volume(model_state& s, double volume) {
    if (volume >= 0.0) {
        s.gw_to_lake_volume += volume;
        s.gw_to_lake_volume_run += volume;
    } else {
        s.lake_to_gw_volume -= volume;
        s.lake_to_gw_volume_run -= volume;
    }
}

void book_mass_step(checked_array<double>& step, int k, checked_array<double>* run, checked_array<double>* event,
                    checked_array<double>* global) {
    const double kg = step[k] / 1000.0;
    if (run) (*run)[k] += kg;
    if (event) (*event)[k] += kg;
    if (global) (*global)[k] += kg;
    step[k] = 0.0;
}

void book_tile_drain_volume(model_state& s, int cell, double volume) {
    if (!s.gw_simulation) {
        s.tile_boundary_volume_run += volume;
        return;
    }
    double storage = s.gw_storage_coef ? s.gw_storage_coef[cell] : 0.0;
    if (storage <= 0.0 && s.gw_porosity) storage = s.gw_porosity[cell];
    if (storage <= 0.0) storage = 1.0;
    s.water_table[cell] -= volume / (s.gridsize * s.gridsize * storage);
    s.tile_aquifer_volume_run += volume;
}

void book_exfil_volume(model_state& s, int cell, double e) {
    s.exfil_depth[cell] += e;
    s.exfil_volume_run += e * cell_area(s);
}

void book_infiltrated_volume(model_state& s, double volume) { s.infil_volume_run += volume; }

void book_sac_input(model_state& s, double rain_mm) {
    s.sac_rain_total_mm += rain_mm;
    s.sac_rain_total_vol += rain_mm;
    s.sac_infil_volume += rain_mm * s.watershed_area / 1000.0;
    s.sac_pet_total_mm += s.sac_evap_mm;
}

void book_sac_output(model_state& s) {
    s.sac_et_volume += s.watershed_area * s.sac_evap_mm / 1000.0;
    s.sac_aet_total_mm += s.sac_evap_mm;
    s.sac_et_total_vol += s.sac_evap_mm;
    s.sac_runoff_total_mm += s.sac_channel_inflow_mm;
    s.sac_deep_recharge_total_mm += s.sac_deep_recharge_mm;
    const double runoff = s.sac_channel_inflow_mm * s.watershed_area / 1000.0;
    s.sac_baseflow_volume += runoff;
    s.sac_runoff_volume_total += runoff;
}

void book_recharge_depth_sum(model_state& s, int cell) { s.recharge_depth_sum += s.recharge_depth[cell]; }

void book_recharge_to_run(model_state& s, int cell, bool to_gw) {
    const double v = s.recharge_depth[cell] / 100.0 * cell_area(s);
    if (to_gw) s.gw_recharge_volume_run += v;
    s.recharge_volume_run += v;
    s.recharge_depth[cell] = 0.0;
}

void book_direct_evap_depth(model_state& s, int cell) {
    s.direct_evap_volume_run += s.cum_et_depth[cell] / 100.0 * cell_area(s);
    s.cum_et_depth[cell] = 0.0;
}

void book_direct_evap_event(model_state& s) { s.direct_evap_volume_run += s.direct_evap_volume; }

// The per-cell depths are left as they are.
void book_direct_evap_run_end(model_state& s) {
    for (int i = 1; i <= s.ncells; ++i) s.direct_evap_volume_run += s.cum_et_depth[i] / 100.0 * cell_area(s);
}

void book_gw_solve_volume(model_state& s, double volume) {
    s.gw_input_volume_run += volume;
    s.gw_stored_volume_run += s.gw_stored_volume_step;
    s.gw_stored_volume_step = 0.0;
}

void book_gw_pending_volume(model_state& s, double volume) {
    s.gw_input_volume_run += volume;
    s.gw_volume_final += volume;
}

void book_gw_trickle_volume(model_state& s, double volume) {
    s.gw_to_unsat_volume -= volume;
    s.gw_trickle_volume_run += volume;
}

void book_gw_cell_fluxes(model_state& s, int cell, double leakage, double pumping, bool head_boundary) {
    s.gw_leakage_volume_run += leakage;
    s.gw_pumping_volume_run += pumping;
    if (head_boundary) s.gw_head_boundary_flux_run += s.water_table_work[cell];
    s.water_table_work[cell] = 0.0;
}

void book_lake_seepage_volume(model_state& s, int lake, int cell, double w) {
    s.lake_volume[lake] += w;
    if (w > 0.0) {
        s.lake_inflow_event[lake] += w;
    } else {
        s.lake_outflow_event[lake] -= w;
    }
    s.lake_stream_loss_work[cell] += w;
}

void book_lake_inflow_close(model_state& s) {
    for (int k = 1; k <= s.nlakes; ++k) {
        s.lake_inflow_volume += s.lake_inflow_event[k];
        s.lake_inflow_event[k] = 0.0;
    }
}

namespace {

// The channel nodes take lateral constituent mass (their books exist).
bool channels_take_lateral_mass(const model_state& s, int k) {
    return !s.transport.chan_qlat_mass.empty() && k <= s.transport.chan_ov_mass_run.n() &&
           k <= s.transport.chan_ov_mass_event.n();
}

}  // namespace

// The mass the plane gives the streams is the channels' gain from overland:
// one amount, booked for both when the plane's water loses it. Until the
// water-quality routing releases it into the nodes it waits in the nodes'
// lateral pools (see chan_lateral_mass_pending).
void book_overland_step_masses(model_state& s, int k) {
    if (s.chan_explic == 0) {
        book_mass_step(s.transport.ov_out_dmt, k, &s.transport.OV_MASS_OUT, &s.transport.event_ov_mass_out,
                       &s.transport.GLOBAL_MASS_OUT);
    } else {
        if (channels_take_lateral_mass(s, k)) {
            s.transport.chan_ov_mass_run[k] += s.transport.ov_qlat_dmt[k] / 1000.0;
            s.transport.chan_ov_mass_event[k] += s.transport.ov_qlat_dmt[k] / 1000.0;
        }
        book_mass_step(s.transport.ov_qlat_dmt, k, &s.transport.OV_QLAT_MASS, &s.transport.event_ov_qlat_mass, nullptr);
    }
    book_mass_step(s.transport.ov_point_dmt, k, &s.transport.OV_POINT_MASS, &s.transport.event_ov_point_mass,
                   &s.transport.GLOBAL_POINT_SOURCE);
    book_mass_step(s.transport.ov_decay_dmt, k, &s.transport.OV_MASS_DECAY, &s.transport.event_ov_decay_mass,
                   &s.transport.GLOBAL_MASS_DECAY);
    book_mass_step(s.transport.ov_infil_dmt, k, &s.transport.OV_INFIL_MASS, &s.transport.event_ov_infil_mass, nullptr);
    book_mass_step(s.transport.ov_uptake_dmt, k, &s.transport.OV_UPTAKE_MASS, &s.transport.event_ov_uptake_mass,
                   nullptr);
    book_mass_step(s.transport.ov_precip_dmt, k, &s.transport.OV_PRECIP_MASS, &s.transport.event_ov_precip_mass,
                   &s.transport.GLOBAL_PRECIP_MASS);
    s.transport.ov_out_dmt[k] = s.transport.ov_qlat_dmt[k] = 0.0;
}

void book_cell_masses(model_state& s, int k) {
    double* rain = s.transport.precip_mass_cells.row(k);
    double* exfil = s.transport.exfil_mass_cells.row(k);
    for (int i = 1; i <= s.ncells; ++i) {
        if (rain) {
            s.transport.OV_PRECIP_MASS[k] += rain[i] / 1000.0;
            s.transport.event_ov_precip_mass[k] += rain[i] / 1000.0;
            s.transport.GLOBAL_PRECIP_MASS[k] += rain[i] / 1000.0;
            rain[i] = 0.0;
        }
        if (exfil) {
            s.transport.OV_EXFIL_MASS[k] += exfil[i] / 1000.0;
            s.transport.event_ov_exfil_mass[k] += exfil[i] / 1000.0;
            s.transport.GLOBAL_GW_MASS[k] += exfil[i] / 1000.0;
            exfil[i] = 0.0;
        }
    }
}

double chan_lateral_mass_pending(const model_state& s, int k) {
    const transport_state& t = s.transport;
    if (t.chan_qlat_mass.empty() || static_cast<std::size_t>(k) > t.chan_qlat_mass.rows()) return 0.0;
    double g = 0.0;
    const double* pools = t.chan_qlat_mass[k];
    for (std::size_t f = 0; f <= t.chan_qlat_mass.cols(); ++f) g += pools[f];
    if (const double* cells = t.chan_exchange_mass_cells.row(k))
        for (int i = 1; i <= s.ncells; ++i) g -= cells[i];
    return g / 1000.0;
}

void book_ov_outlet_mass(model_state& s) {
    for (int k = 1; k <= s.transport.nconstituents; ++k) {
        const double* conc = s.transport.ov_conc_cells.row(k);
        if (conc) s.transport.ov_exit_mass[k] += conc[s.outlet_cell] * s.ov_outlet_water_volume;
    }
    s.ov_outlet_water_volume = 0.0;
}

void book_ov_interval_masses(model_state& s, int k, const ov_kernels::ov_interval_masses& moved) {
    transport_state& t = s.transport;
    t.ov_precip_dmt[k] += moved.precip;
    t.ov_infil_dmt[k] += moved.infil;
    t.ov_uptake_dmt[k] += moved.uptake;
    t.ov_decay_dmt[k] += moved.decay;
    t.ov_out_dmt[k] += moved.out;
    t.ov_qlat_dmt[k] += moved.qlat;
    t.ov_point_dmt[k] += moved.point;
}

void book_lake_precip_mass(model_state& s) {
    for (int l = 1; l <= s.nlakes; ++l) {
        for (int k = 1; k <= s.transport.nconstituents; ++k)
            s.transport.lake_precip_mass[k][l] += s.lake_precip_volume[l] * s.transport.precip_conc[k];
        s.lake_precip_volume[l] = 0.0;
    }
}

void book_start_event(model_state& s) {
    s.recharge_depth_sum = 0.0;
    // Recharge the Richards columns handed down before the event (the
    // catch-up over the dry period) is the aquifer's, not the event's: the
    // event's sum starts below it by that much, so that the event's first
    // solve adds only what came after the start.
    if (s.inf_richards && s.gw_simulation && s.recharge_depth)
        for (int i = 1; i <= s.ncells; ++i) s.recharge_depth_sum -= s.recharge_depth[i];
    s.rain_volume = s.discharge_volume_sum = s.discharge_volume = 0.0;
    s.direct_evap_volume = s.net_infil_volume = s.exfil_volume = 0.0;
    s.gw_to_unsat_volume = 0.0;
    s.ov_point_volume_event = 0.0;
    s.exfil_volume_event_start = s.exfil_volume_run;
    s.slope_bound_volume_out_event_start = s.slope_bound_volume_out;
    s.head_bound_volume_out_event_start = s.head_bound_volume_out;
    s.head_bound_volume_in_event_start = s.head_bound_volume_in;
    s.lake_evap_volume_event_start = s.lake_evap_volume;
    s.lake_point_source_volume_event_start = s.lake_point_source_volume_run;
    s.lake_point_sink_volume_event_start = s.lake_point_sink_volume_run;
    s.stream_point_source_volume_event_start = s.stream_point_source_volume_run;
    s.stream_point_sink_volume_event_start = s.stream_point_sink_volume_run;
    s.first_order_volume_event_start = s.first_order_volume_run;
    s.interception_volume_event_start = s.interception_volume;
    s.ov_cleanup_volume_event_start = s.ov_cleanup_volume;
    s.chan_cleanup_volume_event_start = s.chan_cleanup_volume;
}

void book_clear_event_et(model_state& s) { s.et_volume_event = 0.0; }

void book_start_sacramento_event(model_state& s) { s.sac_baseflow_volume = s.sac_et_volume = s.sac_infil_volume = 0.0; }

void book_start_overland_event_masses(model_state& s, int k) {
    for (auto* a : {&s.transport.event_ov_precip_mass, &s.transport.event_ov_decay_mass,
                    &s.transport.event_ov_uptake_mass, &s.transport.event_ov_qlat_mass, &s.transport.event_ov_mass_out,
                    &s.transport.event_ov_exfil_mass, &s.transport.event_ov_infil_mass,
                    &s.transport.event_ov_point_mass, &s.transport.event_ov_mass_init, &s.transport.event_ov_land_mass})
        (*a)[k] = 0.0;
}

void book_start_channel_event(model_state& s) {
    s.lateral_inflow_volume_event_start = s.lateral_inflow_volume_run;
    s.gw_to_chan_volume = s.chan_to_gw_volume = 0.0;
    s.gw_to_lake_volume = s.lake_to_gw_volume = 0.0;
}

void book_start_channel_event_masses(model_state& s) {
    for (int k = 1; k <= s.transport.nconstituents; ++k) {
        for (auto* a :
             {&s.transport.chan_outlet_mass_event, &s.transport.chan_point_mass_event,
              &s.transport.chan_decay_mass_event, &s.transport.chan_ov_mass_event, &s.transport.chan_gw_mass_event})
            (*a)[k] = 0.0;
        if (!s.transport.chan_mass_init_event.empty()) s.transport.chan_mass_init_event[k] = 0.0;
        if (!s.lakes_on) continue;
        for (auto* a : {&s.transport.lake_decay_mass_event, &s.transport.lake_inflow_mass_event,
                        &s.transport.lake_outflow_mass_event, &s.transport.lake_ov_mass_event,
                        &s.transport.lake_gw_mass_event, &s.transport.lake_precip_mass_event,
                        &s.transport.lake_point_mass_event, &s.transport.lake_exchange_mass_event})
            if (!a->empty()) (*a)[k] = 0.0;
    }
}

void book_start_run(model_state& s) { s.exfil_volume = s.exfil_volume_event_start = s.exfil_volume_run = 0.0; }

void book_sacramento_run_totals(model_state& s, double w) {
    s.et_volume_run = s.sac_aet_total_mm * w;
    s.chan_to_gw_volume_run = s.sac_runoff_volume_total;
    s.sac_deep_recharge_total_mm *= w;
}

const int* richards_bottom_nodes(const model_state& s) {
    return s.options.water_table_given ? s.cell_wt_node.data() : s.cell_soil_nodes.data();
}

int richards_soil_nodes(const model_state& s, int cell) {
    const int bottom = richards_bottom_nodes(s)[cell];
    return bottom > 1 ? bottom - 1 : 0;
}

double richards_soil_volume(const model_state& s, int cell) {
    const richards_node_arrays& r = s.richards_nodes;
    double cm = 0.0;
    for (int j = 1, n = richards_soil_nodes(s, cell); j <= n; ++j) cm += r.THETA[cell][j] * r.DZ[cell][j];
    return cm / 100.0 * s.gridsize * s.gridsize;
}

void book_superlink_volumes(model_state& s, double start, double in, double out, double stored) {
    s.slink_volume_start = start;
    s.slink_volume_in = in;
    s.slink_volume_out = out;
    s.slink_volume_end = stored;
}

void book_chan_cleanup_volume(model_state& s, double volume) { s.chan_cleanup_volume += volume; }

// The lake-bed seepage of a routing sub-step. With a groundwater model the
// aquifer's step books the lakes' exchange; without one the water that
// seeps through a lake bed leaves the surface here.
void book_lake_bed_seepage(model_state& s, double into_lakes, double out_of_lakes) {
    if (s.gw_simulation) return;
    if (into_lakes > 0.0) book_lake_aquifer_volume(s, into_lakes);
    if (out_of_lakes > 0.0) book_lake_aquifer_volume(s, -out_of_lakes);
}

void book_lake_point_volume(model_state& s, double volume) {
    if (volume >= 0.0)
        s.lake_point_source_volume_run += volume;
    else
        s.lake_point_sink_volume_run -= volume;
}

namespace {

constexpr double finest_sand_mm = 0.1;  // classes this fine or finer count as wash load

}  // namespace

void book_sediment_into_channel(model_state& s, int k, double volume) {
    // The report's inflow slots: 0 wash load, then one per class as far as it has them.
    if (static_cast<std::size_t>(k) < s.sed_into_chan.size()) s.sed_into_chan[static_cast<std::size_t>(k)] += volume;
    if (s.transport.sediments.class_diameter[k] <= finest_sand_mm) s.sed_into_chan[0] += volume;
}

void book_chan_sediment(model_state& s, const chan_sed::tally& moved) {
    transport_chan_sed_books& b = s.transport;
    const int n = s.transport.sed_options.nsed_classes;
    for (int k = 1; k <= n; ++k) {
        b.chan_sed_in_run[k] += moved.inflow[k];
        b.chan_sed_out_run[k] += moved.outflow[k];
        b.chan_sed_to_bed_run[k] += moved.to_bed[k];
        b.chan_sed_to_lake_run[k] += moved.to_lake[k];
    }
    b.chan_sand_unclassified_out_run += moved.unclassified_out;
    b.chan_sand_unclassified_to_lake_run += moved.unclassified_to_lake;
    // What settled in the lakes, as sand or wash load by the classes' order.
    const transport_chan_sediment& c = s.transport;
    const int* order = s.transport.sediments.class_order.data();
    for (int i = 1; i <= c.nwash_classes; ++i) s.lake_wash_volume += moved.to_lake[order[i]];
    for (int i = 1; i <= c.nsand_classes; ++i) s.lake_sand_volume += moved.to_lake[order[c.nwash_classes + i]];
    s.lake_sand_volume += moved.unclassified_to_lake;
}

// Sediment stays wherever the channel step left it: in the bed and water of
// the erodible links, at the nodes of other links that received it, and in
// the bed of the nodes a lake has taken. Lakes and structures hold none.
void channel_sediment_held(const model_state& s, double& sand, double& wash) {
    sand = wash = 0.0;
    const bool taken = s.lakes_on && s.nx1_og && s.link_type_og;
    for (int l = 1; l <= s.nlinks; ++l) {
        const int type = taken ? s.link_type_og[l] : s.link_type[l];
        if (!routable_link(type)) continue;
        const int last = taken ? std::max(s.nx1[l], s.nx1_og[l]) : s.nx1[l];
        for (int n = 1; n <= last; ++n) {
            sand += s.ch_sand_vol[n][l][0];
            if (s.ch_wash_vol) wash += s.ch_wash_vol[n][l][0];
        }
    }
}

void book_chan_sediment_outlet(model_state& s, double dt) {
    const transport_chan_sediment& c = s.transport;
    const auto sand = static_cast<int>(c.outlet_sand_rate.extent()), wash = static_cast<int>(c.outlet_wash_rate.extent());
    for (int k = 1; k <= c.nsand_classes + 1 && k < sand; ++k) s.outlet_sand_volume += c.outlet_sand_rate[k] * dt;
    for (int k = 1; k <= c.nwash_classes && k < wash; ++k) s.outlet_wash_volume += c.outlet_wash_rate[k] * dt;
}

}  // namespace zorva
