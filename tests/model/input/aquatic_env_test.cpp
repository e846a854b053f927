// The aquatic-environment file of the nutrient sub-model: the header check,
// the map names, NUM_IDS, the ID blocks in their parameter layout and the ID
// map, with the catalogue codes and the refusals of IDs the table cannot hold.
#include "model/input/aquatic_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "grid_test_support.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"
#include "model_test_support.h"

namespace {

using namespace zorva;
using grid_testing::header;
using testing_support::console_of;
using testing_support::TempDir;

// Ten value lines whose numbers say where they come from: line t, value k is
// 100 * t + k (t, k from 1).
std::string value_lines() {
    const int counts[] = {7, 7, 4, 4, 4, 4, 6, 6, 4, 4};
    std::string text;
    for (int t = 1; t <= 10; ++t) {
        for (int k = 1; k <= counts[t - 1]; ++k) text += std::to_string(100 * t + k) + (k < counts[t - 1] ? "," : "\n");
    }
    return text;
}

// A 2 x 2 grid with three watershed cells, its nutrient record and summary file.
struct AquaticEnv : ::testing::Test {
    TempDir dir;
    std::unique_ptr<model_state> s = grid_testing::make_state(2, 2, 10.0);
    nutrient_model n;
    std::string out;

    void SetUp() override {
        grid_testing::number_mask(*s, {{1, 1}, {1, 2}, {2, 2}});
        dir.write("ids.asc", header(2, 2) + "2 1\n0 0\n");
        n.aq_env_file = dir.file("aq.env").string();
        std::string sum = dir.file("ntr.sum").string();
        n.ntr_sum_fp = open_file(sum, "w");
    }
    std::string map_line() const { return "OV_MAP " + dir.file("ids.asc").string() + "\n"; }
    void read(const std::string& text) {
        dir.write("aq.env", text);
        out = console_of([&] { read_aquatic_env_file(n, *s); });
    }
    std::string summary() {
        n.ntr_sum_fp.reset();
        return dir.read("ntr.sum");
    }
};

TEST_F(AquaticEnv, ReadsMapsIdsAndBlocksInTheirLayout) {
    read("AQUATIC_ENV_KVT10 version line goes on\n"
         "ID 1\nDEFAULT\n"  // before NUM_IDS: not read
         "NUM_IDS 9\n" +  // the first NUM_IDS line counts
         map_line() +
         "NUM_IDS 3\nsome note\nID 2\nDEFAULT\nID DEFAULT\n" + value_lines() + "ID 3\n" + value_lines());
    ASSERT_EQ(err_rec.fatal, 0) << out;
    EXPECT_EQ(out, "");
    const aq_env_record& r = n.aq_env;
    EXPECT_EQ(r.ov_map_path, dir.file("ids.asc").string());
    EXPECT_EQ(r.st_map_path, "");  // no ST_MAP: searched to the end
    EXPECT_EQ(r.num_ids, 9);
    ASSERT_EQ(r.id_params.size(), 10u);

    // Lines 1-8 as pairs (odd line first member), lines 9-10 in a row; 42, 43 unfilled.
    const struct {
        int line, count;
        std::size_t first, stride;
    } layout[] = {{1, 7, 0, 2},  {2, 7, 1, 2},  {3, 4, 14, 2}, {4, 4, 15, 2}, {5, 4, 22, 2},
                  {6, 4, 23, 2}, {7, 6, 30, 2}, {8, 6, 31, 2}, {9, 4, 44, 1}, {10, 4, 48, 1}};
    aq_env_block expected{};
    for (const auto& l : layout)
        for (int k = 0; k < l.count; ++k)
            expected[l.first + static_cast<std::size_t>(k) * l.stride] = 100.0 * l.line + k + 1;
    EXPECT_EQ(expected[42] + expected[43], 0.0);
    EXPECT_EQ(r.id_params[0], expected);  // ID DEFAULT is ID 0
    EXPECT_EQ(r.id_params[3], expected);
    EXPECT_EQ(r.id_params[1], aq_env_block{});  // its block came before NUM_IDS
    EXPECT_EQ(r.id_params[2], aq_env_block{});  // DEFAULT line: no values

    EXPECT_EQ(r.aq_ncells, 3);
    EXPECT_EQ(r.cell_id[1], 2);
    EXPECT_EQ(r.cell_id[2], 1);
    EXPECT_EQ(r.cell_id[3], 0);
    EXPECT_EQ(summary(), "Opening aquatic environment file " + n.aq_env_file +
                             ".\nReading the aquatic environment file.\n");
}

TEST_F(AquaticEnv, MapLinesStopAfterTwoAndTheLaterNameReplaces) {
    read("AQUATIC_ENV_KVT10\nST_MAP first.map\nST_MAP second.map\n" + map_line() + "NUM_IDS 0\n");
    // Two ST_MAP lines end the search: the OV_MAP line is never reached, so
    // the ID map cannot open.
    EXPECT_EQ(n.aq_env.st_map_path, "second.map");
    EXPECT_EQ(n.aq_env.ov_map_path, "");
    EXPECT_TRUE(model_testing::stopped_with(console_of([] { report_error(err_rec); }), 81));
}

TEST_F(AquaticEnv, HeaderAndOpenFailuresLeaveTheirCodes) {
    const struct {
        const char* text;  // nullptr: no file
        int code;
    } cases[] = {
        {"", 77},
        {"aquatic_env_kvt10\nNUM_IDS 0\n", 77},  // compared case-sensitively
        {"AQUATIC_ENV_KVT1\n", 77},
        {nullptr, 76},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        clear_error(err_rec);
        if (c.text) {
            read(c.text);
        } else {
            n.aq_env_file = dir.file("missing.env").string();
            out = console_of([&] { read_aquatic_env_file(n, *s); });
        }
        EXPECT_EQ(out, "");  // reported by the run driver
        EXPECT_EQ(err_rec.code, c.code);
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_EQ(err_rec.text_arg2, n.aq_env_file);
        EXPECT_EQ(n.aq_env.id_params.size(), 0u);
        EXPECT_EQ(err_rec.text_arg1, c.code == 77 ? "AQUATIC_ENV_KVT10" : "");
    }
    const std::string sum = summary();
    EXPECT_NE(sum.find("Error: unable to open the aquatic environment file.\nGiven file name: " +
                       dir.file("missing.env").string() + ".\n"),
              std::string::npos)
        << sum;
    EXPECT_NE(sum.find("Error: The aquatic environment file does not have the correct header.\nGiven file name: " +
                       dir.file("aq.env").string() + ".\n Header should be: AQUATIC_ENV_KVT10."),
              std::string::npos)
        << sum;
}

// IDs outside 0..NUM_IDS and blocks the format cannot hold stop the reading;
// the blocks before the fault keep their values.
TEST_F(AquaticEnv, BadIdsAndBlocksStopTheReading) {
    const struct {
        std::string body;     // after the header and OV_MAP lines
        int code;             // pending catalogue code, or 0 for a refusal printed at once
        std::string message;  // in the refusal
    } cases[] = {
        {"NUM_IDS 1\nID 1\nDEFAULT\nID 2\nDEFAULT\n", 78, ""},
        {"NUM_IDS 1\nID DEFAULT\n" + value_lines() + "ID -1\nDEFAULT\n", 0,
         "Error: ID -1 on line 15 of the aquatic environment file "},
        {"NUM_IDS -2\nID 0\nDEFAULT\n", 0, "Error: NUM_IDS on line 3 of the aquatic environment file "},
        {"NUM_IDS 1\nID 0\n1 2 3 4 5 6\n", 0, "Error: line 5 of the aquatic environment file "},
        {"NUM_IDS 1\nID 0\n1 2 3 4 5 6 x7\n", 0, "Error: value 7 (\"x7\") on line 5 of the aquatic environment "},
        {"NUM_IDS 1\nID 0\n1 2 3 4 5 6 7\n", 0, "ends within an ID block, after line 5"},
        {"NUM_IDS 1\nID 1\n", 0, "ends after the ID line 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        clear_error(err_rec);
        n.aq_env = aq_env_record{};
        read("AQUATIC_ENV_KVT10\n" + map_line() + c.body);
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_EQ(n.aq_env.aq_ncells, 0);  // the ID map is not read after a fault
        if (c.code != 0) {
            EXPECT_EQ(err_rec.code, c.code);
            EXPECT_EQ(out, "");
            continue;
        }
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find(n.aq_env_file), std::string::npos) << out;
    }
    // The ID above NUM_IDS, as the catalogue prints it.
    clear_error(err_rec);
    read("AQUATIC_ENV_KVT10\n" + map_line() + "NUM_IDS 1\nID 0\n" + value_lines() + "ID 7\n");
    EXPECT_EQ(n.aq_env.id_params[0][0], 101.0);
    EXPECT_EQ(err_rec.int_arg1, 7);
    EXPECT_EQ(err_rec.int_arg2, 1);
    EXPECT_TRUE(model_testing::stopped_with(console_of([] { report_error(err_rec); }), 78));
}

TEST_F(AquaticEnv, OverlongMapNameIsRefused) {
    read("AQUATIC_ENV_KVT10\nOV_MAP " + std::string(128, 'm') + "\nNUM_IDS 0\n");
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("Error: the OV_MAP name on line 2 of the aquatic environment file " + n.aq_env_file +
                       " is longer than 127 characters.\n"),
              std::string::npos)
        << out;
}

}  // namespace
