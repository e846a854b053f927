// Booking of the constituent masses (see books.h): the overland and channel
// step accumulators into the run, event and whole-watershed totals, the
// masses the rain and the water table brought, the event-start clearing, and
// the mass the plane holds at an event's start and end and at the run's end.
#include "model/core/books.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/core/step_support.h"
#include "model/core/transport_tallies.h"

namespace zorva {

void book_mass_step(checked_array<double>& step, int k, checked_array<double>* run, checked_array<double>* event,
                    checked_array<double>* global) {
    const double kg = step[k] / 1000.0;
    if (run) (*run)[k] += kg;
    if (event) (*event)[k] += kg;
    if (global) (*global)[k] += kg;
    step[k] = 0.0;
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
    if (s.channel.chan_explic == 0) {
        book_mass_step(s.transport.ov_outlet_mass_step, k, &s.transport.ov_outlet_mass_run,
                       &s.transport.ov_outlet_mass_event, &s.transport.global_outlet_mass_run);
    } else {
        if (channels_take_lateral_mass(s, k)) {
            s.transport.chan_ov_mass_run[k] += s.transport.ov_qlat_mass_step[k] / 1000.0;
            s.transport.chan_ov_mass_event[k] += s.transport.ov_qlat_mass_step[k] / 1000.0;
        }
        book_mass_step(s.transport.ov_qlat_mass_step, k, &s.transport.ov_qlat_mass_run, &s.transport.ov_qlat_mass_event,
                       nullptr);
    }
    book_mass_step(s.transport.ov_point_mass_step, k, &s.transport.ov_point_mass_run, &s.transport.ov_point_mass_event,
                   &s.transport.global_point_mass_run);
    book_mass_step(s.transport.ov_decay_mass_step, k, &s.transport.ov_decay_mass_run, &s.transport.ov_decay_mass_event,
                   &s.transport.global_decay_mass_run);
    book_mass_step(s.transport.ov_infil_mass_step, k, &s.transport.ov_infil_mass_run, &s.transport.ov_infil_mass_event,
                   nullptr);
    book_mass_step(s.transport.ov_uptake_mass_step, k, &s.transport.ov_uptake_mass_run,
                   &s.transport.ov_uptake_mass_event, nullptr);
    book_mass_step(s.transport.ov_precip_mass_step, k, &s.transport.ov_precip_mass_run,
                   &s.transport.ov_precip_mass_event, &s.transport.global_precip_mass_run);
    s.transport.ov_outlet_mass_step[k] = s.transport.ov_qlat_mass_step[k] = 0.0;
}

void book_cell_masses(model_state& s, int k) {
    double* rain = s.transport.precip_mass_cells.row(k);
    double* exfil = s.transport.exfil_mass_cells.row(k);
    for (int i = 1; i <= s.grid.ncells; ++i) {
        if (rain) {
            s.transport.ov_precip_mass_run[k] += rain[i] / 1000.0;
            s.transport.ov_precip_mass_event[k] += rain[i] / 1000.0;
            s.transport.global_precip_mass_run[k] += rain[i] / 1000.0;
            rain[i] = 0.0;
        }
        if (exfil) {
            s.transport.ov_exfil_mass_run[k] += exfil[i] / 1000.0;
            s.transport.ov_exfil_mass_event[k] += exfil[i] / 1000.0;
            s.transport.global_gw_mass_run[k] += exfil[i] / 1000.0;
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
        for (int i = 1; i <= s.grid.ncells; ++i) g -= cells[i];
    return g / 1000.0;
}

void book_ov_outlet_mass(model_state& s) {
    for (int k = 1; k <= s.transport.nconstituents; ++k) {
        const double* conc = s.transport.ov_conc_cells.row(k);
        if (conc) s.transport.ov_exit_mass[k] += conc[s.grid.outlet_cell] * s.books.ov_outlet_water_volume;
    }
    s.books.ov_outlet_water_volume = 0.0;
}

void book_ov_interval_masses(model_state& s, int k, const ov_kernels::ov_interval_masses& moved) {
    transport_state& t = s.transport;
    t.ov_precip_mass_step[k] += moved.precip;
    t.ov_infil_mass_step[k] += moved.infil;
    t.ov_uptake_mass_step[k] += moved.uptake;
    t.ov_decay_mass_step[k] += moved.decay;
    t.ov_outlet_mass_step[k] += moved.out;
    t.ov_qlat_mass_step[k] += moved.qlat;
    t.ov_point_mass_step[k] += moved.point;
}

void book_lake_precip_mass(model_state& s) {
    for (int l = 1; l <= s.channel.nlakes; ++l) {
        for (int k = 1; k <= s.transport.nconstituents; ++k)
            s.transport.lake_precip_mass[k][l] += s.transport.lake_precip_volume[l] * s.transport.precip_conc[k];
        s.transport.lake_precip_volume[l] = 0.0;
    }
}

void book_start_overland_event_masses(model_state& s, int k) {
    for (auto* a :
         {&s.transport.ov_precip_mass_event, &s.transport.ov_decay_mass_event, &s.transport.ov_uptake_mass_event,
          &s.transport.ov_qlat_mass_event, &s.transport.ov_outlet_mass_event, &s.transport.ov_exfil_mass_event,
          &s.transport.ov_infil_mass_event, &s.transport.ov_point_mass_event, &s.transport.ov_mass_init_event,
          &s.transport.ov_land_mass_init_event})
        (*a)[k] = 0.0;
}

void book_start_channel_event_masses(model_state& s) {
    for (int k = 1; k <= s.transport.nconstituents; ++k) {
        for (auto* a :
             {&s.transport.chan_outlet_mass_event, &s.transport.chan_point_mass_event,
              &s.transport.chan_decay_mass_event, &s.transport.chan_ov_mass_event, &s.transport.chan_gw_mass_event})
            (*a)[k] = 0.0;
        if (!s.transport.chan_mass_init_event.empty()) s.transport.chan_mass_init_event[k] = 0.0;
        if (!s.channel.lakes_on) continue;
        for (auto* a : {&s.transport.lake_decay_mass_event, &s.transport.lake_inflow_mass_event,
                        &s.transport.lake_outflow_mass_event, &s.transport.lake_ov_mass_event,
                        &s.transport.lake_gw_mass_event, &s.transport.lake_precip_mass_event,
                        &s.transport.lake_point_mass_event, &s.transport.lake_exchange_mass_event})
            if (!a->empty()) (*a)[k] = 0.0;
    }
}

// The masses the pool release moved into the nodes and out at the outlet,
// the point inputs' mass it added, and the lakes' own, each booked once.
void book_channel_step_masses(model_state& s, int k) {
    book_mass_step(s.transport.chan_outlet_mass_step, k, &s.transport.chan_outlet_mass_run,
                   &s.transport.chan_outlet_mass_event, &s.transport.global_outlet_mass_run);
    book_mass_step(s.transport.chan_point_mass_step, k, &s.transport.chan_point_mass_run,
                   &s.transport.chan_point_mass_event, &s.transport.global_point_mass_run);
    book_mass_step(s.transport.chan_decay_mass_step, k, &s.transport.chan_decay_mass_run,
                   &s.transport.chan_decay_mass_event, &s.transport.global_decay_mass_run);
    // The lateral mass was booked when the plane gave it; its release into the nodes moves it within the channels.
    s.transport.chan_ov_mass_step[k] = 0.0;
    book_mass_step(s.transport.chan_gw_mass_step, k, &s.transport.chan_gw_mass_run, &s.transport.chan_gw_mass_event,
                   &s.transport.global_gw_mass_run);
}

namespace {

// A lake step total of constituent k (g) into its run and event totals and,
// when given, the whole-watershed total (kg); then cleared.
void book_lake_mass(array1d<double>& step, int k, array1d<double>& run, array1d<double>& event,
                    checked_array<double>* global) {
    const double kg = step[k] / 1000.0;
    run[k] += kg;
    event[k] += kg;
    if (global) (*global)[k] += kg;
    step[k] = 0.0;
}

}  // namespace

void book_lake_step_masses(model_state& s, int k) {
    transport_state& t = s.transport;
    book_lake_mass(t.lake_inflow_mass_step, k, t.lake_inflow_mass_run, t.lake_inflow_mass_event, nullptr);
    book_lake_mass(t.lake_outflow_mass_step, k, t.lake_outflow_mass_run, t.lake_outflow_mass_event, nullptr);
    book_lake_mass(t.lake_point_mass_step, k, t.lake_point_mass_run, t.lake_point_mass_event, &t.global_point_mass_run);
    book_lake_mass(t.lake_decay_mass_step, k, t.lake_decay_mass_run, t.lake_decay_mass_event, &t.global_decay_mass_run);
    book_lake_mass(t.lake_gw_mass_step, k, t.lake_gw_mass_run, t.lake_gw_mass_event, &t.global_gw_mass_run);
    book_lake_mass(t.lake_precip_mass_step, k, t.lake_precip_mass_run, t.lake_precip_mass_event,
                   &t.global_precip_mass_run);
    book_lake_mass(t.lake_exchange_mass_step, k, t.lake_exchange_mass_run, t.lake_exchange_mass_event, nullptr);
    book_lake_mass(t.lake_ov_mass_step, k, t.lake_ov_mass_run, t.lake_ov_mass_event, nullptr);
}

void book_lake_pools_in(model_state& s) {
    transport_state& t = s.transport;
    if (!s.channel.lakes_on || s.channel.nlakes < 1 || t.lake_mass.empty() || t.lake_ov_inflow_mass.empty() ||
        t.lake_chan_exchange_mass.empty() || t.lake_ov_mass_step.empty())
        return;
    for (int k = 1; k <= t.nconstituents && static_cast<std::size_t>(k) <= t.lake_mass.rows(); ++k) {
        for (int L = 1; L <= s.channel.nlakes; ++L) {
            double& ov = t.lake_ov_inflow_mass[k][L];
            double& chan = t.lake_chan_exchange_mass[k][L];
            if (ov == 0.0 && chan == 0.0) continue;
            t.lake_mass[k][L] += ov + chan;
            t.lake_ov_mass_step[k] += ov;
            t.lake_exchange_mass_step[k] += chan;
            ov = chan = 0.0;
            if (!t.lake_conc.empty() && !s.channel.lake_volume.empty() && s.channel.lake_volume[L] > 0.0)
                t.lake_conc[k][L] = t.lake_mass[k][L] / s.channel.lake_volume[L];
        }
        book_lake_mass(t.lake_exchange_mass_step, k, t.lake_exchange_mass_run, t.lake_exchange_mass_event, nullptr);
        book_lake_mass(t.lake_ov_mass_step, k, t.lake_ov_mass_run, t.lake_ov_mass_event, nullptr);
    }
}

bool size_class_constituent(const model_state& s, int c) {
    const transport_state& t = s.transport;
    return s.run.options.transport.soil_erosion_given == 1 && t.erosion_mode == erosion_code::class_constituents &&
           c > t.ncontaminants && c <= t.ncontaminants + t.sed_options.nsed_classes;
}

bool overland_holds(const model_state& s, int c, int i) {
    return !is_lake_cell(s, i) || size_class_constituent(s, c);
}

// The whole watershed's share is summed cell by cell with the water's, in
// the cells' order: a size class's load is the soil it may still take up,
// held in no store, and the water of a lake cell is the lake's.
plane_mass overland_plane_mass(const model_state& s, int c, double* global) {
    plane_mass m;
    const double* water = s.transport.ov_mass_cells.row(c);
    const double* land = s.transport.ov_mass_load_cells.row(c);
    const bool land_held = !size_class_constituent(s, c);
    for (int i = 1; i <= s.grid.ncells; ++i) {
        const double dissolved = water ? water[i] / 1000.0 : 0.0;
        const double undissolved = land ? land[i] / 1000.0 : 0.0;
        const bool holds = overland_holds(s, c, i);
        if (water && holds) m.water += dissolved;
        if (land) m.land += undissolved;
        if (!global) continue;
        const double held = land_held ? undissolved : 0.0;
        *global += holds ? held + dissolved : held;
    }
    return m;
}

// The water's mass as the transport holds it, as the event end takes it.
void book_plane_mass_event_start(model_state& s, int c) {
    const plane_mass held = overland_plane_mass(s, c);
    s.transport.ov_mass_init_event[c] = held.water;
    s.transport.ov_land_mass_init_event[c] = held.land;
}

void book_plane_mass_event_end(model_state& s) {
    for (int c = 1; c <= s.transport.nconstituents; ++c) {
        const plane_mass held = overland_plane_mass(s, c);
        s.transport.ov_mass_final[c] = held.water;
        s.transport.ov_land_mass_final[c] = held.land;
    }
}

// The overland water's mass is the mass the transport holds, also where the
// water of a stream cell has just gone to the channel and its mass goes with
// the next exchange. Without channel transport the plane's is the whole
// watershed's final mass.
void book_plane_mass_run_end(model_state& s) {
    transport_state& t = s.transport;
    if (!s.transport.chan_con_active && !t.ov_con_on) return;
    for (int c = 1; c <= t.nconstituents; ++c) {
        t.ov_mass_final[c] = t.ov_land_mass_final[c] = 0.0;
        if (!s.transport.chan_con_on) t.global_mass_final_run[c] = 0.0;
    }
    if (!t.ov_con_on) return;
    for (int c = 1; c <= t.nconstituents; ++c) {
        const plane_mass held = overland_plane_mass(s, c, &t.global_mass_final_run[c]);
        t.ov_mass_final[c] = held.water;
        t.ov_land_mass_final[c] = held.land;
    }
}

void book_lake_mass_run_end(model_state& s) {
    transport_state& t = s.transport;
    if (!t.lake_mass || t.lake_mass_final_run.empty()) return;
    for (int c = 1; c <= t.nconstituents; ++c) {
        t.lake_mass_final_run[c] = t.global_mass_final_run[c] = 0.0;
        for (int k = 1; k <= s.channel.nlakes; ++k) {
            t.lake_mass_final_run[c] += t.lake_mass[c][k] / 1000.0;
            t.global_mass_final_run[c] += t.lake_mass[c][k] / 1000.0;
        }
    }
}

}  // namespace zorva
