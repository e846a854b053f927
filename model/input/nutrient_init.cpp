// Initial values of the nutrient quantities (see nutrient_init.h).
#include "model/input/nutrient_init.h"

#include <array>
#include <cstdarg>
#include <cstddef>
#include <span>

#include "model/core/checked_array.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"
#include "model/core/nutrient_names.h"
#include "model/input/map_table.h"
#include "model/input/raster.h"
#include "model/input/stream_map.h"
#include "model/transport/nutrient_species.h"

namespace zorva {

namespace {

// Quantity numbers are shared by the card tables, the array selectors and the per-quantity
// settings: 0 to 9 are the species, 10 to 12 the rest. This constant has to equal
// nutrient_species_count, because ov_quantity and st_quantity test for a species first and would
// otherwise pick the wrong array.
constexpr int doc_quantity = 10;  // dissolved organic carbon; 11 its fraction, 12 the dispersion

// A card of a mapping table and the quantities its value columns fill:
// quantities first .. first + count - 1, in column order. For species cards
// the PRECIP_CONC line gives one rain concentration per column.
struct quantity_card {
    // A pointer to member, so the constant tables can name a flag whose value is looked up in the
    // given model state at the time of the test.
    int state_run::*present;  // the inventory flag
    int card;
    int first;
    int count;
};

// The ranges cover 0 to 12 without overlap, so each quantity has exactly one card. The third value
// column of mt_card_kvt_p, for instance, fills quantity 4 + 2 = 6.
constexpr quantity_card grid_cards[] = {
    {&state_run::mt_kvt_n, mt_card_kvt_n, 0, 4},
    {&state_run::mt_kvt_p, mt_card_kvt_p, 4, 3},
    {&state_run::mt_kvt_c, mt_card_kvt_c, doc_quantity, 2},
    {&state_run::mt_kvt_oth, mt_card_kvt_oth, 7, 3},
    {&state_run::mt_dispersion, mt_card_dispersion, 12, 1},
};

// There is no dispersion row here, so quantity 12 has no stream card and the ranges end at 11.
constexpr quantity_card stream_cards[] = {
    {&state_run::st_kvt_n, st_card_kvt_n, 0, 4},
    {&state_run::st_kvt_p, st_card_kvt_p, 4, 3},
    {&state_run::st_kvt_c, st_card_kvt_c, doc_quantity, 2},
    {&state_run::st_kvt_oth, st_card_kvt_oth, 7, 3},
};

// Whether the card that gives quantity q is present (0 when no card gives it).
int card_present(std::span<const quantity_card> cards, const model_state& s, int q) {
    // The upper bound is exclusive: q = 6 fails the first row (0 to 3) and matches the second (4
    // to 6), whose flag is the answer.
    for (const quantity_card& c : cards)
        if (q >= c.first && q < c.first + c.count) return s.run.*c.present;
    return 0;
}

// The per-cell array of overland quantity q (0-12).
array1d<double>& ov_quantity(nutrient_model& n, int q) {
    if (q < nutrient_species_count) return n.ov_species[static_cast<std::size_t>(q)].conc;
    if (q == doc_quantity) return n.ov_doc;
    // Any number above 11 ends up at dispersion without a range check, so callers must keep q
    // within 0 to 12.
    return q == doc_quantity + 1 ? n.ov_doc_foc : n.ov_dispersion;
}

// The [node][link] array of stream quantity q (0-11).
array2d<double>& st_quantity(nutrient_model& n, int q) {
    if (q < nutrient_species_count) return n.st_species[static_cast<std::size_t>(q)].conc;
    return q == doc_quantity ? n.dissolvedOrganicCarbon : n.dissolvedOrganicCarbon_FOC;
}

// The grid cards present, read into their quantities; the rain
// concentrations of the species cards into rain[species]. False after a
// reported failure.
bool read_grid_cards(nutrient_model& n, model_state& s, std::array<double, nutrient_species_count>& rain) {
    // Cards are read whatever mode their quantities have. A uniform or map mode overwrites the
    // values later, while a quantity without a mode keeps them.
    for (const quantity_card& c : grid_cards) {
        if (!(s.run.*c.present)) continue;
        // Entries past the card's count stay null, and read_map_table skips null columns.
        map_table_columns columns{};
        for (int k = 0; k < c.count; ++k) columns[static_cast<std::size_t>(k)] = &ov_quantity(n, c.first + k);
        // read_precip_conc stores from index 1 and leaves entry 0 unused, so eight entries hold at
        // most seven columns; the largest species card has four.
        std::array<double, 8> conc{};  // 1-based
        const bool species = c.first < nutrient_species_count;
        // A count of 0 with a null pointer makes the reader skip the lines before the rows instead
        // of looking for rain concentrations. The fatal flag is tested as well because
        // read_map_table returns 1 after its scatter step without looking at it.
        if (!read_map_table(s, s.run.options.mapping_table, c.card, columns, species ? c.count : 0,
                            species ? conc.data() : nullptr) ||
            err_rec.fatal)
            return false;
        if (!species) continue;
        // Shifts from the 1-based column to the 0-based species: for the card starting at 4,
        // conc[1] to conc[3] go to rain[4] to rain[6].
        for (int k = 0; k < c.count; ++k)
            rain[static_cast<std::size_t>(c.first + k)] = conc[static_cast<std::size_t>(k) + 1];
    }
    return true;
}

// Initial values of overland quantity q by its mode, with the species'
// masses; false with the error pending.
bool assign_ov_quantity(nutrient_model& n, model_state& s, int q) {
    const auto k = static_cast<std::size_t>(q);
    const std::string name = constituent_display_name(q);
    std::FILE* summary = n.ntr_sum_fp.get();
    array1d<double>& conc = ov_quantity(n, q);
    switch (n.ov_init_mode[k]) {
        case nutrient_init_uniform:
            nutrient_note(summary, "Assigning spatially uniform parameters for the %s constituent\n", name.c_str());
            for (int i = 1; i <= s.grid.ncells; ++i) conc[i] = n.ov_init_value[k];
            break;
        case nutrient_init_mapping_table:
            // read_grid_cards has already filled conc by now, so this mode only has to confirm
            // that the card was there.
            if (!card_present(grid_cards, s, q)) {
                raise_error(error_code::nutrient_grid_table_missing, name, {}, 0, 0, true);
                return false;
            }
            rt::print("Assigning parameters for the %s constituent from the mapping table.\n", name.c_str());
            break;
        case nutrient_init_map: {
            const std::string& file = n.ov_init_file[k];
            nutrient_note(summary, "Opening file: %s\n", file.c_str());
            std::string opened = file;
            file_handle map = open_file(opened, "r");
            if (!map) {
                nutrient_note(summary,
                              "Error opening initial condition continuous map file \nfor the grid %s constituent. "
                              "\nGiven filename: %s\n",
                              name.c_str(), file.c_str());
                raise_error(error_code::nutrient_map_not_opened, {}, file, 0, 0, true);
                return false;
            }
            nutrient_note(summary, "Assigning parameters from a continuous map for the constituent %s\n",
                          name.c_str());
            // The map goes into the shared work array first, so a rejected map leaves conc as it
            // was. Whatever cell_work held before is lost.
            read_cell_map(s, map.get(), file, raster_reals_second, &s.overland.cell_work, nullptr);
            if (err_rec.fatal) return false;
            for (int i = 1; i <= s.grid.ncells; ++i) conc[i] = s.overland.cell_work[i];
            break;
        }
        default:
            return true;  // no card: the table's values (or 0) and no masses
    }
    // Carbon, its fraction and dispersion have no mass array.
    if (q >= nutrient_species_count) return true;
    array1d<double>& mass = n.ov_species[k].mass;
    const double area = s.grid.gridsize * s.grid.gridsize;
    // Mass is water volume times concentration, so ov_depth must be set beforehand: depth 0.02 on
    // a cell of side 10 with concentration 3 gives 0.02 * 100 * 3 = 6. A dry cell gets mass 0 but
    // keeps its concentration.
    for (int i = 1; i <= s.grid.ncells; ++i) mass[i] = s.overland.ov_depth[i] * area * conc[i];
    return true;
}

}  // namespace

void nutrient_note(std::FILE* summary, const char* fmt, ...) {
    if (!summary) return;
    va_list args;
    va_start(args, fmt);
    rt::vfprint(summary, fmt, args);
    va_end(args);
}

void assign_ov_nutrient_init(nutrient_model& n, model_state& state) {
    model_state& s = state;
    checked_array<double>& precip = s.transport.precip_conc;
    // Taken before the array grows, since it marks where the species' entries begin. With 2
    // earlier constituents, species 0 to 9 take entries 3 to 12. Each call appends another set.
    const int first = precip.n();
    grow_double_array_fill(precip, nutrient_species_count, 0.0);
    std::array<double, nutrient_species_count> rain{};
    if (!read_grid_cards(n, s, rain)) return;
    for (int k = 0; k < nutrient_species_count; ++k) {
        // The rain concentration comes from the card alone, independent of the species' mode, and
        // stays 0 when the card is absent.
        precip[first + k + 1] = rain[static_cast<std::size_t>(k)];
        if (!assign_ov_quantity(n, s, k)) return;
    }
    for (int q = doc_quantity; q < ov_nutrient_quantities; ++q)
        if (!assign_ov_quantity(n, s, q)) return;
}

void assign_st_nutrient_init(std::FILE* summary, const std::string& name, const stream_network& net,
                             array2d<double>& conc, array2d<double>& mass, const array2d<double>& area,
                             const array1d<double>& link_dx, int card_present, const std::string& file, int mode,
                             double value) {
    // Nodes per link; links differ in length, so each inner loop stops at its own link's count.
    const array1d<int>& nx1 = *net.nx1;
    switch (mode) {
        case nutrient_init_uniform:
            nutrient_note(summary, "Assigning spatially uniform parameters for the %s constituent\n", name.c_str());
            for (int i = 1; i <= net.nlinks; ++i)
                for (int j = 1; j <= nx1[i]; ++j) conc[j][i] = value;
            break;
        case nutrient_init_mapping_table:
            if (!card_present) {
                raise_error(error_code::nutrient_stream_table_missing, name, {}, 0, 0, true);
                return;
            }
            rt::print("Assigning parameters for the %s constituent from the mapping table.\n", name.c_str());
            break;
        case nutrient_init_map: {
            nutrient_note(summary, "Opening file: %s\n", file.c_str());
            std::string opened = file;
            file_handle map = open_file(opened, "r");
            if (!map) {
                nutrient_note(summary,
                              "Error opening initial condition continuous map file \nfor the stream %s constituent. "
                              "\nGiven filename: %s\n",
                              name.c_str(), file.c_str());
                raise_error(error_code::nutrient_map_not_opened, {}, file, 0, 0, true);
                return;
            }
            nutrient_note(summary, "Assigning parameters from a continuous map for the constituent %s\n",
                          name.c_str());
            // A rejected map returns here, before the mass loop, so the masses are not updated.
            if (!read_stream_map_file(map, file, net, nullptr, &conc, 1)) return;
            break;
        }
        // Without a mode, conc keeps what a stream card may have put there and mass is left
        // untouched.
        default:
            return;
    }
    // Here the volume is link spacing times flow area: spacing 50, area 2 and concentration 0.3
    // give a mass of 30.
    for (int i = 1; i <= net.nlinks; ++i)
        for (int j = 1; j <= nx1[i]; ++j) mass[j][i] = link_dx[i] * area[j][i] * conc[j][i];
}

void assign_st_nutrients(nutrient_model& n, model_state& state) {
    model_state& s = state;
    const stream_network net{s.channel.nlinks, s.channel.max_nodes, &s.channel.nx1};
    // The cards come before the species loop because the mapping-table mode relies on conc being
    // filled already. A failing card ends the function with no species assigned.
    for (const quantity_card& c : stream_cards) {
        if (!(s.run.*c.present)) continue;
        stream_columns columns{};
        for (int k = 0; k < c.count; ++k) columns[static_cast<std::size_t>(k)] = &st_quantity(n, c.first + k);
        if (!read_st_map_table(s.run.options.st_mapping_table, c.card, columns, net) || err_rec.fatal) return;
    }
    // Only the species are handled here; the two stream carbon quantities get their values from
    // the card alone.
    for (int k = 0; k < nutrient_species_count; ++k) {
        const auto j = static_cast<std::size_t>(k);
        stream_aquatic_species& sp = n.st_species[j];
        assign_st_nutrient_init(n.ntr_sum_fp.get(), constituent_display_name(k), net, sp.conc, sp.mass, s.channel.area,
                                s.channel.link_dx, card_present(stream_cards, s, k), n.st_init_file[j],
                                n.st_init_mode[j], n.st_init_value[j]);
    }
}

bool setup_stream_nutrients(model_state& state) {
    model_state& s = state;
    // A run without nutrient data is a success, not a failure.
    if (!s.transport.nutrient_data) return true;
    nutrient_model& n = *s.transport.nutrient_data;
    // Storage has to exist before the next call, which hands out pointers to these arrays and
    // fills them.
    alloc_stream_species_set(n, s.channel.nlinks, s.channel.max_nodes, s.channel.yp, s.channel.area);
    assign_st_nutrients(n, s);
    // assign_st_nutrients returns nothing, so the error record is the only sign of failure; an
    // error already pending on entry also gives false.
    return err_rec.fatal == 0;
}

void assign_ov_nutrient_init(model_state& state) {
    if (!state.transport.nutrient_data) return;
    assign_ov_nutrient_init(*state.transport.nutrient_data, state);
}

}  // namespace zorva
