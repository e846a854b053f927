// The stages of end_event after the water volumes are totalled: the event
// water balance, the sediment and constituent masses left in the watershed,
// the final basin soil water and the optimisation hand-over.
#pragma once

namespace zorva {

struct model_state;

// Forms the event's water input, output and mass-balance error (a fraction;
// -1.0 for an event without input).
void event_water_balance(model_state& state);

// Channel sediment volumes and the overland and channel constituent masses
// left at the event end.
void total_event_sediment_and_mass(model_state& state);

// Basin-averaged soil water content at the event end (fraction; 0 when not derived).
double final_basin_soil_water(model_state& state);

// The event's row of the optimisation output file.
void write_optimize_row(model_state& state);

// The event's outlet and location peaks and volumes in the calibration record.
void store_calib_results(model_state& state);

}  // namespace zorva
