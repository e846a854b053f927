// Slot offsets of the values of a soil class record (soil_type_rec): three
// consecutive slots per quantity, for layers 1 to 3. Filled by the soil
// readers, read by the infiltration, soil-column and groundwater routines.
#pragma once

namespace zorva {

// Slot offsets of soil_type_rec (layer 1; layers 2 and 3 follow).
inline constexpr int soil_slot_capillary = 0;
inline constexpr int soil_slot_ks = 4;
inline constexpr int soil_slot_thetas = 7;
inline constexpr int soil_slot_theta = 10;
inline constexpr int soil_slot_thetawp = 13;
inline constexpr int soil_slot_thetafc = 16;
inline constexpr int soil_slot_thetar = 19;
inline constexpr int soil_slot_thickness = 22;
inline constexpr int soil_slot_lam = 25;
inline constexpr int soil_slot_bp = 28;
inline constexpr int soil_slot_dz = 31;
inline constexpr int soil_slot_alpha = 34;
inline constexpr int soil_slot_beta = 37;
inline constexpr int soil_slot_ahav = 40;
inline constexpr int soil_slot_bhav = 43;
inline constexpr int soil_slot_albedo = 46;

}  // namespace zorva
