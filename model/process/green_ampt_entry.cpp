// Entry points of the Green-Ampt methods for the infiltration step: unpack
// the soil member and the arrays the driver passes from the other members
// into the kernels' arrays. Also the set-up check that every cell has usable
// single-layer soil parameters.
#include <cmath>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/process/green_ampt.h"
#include "model/process/infiltration.h"

namespace zorva {

namespace {

infil_surface surface_of(model_state& s, const infiltration_args& args) {
    return {s.grid.ncells, args.ov_depth, s.soil.ga_pulse_infil_depth.data(), s.soil.infil_rate.data()};
}

green_ampt_soil soil_of(const model_state& s) {
    return {s.soil.conductivity.data(), s.soil.capillary.data(), s.soil.moisture.data(),
            s.run.options.area_reduction_given ? s.soil.area_reduction.data() : nullptr};
}

// A soil parameter a cell cannot do without: the per-cell value when its map
// was given, else none (the per-soil-type tables are never filled).
bool usable(int given, const array1d<double>& a, int i) {
    return given && a && std::isfinite(a[i]) && a[i] > 0.0;
}

int soil_type_of(const model_state& s, int i) { return s.soil.cell_soil_type ? s.soil.cell_soil_type[i] : 0; }

}  // namespace

void green_ampt_infil(model_state& state, const infiltration_args& args) {
    green_ampt_infil(surface_of(state, args), soil_of(state), args.dt);
}

void layered_green_ampt(model_state& state, const infiltration_args& args) {
    const layered_soil soil{&state.soil.soil_types, state.soil.cell_soil_type.data(),
                            state.soil.layered_ga_state.data()};
    const int missed = layered_green_ampt(surface_of(state, args), soil, args.dt);
    if (missed > 0)
        rt::print("Warning: the layered Green-Ampt iteration stopped after %d passes without converging in %d cells\n",
                  layered_newton_limit, missed);
}

void green_ampt_redist(model_state& state, const infiltration_args& args) {
    model_state& s = state;
    const redist_soil soil{soil_of(s), s.soil.porosity.data(), s.soil.residual_sat.data(), s.soil.pore_index.data()};
    const redist_state st{s.soil.ga_front_theta.data(),       s.soil.ga_front_depth.data(),
                          s.soil.ga_redist_state.data(),      s.soil.ga_redist_start_mark.data(),
                          s.soil.ga_dry_mark.data(),          s.soil.ga_last_wet_mark.data()};
    const redist_skips skip{args.olake_cell, args.lake_cell, args.frozen_ground_index, args.gw_surface_cell};
    green_ampt_redist(surface_of(s, args), soil, st, skip, s.soil.ga_step_counter, args.dt);
}

namespace {

// A parameter map that neither its card nor the mapping table gives: the
// run is refused naming the method and the card. False when one is missing.
bool maps_named(const model_state& s) {
    struct map_card {
        const char* card;
        int given;
        bool needed;
    };
    const map_card maps[] = {
        {"CONDUCTIVITY", s.soil.conductivity_given, true},
        {"CAPILLARY", s.soil.capillary_given, true},
        {"POROSITY", s.soil.porosity_given, s.soil.inf_redist != 0},
    };
    for (const map_card& m : maps) {
        if (!m.needed || m.given) continue;
        refuse_input("Error: %s needs the %s card (or the GREEN_AMPT_INFILTRATION card of the mapping table).\n",
                     s.soil.inf_redist ? "INF_REDIST" : "GREEN_AMPT", m.card);
        return false;
    }
    return true;
}

}  // namespace

void check_green_ampt_soils(model_state& state) {
    const model_state& s = state;
    if (!s.soil.green_ampt_on && !s.soil.inf_redist) return;
    if (!maps_named(s)) return;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        const char* missing = nullptr;
        if (!usable(s.soil.conductivity_given, s.soil.conductivity, i)) missing = "saturated conductivity";
        else if (!usable(s.soil.capillary_given, s.soil.capillary, i)) missing = "capillary head";
        else if (s.soil.inf_redist && !usable(s.soil.pore_index_given, s.soil.pore_index, i))
            missing = "pore-size index";
        else if (s.soil.inf_redist &&
                 !(s.soil.porosity && s.soil.residual_sat && s.soil.porosity[i] > s.soil.residual_sat[i]))
            missing = "porosity above its residual water content";
        if (!missing) continue;
        refuse_input("Error: soil type %d (grid cell %d) has no %s: give it in the map or the "
                     "GREEN_AMPT_INFILTRATION table.\n",
                     soil_type_of(s, i), i, missing);
        return;
    }
}

}  // namespace zorva
