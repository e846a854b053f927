// Gridded dataset files: the ASCII and binary headers and steps byte for
// byte, the kinds opened at start-up and a file that cannot be created.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/core/error_record.h"
#include "model/output/dataset_files.h"
#include "output_test_support.h"
#include "support/test_support.h"

namespace {

using output_testing::OutputTest;

// Little-endian bytes of a value.
template <class T>
std::string le(T v) {
    // The bytes are taken in the order they lie in memory, so the string is little-endian where
    // the host is; on such a host an int16 of 1 becomes 01 00.
    std::string out(sizeof(T), '\0');
    for (std::size_t k = 0; k < sizeof(T); ++k) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        out[k] = static_cast<char>(bytes[k]);
    }
    return out;
}

std::string le_ints(std::initializer_list<std::int32_t> values) {
    std::string out;
    for (const std::int32_t v : values) out += le(v);
    return out;
}

TEST_F(OutputTest, AsciiDatasetHasHeaderStepsAndFlags) {
    s_.run.options.depth_given = 1;
    s_.run.options.depth = "depth.dat";
    zorva::open_dataset_files(s_);
    ASSERT_EQ(zorva::err_rec.code, 0);
    zorva::array1d<double> v;
    // The five cells of the 2 x 3 grid get 1.5, 2.5, 3.5, 4.5 and 5.5, so a value written at the
    // wrong place shows up.
    fill(v, 1.5, 1.0);
    zorva::write_dataset_step(s_.run.depth_ds_fp.get(), 2, 3, s_.grid.cell_number, v, 0, 30.0);
    // Closing the stream pushes buffered text to disk before the file is read back.
    s_.run.depth_ds_fp.reset();
    // The second grid position lies outside the model: its flag is 0 and its value 0.000000, and
    // the cell values carry on after it. ND and NC are both 2 x 3 = 6.
    EXPECT_EQ(read("depth.dat"),
              "DATASET\nOBJTYPE grid2d\nBEGSCL\nOBJID 1010\nND 6\nNC 6\nNAME depth\n"
              "TS 1 30.000000\n1\n0\n1\n1\n1\n1\n"
              "1.500000\n0.000000\n2.500000\n3.500000\n4.500000\n5.500000\n");
}

TEST_F(OutputTest, BinaryDatasetHasCardsStepsAndLittleEndianFields) {
    s_.run.binary_datasets = 1;
    s_.groundwater.gw_output = 1;
    s_.run.options.gw_output = "head.bin";
    zorva::open_dataset_files(s_);
    ASSERT_EQ(zorva::err_rec.code, 0);
    zorva::array1d<double> v;
    fill(v, 1.5, 1.0);
    zorva::write_dataset_step(s_.groundwater.gw_output_fp.get(), 2, 3, s_.grid.cell_number, v, 1, 60.0);
    s_.groundwater.gw_output_fp.reset();

    std::string name = "groundwater head";
    // The name field is 40 bytes wide, so the 16 letters are followed by 24 zero bytes.
    name.resize(40, '\0');
    std::string expected =
        le_ints({3000, 100, 4, 110, 8, 120, 2, 130, 160, 1016, 170, 6, 180, 6, 190}) + name;
    expected += le<std::int32_t>(200) + le<std::int16_t>(1) + le(60.0);
    // Flags are two-byte integers here and values eight-byte doubles, again with zeros at the
    // outside position.
    for (const int flag : {1, 0, 1, 1, 1, 1}) expected += le(static_cast<std::int16_t>(flag));
    for (const double x : {1.5, 0.0, 2.5, 3.5, 4.5, 5.5}) expected += le(x);
    EXPECT_EQ(read("head.bin"), expected);
}

TEST_F(OutputTest, DatasetKindsOpenInOrderAndAFailureLeavesCode59) {
    s_.run.options.discharge_given = s_.run.options.dis_rain_given = 1;
    s_.run.options.discharge = "q.dat";
    // The folder does not exist, so creating the rain file fails.
    s_.run.options.dis_rain = "no_such_folder/rain.dat";
    zorva::open_dataset_files(s_);
    // The failure on the rain file leaves the discharge file, which could be created, open.
    EXPECT_TRUE(s_.run.discharge_ds_fp);
    EXPECT_FALSE(s_.run.rain_ds_fp);
    EXPECT_EQ(zorva::err_rec.code, 59);
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_EQ(zorva::err_rec.text_arg2, "no_such_folder/rain.dat");
}

}  // namespace
