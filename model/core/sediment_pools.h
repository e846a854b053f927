// Names of the entries of the sediment pools: the [cell][class][.] blocks of
// the sediment record (mass_sed, sed_fract), the class totals (tot_sed), the
// watershed pool sums (GLOBAL_MASS_SED, GLOBAL_VOL_SED,
// sed_pools_event_start), the class sums of the per-class rows and the
// channels' inflow slots (sed_into_chan). Used by the erosion kernels of both
// erosion modes, the sediment set-up, the outlet and channel steps, the books
// and the sediment reports.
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

// Entry of tot_sed: the class's volume through the outlet cell in the event
// (the first of the class's totals; the others are unused).
inline constexpr int through_outlet = 1;

// Entry 0 of a per-class row ([cell][class], [node][link][class] or
// [row][class]: ov_qsmax, ov_qsvol, ov_qsconc, ch_sand_vol, ch_wash_vol,
// qsmax): the sum over the classes (in the bed, with the sand no class holds).
inline constexpr int class_sum = 0;

// Slots of sed_into_chan, the sediment the cells delivered to the channels in
// the event, split as the channel routing splits the classes: all the wash
// load, all the sand, and within the wash load the silt and the clay.
inline constexpr int wash_into_channels = 0;
inline constexpr int sand_into_channels = 1;
inline constexpr int silt_into_channels = 2;
inline constexpr int clay_into_channels = 3;
inline constexpr int into_channel_slots = 4;

}  // namespace zorva
