// Tests of the elevation-series reader and its linear and step lookups.
#include "model/core/elev_series.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/core/error_record.h"
#include "support/test_support.h"

namespace zorva {
namespace {

using testing_support::console_of;

// The series list and err_rec are program-wide, so the fixture empties both before and after a
// test; otherwise series or a fatal flag would leak into the next one.
class ElevSeries : public ::testing::Test {
protected:
    void SetUp() override {
        free_elev_series_list();
        clear_error(err_rec);
    }
    void TearDown() override { SetUp(); }
    testing_support::TempDir dir;
};

TEST_F(ElevSeries, ReadsBlocksAndLooksUpLinearAndStep) {
    const auto path = dir.write("es.txt",
                                "ZORVA_ES\nPOOL_1\n0 100\n10 200\n20 400\nEND_ES\n"
                                "ZORVA_ES\nPOOL\nEND_ES\n");
    const std::string out = console_of([&] { EXPECT_EQ(read_elev_series_file(path.string()), 2); });
    EXPECT_EQ(out, "2 elevation series read from file " + path.string() + "\n");
    // The lookup accepts a name that only begins with the text asked for: POOL finds POOL_1, which
    // comes earlier in the file than the series named exactly POOL.
    const elev_series* pool = find_elev_series("POOL");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->name, "POOL_1");
    struct Case {
        double x, linear, step;
    };
    // At x = 5, halfway from (0, 100) to (10, 200), linear gives 150 and step holds 100. Exactly
    // at 10, step still gives 100, because it changes only past an abscissa. Outside 0 to 20 both
    // return the nearest end value.
    const Case cases[] = {{5, 150, 100}, {15, 300, 200}, {10, 200, 100}, {-1, 100, 100}, {25, 400, 400}, {0, 100, 100}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(elev_series_value(pool, c.x), c.linear) << c.x;
        EXPECT_DOUBLE_EQ(elev_series_step_value(pool, c.x), c.step) << c.x;
    }
    EXPECT_EQ(err_rec.fatal, 0);

    const elev_series* empty = &elev_series_list.back();
    const std::string msg = console_of([&] { EXPECT_DOUBLE_EQ(elev_series_value(empty, 1.0), 0.0); });
    EXPECT_NE(msg.find("elevation series [POOL] with no entries"), std::string::npos);
    EXPECT_EQ(err_rec.fatal, 1);
    // Cleared so that the flag checked next can come only from the null series.
    clear_error(err_rec);
    console_of([] { elev_series_step_value(nullptr, 1.0); });
    EXPECT_EQ(err_rec.fatal, 1);
}

TEST_F(ElevSeries, EqualAbscissasGiveAJumpWithoutDividingByZero) {
    elev_series& es = new_elev_series();
    es.xs = {0.0, 5.0, 5.0, 10.0};
    es.ys = {0.0, 1.0, 3.0, 3.0};
    es.count = 4;
    // At the doubled abscissa the first ordinate, 1, wins; beyond it interpolation starts from the
    // second, 3.
    EXPECT_DOUBLE_EQ(elev_series_value(&es, 5.0), 1.0);
    EXPECT_DOUBLE_EQ(elev_series_value(&es, 7.5), 3.0);
    EXPECT_DOUBLE_EQ(elev_series_step_value(&es, 6.0), 3.0);
}

TEST_F(ElevSeries, BadRowsAreRefused) {
    const char* bodies[] = {"1 2\n\n3 4\n", "1\n", "1 x\n", "5 1\n4 2\n"};
    for (const char* body : bodies) {
        // Resets the fatal flag left by the previous body.
        SetUp();
        const auto path = dir.write("bad.es", std::string("ZORVA_ES\nGATE\n") + body + "END_ES\n");
        const std::string out = console_of([&] { EXPECT_EQ(read_elev_series_file(path.string()), -1); });
        EXPECT_NE(out.find("elevation series [GATE] in file " + path.string()), std::string::npos) << out;
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_TRUE(elev_series_list.empty());
    }
    // A missing file returns 0, not the -1 of a malformed one.
    const std::string out = console_of([&] { EXPECT_EQ(read_elev_series_file(dir.file("none").string()), 0); });
    EXPECT_EQ(out, "Error: Elevation series file not found [" + dir.file("none").string() + "]\n");
}

}  // namespace
}  // namespace zorva
