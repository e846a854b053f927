// The ESRI grid maps the run writes, read back with GDAL's command-line
// tools: the same size, cell size, corner, no-data value and cell values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "model/core/error_record.h"
#include "model/output/run_outputs.h"
#include "output_test_support.h"
#include "support/test_support.h"

namespace {

using output_testing::OutputTest;
using testing_support::console_of;
using testing_support::run_program;

bool gdal_present() {
    // The shell's exit status is 0 when both tools are found on the path; the output of the
    // lookups is discarded.
    return std::system("command -v gdalinfo >/dev/null 2>&1 && command -v gdal_translate >/dev/null 2>&1") == 0;
}

TEST_F(OutputTest, GdalReadsTheWrittenGridMap) {
    // The tools are optional on a build machine, so their absence skips the test and does not fail
    // it.
    if (!gdal_present()) GTEST_SKIP() << "gdalinfo and gdal_translate (Debian gdal-bin) are not installed";
    s_.run.map_type = 1;
    s_.run.map_write_interval = 1;
    s_.clock.step = 1;
    s_.run.options.dis_rain_given = 1;
    // The five cells get 0.25 to 4.25 in steps of 1; the outside position is left to the no-data
    // value.
    fill(s_.overland.rain_rate, 0.25, 1.0);
    console_of([&] { zorva::write_maps(s_); });
    ASSERT_EQ(zorva::err_rec.fatal, 0);

    const auto info = run_program("gdalinfo", "-stats rain.01", dir_.path());
    ASSERT_EQ(info.exit_code, 0) << info.out;
    EXPECT_NE(info.out.find("Driver: AAIGrid"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Size is 3, 2"), std::string::npos) << info.out;
    // GDAL gives the upper left corner, west 500 and north 120. The pixel height is negative
    // because rows run southwards.
    EXPECT_NE(info.out.find("Origin = (500.000000000000000,120.000000000000000)"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Pixel Size = (10.000000000000000,-10.000000000000000)"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("NoData Value=-9999.99"), std::string::npos) << info.out;
    // The mean is (0.25 + 1.25 + 2.25 + 3.25 + 4.25) / 5 = 2.25, which holds only if the no-data
    // position is left out of the statistics.
    EXPECT_NE(info.out.find("Minimum=0.250, Maximum=4.250, Mean=2.250"), std::string::npos) << info.out;

    const auto xyz = run_program("gdal_translate", "-q -of XYZ rain.01 rain.xyz", dir_.path());
    ASSERT_EQ(xyz.exit_code, 0) << xyz.out;
    std::istringstream in(read("rain.xyz"));
    // The XYZ form lists cell centres from the north-west, row by row: 500 + 10 / 2 = 505 and 120
    // - 10 / 2 = 115 for the first.
    const std::vector<std::vector<double>> expected = {{505, 115, 0.25}, {515, 115, -9999.99}, {525, 115, 1.25},
                                                       {505, 105, 2.25}, {515, 105, 3.25},     {525, 105, 4.25}};
    for (const auto& cell : expected) {
        double x = 0, y = 0, z = 0;
        ASSERT_TRUE(in >> x >> y >> z);
        EXPECT_DOUBLE_EQ(x, cell[0]);
        EXPECT_DOUBLE_EQ(y, cell[1]);
        EXPECT_NEAR(z, cell[2], 1e-3);  // GDAL holds the grid as 32-bit floats
    }
}

}  // namespace
