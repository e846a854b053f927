// Wells of the aquifer: the run's well list built from the index map and the
// well table, and the pumping rates handed to the solver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/time_series.h"
#include "model/process/groundwater_wells.h"
#include "support/test_support.h"

namespace {

using namespace zorva;
using testing_support::console_of;

// Both well lists and the error record are shared by the whole process. They are reset before each
// test, so earlier tests cannot leak in, and again afterwards, so nothing is left for later ones.
struct WellFixture : ::testing::Test {
    void SetUp() override {
        clear_error(err_rec);
        well_list().clear();
        release_well_instances();
    }
    void TearDown() override {
        well_list().clear();
        release_well_instances();
        clear_error(err_rec);
    }
};

TEST_F(WellFixture, EachMarkedCellGetsItsOwnCopyOfTheRecord) {
    well_list().push_front(well_rec{4, 0, 0.02, 0});
    // This record takes its rate from time series 12, so its own rate of 0 is not what gets
    // pumped.
    well_list().push_front(well_rec{9, 1, 0.0, 12});
    array2d<int> ids = alloc_2d_int(3, 3), cells = alloc_2d_int(3, 3);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) cells[r][c] = (r - 1) * 3 + c;
    ids[1][1] = 4;
    ids[2][3] = 4;
    ids[2][1] = 9;
    wells_from_map(ids, cells, 2, 3);
    EXPECT_EQ(err_rec.fatal, 0);
    // Building the instances uses up the table, so the wells must hold copies of their records by
    // now.
    EXPECT_TRUE(well_list().empty());
    std::vector<well_instance> wells(well_instance_list().begin(), well_instance_list().end());
    ASSERT_EQ(wells.size(), 3u);  // newest first: (2,3), (2,1), (1,1)
    EXPECT_EQ(wells[0].id, 6);
    EXPECT_DOUBLE_EQ(wells[0].rate, 0.02);
    EXPECT_EQ(wells[1].id, 4);
    EXPECT_EQ(wells[1].series_id, 12);
    EXPECT_EQ(wells[2].id, 1);

    time_series& series = new_time_series();
    series.times = {0.0, 1.0};
    series.values = {0.1, 0.3};
    series.count = 2;
    ts_index_list.push_front(ts_index_entry{12, &series});
    // Element 0 is unused, and the fives show which cells the call writes.
    double pump[7] = {0, 5, 5, 5, 5, 5, 5};
    // Rates are spread over the cell area of 10 x 10 m: 0.02 / 100 = 2e-4 m/s. At time 0.5 the
    // series lies midway between 0.1 and 0.3, which gives 0.2 / 100 for cell 4.
    well_rates(0.5, 10.0, pump);
    free_time_series_list();
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_DOUBLE_EQ(pump[1], 0.02 / 100.0);
    EXPECT_DOUBLE_EQ(pump[6], 0.02 / 100.0);
    EXPECT_NEAR(pump[4], 0.2 / 100.0, 1e-15);  // the series halfway
    EXPECT_DOUBLE_EQ(pump[2], 5.0);            // no well: kept
}

TEST_F(WellFixture, AnIdMissingFromTheTableStopsTheRun) {
    well_list().push_front(well_rec{4, 0, 0.02, 0});
    // The table holds only id 4, so the lookup fails, and the list must stay empty rather than
    // gain a well without a record.
    const std::string out = console_of([] { add_well_instance(8, 17, 3, 5); });
    EXPECT_NE(out.find("Error: A well was found in the index map (cell [3,5]) that \n  was not found in the well "
                       "table.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_TRUE(well_instance_list().empty());
}

}  // namespace
