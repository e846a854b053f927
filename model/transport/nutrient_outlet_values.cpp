// Outlet values and stream arrays of the nutrient species (see
// nutrient_outlet_values.h). The species are the last constituents.
#include "model/transport/nutrient_outlet_values.h"

#include <cstddef>

#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"

namespace zorva {

namespace {

// The record of a run whose ten species are constituents, else null.
nutrient_model* species_record(model_state& s) {
    transport_state& t = s.transport;
    // All three entry points go through this test and do nothing on null. The count must match
    // exactly, because first_species finds the species by counting back from the last constituent.
    if (!s.run.options.transport.nutrients || t.nutrient_data == nullptr ||
        t.nnutrient_species != nutrient_species_count)
        return nullptr;
    return t.nutrient_data;
}

// Constituent number of species 0.
int first_species(const model_state& s) { return s.transport.nconstituents - s.transport.nnutrient_species + 1; }

// Checks the upper bounds only; callers pass indexes that start at 1.
bool holds(const array2d<double>& a, std::size_t row, std::size_t col) {
    return !a.empty() && row <= a.rows() && col <= a.cols();
}

// The routed node values of one species into its stream arrays.
void fill_stream_species(model_state& s, const channel_transport_args& a, stream_aquatic_species& sp, int c) {
    const array2d<double>& conc = s.transport.chan_node_conc;
    const array2d<double>& mass = s.transport.chan_node_mass;
    const double dt = a.dt;
    for (int l = 1; l <= a.nlinks; ++l) {
        for (int n = 1; n <= a.nx1[l]; ++n) {
            // Nodes beyond the species' arrays are skipped. Testing conc is enough, as
            // alloc_stream_species gives mass and dmdt the same size.
            if (!holds(sp.conc, static_cast<std::size_t>(n), static_cast<std::size_t>(l))) continue;
            // The routed tables flatten link and node into one index: with node_dim 50, node 3 of
            // link 2 is 50 * 2 + 3 = 103.
            const auto key = static_cast<std::size_t>(a.node_dim * l + n);
            const double m = mass[c][key];
            // Must come before the mass is overwritten, as sp.mass still holds the previous step's
            // value. From 10 to 16 over 2 seconds gives 3 per second.
            sp.dmdt[n][l] = dt > 0.0 ? (m - sp.mass[n][l]) / dt : 0.0;
            sp.mass[n][l] = m;
            sp.conc[n][l] = conc[c][key];
        }
    }
}

}  // namespace

void nutrient_values_from_channels(model_state& s, const channel_transport_args& a) {
    nutrient_model* n = species_record(s);
    if (n == nullptr || a.nlinks < 1) return;
    const int c0 = first_species(s);
    const auto outlet = static_cast<std::size_t>(a.node_dim * a.nlinks + a.nx1[a.nlinks]);
    // The highest species row is tested once, which covers the lower ones, so the loop needs no
    // check of its own.
    const auto last = static_cast<std::size_t>(c0 + nutrient_species_count - 1);
    if (!holds(s.transport.chan_node_conc, last, outlet) || !holds(s.transport.chan_node_mass, last, outlet)) return;
    for (int j = 0; j < nutrient_species_count; ++j) {
        const auto k = static_cast<std::size_t>(j);
        // Species count from 0 in the nutrient record but constituents from 1, hence the two
        // indexes.
        const int c = c0 + j;
        n->hyd_conc[k] = s.transport.chan_node_conc[c][outlet];
        n->hyd_mass[k] = s.transport.chan_node_mass[c][outlet];
        fill_stream_species(s, a, n->st_species[k], c);
    }
}

void nutrient_masses_before_overland(model_state& s) {
    nutrient_model* n = species_record(s);
    if (n == nullptr) return;
    // dmdt holds a mass, not a rate, from here until nutrient_values_from_overland runs; nothing
    // may write to it in between.
    for (ov_aquatic_species& sp : n->ov_species)
        if (sp.dmdt.extent() == sp.mass.extent())
            for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(sp.mass.extent()); ++i) sp.dmdt[i] = sp.mass[i];
}

void nutrient_values_from_overland(model_state& s, double dt, bool chan_explic) {
    nutrient_model* n = species_record(s);
    if (n == nullptr) return;
    // Turns the stored old mass into a rate: 8 before and 5 after a 2 second step give -1.5.
    // Without the preceding nutrient_masses_before_overland, an old rate would be subtracted as if
    // it were a mass.
    for (ov_aquatic_species& sp : n->ov_species)
        if (sp.dmdt.extent() == sp.mass.extent())
            for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(sp.mass.extent()); ++i)
                sp.dmdt[i] = dt > 0.0 ? (sp.mass[i] - sp.dmdt[i]) / dt : 0.0;
    // With channel routing on, the outlet values belong to nutrient_values_from_channels and must
    // not be overwritten. The rates above are still updated.
    if (chan_explic && s.transport.chan_con_on != 0) return;
    const int cell = s.grid.outlet_cell;
    for (std::size_t k = 0; k < n->ov_species.size(); ++k) {
        const ov_aquatic_species& sp = n->ov_species[k];
        // The extent includes element 0, so a cell equal to it is already out of range. The outlet
        // values then keep what they had.
        if (cell < 1 || static_cast<std::size_t>(cell) >= sp.conc.extent()) continue;
        n->hyd_conc[k] = sp.conc[cell];
        n->hyd_mass[k] = sp.mass[cell];
    }
}

}  // namespace zorva
