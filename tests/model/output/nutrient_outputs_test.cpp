// The nutrient outputs: hydrograph rows of a species, a map pass writing an
// overland species as dataset steps and a stream species as link/node steps,
// and the outlet and stream values the constituent steps leave for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/core/error_record.h"
#include "model/core/nutrient_model.h"
#include "model/output/dataset_files.h"
#include "model/output/output_check.h"
#include "model/output/run_outputs.h"
#include "model/transport/nutrient_outlet_values.h"
#include "model/transport/nutrient_species.h"
#include "model/transport/transport_lifecycle.h"
#include "output_test_support.h"

namespace {

using output_testing::OutputTest;

class NutrientOutputTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        s_.run.options.transport.nutrients = 1;
        s_.transport.nutrient_data = &n_;
        s_.clock.elapsed_minutes = 30.0;
        s_.run.dt = 60.0;
        s_.run.tot_time = 120;
        s_.clock.year = 1996;
        s_.clock.month = s_.clock.day = s_.clock.day_of_year = 1;
        n_.ntr_sum_fp.reset(std::fopen("ntr.sum", "w"));
    }
    // One channel link of two nodes, 3 m apart: node 1 under 1 m of water
    // with a flow area of 2 m2, node 2 dry.
    void one_link() {
        s_.channel.nlinks = 1;
        s_.channel.max_nodes = s_.channel.node_dim = 2;
        for (auto* a : {&s_.channel.nx1, &s_.channel.nx1_og, &s_.channel.link_type, &s_.channel.link_lake})
            a->assign_zero(1);
        s_.channel.nx1[1] = s_.channel.nx1_og[1] = 2;
        s_.channel.link_type[1] = 1;
        s_.channel.link_dx.assign_zero(1);
        s_.channel.link_dx[1] = 3.0;
        for (auto* a : {&s_.channel.yp, &s_.channel.bel, &s_.channel.area, &s_.channel.stdummy}) a->assign_zero(2, 1);
        s_.channel.bel[1][1] = s_.channel.bel[2][1] = s_.channel.yp[2][1] = 99.0;
        s_.channel.yp[1][1] = 100.0;
        s_.channel.area[1][1] = 2.0;
        zorva::alloc_stream_species_set(n_, 1, 2, s_.channel.yp, s_.channel.area);
    }
    zorva::nutrient_model n_;
};

TEST_F(NutrientOutputTest, HydrographRowsOfASpeciesInBothTimeForms) {
    s_.run.hyd_write_interval = 1;
    s_.clock.step = 1;
    n_.out_hyd_on[1] = 1;
    n_.out_hyd_file[1] = "no3";
    n_.hyd_conc[1] = 2.5;
    n_.hyd_mass[1] = 1234.56789;
    struct row_case {
        int long_term;
        const char* time;
    };
    for (const row_case c : {row_case{0, "     30.00000000"}, row_case{1, "   1996.00273224"}}) {
        s_.run.long_term = c.long_term;
        n_.out_hyd_conc_fp[1].reset(std::fopen("no3.conc", "w"));
        n_.out_hyd_mass_fp[1].reset(std::fopen("no3.mass", "w"));
        zorva::write_hydrograph_outputs(s_);
        n_.out_hyd_conc_fp[1].reset();
        n_.out_hyd_mass_fp[1].reset();
        EXPECT_EQ(read("no3.conc"), std::string(c.time) + "      2.5000\n") << c.long_term;
        EXPECT_EQ(read("no3.mass"), std::string(c.time) + "   1234.5679\n") << c.long_term;
    }
    EXPECT_EQ(zorva::err_rec.code, 0);
}

TEST_F(NutrientOutputTest, MapPassWritesAnOverlandSpeciesAsDatasetSteps) {
    s_.overland.ov_depth.assign_zero(5);
    s_.overland.ov_depth[1] = 0.5;  // the other cells dry
    zorva::alloc_ov_species_set(n_, s_.grid.ncells, s_.overland.ov_depth, s_.grid.gridsize);
    zorva::ov_aquatic_species& on = n_.ov_species[3];
    for (int i = 1; i <= 5; ++i) {
        on.dmdt[i] = 10.0 * i;
        on.mass[i] = 2.0 * i;
        on.conc[i] = 0.25 * i;
    }
    n_.out_ov_on[3] = 1;
    n_.out_ov_file[3] = "on_ov";
    s_.run.map_type = 1;  // numbered grid maps: the nutrient datasets are written all the same
    s_.run.map_write_interval = 1;
    s_.clock.step = 1;
    zorva::open_dataset_files(s_);
    ASSERT_EQ(zorva::err_rec.code, 0);
    zorva::write_maps(s_);
    EXPECT_EQ(s_.run.nutrient_linknode_ts, 10);  // every species takes a step number
    zorva::close_run_outputs(s_);
    EXPECT_FALSE(n_.species_files.ov_conc_fp[3]);
    zorva::close_transport(s_);

    const std::string flags = "1\n0\n1\n1\n1\n1\n";
    const std::string head = "DATASET\nOBJTYPE grid2d\nBEGSCL\n";
    // dC/dt = dm/dt / (depth x cell area): 10 / (0.5 x 100) on the wet cell.
    EXPECT_EQ(read("on_ov.dcdt"), head + "OBJID 1069\nND 6\nNC 6\nNAME OV_on_dcdt\nTS 1 30.000000\n" + flags +
                                      "0.200000\n0.000000\n0.000000\n0.000000\n0.000000\n0.000000\n");
    EXPECT_EQ(read("on_ov.conc"), head + "OBJID 1033\nND 6\nNC 6\nNAME OV_on_conc\nTS 1 30.000000\n" + flags +
                                      "0.250000\n0.000000\n0.500000\n0.750000\n1.000000\n1.250000\n");
    EXPECT_NE(read("on_ov.dmdt").find("OBJID 1031\nND 6\nNC 6\nNAME OV_on_dmdt\n"), std::string::npos);
    EXPECT_NE(read("on_ov.mass").find("OBJID 1032\nND 6\nNC 6\nNAME OV_on_mass\n"), std::string::npos);
    EXPECT_EQ(read("ntr.sum"),
              "Opening file: on_ov.dcdt\nOpening file: on_ov.dmdt\nOpening file: on_ov.mass\n"
              "Opening file: on_ov.conc\nClosing the nutrient output files...\n");
}

TEST_F(NutrientOutputTest, MapPassWritesAStreamSpeciesAsLinkNodeSteps) {
    one_link();
    s_.run.hyd_write_interval = 1;
    zorva::stream_aquatic_species& nh4 = n_.st_species[2];
    nh4.dmdt[1][1] = 6.0;
    nh4.dmdt[2][1] = 5.0;
    nh4.conc[1][1] = 1.5;
    n_.out_st_on[2] = 1;
    n_.out_st_file[2] = "nh4_st";
    s_.run.map_type = 3;  // no grids at all: the stream files are written all the same
    s_.run.map_write_interval = 1;
    s_.clock.step = 1;
    zorva::open_dataset_files(s_);
    ASSERT_EQ(zorva::err_rec.code, 0);
    zorva::write_maps(s_);
    zorva::close_run_outputs(s_);

    const std::string head = "ZORVA_LINKNODE_NH4\nNUM_LINKS     1\nTIME_STEP     1\nNUM_TS        120\n"
                             "START_TIME     1  1 1996  0  0  0\n";
    // Third species of the pass: step number 2.
    EXPECT_EQ(read("nh4_st.conc"), head + "TS    2\n2   1  1.50000   1  0.00000   \n\n");
    // dC/dt = dm/dt / (flow area x node length) under water, 0 on the dry node.
    EXPECT_EQ(read("nh4_st.dcdt"), head + "TS    2\n2   1  1.00000   1  0.00000   \n\n");
    EXPECT_NE(read("nh4_st.dmdt").find("TS    2\n2   1  6.00000   1  5.00000   \n"), std::string::npos);
}

// Two contaminants, then the ten species (constituents 3..12), on two links
// whose last node (link 2, node 2) is the outlet.
TEST_F(NutrientOutputTest, OutletAndStreamValuesFollowTheRoutedSpecies) {
    zorva::transport_state& t = s_.transport;
    t.nconstituents = 12;
    t.nnutrient_species = 10;
    s_.channel.nlinks = 2;
    s_.channel.node_dim = 4;
    s_.channel.nx1.assign_zero(2);
    s_.channel.nx1[1] = 3;
    s_.channel.nx1[2] = 2;
    t.chan_node_conc.assign_zero(12, 12);
    t.chan_node_mass.assign_zero(12, 12);
    auto fill_nodes = [&](double mass_scale) {
        for (int c = 1; c <= 12; ++c)
            for (int key = 1; key <= 12; ++key) {
                t.chan_node_conc[c][key] = c + key / 100.0;
                t.chan_node_mass[c][key] = mass_scale * (c + key / 100.0);
            }
    };
    zorva::alloc_stream_species_set(n_, 2, 3, s_.channel.yp, s_.channel.area);
    zorva::channel_transport_args routed{60.0, 0};
    routed.nlinks = s_.channel.nlinks;
    routed.node_dim = s_.channel.node_dim;
    routed.nx1 = s_.channel.nx1.data();
    fill_nodes(10.0);
    zorva::nutrient_values_from_channels(s_, routed);
    fill_nodes(40.0);  // the next step triples each node's mass
    zorva::nutrient_values_from_channels(s_, routed);
    for (int j = 0; j < 10; ++j) {
        const auto k = static_cast<std::size_t>(j);
        const double outlet = j + 3 + 10 / 100.0;  // key 4 x 2 + 2
        EXPECT_DOUBLE_EQ(n_.hyd_conc[k], outlet) << j;
        EXPECT_DOUBLE_EQ(n_.hyd_mass[k], 40.0 * outlet) << j;
        const double node3_link1 = j + 3 + 7 / 100.0;  // key 4 x 1 + 3
        EXPECT_DOUBLE_EQ(n_.st_species[k].conc[3][1], node3_link1) << j;
        EXPECT_DOUBLE_EQ(n_.st_species[k].mass[3][1], 40.0 * node3_link1) << j;
        EXPECT_DOUBLE_EQ(n_.st_species[k].dmdt[3][1], 30.0 * node3_link1 / 60.0) << j;
    }

    // Without channel routing the outlet cell's overland values are shown;
    // with it the overland step leaves the channel's values alone.
    s_.overland.ov_depth.assign_zero(5);
    zorva::alloc_ov_species_set(n_, s_.grid.ncells, s_.overland.ov_depth, s_.grid.gridsize);
    s_.grid.outlet_cell = 4;
    n_.ov_species[5].conc[4] = 0.75;
    n_.ov_species[5].mass[4] = 9.0;
    s_.transport.chan_con_on = 1;
    zorva::nutrient_values_from_overland(s_, 30.0, true);
    EXPECT_DOUBLE_EQ(n_.hyd_conc[5], 8.1);
    s_.transport.chan_con_on = 0;
    zorva::nutrient_values_from_overland(s_, 30.0, true);
    EXPECT_DOUBLE_EQ(n_.hyd_conc[5], 0.75);
    EXPECT_DOUBLE_EQ(n_.hyd_mass[5], 9.0);
    EXPECT_DOUBLE_EQ(n_.hyd_conc[0], 0.0);

    // The overland dmdt is the change of mass over the transport step, per second.
    zorva::nutrient_masses_before_overland(s_);
    n_.ov_species[5].mass[4] = 15.0;
    zorva::nutrient_values_from_overland(s_, 30.0, true);
    EXPECT_DOUBLE_EQ(n_.ov_species[5].dmdt[4], 0.2);
    EXPECT_DOUBLE_EQ(n_.ov_species[5].dmdt[3], 0.0);
}

}  // namespace
