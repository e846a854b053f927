// The run's overland sediment record: size classes, per-cell erosion and
// capacity properties, the sediment pools by cell and class, the output
// arrays and the class totals. Created zeroed by the sediment set-up
// (init_sediment_set in model/transport/sediment_setup_records.h), filled by
// the sediment readers, advanced by the overland erosion and the transport
// with size classes, read by the outlet, event and summary code.
#pragma once

#include <string>

#include "model/core/model_arrays.h"
#include "model/core/sediment_pools.h"

namespace zorva {

// Per-cell arrays are 1-based over the cells (1..ncells), per-class arrays over
// the size classes (1..nsed_classes); element 0 exists and is zero unless said
// otherwise. Every array is absent until the set-up sizes it.
struct sediment_set {
    // Outlet values of the last overland step (m3 unless noted).
    double outlet_sed_volume = 0.0;      // left through the outlet cell
    double outlet_capacity = 0.0;        // outlet transport capacity
    double outlet_suspended = 0.0;       // outlet cell's suspended pool, all classes
    double outlet_deposited = 0.0;       // outlet cell's deposited pool, all classes
    double outlet_available = 0.0;       // suspended + deposited
    double outlet_class_share = 0.0;     // work value of the outlet computation
    double outlet_sed_volume_saved = 0.0;

    // Size classes (SEDIMENTS card): specific gravity, diameter (mm), output name.
    array1d<double> specific_gravity;
    array1d<double> class_diameter;
    array1d<std::string> class_output_names;
    // Settling velocity of each class (m/s) for this run's water.
    array1d<double> settling_work;

    // Per cell (SOIL_EROSION_PROPS columns 1-8).
    array1d<double> tc_coef;            // capacity coefficient a (methods 3-6)
    array1d<double> tc_exp;             // capacity exponent b (methods 3-6)
    array1d<double> crit_stream_power;  // m/s
    array1d<double> splash_coef;        // rain-splash factor
    array1d<double> detach_coef;        // flow-detachment coefficient
    array1d<double> detach_exp;         // flow-detachment exponent
    array1d<double> detach_crit;        // critical shear of flow detachment
    array1d<double> tc_factor;          // factor on the capacity of methods 2-6

    // [cell][class][0..pool_slots], entries named in sediment_pools.h.
    // sed_fract: share of the class in the cell's soil, its share of the
    // deposited pool. mass_sed (m3): eroded, suspended, deposited, and gone
    // through the outlet (summed by the event totals only).
    array3d<double> sed_fract;
    array3d<double> mass_sed;

    // Transport capacity of the cell's face towards the next column / row.
    array1d<double> capacity_x;
    array1d<double> capacity_y;

    // [cell][class], element 0 the sum over classes; each present only under
    // its output switch: rate out through the faces (m3/s), eroded plus
    // deposited volume, suspended volume.
    array2d<double> ov_qsmax;
    array2d<double> ov_qsvol;
    array2d<double> ov_qsconc;

    array2d<double> tot_sed;   // [class][0..4], totals of the event steps
    array1d<int> class_order;  // wash classes in class order, then sand classes
};

}  // namespace zorva
