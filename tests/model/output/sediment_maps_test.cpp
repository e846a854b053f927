// The overland sediment maps of the map passes: one dataset step per pass
// under one header, the end card at the end of the run, one ESRI grid per pass
// under grid maps, and only the maps switched on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/output/run_outputs.h"
#include "model/output/sediment_outputs.h"
#include "output_test_support.h"

namespace {

using output_testing::OutputTest;

class SedimentMapsTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        s_.run.map_write_interval = 1;
        s_.clock.step = 1;
        s_.clock.elapsed_minutes = 2.0;
        zorva::sediment_options& o = s_.transport.sed_options;
        s_.run.options.transport.soil_erosion_given = o.max_sed_flux_on = 1;
        zorva::sediment_set& sed = s_.transport.sediments;
        sed.ov_qsmax.assign_zero(5, 2);
        sed.ov_qsvol.assign_zero(5, 2);
        for (int i = 1; i <= 5; ++i) {
            sed.ov_qsmax[i][0] = 0.5 * i;  // the class sum
            sed.ov_qsmax[i][1] = 99.0;
        }
        o.sed_flux_ds_fp.reset(std::fopen("flux.sed", "w"));
        // Net volume is switched off: its open file stays empty.
        o.sed_volume_ds_fp.reset(std::fopen("volume.sed", "w"));
    }
    std::string close_and_read() {
        zorva::close_sediment_outputs(s_);
        return read("flux.sed");
    }
};

TEST_F(SedimentMapsTest, DatasetStepsUnderOneHeaderAndTheEndCard) {
    s_.run.datasets_on = 1;
    s_.run.map_type = 0;
    zorva::write_maps(s_);
    s_.clock.step = 2;
    s_.clock.elapsed_minutes = 4.0;
    zorva::write_maps(s_);
    zorva::write_sediment_dataset_ends(s_);
    const std::string flags = "1\n0\n1\n1\n1\n1\n";
    const std::string values = "0.500000\n0.000000\n1.000000\n1.500000\n2.000000\n2.500000\n";
    EXPECT_EQ(close_and_read(), "DATASET\nOBJTYPE grid2d\nBEGSCL\nOBJID 1017\nND 6\nNC 6\nNAME sediment flux\n"
                                "TS 1 2.000000\n" + flags + values + "TS 1 4.000000\n" + flags + values +
                                    "ENDDS\n");
    EXPECT_EQ(read("volume.sed"), "");
}

TEST_F(SedimentMapsTest, GridMapsAppendOneGridPerPass) {
    s_.run.map_type = 1;
    zorva::write_maps(s_);
    zorva::write_maps(s_);
    const std::string grid = "ncols \t3\nnrows \t2\nxllcenter    505.00\nyllcenter    105.00\ncellsize     10.00\n"
                             "NODATA_value -9999.99\n  0.50 -9999.99   1.00 \n  1.50   2.00   2.50 \n";
    EXPECT_EQ(close_and_read(), grid + grid);
}

TEST_F(SedimentMapsTest, NothingWithoutErosionOrAMapForm) {
    s_.run.map_type = 3;
    zorva::write_maps(s_);
    s_.run.map_type = 1;
    s_.run.options.transport.soil_erosion_given = 0;
    zorva::write_maps(s_);
    EXPECT_EQ(close_and_read(), "");
}

}  // namespace
