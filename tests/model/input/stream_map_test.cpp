// Stream mapping tables and stream maps: card words, values per node and
// link, the stream-map checks and the inventory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "grid_test_support.h"
#include "map_table_test_support.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/stream_map.h"
#include "model/input/table_inventory.h"
#include "model_test_support.h"

namespace {

using namespace zorva;
using map_table_testing::row;
using model_testing::stopped_with;
using testing_support::console_of;
using testing_support::TempDir;

TEST(StreamCards, CodesOverTheirComparedLength) {
    // Only the leading part of the word is compared: ST_INDEX_XYZ gets the same treatment as a
    // full ST_INDEX card, while INDEX_MAP without the ST_ prefix matches nothing and gives 0.
    const std::pair<const char*, int> cases[] = {
        {"ROUGHNESS x", 1}, {"KVT_N x", 2},     {"KVT_P x", 3},     {"KVT_OTHER x", 5},
        {"KVT_C x", 4},     {"NUM_IDS 2", 37},  {"ST_INDEX_XYZ", 38}, {"INDEX_MAP a b", 0},
    };
    for (const auto& [line, code] : cases) EXPECT_EQ(st_table_card_id(line), code) << line;
}

// Two links of 3 and 2 nodes, at most 3 nodes per link.
struct StreamFixture : ::testing::Test {
    TempDir dir;
    // Number of nodes in each link, counted from 1. net keeps a pointer to this array, so it has
    // to live as long as net does.
    array1d<int> nx1;
    array2d<double> a, b;
    stream_network net;

    void SetUp() override {
        // err_rec is global, so an error left by an earlier test would otherwise show up here.
        clear_error(err_rec);
        nx1.assign_zero(2);
        nx1[1] = 3;
        nx1[2] = 2;
        net = {2, 3, &nx1};
        // Indexed [node][link], both from 1; link 2 has just 2 nodes, so its third row entry is
        // spare.
        a.assign_zero(3, 2);
        b.assign_zero(3, 2);
        a[2][2] = -1.0;  // kept where the map gives ID 0
    }
    std::string path(const std::string& name) const { return dir.file(name).string(); }
    void write(const std::string& map_values, const std::string& cards = "") {
        dir.write("st.cmt", "ZORVA_STREAM_INDEX_MAP_TABLES\nST_INDEX_MAP " + path("st.map") + " Reaches\n" +
                                (cards.empty() ? "KVT_P Reaches\nNUM_IDS 2\nheader\n" + row(1, {1, 2, 3}) +
                                                     row(2, {10, 20, 30})
                                               : cards));
        dir.write("st.map", "STREAM_MAP\nNLINKS 2\nMAXNODES 3\n" + map_values);
    }
    // The four targets match the value columns of a table row. A null target skips its column, so
    // the first value goes to a, the second is dropped and the third goes to b: ID 2 gives a = 10
    // and b = 30.
    std::string read(int card) {
        return console_of([&] { read_st_map_table(path("st.cmt"), card, {&a, nullptr, &b, nullptr}, net); });
    }
};

TEST_F(StreamFixture, ValuesGoToEachNodeOfEachLink) {
    // Link 1 gets IDs 1, 2, 1 along its three nodes and link 2 gets 2, 0. Thus b[3][1] takes the
    // third value of ID 1 and b[1][2] the third value of ID 2.
    write("1 2 1\n2 0\n");
    read(st_card_kvt_p);
    ASSERT_EQ(err_rec.fatal, 0);
    EXPECT_DOUBLE_EQ(a[1][1], 1.0);
    EXPECT_DOUBLE_EQ(a[2][1], 10.0);
    EXPECT_DOUBLE_EQ(b[3][1], 3.0);
    EXPECT_DOUBLE_EQ(b[1][2], 30.0);
    EXPECT_DOUBLE_EQ(a[2][2], -1.0);  // ID 0 keeps the previous value
}

TEST_F(StreamFixture, BadMapsAndTablesAreRefused) {
    struct Case {
        const char* what;
        std::string map;
        std::string map_header;
        int card;
        // Expected stop code; with 0 the case is judged by the message text instead.
        int code;
        std::string expected;
    };
    const Case cases[] = {
        {"too few values", "1 2 1\n2\n", "", st_card_kvt_p, 118, ""},
        {"a value that is no number", "1 x 1\n2 1\n", "", st_card_kvt_p, 118, ""},
        {"wrong first line", "", "STREAMMAP\n", st_card_kvt_p, 116, ""},
        {"link count differs", "", "STREAM_MAP\nNLINKS 3\nMAXNODES 3\n1 1 1\n1 1\n1\n", st_card_kvt_p, 117, ""},
        {"negative ID", "1 2 1\n-1 1\n", "", st_card_kvt_p, 0, "gives ID -1 at link 2, node 1"},
        {"ID above the table", "1 3 1\n1 1\n", "", st_card_kvt_p, 0, "gives ID 3 at link 1, node 2"},
        {"code 6 has no card", "1 1 1\n1 1\n", "", st_card_code6, 66, ""},
        {"card absent", "1 1 1\n1 1\n", "", st_card_kvt_n, 66, ""},
    };
    for (const Case& c : cases) {
        clear_error(err_rec);
        write(c.map);
        // Replaces the whole map file, because the faults in these cases lie in the header lines
        // that write() puts there itself.
        if (!c.map_header.empty()) dir.write("st.map", c.map_header);
        const std::string out = read(c.card);
        EXPECT_EQ(err_rec.fatal, 1) << c.what;
        if (c.code) {
            EXPECT_TRUE(stopped_with(out, c.code)) << c.what << "\n" << out;
        }
        // Codes from 115 up concern the map file, and the error record must then name that file;
        // 66 concerns a card that the table does not have.
        if (c.code >= 115) {
            EXPECT_EQ(err_rec.text_arg2, path("st.map")) << c.what;
        }
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.what << "\n" << out;
    }
    clear_error(err_rec);
    write("1 1 1\n1 1\n");
    // The table still lists the map, so the read gets as far as opening it and stops with 115.
    std::filesystem::remove(dir.file("st.map"));
    EXPECT_TRUE(stopped_with(read(st_card_kvt_p), 115));
}

TEST_F(StreamFixture, RealValuedMap) {
    // Values are taken in link order whatever the line breaks: 0.5, 1.5 and 2.5 fill link 1 over
    // two lines, then 3.5 and 4.5 fill link 2 and replace the -1 set in SetUp.
    dir.write("st.map", "STREAM_MAP\nNLINKS 2\nMAXNODES 3\n0.5 1.5\n2.5\n3.5 4.5\n");
    std::FILE* in = std::fopen(path("st.map").c_str(), "r");
    ASSERT_EQ(read_stream_map(in, net, nullptr, &a, 1), 0);
    // The reader leaves the file open for its caller to close.
    std::fclose(in);
    EXPECT_DOUBLE_EQ(a[3][1], 2.5);
    EXPECT_DOUBLE_EQ(a[2][2], 4.5);
}

TEST_F(StreamFixture, Inventory) {
    write("1 1 1\n1 1\n", "KVT_P Reaches\nNUM_IDS 1\nROUGHNESS Reaches\n");
    auto state = grid_testing::make_state(1, 1, 1.0);
    model_state& s = *state;
    s.run.options.st_mapping_table = path("st.cmt");
    // Set beforehand to show that the inventory clears the flag of a card the table lacks, and
    // does not merely raise the flags of those it finds.
    s.run.st_kvt_n = 1;
    st_map_table_inventory(s);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s.run.st_kvt_p, 1);
    EXPECT_EQ(s.run.st_roughness, 1);
    EXPECT_EQ(s.run.st_kvt_n, 0);
    EXPECT_EQ(s.run.st_code6, 0);
    // A table file that cannot be opened stops the run with code 64.
    s.run.options.st_mapping_table = path("none.cmt");
    EXPECT_TRUE(stopped_with(console_of([&] { st_map_table_inventory(s); }), 64));
}

// A card whose index map is not listed, or whose map file does not open, stops
// the set-up naming the card, the table and the map, instead of leaving the
// card unused and the links without their values.
TEST_F(StreamFixture, InventoryRefusesCardsWhoseMapsAreUnknownOrMissing) {
    auto state = grid_testing::make_state(1, 1, 1.0);
    model_state& s = *state;
    s.run.options.st_mapping_table = path("st.cmt");
    // The first case names a map that no ST_INDEX_MAP line lists; the second names a listed map
    // whose file is gone.
    const std::pair<std::string, std::string> cases[] = {
        {"KVT_N Other\nNUM_IDS 1\n", "the KVT_N card on line 3 of table file " + path("st.cmt") +
                                          " names the index map \"Other\""},
        {"ROUGHNESS Reaches\nNUM_IDS 1\n", "the index map \"Reaches\" of the ROUGHNESS card on line 3"},
    };
    for (const auto& [cards, message] : cases) {
        clear_error(err_rec);
        write("1 1 1\n1 1\n", cards);
        // write() has just created the map again, so it must be removed after that call, and only
        // for the case that tests a missing file.
        if (cards.starts_with("ROUGHNESS")) std::filesystem::remove(dir.file("st.map"));
        const std::string out = console_of([&] { st_map_table_inventory(s); });
        EXPECT_EQ(err_rec.fatal, 1) << cards;
        EXPECT_NE(out.find(message), std::string::npos) << out;
    }
}

}  // namespace
