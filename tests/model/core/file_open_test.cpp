// Tests of the model's file opener: quotes stripped from the caller's name,
// empty names refused, and the process-number prefix only for writing modes,
// on the file's own name (an output in a folder stays in it).
#include "model/core/file_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace zorva {
namespace {

// Runs a test inside a scratch folder with the opener's settings restored after.
class FileOpenTest : public testing::Test {
protected:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override {
        std::filesystem::current_path(old_dir_);
        calib_file_prefix = 0;
        process_number = 0;
    }
    testing_support::TempDir dir_;
    std::filesystem::path old_dir_;
};

TEST_F(FileOpenTest, QuotedNameOpensWithoutQuotesAndCallerKeepsItStripped) {
    dir_.write("my data.txt", "42\n");
    std::string name = "\"my data.txt\"";
    file_handle f = open_file(name, "r");
    ASSERT_TRUE(f);
    EXPECT_EQ(name, "my data.txt");
    EXPECT_EQ(std::fgetc(f.get()), '4');

    std::string half = "\"my data.txt";
    EXPECT_TRUE(open_file(half, "r"));
    EXPECT_EQ(half, "my data.txt");
}

TEST_F(FileOpenTest, EmptyNamesAndMissingFilesOpenNothing) {
    struct Case {
        std::string name;
        const char* mode;
        std::string name_after;
    };
    const Case cases[] = {
        {"", "w", ""}, {"\"\"", "w", ""}, {"\"", "w", ""}, {"missing.txt", "r", "missing.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        EXPECT_FALSE(open_file(name, c.mode));
        EXPECT_EQ(name, c.name_after);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(FileOpenTest, PrefixOnlyForWritingModesInCalibrationRuns) {
    dir_.write("in.dat", "x\n");
    std::filesystem::create_directories(dir_.path() / "depth" / "deep");
    struct Case {
        int prefix;
        int process;
        std::string name;
        const char* mode;
        std::string opened;  // the file that must exist afterwards
        std::string absent;  // the file that must not
    };
    const Case cases[] = {
        {1, 0, "out.dat", "w", "0_out.dat", "out.dat"},
        {1, 0, "\"w2.dat\"", "w+", "0_w2.dat", "w2.dat"},
        {1, 3, "out3.dat", "w", "3_out3.dat", "out3.dat"},
        {1, 0, "app.dat", "a", "app.dat", "0_app.dat"},
        {1, 0, "in.dat", "r", "in.dat", "0_in.dat"},
        {0, 0, "plain.dat", "w", "plain.dat", "0_plain.dat"},
        {1, 0, "depth/depth.01", "w", "depth/0_depth.01", "0_depth"},
        {1, 2, "\"depth/deep/d.02\"", "w", "depth/deep/2_d.02", "depth/2_deep"},
        {0, 0, "depth/plain.01", "w", "depth/plain.01", "depth/0_plain.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.mode);
        calib_file_prefix = c.prefix;
        process_number = c.process;
        std::string name = c.name;
        EXPECT_TRUE(open_file(name, c.mode));
        EXPECT_TRUE(dir_.exists(c.opened));
        EXPECT_FALSE(dir_.exists(c.absent));
    }
}

// A file that cannot be made leaves the caller the name tried, for its
// message; one that opens leaves the caller's name without the prefix.
TEST_F(FileOpenTest, FailedWriteLeavesTheNameTried) {
    calib_file_prefix = 1;
    std::string missing_folder = "nofolder/depth.01";
    EXPECT_FALSE(open_file(missing_folder, "w"));
    EXPECT_EQ(missing_folder, "nofolder/0_depth.01");
    std::string read_name = "nofolder/in.dat";
    EXPECT_FALSE(open_file(read_name, "r"));
    EXPECT_EQ(read_name, "nofolder/in.dat");
    std::string opened = "out.dat";
    EXPECT_TRUE(open_file(opened, "w"));
    EXPECT_EQ(opened, "out.dat");
}

TEST_F(FileOpenTest, LongPrefixedNameIsNotCut) {
    calib_file_prefix = 1;
    std::string name(200, 'n');
    const std::string expected = "0_" + name;
    {
        file_handle f = open_file(name, "w");
        ASSERT_TRUE(f);
    }
    EXPECT_TRUE(dir_.exists(expected));
    EXPECT_EQ(name, std::string(200, 'n'));  // the caller's name keeps no prefix
}

}  // namespace
}  // namespace zorva
