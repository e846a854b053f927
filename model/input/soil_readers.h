// Soil, evapotranspiration and water-table readers of the input sequence:
// per-cell infiltration parameters from maps, mapping-table cards or soil
// tables, the area reduction, the ET parameters with the initial moisture,
// and the water table. Called by read_inputs.
#pragma once

namespace zorva {

struct model_state;

// Reads the soil parameters of every cell; does nothing without an infiltration method.
void read_soils(model_state& state);
void read_area_reduction(model_state& state);
void read_et_params(model_state& state);
void read_water_table(model_state& state);

}  // namespace zorva
