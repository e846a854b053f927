// Tests of the sediment set-up's records: the viscosity of water against its
// reference values (a frozen temperature taken as 0) and the emptying of a
// used sediment record.
#include "model/transport/sediment_setup_records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/core/sediment_set.h"

namespace zorva {
namespace {

TEST(SedimentRecords, WaterViscosityMatchesReferenceValues) {
    struct Case {
        double temp_c;
        double nu;  // m2/s
    };
    const Case cases[] = {{0.0, 1.79767207e-06}, {-5.0, 1.79767207e-06}, {10.0, 1.31e-06},
                          {20.0, 1.00e-06},      {30.0, 8.00e-07},       {40.0, 6.58e-07}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temp_c);
        EXPECT_NEAR(water_kin_viscosity(c.temp_c), c.nu, 1e-6 * c.nu);
    }
    EXPECT_DOUBLE_EQ(water_kin_viscosity(-5.0), 1.79767207e-06);
}

TEST(SedimentRecords, InitEmptiesAUsedRecord) {
    sediment_set s;
    s.outlet_sed_volume = 3.0;
    s.outlet_sed_volume_saved = 1.0;
    s.class_diameter.assign_zero(2);
    s.class_output_names.assign_zero(2);
    s.mass_sed.assign_zero_extents(4, 3, 5);
    s.tot_sed.assign_zero(2, 4);
    s.class_order.assign_zero(2);
    EXPECT_EQ(&init_sediment_set(s), &s);
    EXPECT_EQ(s.outlet_sed_volume, 0.0);
    EXPECT_EQ(s.outlet_sed_volume_saved, 0.0);
    EXPECT_TRUE(s.class_diameter.empty());
    EXPECT_TRUE(s.class_output_names.empty());
    EXPECT_TRUE(s.mass_sed.empty());
    EXPECT_TRUE(s.tot_sed.empty());
    EXPECT_TRUE(s.class_order.empty());
}

}  // namespace
}  // namespace zorva
