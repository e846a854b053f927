// Initial values of the nutrient quantities by hand: the overland species,
// carbon and dispersion of three cells from uniform values, the mapping table
// and maps, with their masses and the species' rain concentrations; the stream
// species of a two-link network; the codes of a missing table card or map.
#include "model/input/nutrient_init.h"

#include <gtest/gtest.h>

#include <string>

#include "grid_test_support.h"
#include "map_table_test_support.h"
#include "model/core/allocators.h"
#include "model/core/checked_array.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"
#include "model/input/stream_map.h"
#include "model/transport/nutrient_species.h"
#include "model_test_support.h"

namespace {

using namespace zorva;
using grid_testing::header;
using map_table_testing::row;
using testing_support::console_of;
using testing_support::TempDir;

// Positions in the ov_init_* and st_init_* arrays. Values 0 to 9 also index the species arrays;
// DOC, FOC and DISP lie past their end, so their results are read from ov_doc, ov_doc_foc and
// ov_dispersion instead.
constexpr int NO2 = 0, NO3 = 1, NH4 = 2, ON = 3, OP = 4, PO4 = 6, DO = 9, DOC = 10, FOC = 11, DISP = 12;

struct NutrientInit : ::testing::Test {
    TempDir dir;
    nutrient_model n;
    std::string out;

    void SetUp() override {
        // The error record is shared by the whole program, so a code left by an earlier test would
        // otherwise be read as this test's result.
        clear_error(err_rec);
        std::string sum = path("ntr.sum");
        n.ntr_sum_fp = open_file(sum, "w");
    }
    std::string path(const std::string& name) const { return dir.file(name).string(); }
    std::string summary() {
        // Closing the file writes out its buffered text before it is read back. Call this after
        // the last assignment of a test, since the model has no summary file from here on.
        n.ntr_sum_fp.reset();
        return dir.read("ntr.sum");
    }
    // Sets all three settings of quantity q, so an omitted value or file name replaces an earlier
    // one with 0 or an empty name.
    void set(int q, int mode, double value = 0.0, const std::string& file = "") {
        const auto k = static_cast<std::size_t>(q);
        n.ov_init_mode[k] = mode;
        n.ov_init_value[k] = value;
        n.ov_init_file[k] = file;
    }
};

// Three cells of a 2 x 2 grid, 10 m, cell 2 dry; three contaminants' rain
// concentrations already in place.
struct OverlandInit : NutrientInit {
    std::unique_ptr<model_state> s = grid_testing::make_state(2, 2, 10.0);

    void SetUp() override {
        // GoogleTest runs just the most derived SetUp, so the base one is called here to clear the
        // error record and open the summary file.
        NutrientInit::SetUp();
        // Row 2, column 1 stays outside the mask. A map written as "7 8 / -1 9" therefore gives
        // cells 1, 2 and 3 the values 7, 8 and 9, and the -1 reaches no cell.
        grid_testing::number_mask(*s, {{1, 1}, {1, 2}, {2, 2}});
        alloc_1d_double(s->grid.ncells, s->overland.ov_depth);
        alloc_1d_double(s->grid.ncells, s->overland.cell_work);
        s->overland.ov_depth[1] = 0.1;
        s->overland.ov_depth[3] = 0.2;
        alloc_ov_species_set(n, s->grid.ncells, s->overland.ov_depth, s->grid.gridsize);
        // The values 1, 2 and 3 stand for contaminants already set up. They let a test see that
        // the species' rain concentrations are appended behind them and do not overwrite them.
        grow_double_array(s->transport.precip_conc, 3);
        for (int c = 1; c <= 3; ++c) s->transport.precip_conc[c] = c;
        // In row order the IDs are 1 2 / 0 1, so cells 1 and 3 take table row 1 and cell 2 takes
        // row 2.
        dir.write("a.idx", map_table_testing::index_map(2, 2, {1, 2, 0, 1}));
        // The four KVT_N columns belong to species 0 to 3 in order, and the two KVT_C columns to
        // dissolved carbon and its fraction. Row 2 differs from row 1 in each column, so a wrong
        // ID or column shows in the result.
        dir.write("t.cmt", "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP " + path("a.idx") +
                               " A\nKVT_N A\nNUM_IDS 2\nPRECIP_CONC 0.1 0.2 0.3 0.4\nheader\n" +
                               row(1, {1, 2, 3, 4}) + row(2, {10, 20, 30, 40}) + "KVT_C A\nNUM_IDS 2\nheader\n" +
                               row(1, {5, 0.5}) + row(2, {6, 0.6}));
        s->run.options.mapping_table_given = 1;
        s->run.options.mapping_table = path("t.cmt");
    }
    void assign() {
        out = console_of([&] { assign_ov_nutrient_init(n, *s); });
    }
    // The model's arrays count from 1, so element 0 is left out and result [0] is cell 1.
    std::array<double, 3> cells(const array1d<double>& a) const { return {a[1], a[2], a[3]}; }
    std::array<double, 3> conc(int k) const { return cells(n.ov_species[static_cast<std::size_t>(k)].conc); }
    std::array<double, 3> mass(int k) const { return cells(n.ov_species[static_cast<std::size_t>(k)].mass); }
};

TEST_F(OverlandInit, EachModeGivesItsValuesMassesAndRainConcentrations) {
    // These flags say that the table has the two cards. They are set by hand because the test does
    // not run the step that takes stock of the table; without them a quantity in mapping-table
    // mode fails with code 119.
    s->run.mt_kvt_n = s->run.mt_kvt_c = 1;
    dir.write("on.asc", header(2, 2) + "7 8\n-1 9\n");
    dir.write("disp.asc", header(2, 2) + "0.5 0.6\n0 0.7\n");
    set(NO3, nutrient_init_uniform, 0.5);
    set(NH4, nutrient_init_mapping_table);
    set(ON, nutrient_init_map, 0.0, path("on.asc"));
    set(DOC, nutrient_init_mapping_table);
    set(FOC, nutrient_init_uniform, 0.25);
    set(DISP, nutrient_init_map, 0.0, path("disp.asc"));
    assign();
    ASSERT_EQ(err_rec.fatal, 0) << out;

    using cells3 = std::array<double, 3>;
    EXPECT_EQ(conc(NO2), (cells3{1, 10, 1}));  // no card: the table's values without masses
    EXPECT_EQ(mass(NO2), (cells3{0, 0, 0}));
    EXPECT_EQ(conc(NO3), (cells3{0.5, 0.5, 0.5}));
    // Mass is water depth times cell area times concentration: 0.1 * (10 * 10) * 0.5 = 5.
    EXPECT_DOUBLE_EQ(mass(NO3)[0], 0.1 * 100 * 0.5);
    EXPECT_EQ(mass(NO3)[1], 0.0);  // dry cell
    EXPECT_DOUBLE_EQ(mass(NO3)[2], 0.2 * 100 * 0.5);
    // NH4 is index 2 and so reads the third column: 3 for ID 1 and 30 for ID 2.
    EXPECT_EQ(conc(NH4), (cells3{3, 30, 3}));
    EXPECT_DOUBLE_EQ(mass(NH4)[2], 0.2 * 100 * 3);
    EXPECT_EQ(conc(ON), (cells3{7, 8, 9}));
    EXPECT_DOUBLE_EQ(mass(ON)[0], 0.1 * 100 * 7);
    // Organic phosphorus has no card and lies past the table's four columns, so neither source
    // reaches it and the zero fill remains.
    EXPECT_EQ(conc(OP), (cells3{0, 0, 0}));
    EXPECT_EQ(cells(n.ov_doc), (cells3{5, 6, 5}));
    EXPECT_EQ(cells(n.ov_doc_foc), (cells3{0.25, 0.25, 0.25}));  // the card replaces the table's values
    EXPECT_EQ(cells(n.ov_dispersion), (cells3{0.5, 0.6, 0.7}));

    // 3 contaminants, then species 0-3 from KVT_N's PRECIP_CONC and 0 for the rest.
    checked_array<double>& rain = s->transport.precip_conc;
    // The 13 is 3 contaminants plus 10 species. Carbon, its fraction and dispersion get no rain
    // entry, although there happen to be 13 quantities as well.
    ASSERT_EQ(rain.n(), 13);
    const double expected[] = {1, 2, 3, 0.1, 0.2, 0.3, 0.4, 0, 0, 0, 0, 0, 0};
    for (int c = 1; c <= 13; ++c) EXPECT_DOUBLE_EQ(rain[c], expected[c - 1]) << c;

    // Mapping-table messages go to the console, while the uniform and map messages checked below
    // go to the summary file. Within each, the order is that of the quantity indices, not of the
    // source files.
    EXPECT_NE(out.find("Assigning parameters for the Ammonium (NH4+) constituent from the mapping table.\n"
                       "Assigning parameters for the Dissolved Org. Carbon constituent from the mapping table.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(summary(), "Assigning spatially uniform parameters for the Nitrate (NO3-) constituent\n"
                         "Opening file: " + path("on.asc") +
                             "\nAssigning parameters from a continuous map for the constituent Organic Nitrogen "
                             "(Organic N)\n"
                             "Assigning spatially uniform parameters for the Dissolved Org. Carbon, Fraction Org. "
                             "C. constituent\n"
                             "Opening file: " + path("disp.asc") +
                             "\nAssigning parameters from a continuous map for the constituent Dispersion "
                             "coefficient\n");
}

// The first failure stops the assignment: quantities after it keep 0.
TEST_F(OverlandInit, MissingTableCardOrMapStopsAtTheFirstFailure) {
    const struct {
        int quantity, mode, code;
        const char* text;  // the record's text of the message
    } cases[] = {
        {NH4, nutrient_init_mapping_table, 119, "Ammonium (NH4+)"},
        {DISP, nutrient_init_mapping_table, 119, "Dispersion coefficient"},
        {FOC, nutrient_init_mapping_table, 119, "Dissolved Org. Carbon, Fraction Org. C."},
        {NO2, nutrient_init_map, 80, "missing.asc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear_error(err_rec);
        // Drops the preceding case's failing quantity; otherwise NH4 from the first case would
        // stop each later case before its own quantity was reached.
        n.ov_init_mode = {};
        set(c.quantity, c.mode, 0.0, path("missing.asc"));
        set(DO, nutrient_init_uniform, 4.0);  // after every failing quantity but the last two
        assign();
        EXPECT_EQ(err_rec.code, c.code);
        EXPECT_EQ(err_rec.fatal, 1);
        // A file that cannot be opened (code 80) is named in the second text argument; a missing
        // table card (code 119) puts the quantity's name in the first.
        const std::string& text = c.code == 80 ? err_rec.text_arg2 : err_rec.text_arg1;
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        // DO is index 9. NH4 (2) and NO2 (0) fail before it is reached, so it stays 0; DISP (12)
        // and FOC (11) fail after it has received 4.
        EXPECT_EQ(conc(DO)[0], c.quantity < DO ? 0.0 : 4.0);
        // The storage is kept between cases, so the 4 from the FOC case would otherwise still be
        // there when the NO2 case expects 0.
        n.ov_species[DO].conc[1] = 0.0;
    }
    EXPECT_NE(summary().find("Error opening initial condition continuous map file \nfor the grid Nitrite (NO2-) "
                             "constituent. \nGiven filename: " + path("missing.asc") + "\n"),
              std::string::npos);
}

// Two links of 3 and 2 nodes, 100 m and 50 m between nodes.
struct StreamInit : NutrientInit {
    std::unique_ptr<model_state> s = grid_testing::make_state(2, 2, 10.0);

    void SetUp() override {
        NutrientInit::SetUp();
        s->channel.nlinks = 2;
        s->channel.max_nodes = 3;
        alloc_1d_int(2, s->channel.nx1);
        s->channel.nx1[1] = 3;
        s->channel.nx1[2] = 2;
        alloc_1d_double(2, s->channel.link_dx);
        s->channel.link_dx[1] = 100.0;
        s->channel.link_dx[2] = 50.0;
        // Stream arrays are indexed [node][link], with the node first, and sized for the longest
        // link. Link 2 has two nodes, so its slot [3][2] exists but is not part of the network.
        s->channel.area = alloc_2d_double(3, 2, false);
        s->channel.yp = alloc_2d_double(3, 2, false);
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= s->channel.nx1[i]; ++j) s->channel.area[j][i] = j + 10.0 * i;
        alloc_stream_species_set(n, s->channel.nlinks, s->channel.max_nodes, s->channel.yp, s->channel.area);
        // Each line below the header is one link and lists the IDs of its nodes. ID 2 thus falls
        // on node 2 of link 1 and node 1 of link 2.
        dir.write("st.map", "STREAM_MAP\nNLINKS 2\nMAXNODES 3\n1 2 1\n2 1\n");
        dir.write("st.cmt", "ZORVA_STREAM_INDEX_MAP_TABLES\nST_INDEX_MAP " + path("st.map") +
                                " Reaches\nKVT_N Reaches\nNUM_IDS 2\nheader\n" + row(1, {1, 2, 3, 4}) +
                                row(2, {10, 20, 30, 40}) + "KVT_C Reaches\nNUM_IDS 2\nheader\n" +
                                row(1, {5, 0.5}) + row(2, {6, 0.6}));
        s->run.options.st_mapping_table = path("st.cmt");
    }
    void set_st(int k, int mode, double value = 0.0, const std::string& file = "") {
        const auto j = static_cast<std::size_t>(k);
        n.st_init_mode[j] = mode;
        n.st_init_value[j] = value;
        n.st_init_file[j] = file;
    }
    void assign() {
        out = console_of([&] { assign_st_nutrients(n, *s); });
    }
    const stream_aquatic_species& sp(int k) const { return n.st_species[static_cast<std::size_t>(k)]; }
};

TEST_F(StreamInit, EachModeGivesNodeValuesAndMasses) {
    s->run.st_kvt_n = s->run.st_kvt_c = 1;
    dir.write("do.map", "STREAM_MAP\nNLINKS 2\nMAXNODES 3\n0.5 1.5 2.5\n3.5 4.5\n");
    set_st(NO2, nutrient_init_uniform, 2.0);
    set_st(NH4, nutrient_init_mapping_table);
    set_st(DO, nutrient_init_map, 0.0, path("do.map"));
    assign();
    ASSERT_EQ(err_rec.fatal, 0) << out;

    // Node 3 of link 1: area 13, 100 m; node 1 of link 2: area 21, 50 m.
    EXPECT_EQ(sp(NO2).conc[3][1], 2.0);
    // Mass is node spacing times flow area times concentration. The area is node + 10 * link, here
    // 3 + 10 = 13, so swapped indices would give another result.
    EXPECT_DOUBLE_EQ(sp(NO2).mass[3][1], 100.0 * 13 * 2.0);
    EXPECT_EQ(sp(NH4).conc[2][1], 30.0);  // ID 2: column 3
    EXPECT_DOUBLE_EQ(sp(NH4).mass[2][1], 100.0 * 12 * 30.0);
    EXPECT_DOUBLE_EQ(sp(NH4).mass[1][2], 50.0 * 21 * 30.0);
    EXPECT_EQ(sp(NO3).conc[1][1], 2.0);  // no card: the table's value, no mass
    EXPECT_EQ(sp(NO3).mass[1][1], 0.0);
    EXPECT_EQ(sp(DO).conc[2][2], 4.5);
    EXPECT_DOUBLE_EQ(sp(DO).mass[2][2], 50.0 * 22 * 4.5);
    EXPECT_EQ(n.dissolvedOrganicCarbon[2][1], 6.0);
    EXPECT_EQ(n.dissolvedOrganicCarbon_FOC[2][2], 0.5);
    EXPECT_EQ(n.dispersion[1][1], 0.0);
    EXPECT_EQ(sp(NO2).conc[3][2], 0.0);  // beyond link 2's nodes
    EXPECT_EQ(out, "Assigning parameters for the Ammonium (NH4+) constituent from the mapping table.\n");
}

// A failing species leaves its code and the next species are still
// assigned; the record keeps the last failure.
TEST_F(StreamInit, FailuresGoOnWithTheNextSpecies) {
    // The stream table flags are left unset here, so both mapping-table species fail with code 120
    // although the table file itself exists.
    set_st(NO3, nutrient_init_mapping_table);
    set_st(PO4, nutrient_init_mapping_table);
    set_st(DO, nutrient_init_uniform, 1.0);
    assign();
    EXPECT_EQ(err_rec.code, 120);
    EXPECT_EQ(err_rec.text_arg1, "Phosphate (PO4)");
    EXPECT_EQ(sp(DO).conc[1][2], 1.0);
    EXPECT_EQ(out, "");  // reported by the run driver

    clear_error(err_rec);
    set_st(NO3, nutrient_init_map, 0.0, path("none.map"));
    set_st(PO4, nutrient_init_map, 0.0, path("bad.map"));
    // This file opens, but it declares three links for a network of two and is rejected for that.
    // The file none.map is not written at all, so the two species fail in different ways.
    dir.write("bad.map", "STREAM_MAP\nNLINKS 3\nMAXNODES 3\n1 1 1\n1 1\n1\n");
    set_st(DO, nutrient_init_uniform, 2.0);
    assign();
    EXPECT_EQ(err_rec.text_arg2, path("bad.map"));
    EXPECT_TRUE(model_testing::stopped_with(out, 117));  // the rejected map, at once
    EXPECT_EQ(sp(DO).conc[1][2], 2.0);
    // The record has moved on to PO4's failure by now, so the summary file is where the earlier
    // NO3 failure can still be found.
    EXPECT_NE(summary().find("Error opening initial condition continuous map file \nfor the stream Nitrate (NO3-) "
                             "constituent. \nGiven filename: " + path("none.map") + "\n"),
              std::string::npos);
}

// The channel set-up's step: the stream species storage over the network,
// then their initial values; a failure tells the set-up to stop.
TEST_F(StreamInit, ChannelSetUpAllocatesThenAssigns) {
    // A fresh model without storage, unlike the fixture's n, so the sizes checked below can come
    // from the set-up step alone.
    nutrient_model m;
    s->transport.nutrient_data = &m;
    m.st_init_mode[DO] = nutrient_init_uniform;
    m.st_init_value[DO] = 3.0;
    EXPECT_TRUE(setup_stream_nutrients(*s));
    EXPECT_EQ(m.st_area_ref, &s->channel.area);
    ASSERT_EQ(m.st_species[DO].mass.rows(), 3u);
    EXPECT_DOUBLE_EQ(m.st_species[DO].mass[2][2], 50.0 * 22 * 3.0);
    // The second call runs on a model that already has storage. DO still has its valid uniform
    // card, yet the one failing species is enough to make the step return false.
    m.st_init_mode[NO2] = nutrient_init_mapping_table;  // no stream table
    EXPECT_FALSE(setup_stream_nutrients(*s));
    EXPECT_EQ(err_rec.code, 120);
}

}  // namespace
