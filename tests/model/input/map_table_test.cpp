// The mapping-table file and its generic cards: card words, the card search,
// the inventory, and per-cell values from a table and its index map, with the
// refusals of bad tables and maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_test_support.h"
#include "map_table_test_support.h"
#include "model/core/time_series.h"
#include "model/input/map_table.h"
#include "model/input/map_table_file.h"
#include "model/input/table_inventory.h"
#include "model_test_support.h"

namespace {

using namespace zorva;
using grid_testing::make_state;
using grid_testing::number_mask;
using map_table_testing::index_map;
using map_table_testing::row;
using model_testing::stopped_with;
using testing_support::console_of;
using testing_support::TempDir;

TEST(MapTableCards, CodesByLeadingWord) {
    // The card word must start in the first column and in capitals; anything else gives 0, the
    // code for a line that is no card.
    const std::pair<const char*, int> cases[] = {
        {"ROUGHNESS \"Land Use\"", 1},
        {"ROUGHNESSX more", 1},  // compared over the word's own length
        {"RICHARDS_EQN_INFILTRAIION_HAVERCAMP soils", 6},
        {"RICHARDS_EQN_INFILTRATION_HAVERCAMP soils", 0},  // only the file's own spelling
        {"RICHARDS_EQN_INFILTRATION_BROOKS soils", 7},
        {"KVT_OTHER x", 22},
        {"NUM_IDS 3", 37},
        {"INDEX_MAP a b", 38},
        {"PRECIP_CONC 1 2", 50000},
        {" ROUGHNESS", 0},
        {"roughness", 0},
        {"", 0},
    };
    for (const auto& [line, code] : cases) EXPECT_EQ(map_table_card_id(line), code) << line;
}

TEST(MapTableCards, SplitQuotedAndStripQuotes) {
    std::string line = "\"first part\" ignored \"map name\" \"out.txt\"";
    std::string part;
    // The first quoted part is returned with its quotes. The text between it and the next quote is
    // dropped, and the line keeps the rest from that quote on.
    split_quoted(line, part);
    EXPECT_EQ(part, "\"first part\"");
    EXPECT_EQ(line, "\"map name\" \"out.txt\"");
    line = "no quotes";
    split_quoted(line, part);
    // Without any quote the part becomes a single quote character and the line is emptied, so a
    // caller must not take the part for a quoted name unchecked.
    EXPECT_EQ(part, "\"");
    EXPECT_EQ(line, "");
    std::string text = "\"a\" b\"";
    // Quotes inside the text go as well, not just those at its ends.
    strip_all_quotes(text);
    EXPECT_EQ(text, "a b");
}

// A 3 x 3 grid with six watershed cells: (1,2)=1, (1,3)=2, (2,1)=3, (2,2)=4,
// (2,3)=5, (3,1)=6; per-cell arrays for two columns.
struct TableFixture : ::testing::Test {
    TempDir dir;
    std::unique_ptr<model_state> s = make_state(3, 3, 10.0);
    array1d<double> a, b;

    void SetUp() override {
        number_mask(*s, {{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}});
        // The arrays are indexed by cell number from 1 and start at zero, so a cell that gets no
        // value can be recognised.
        a.assign_zero(6);
        b.assign_zero(6);
        // The list of time series is global and would otherwise carry entries from test to test.
        free_time_series_list();
    }
    void TearDown() override { free_time_series_list(); }

    std::string path(const std::string& name) const { return dir.file(name).string(); }

    // The table file: a quoted index-map name with blanks and a plain one.
    std::string table(const std::string& cards) const {
        return "ZORVA_INDEX_MAP_TABLES free text\n"
               "INDEX_MAP \"" + path("land use.idx") + "\" \"Land Use\"\n"
               "INDEX_MAP " + path("soil.idx") + " Soils\n"
               "\n" + cards;
    }
    std::string roughness_card() const {
        return "ROUGHNESS \"Land Use\"\nNUM_IDS 5\nID    DESCRIPTION    VALUE\n" + row(1, {0.1}) + row(2, {0.2}) +
               row(3, {0.3}) + row(3, {0.35}) + row(5, {0.5});
    }
    // Only the land-use map is written; a test that needs soil.idx writes it itself, and some rely
    // on it being absent.
    void write(const std::string& cards, const std::vector<int>& land_ids) {
        dir.write("table.cmt", table(cards));
        dir.write("land use.idx", index_map(3, 3, land_ids));
    }
    // Returns the console text and leaves the error record as it is, so a test that reads again
    // after a failure has to clear the record first.
    std::string read(int card, const map_table_columns& cols) {
        return console_of([&] { read_map_table(*s, path("table.cmt"), card, cols); });
    }
};

// The nine IDs run row by row over the whole grid. The six watershed cells get 1, 2, 3, 1, 4 and 3
// in the order of their numbers.
const std::vector<int> land_ids = {9, 1, 2, 3, 1, 4, 3, 0, 7};  // 9, 0 and 7 outside the watershed

TEST_F(TableFixture, EachCellGetsTheValuesOfItsClass) {
    write(roughness_card(), land_ids);
    // One entry stands for each possible value column; a null entry means that the column is not
    // wanted.
    read(mt_card_roughness, {&a, nullptr, nullptr, nullptr, nullptr, nullptr});
    ASSERT_EQ(err_rec.fatal, 0);
    // The later row of ID 3 wins; ID 4 has no row; IDs outside the watershed are dropped.
    const double expected[] = {0.0, 0.1, 0.2, 0.35, 0.1, 0.0, 0.35};
    // Cells 3 and 6 have ID 3 and get 0.35 from its later row. Cell 5 has ID 4, which has no row,
    // and keeps 0 without an error, because 4 is still below the largest ID 5.
    for (int c = 1; c <= 6; ++c) EXPECT_DOUBLE_EQ(a[c], expected[c]) << c;
    EXPECT_EQ(s->grid.map_rows, 3);
    EXPECT_DOUBLE_EQ(s->grid.grid_north, 30.0);
}

TEST_F(TableFixture, SixColumnCardWithKeywordLinesFillsTheWantedColumns) {
    // The wanted card follows another one, which the search must pass over. An extra keyword line
    // stands between the count and the column header and must not be taken for the header.
    const std::string cards = roughness_card() +
                              "\nGREEN_AMPT_INFILTRATION Soils\nNUM_IDS 2\nMATERIAL_INDEX note\n"
                              "ID  DESCRIPTION  KS  HC  POR  PI  RS  X\n" +
                              row(1, {1.5, 2, 0.4, 0.2, 0.05, 6}) + row(2, {3.5, 4, 0.45, 0.3, 0.06, 7});
    write(cards, land_ids);
    // In cell order the soil IDs are 1, 2, 2, 2, 1 and 1.
    dir.write("soil.idx", index_map(3, 3, {0, 1, 2, 2, 2, 1, 1, 0, 0}));
    // Only the first and the sixth column have a target, which checks that the four columns
    // between them are skipped without shifting the sixth.
    read(mt_card_green_ampt_infiltration, {&a, nullptr, nullptr, nullptr, nullptr, &b});
    ASSERT_EQ(err_rec.fatal, 0);
    const double ks[] = {0, 1.5, 3.5, 3.5, 3.5, 1.5, 1.5};
    const double sixth[] = {0, 6, 7, 7, 7, 6, 6};
    for (int c = 1; c <= 6; ++c) {
        EXPECT_DOUBLE_EQ(a[c], ks[c]) << c;
        EXPECT_DOUBLE_EQ(b[c], sixth[c]) << c;
    }
}

// Values are read from column 87 whatever comes before: a short row keeps 0
// for what is missing, a description running into column 87 gives its tail
// as the value; each is warned of naming the file, line and table.
TEST_F(TableFixture, RowsWhoseValuesDoNotReadKeepTheColumnRuleAndAreWarnedOf) {
    // The 78 characters fill columns 7 to 84 and "0.7 " fills 85 to 88. Column 87 therefore holds
    // the 7, and the value is read as 7 and not as 0.7 or the 0.3 that follows.
    const std::string long_description = std::string(78, 'x') + "0.7 ";  // columns 7-88
    write("ROUGHNESS \"Land Use\"\nNUM_IDS 4\nheader\n" + row(1, {}) + "2     short\n" +
              row(3, {0.3}, long_description.c_str()) + row(4, {0.4}),
          land_ids);
    const std::string out = read(mt_card_roughness, {&a, nullptr, nullptr, nullptr, nullptr, nullptr});
    ASSERT_EQ(err_rec.fatal, 0);
    EXPECT_DOUBLE_EQ(a[1], 0.0);
    EXPECT_DOUBLE_EQ(a[2], 0.0);
    EXPECT_DOUBLE_EQ(a[3], 7.0);
    // Cell 5 has ID 4, whose row is good; the faults in the rows before it must not affect it.
    EXPECT_DOUBLE_EQ(a[5], 0.4);
    const std::string file = path("table.cmt");
    for (int line : {8, 9})
        EXPECT_NE(out.find("Warning: line " + std::to_string(line) + " of mapping table file " + file +
                           " (table ROUGHNESS) holds 0 of its 1 values from column 87 on; the missing values are 0.\n"),
                  std::string::npos)
            << out;
    EXPECT_NE(out.find("Warning: on line 10 of mapping table file " + file +
                       " (table ROUGHNESS) the text before column 87 runs on into column 87"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("line 11 "), std::string::npos) << out;
}

TEST_F(TableFixture, ColumnByIdHoldsTheLargestId) {
    // A table whose largest ID is used by a cell: the column must hold that ID.
    write("ROUGHNESS \"Land Use\"\nNUM_IDS 1\nheader\n" + row(4, {0.9}), {0, 4, 4, 4, 4, 4, 4, 0, 0});
    read(mt_card_roughness, {&a, nullptr, nullptr, nullptr, nullptr, nullptr});
    ASSERT_EQ(err_rec.fatal, 0);
    for (int c = 1; c <= 6; ++c) EXPECT_DOUBLE_EQ(a[c], 0.9);
    // The same rule is tested without a file: a single row with ID 7 gives a column of 7 + 1 = 8
    // entries, so the ID can be used directly as the index.
    table_rows rows;
    rows.nvalues = 1;
    rows.ids = {7};
    rows.values = {2.5};
    rows.largest_id = 7;
    std::vector<double> by_id;
    // The second argument picks the value column, counted from 1.
    table_column_by_id(rows, 1, by_id);
    ASSERT_EQ(by_id.size(), 8u);
    EXPECT_DOUBLE_EQ(by_id[7], 2.5);
}

// Bad tables and maps: each stops the run with its message.
TEST_F(TableFixture, BadTablesAndMapsAreRefusedWithTheirMessages) {
    struct Case {
        const char* what;
        std::string cards;
        std::vector<int> ids;
        std::string expected;  // part of the console text
        int code;              // catalogue code, 0 for a refusal of its own
    };
    const std::string head = "ROUGHNESS \"Land Use\"\nNUM_IDS 3\nheader\n";
    // The three rows have the same length, which lets one case keep exactly the first row by
    // taking a third of the text.
    const std::string rows3 = row(1, {0.1}) + row(2, {0.2}) + row(3, {0.3});
    // Most map cases change a single watershed cell: ID 4 against a largest ID of 3, then 0 and
    // -2. The row cut at 86 characters puts abc in column 87, where values begin. The count
    // 2147483647 must end in the message about the rows found, so it cannot be used as a size to
    // reserve. An unquoted Land Use does not match the quoted name.
    const Case cases[] = {
        {"ID above the table", head + rows3, {0, 1, 2, 3, 1, 4, 3, 0, 0}, "[row 2:col 3]", 71},
        {"ID 0 in a watershed cell", head + rows3, {0, 1, 2, 3, 0, 2, 3, 0, 0},
         "index ID 0 of a watershed cell is below 1, file: " + path("land use.idx") + " [row 2:col 2]", 0},
        {"negative ID", head + rows3, {0, 1, 2, 3, -2, 2, 3, 0, 0}, "index ID -2", 0},
        {"row ID not an integer", head + row(1, {0.1}) + "ab    x\n" + row(3, {0.3}), land_ids,
         "the ID \"ab    \" on line 9 of mapping table file " + path("table.cmt"), 0},
        {"row ID 0", head + row(0, {0.1}) + rows3, land_ids, "on line 8 of mapping table file", 0},
        {"value not a number", head + row(1, {0.1}) + row(2, {}) .substr(0, 86) + "abc\n" + row(3, {0.3}),
         land_ids, "the value \"abc\" on line 9", 0},
        {"fewer rows than counted", head + rows3.substr(0, rows3.size() / 3), land_ids,
         "ends after 1 of the 3 rows", 0},
        {"count far above the rows", "ROUGHNESS \"Land Use\"\nNUM_IDS 2147483647\nheader\n" + rows3, land_ids,
         "ends after 3 of the 2147483647 rows", 0},
        {"card absent", "RETENTION \"Land Use\"\nNUM_IDS 1\n", land_ids, "", 66},
        {"count 0", "ROUGHNESS \"Land Use\"\nNUM_IDS 0\nheader\n", land_ids, "", 66},
        {"count line missing", "ROUGHNESS \"Land Use\"\nheader\n" + rows3, land_ids, "", 66},
        {"map name unknown", "ROUGHNESS Land Use\nNUM_IDS 3\nheader\n" + rows3, land_ids, "", 66},
        {"line too long", head + row(1, {0.1}) + std::string(400, 'x') + "\n", land_ids,
         "on line 9 of table file " + path("table.cmt") + " is longer than 399 characters", 0},
    };
    for (const Case& c : cases) {
        clear_error(err_rec);
        write(c.cards, c.ids);
        const std::string out = read(mt_card_roughness, {&a, nullptr, nullptr, nullptr, nullptr, nullptr});
        EXPECT_EQ(err_rec.fatal, 1) << c.what;
        // A code of 0 marks a refusal with its own text, which has no catalogue message to check;
        // the fatal mark and the text search cover it.
        if (c.code) {
            EXPECT_TRUE(stopped_with(out, c.code)) << c.what;
        }
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.what << "\n" << out;
    }
}

TEST_F(TableFixture, IndexMapFaultsGiveTheirCodes) {
    struct Case {
        const char* what;
        std::string map;
        int code;
    };
    const std::string good_rows = "0 1 2\n3 1 2\n3 0 0\n";
    // The size of the map is checked against the 3 x 3 grid, with separate codes for rows, columns
    // and both. The last map has the right size in its header but holds only 5 of its 9 IDs.
    const Case cases[] = {
        {"one row too many", index_map(4, 3, std::vector<int>(12, 1)), 73},
        {"one column too many", index_map(3, 4, std::vector<int>(12, 1)), 74},
        {"both differ", index_map(2, 2, std::vector<int>(4, 1)), 72},
        {"ends early", grid_testing::header(3, 3) + "0 1 2\n3 1\n", 70},
    };
    for (const Case& c : cases) {
        clear_error(err_rec);
        // This writes a good table and a good map; the next line then replaces the map, so the
        // fault can lie only there.
        write(roughness_card(), land_ids);
        dir.write("land use.idx", c.map);
        const std::string out = read(mt_card_roughness, {&a, nullptr, nullptr, nullptr, nullptr, nullptr});
        EXPECT_TRUE(stopped_with(out, c.code)) << c.what << "\n" << out;
        // The second text argument must name the index map and not the table that refers to it.
        EXPECT_EQ(err_rec.text_arg2, path("land use.idx")) << c.what;
    }
    clear_error(err_rec);
    write(roughness_card(), land_ids);
    // A word among the IDs has no catalogue code. It is refused with its own message giving the
    // file, row 2 and column 2.
    dir.write("land use.idx", grid_testing::header(3, 3) + "0 1 2\n3 x 2\n3 0 0\n");
    const std::string out = read(mt_card_roughness, {&a, nullptr, nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("\"x\" is not an integer ID, index map: " + path("land use.idx") + " [row 2:col 2]"),
              std::string::npos)
        << out;
}

TEST_F(TableFixture, MissingFilesGiveCodes64And65) {
    // Nothing has been written yet, so the table itself is missing, which is found before any
    // index map is looked for.
    std::string out = read(mt_card_roughness, {&a, nullptr, nullptr, nullptr, nullptr, nullptr});
    EXPECT_TRUE(stopped_with(out, 64));
    EXPECT_EQ(err_rec.text_arg2, path("table.cmt"));
    clear_error(err_rec);
    // Now the table exists but neither index map does. The record names the land-use map, the one
    // the ROUGHNESS card uses.
    dir.write("table.cmt", table(roughness_card()));
    out = read(mt_card_roughness, {&a, nullptr, nullptr, nullptr, nullptr, nullptr});
    EXPECT_TRUE(stopped_with(out, 65));
    EXPECT_EQ(err_rec.text_arg2, path("land use.idx"));
}

TEST_F(TableFixture, CardSearchKnowsOnlyTheIndexMapsOfTheHead) {
    // The map named Late is given only after the RETENTION card and so does not count as part of
    // the head.
    const std::string cards = "RETENTION Soils\nNUM_IDS 0\nINDEX_MAP late.idx Late\nROUGHNESS Late\n"
                              "INTERCEPTION Land Use\n";
    dir.write("table.cmt", table(cards));
    const std::pair<int, int> cases[] = {{mt_card_retention, 1},
                                         {mt_card_roughness, 0},      // its map line comes after a card
                                         {mt_card_interception, 0},   // quoted on the INDEX_MAP line only
                                         {mt_card_time_series_index, 1},  // found even when absent
                                         {mt_card_groundwater, 0}};
    for (const auto& [card, found] : cases) {
        // The file is opened anew for each card, so every search begins at the first line.
        table_file f = open_table_file(path("table.cmt"));
        // The old text shows that an unsuccessful search empties the name and does not leave the
        // previous one in place.
        std::string map_file = "stale";
        EXPECT_EQ(find_map_table_card(f, card, map_file), found) << card;
        if (card == mt_card_retention) {
            EXPECT_EQ(map_file, path("soil.idx"));
        }
        if (!found) {
            EXPECT_EQ(map_file, "");
        }
    }
    // The first line lacks the final S. With it even the time-series index is not found, though
    // under a good first line that card is reported as found when absent.
    dir.write("bad.cmt", "ZORVA_INDEX_MAP_TABLE\nRETENTION Soils\n");
    table_file f = open_table_file(path("bad.cmt"));
    std::string map_file;
    EXPECT_EQ(find_map_table_card(f, mt_card_time_series_index, map_file), 0);
}

TEST_F(TableFixture, RainConcentrationLine) {
    // The first line is short of one number and has a word in place of another; the later lines
    // show how far each call reads on.
    dir.write("conc.txt", "PRECIP_CONC 1.5 abc\nheader\nnext\nOTHER 4\nrow\n");
    table_file f = open_table_file(path("conc.txt"));
    // Filled with 9 so that a stored 0 differs from a place that was not touched. Entry 0 is
    // unused, as constituents count from 1.
    double conc[4] = {9, 9, 9, 9};
    // The word abc and the missing third number are both stored as 0.
    read_precip_conc(f, 3, conc);
    EXPECT_DOUBLE_EQ(conc[1], 1.5);
    EXPECT_DOUBLE_EQ(conc[2], 0.0);
    EXPECT_DOUBLE_EQ(conc[3], 0.0);
    std::string line;
    ASSERT_TRUE(table_line(f, line, 100));
    // The header line after the concentrations has been read along with them, so the next line is
    // "next".
    EXPECT_EQ(line, "next");
    conc[1] = 9;
    read_precip_conc(f, 3, conc);  // not a PRECIP_CONC line: dropped, nothing stored
    EXPECT_DOUBLE_EQ(conc[1], 9.0);
    ASSERT_TRUE(table_line(f, line, 100));
    // Only the line OTHER 4 was used up this time; without the card word the line after it is left
    // for the caller.
    EXPECT_EQ(line, "row");
}

TEST_F(TableFixture, InventoryMarksCardsWhoseMapsOpen) {
    // The last two cards name no index map on their own line and are marked by their presence
    // alone. The unwritten soil.idx causes no error, because no card here uses it.
    const std::string cards = roughness_card() + "\nSEDIMENTS\nNUM_SED 1\nCONTAMINANT_TRANSPORT\n";
    write(cards, land_ids);
    s->run.options.mapping_table = path("table.cmt");
    // Set beforehand to show that the inventory also clears a flag whose card the table does not
    // have.
    s->run.mt_interception = 1;
    map_table_inventory(*s);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s->run.mt_roughness, 1);
    EXPECT_EQ(s->run.mt_interception, 0);  // absent cards are not usable
    EXPECT_EQ(s->run.mt_sediments, 1);
    EXPECT_EQ(s->run.mt_contaminant_transport, 1);
    EXPECT_EQ(s->run.mt_retention, 0);

    // A table that does not open stops the inventory before it changes any flag.
    s->run.options.mapping_table = path("none.cmt");
    const std::string out = console_of([&] { map_table_inventory(*s); });
    EXPECT_TRUE(stopped_with(out, 64));
    EXPECT_EQ(s->run.mt_roughness, 1);  // flags unchanged
}

// A card that names an index map the file head does not give, or whose index
// map does not open, stops the run naming the table, the card and the map
// instead of leaving the card's parameters at zero.
TEST_F(TableFixture, InventoryRefusesCardsWhoseMapsAreUnknownOrMissing) {
    struct bad_card {
        std::string cards;
        std::string message;
    };
    const std::string table_name = path("table.cmt");
    const std::vector<bad_card> cases = {
        {"ROUGHNESS Landuse\nNUM_IDS 1\n",
         "Error: the ROUGHNESS card on line 5 of table file " + table_name +
             " names the index map \"Landuse\", but no index-map line right after the file's header has that "
             "name.\n"},
        {"INDEX_MAP late.idx Late\nGROUNDWATER Late\nNUM_IDS 1\n", "the GROUNDWATER card on line 6"},
        {roughness_card() + "INTERCEPTION Soils\nNUM_IDS 1\n",
         "Error: the index map \"Soils\" of the INTERCEPTION card on line 13 of table file " + table_name +
             " does not open: " + path("soil.idx") + "\n"},
    };
    for (const auto& c : cases) {
        clear_error(err_rec);
        write(c.cards, land_ids);  // soil.idx is not written
        s->run.options.mapping_table = table_name;
        const std::string out = console_of([&] { map_table_inventory(*s); });
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(err_rec.fatal, 1) << c.cards;
        // Only the first refused card is reported.
        EXPECT_EQ(out.find("Error:"), out.rfind("Error:")) << out;
    }
}

}  // namespace
