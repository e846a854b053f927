// Inventory of the mapping-table file: which cards it holds in usable form
// (the card found and, for cards with an index map, that map opening; a card
// whose index map is unknown or does not open stops the run). Called
// once per run by the run-parameter set-up when MAPPING_TABLE is given.
#include <utility>

#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/map_table.h"
#include "model/input/map_table_file.h"
#include "model/input/table_inventory.h"

namespace zorva {

namespace {

// Scans from the first line (no header check) for a CONTAMINANT_TRANSPORT line.
bool has_contaminant_card(table_file& f) {
    f.rewind();
    std::string line;
    while (table_line(f, line, mt_row_line_limit)) {
        if (map_table_card_id(line) == mt_card_contaminant_transport) return true;
    }
    return false;
}

using mt_flag = int state_run::*;

// Cards checked by the card search with their flags, in checking order (the
// sediment and contaminant cards are checked between the two groups).
constexpr std::pair<mt_flag, int> first_cards[] = {
    {&state_run::mt_roughness, mt_card_roughness},
    {&state_run::mt_interception, mt_card_interception},
    {&state_run::mt_retention, mt_card_retention},
    {&state_run::mt_green_ampt_infiltration, mt_card_green_ampt_infiltration},
    {&state_run::mt_green_ampt_initial_soil_moisture, mt_card_green_ampt_initial_soil_moisture},
    {&state_run::mt_richards_havercamp, mt_card_richards_havercamp},
    {&state_run::mt_richards_brooks, mt_card_richards_brooks},
    {&state_run::mt_evapotranspiration, mt_card_evapotranspiration},
};
constexpr std::pair<mt_flag, int> last_cards[] = {
    {&state_run::mt_wetland_properties, mt_card_wetland_properties},
    {&state_run::mt_overland_boundary, mt_card_overland_boundary},
    {&state_run::mt_well_table, mt_card_well_table},
    {&state_run::mt_groundwater, mt_card_groundwater},
    {&state_run::mt_area_reduction, mt_card_area_reduction},
    {&state_run::mt_kvt_n, mt_card_kvt_n},
    {&state_run::mt_kvt_p, mt_card_kvt_p},
    {&state_run::mt_kvt_oth, mt_card_kvt_oth},
    {&state_run::mt_kvt_c, mt_card_kvt_c},
    {&state_run::mt_dispersion, mt_card_dispersion},
};

}  // namespace

void map_table_inventory(model_state& state) {
    model_state& s = state;
    table_file f = open_table_or_report(s.run.options.mapping_table);
    if (!f.is_open()) return;
    // The first refused card ends the inventory.
    for (const auto& [flag, card] : first_cards) {
        s.run.*flag = table_card_usable(f, mapping_table_kind, card);
        if (err_rec.fatal) return;
    }
    f.rewind();
    s.run.mt_sediments = find_sediments_card(f);
    s.run.mt_soil_erosion_props = table_card_usable(f, mapping_table_kind, mt_card_soil_erosion_props);
    if (err_rec.fatal) return;
    if (has_contaminant_card(f)) s.run.mt_contaminant_transport = 1;
    for (const auto& [flag, card] : last_cards) {
        s.run.*flag = table_card_usable(f, mapping_table_kind, card);
        if (err_rec.fatal) return;
    }
}

}  // namespace zorva
