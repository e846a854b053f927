// The sediment set-up of a run: the erosion mode and capacity method, the
// switches and water of the sediment cards and the sediment output files
// (start_sediment_setup), then the sediment record from the size classes and
// soil erosion properties the mapping-table readers found (setup_sediments).
// Called through the transport set-up of the input sequence
// (transport_lifecycle.h).
#include <algorithm>
#include <cstddef>

#include "model/core/error_record.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/transport/sediment_setup.h"
#include "model/transport/sediment_setup_records.h"
#include "model/transport/transport_setup.h"
#include "model/transport/transport_tables.h"

namespace zorva {

namespace {

// Erosion mode and capacity method of the SOIL_EROSION card; false with the
// run stopped when the method is none the erosion computes.
bool choose_erosion(model_state& s) {
    const int value = s.run.options.transport.soil_erosion;
    const erosion_choice choice = erosion_choice_of(value);
    s.transport.erosion_mode = choice.mode;
    s.transport.sed_options.capacity_method = choice.method;
    if (choice.method >= first_capacity_method && choice.method <= last_capacity_method) return true;
    refuse_input("Error: the SOIL_EROSION card gives %d, which selects transport capacity method %d; the methods "
                 "are 1 to 6 (card values 1 to 6 for erosion mode 1, 11 to 16 for erosion mode 2).\n",
                 value, choice.method);
    return false;
}

// Switches, file names and values of the sediment cards, and the viscosity of the water.
void copy_sediment_cards(model_state& s) {
    const transport_options& o = s.run.options.transport;
    transport_state& t = s.transport;
    sediment_options& so = t.sed_options;
    t.in_sed_loc_on = o.in_sed_loc_given;
    so.max_sed_flux_on = o.max_sed_flux_given;
    so.vol_sed_susp_on = o.vol_sed_susp_given;
    so.net_sed_volume_on = o.net_sed_volume_given;
    s.transport.sed_hyd_location_path = o.in_sed_loc;
    so.sed_output_names[3] = o.vol_sed_susp;
    so.sed_output_names[4] = o.max_sed_flux;
    so.sed_output_names[5] = o.net_sed_volume;
    so.sed_output_names[6] = o.outlet_sed_flux;
    t.out_sed_loc_path = o.out_sed_loc;
    t.sand_threshold = o.sand_size;
    so.water_temp_c = std::max(o.water_temp, 0.0);
    so.water_kin_viscosity = water_kin_viscosity(so.water_temp_c);
    s.transport.sed_porosity_value = o.sed_porosity;
}

// The size classes into the record; their count.
int take_size_classes(model_state& s, const sediment_classes& classes) {
    const int n = classes.count;
    sediment_set& set = s.transport.sediments;
    const auto size = static_cast<std::size_t>(n);
    set.specific_gravity.assign_zero(size);
    set.class_diameter.assign_zero(size);
    set.class_output_names.assign_zero(size);
    for (int c = 1; c <= n; ++c) {
        const auto k = static_cast<std::size_t>(c);
        set.specific_gravity[c] = classes.specific_gravity[k];
        set.class_diameter[c] = classes.diameter_mm[k];
        set.class_output_names[c] = classes.output_names[k];
    }
    s.transport.sed_options.nsed_classes = n;
    return n;
}

// The eight per-cell properties and each class's soil fraction into the record.
void take_soil_erosion_props(model_state& s, int n, const soil_erosion_props& props) {
    sediment_set& set = s.transport.sediments;
    array1d<double>* columns[soil_erosion_columns_count] = {
        &set.tc_coef, &set.tc_exp, &set.crit_stream_power, &set.splash_coef,
        &set.detach_coef, &set.detach_exp, &set.detach_crit, &set.tc_factor};
    for (int k = 0; k < soil_erosion_columns_count; ++k)
        for (int i = 1; i <= s.grid.ncells; ++i) (*columns[k])[i] = props.columns[static_cast<std::size_t>(k)][i];
    for (int i = 1; i <= s.grid.ncells; ++i)
        for (int c = 1; c <= n; ++c) set.sed_fract[i][c][soil_fraction] = props.soil_fraction[c][i];
}

}  // namespace

bool start_sediment_setup(model_state& state) {
    model_state& s = state;
    transport_state& t = s.transport;
    if (s.run.options.transport.soil_erosion_given != 1) return true;
    init_sediment_set(t.sediments);
    if (!choose_erosion(s)) return false;
    copy_sediment_cards(s);
    open_sediment_outputs(s);
    return !err_rec.fatal;
}

void setup_size_classes(model_state& state, const transport_tables& tables) {
    model_state& s = state;
    transport_state& t = s.transport;
    if (s.run.options.transport.soil_erosion_given != 1) return;
    const int n = take_size_classes(s, tables.classes);
    if (t.erosion_mode == erosion_code::class_constituents) {
        t.nconstituents += n;
        t.ov_con_on = 1;
    }
    create_sediment_arrays(s, n);
    fill_settling_velocities(t.sediments, n, t.sed_options.water_kin_viscosity);
}

void setup_sediments(model_state& state, const transport_tables& tables) {
    model_state& s = state;
    transport_state& t = s.transport;
    if (s.run.options.transport.soil_erosion_given != 1) return;
    const int n = t.sed_options.nsed_classes;
    take_soil_erosion_props(s, n, tables.erosion);
    const class_split split = split_size_classes(t.sediments.class_diameter, n, t.sand_threshold,
                                                 t.sediments.class_order);
    t.nsand_classes = split.nsand;
    t.nwash_classes = split.nwash;
    if (t.chan_sed_routing == 1) create_outlet_sediment_rates(s);
}

}  // namespace zorva
