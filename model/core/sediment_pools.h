// Names of the entries of the overland sediment pools: the [cell][class][.]
// blocks of the sediment record (mass_sed, sed_fract), the class totals
// (tot_sed) and the watershed pool sums (GLOBAL_MASS_SED, GLOBAL_VOL_SED,
// sed_pools_event_start). Used by the erosion kernels of both erosion modes,
// the sediment set-up, the outlet and channel steps and the sediment reports.
#pragma once

namespace zorva {

// Entries of mass_sed (m3 of solid sediment) and of the pool sums: eroded,
// in suspension, deposited, and (summed by the event totals only) gone
// through the outlet. Each cell and class holds pool_stride doubles, entry 0
// unused.
inline constexpr int eroded_pool = 1;
inline constexpr int suspended_pool = 2;
inline constexpr int deposited_pool = 3;
inline constexpr int exited_pool = 4;
inline constexpr int pool_slots = 4;
inline constexpr int pool_stride = pool_slots + 1;

// Entries of sed_fract: the class's share of the cell's soil, and its share
// of the deposited pool at the last detachment.
inline constexpr int soil_fraction = 1;
inline constexpr int deposit_share = 2;

}  // namespace zorva
