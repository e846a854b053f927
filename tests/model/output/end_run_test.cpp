// The end of a run: balances whose denominators are zero, the run's transport
// headings, and the final outputs (optimisation row, flood and dataset files,
// hotstart and saturated-source maps, the front end's hydrograph file read
// back under the names the run wrote, the lateral-sediment file appended to by
// each run, a map that cannot be opened).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/core/project_options.h"
#include "model/output/end_of_run.h"
#include "model/output/output_check.h"
#include "model/output/run_outputs.h"
#include "model_test_support.h"
#include "support/test_support.h"

namespace {

using testing_support::console_of;
using testing_support::TempDir;
using zorva::model_state;

class EndOfRun : public ::testing::Test {
protected:
    void SetUp() override {
        zorva::clear_error(zorva::err_rec);
        s = std::make_unique<model_state>();
        zorva::construct_model_state(*s);
        s->grid.ncells = 2;
        s->grid.gridsize = 10.0;
        for (auto* a : {&s->overland.ov_depth, &s->groundwater.water_table, &s->groundwater.aquifer_bottom,
                        &s->groundwater.gw_porosity, &s->grid.elevation})
            a->assign_zero(2);
        path = dir.file("run.sum").string();
        s->run.summary_fp.reset(std::fopen(path.c_str(), "w"));
    }
    void TearDown() override { zorva::destroy_model_state(*s); }
    std::string summary_text() {
        s->run.summary_fp.reset();
        return dir.read("run.sum");
    }
    TempDir dir;
    std::string path;
    std::unique_ptr<model_state> s;
};

// Nothing stored at the start and nothing put in: every error prints 0, as
// the other balances do, never a division by zero.
TEST_F(EndOfRun, ErrorsWithoutAPositiveDenominatorPrintZero) {
    struct row {
        int gw, sacramento;
        const char* overall;
    };
    for (const row& r : {row{1, 0, "Overall mass balance error =                              0.000000 percent\n"},
                         row{0, 1, "Overall mass balance error =                      0.000000 percent\n"}}) {
        SetUp();
        s->groundwater.gw_simulation = r.gw;
        s->run.options.sacramento_given = r.sacramento;
        s->soil.sac.uztwm = s->soil.sac.uzfwm = s->soil.sac.lztwm = s->soil.sac.lzfpm = s->soil.sac.lzfsm = 10.0;
        s->books.outlet_volume_run = s->books.ov_outlet_volume_run = 5.0;  // output without input or storage
        zorva::write_run_balance(*s);
        const std::string text = summary_text();
        EXPECT_NE(text.find(r.overall), std::string::npos) << text;
        EXPECT_NE(text.find("Mass balance error of surface components =               0.000000 percent\n"),
                  std::string::npos)
            << text;
        if (r.gw) {
            EXPECT_NE(text.find("Mass Balance error =                       0.00 %  \n"), std::string::npos);
        }
        EXPECT_EQ(text.find('#'), std::string::npos) << text;
        TearDown();
    }
}

// Tile-drain water leaves the aquifer, or enters across the boundary when no
// aquifer is simulated, and reaches the outlet through the pipes: both
// balances close and the drain totals are printed.
TEST_F(EndOfRun, TileDrainWaterIsPrintedAndClosesTheBalances) {
    for (const int gw : {0, 1}) {
        SetUp();
        s->run.options.storm_sewer_given = 1;
        s->groundwater.gw_simulation = gw;
        s->groundwater.gw_volume_init = gw ? 10.0 : 0.0;
        (gw ? s->pipes.tile_aquifer_volume_run : s->pipes.tile_boundary_volume_run) = 10.0;
        if (gw) s->books.gw_input_volume_run = -10.0;  // the aquifer's solves took it, as they take pumping
        // The outfalls let it onto the surface, whence it leaves at the outlet.
        s->pipes.pipe_outfall_surface_volume_run = 10.0;
        s->books.outlet_volume_run = s->books.ov_outlet_volume_run = 10.0;
        zorva::write_run_balance(*s);
        const std::string text = summary_text();
        EXPECT_NE(text.find("Overall mass balance error =                              0.000000 percent\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(gw ? "Total tile drain flow from groundwater=                  10.00\n"
                               : "Total tile drain flow across bounds=                     10.00\n"),
                  std::string::npos)
            << text;
        if (gw) {
            EXPECT_NE(text.find("Tile drain flow out of gw =               10.00 \n"), std::string::npos) << text;
            EXPECT_NE(text.find("Mass Balance error =                       0.00 %  \n"), std::string::npos) << text;
        }
        TearDown();
    }
}

// The run's balances take their terms from the water ledger: rain reaches
// the channels through the cells, the channel point sources and sinks add and
// take water there, and both balances close on what left at the outlet.
TEST_F(EndOfRun, ChannelPointWaterIsATermOfEveryRunBalance) {
    s->channel.chan_explic = 1;
    s->books.precip_volume_total = 10.0;
    s->books.lateral_inflow_volume_run = 10.0;
    s->channel.stream_point_source_volume_run = 6.0;
    s->channel.stream_point_sink_volume_run = 2.0;
    s->channel.chan_point_volume_run = 4.0;
    s->books.outlet_volume_run = 14.0;
    zorva::write_run_balance(*s);
    const std::string text = summary_text();
    EXPECT_NE(text.find("Error volume of surface components =                         0.00 m3\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Overall error volume =                                    0.00 m3\n"), std::string::npos)
        << text;
}

TEST_F(EndOfRun, ContaminantHeadingsCarryTheNumberAndNutrientsBeyondTheNamesAFallback) {
    s->transport.ov_con_on = 1;
    s->transport.nconstituents = 15;
    s->transport.constituent_type.grow(15);
    s->transport.constituent_type[1] = 1;
    for (int c = 2; c <= 15; ++c) s->transport.constituent_type[c] = 2;
    for (auto* a : {&s->transport.ov_mass_init_run, &s->transport.ov_point_mass_run, &s->transport.ov_exfil_mass_run,
                    &s->transport.ov_precip_mass_run, &s->transport.ov_uptake_mass_run,
                    &s->transport.ov_land_mass_init_run, &s->transport.ov_land_mass_final, &s->transport.ov_mass_final,
                    &s->transport.ov_infil_mass_run, &s->transport.ov_qlat_mass_run, &s->transport.ov_outlet_mass_run,
                    &s->transport.ov_decay_mass_run, &s->transport.ov_mass_error, &s->transport.global_mass_final_run})
        a->grow(15);
    s->transport.ov_mass_init_run[1] = 2.0;
    s->transport.ov_outlet_mass_run[1] = 1.0;
    zorva::write_transport_summaries(*s);
    const std::string text = summary_text();
    EXPECT_NE(text.find("Overland Contaminant Transport Summary for Contaminant     1 \n"), std::string::npos);
    EXPECT_NE(text.find("Overland Contaminant Transport Summary for Constituent 15 \n"), std::string::npos) << text;
    EXPECT_NE(text.find("Contam mass balance error              50.00 percent \n"), std::string::npos) << text;
}

// A block with outputs or a final mass but no input nor initial mass has no
// percentage: its imbalance is printed as a mass and flagged. A block with
// nothing in it at all prints 0.00 percent; one with input its percentage.
TEST_F(EndOfRun, BlocksWithoutInputPrintTheirImbalanceAsAMassFlagged) {
    auto& t = s->transport;
    t.ov_con_on = 1;
    t.nconstituents = 3;
    t.constituent_type.grow(3);
    for (int c = 1; c <= 3; ++c) t.constituent_type[c] = 1;
    for (auto* a :
         {&t.ov_mass_init_run, &t.ov_point_mass_run, &t.ov_exfil_mass_run, &t.ov_precip_mass_run, &t.ov_uptake_mass_run,
          &t.ov_land_mass_init_run, &t.ov_land_mass_final, &t.ov_mass_final, &t.ov_infil_mass_run, &t.ov_qlat_mass_run,
          &t.ov_outlet_mass_run, &t.ov_decay_mass_run, &t.ov_mass_error, &t.global_mass_final_run})
        a->grow(3);
    t.ov_outlet_mass_run[1] = 1442.0;  // out of nowhere
    t.ov_mass_init_run[3] = 2.0;
    t.ov_outlet_mass_run[3] = 1.0;
    zorva::write_transport_summaries(*s);
    const std::string text = summary_text();
    EXPECT_NE(text.find("Contam mass balance error           -1442.00 kg, NO INPUT OR INITIAL MASS \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Contam mass balance error               0.00 percent \n"), std::string::npos) << text;
    EXPECT_NE(text.find("Contam mass balance error              50.00 percent \n"), std::string::npos) << text;
    EXPECT_EQ(t.ov_mass_error[1], -1442.0);
}

// A block whose sides both stay below what counts as mass holds only the
// rounding of fluxes that ran both ways (a lake that took a trace from the
// plane and gave it all back): it reads as closed, not as 100 percent lost.
// Mass that counts keeps its percentage, and mass out of nowhere its flag.
TEST_F(EndOfRun, BlocksBelowWhatCountsAsMassReadAsClosed) {
    struct block_case {
        double precip, outlet;  // kg
        const char* error_line;
    };
    const block_case cases[] = {
        {5.8e-14, 0.0, "Contam mass balance error               0.00 percent \n"},
        {4e-13, 1e-13, "Contam mass balance error               0.00 percent \n"},
        {2e-9, 1e-9, "Contam mass balance error              50.00 percent \n"},
        {0.0, 3e-9, "Contam mass balance error              -0.00 kg, NO INPUT OR INITIAL MASS \n"},
    };
    auto& t = s->transport;
    t.ov_con_on = 1;
    t.nconstituents = 1;
    t.constituent_type.grow(1);
    t.constituent_type[1] = 1;
    for (auto* a :
         {&t.ov_mass_init_run, &t.ov_point_mass_run, &t.ov_exfil_mass_run, &t.ov_precip_mass_run, &t.ov_uptake_mass_run,
          &t.ov_land_mass_init_run, &t.ov_land_mass_final, &t.ov_mass_final, &t.ov_infil_mass_run, &t.ov_qlat_mass_run,
          &t.ov_outlet_mass_run, &t.ov_decay_mass_run, &t.ov_mass_error, &t.global_mass_final_run})
        a->grow(1);
    for (const block_case& c : cases) {
        t.ov_precip_mass_run[1] = c.precip;
        t.ov_outlet_mass_run[1] = c.outlet;
        s->run.summary_fp.reset(std::fopen(dir.file("run.sum").string().c_str(), "w"));
        zorva::write_transport_summaries(*s);
        const std::string text = summary_text();
        EXPECT_NE(text.find(c.error_line), std::string::npos) << c.precip << " in, " << c.outlet << " out:\n" << text;
    }
}

TEST_F(EndOfRun, SaturatedSourceMapMarksTheCellsWhereTheWaterTableReachedTheSurface) {
    s->grid.rows = s->grid.cols = 2;
    s->grid.map_rows = s->grid.map_cols = 2;
    s->grid.grid_north = 20.0;
    s->grid.grid_east = 20.0;
    s->grid.cell_number.assign_zero(3, 3);
    s->grid.cell_number[1][2] = 1;
    s->grid.cell_number[2][1] = 2;
    s->groundwater.gw_surface_cell.assign_zero(2);
    s->groundwater.gw_surface_cell[2] = 1;
    s->groundwater.gw_surface_any = 1;
    s->groundwater.satsource_path = dir.file("satsource_file").string();
    EXPECT_TRUE(zorva::write_final_outputs(*s));
    EXPECT_FALSE(s->groundwater.satsource_fp);
    EXPECT_EQ(dir.read("satsource_file"),
              "north:     20.00\nsouth:      0.00\neast:     20.00\nwest:      0.00\nrows:     2\ncols:     2\n"
              "0 0 \n1 0 \n");
}

TEST_F(EndOfRun, UnopenableSaturatedSourceMapStopsTheRunAndSkipsTheRest) {
    s->groundwater.gw_surface_any = 1;
    s->groundwater.satsource_path = (dir.path() / "missing" / "satsource_file").string();
    s->run.options.transport.soil_erosion_given = s->transport.chan_sed_routing = s->run.options.fyssi_given = 1;
    s->run.options.fyssi = dir.file("lateral.sed").string();
    const std::string out = console_of([&] { EXPECT_FALSE(zorva::write_final_outputs(*s)); });
    EXPECT_NE(out.find("Can't open map for writing out sat. source info: " + s->groundwater.satsource_path + "\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_FALSE(dir.exists("lateral.sed"));
    zorva::clear_error(zorva::err_rec);
}

// Each run appends its block of lateral sediment totals, ending in the dashed line.
TEST_F(EndOfRun, LateralSedimentFileGainsOneBlockPerRun) {
    s->run.options.transport.soil_erosion_given = s->transport.chan_sed_routing = s->run.options.fyssi_given = 1;
    s->transport.sed_options.nsed_classes = 2;
    s->run.options.fyssi = dir.file("lateral.sed").string();
    s->channel.nlinks = 1;
    s->channel.link_dim = 2;
    s->channel.nx1.assign_zero(2);
    s->channel.nx1[1] = 2;
    s->transport.qlat_tot_sed.assign_zero_extents(3, 3, 3);
    s->transport.qlat_tot_sed[2][1][2] = 1.5;
    const std::string block =
        "  0.00   0.00 \n  0.00   1.50 \n\n----------------------------------------------------------\n";
    for (int run = 1; run <= 2; ++run) EXPECT_TRUE(zorva::write_final_outputs(*s));
    EXPECT_EQ(dir.read("lateral.sed"), block + block);
}

TEST_F(EndOfRun, OptimisationRowOfTheRunInCubicFeet) {
    s->run.optimize = 1;
    s->run.qout_cfs = 1;
    s->precip.event_number = 3;
    s->books.outlet_volume_run = 10.0;
    s->run.optimize_fp.reset(std::fopen(dir.file("opt.out").string().c_str(), "w"));
    EXPECT_TRUE(zorva::write_final_outputs(*s));
    s->run.optimize_fp.reset();
    EXPECT_EQ(dir.read("opt.out"), "4    353.200000\n");
}

// A 2 x 2 grid with three watershed cells, as the map and dataset writers see it.
void small_grid(model_state& s) {
    s.grid.rows = s.grid.cols = s.grid.map_rows = s.grid.map_cols = 2;
    s.grid.ncells = 3;
    s.grid.grid_north = s.grid.grid_east = 20.0;
    s.grid.cell_number.assign_zero(3, 3);
    s.grid.cell_number[1][1] = 1;
    s.grid.cell_number[1][2] = 2;
    s.grid.cell_number[2][2] = 3;
}

// The flood grid gets its last step (the largest depths) and the end card; each
// dataset that is on gets its end card, in the run's dataset form.
TEST_F(EndOfRun, FloodGridAndDatasetsEndWithTheirCard) {
    struct row {
        int binary;
        std::string flood, end;
    };
    const std::string ascii_step = "TS 1 90.000000\n1\n1\n0\n1\n0.500000\n0.250000\n0.000000\n0.125000\n";
    const std::string end_card("\xd2\0\0\0", 4);
    for (const row& r : {row{0, ascii_step + "ENDDS\n", "ENDDS\n"}, row{1, "", end_card}}) {
        SetUp();
        small_grid(*s);
        s->run.binary_datasets = r.binary;
        s->run.datasets_on = s->run.options.flood_grid_given = s->run.options.depth_given = 1;
        s->clock.elapsed_minutes = 90.0;
        s->overland.max_ov_depth.assign_zero(3);
        s->overland.max_ov_depth[1] = 0.5;
        s->overland.max_ov_depth[2] = 0.25;
        s->overland.max_ov_depth[3] = 0.125;
        s->run.flood_grid_fp.reset(std::fopen(dir.file("flood.dat").string().c_str(), "wb"));
        s->run.depth_ds_fp.reset(std::fopen(dir.file("depth.dat").string().c_str(), "wb"));
        EXPECT_TRUE(zorva::write_final_outputs(*s));
        s->run.flood_grid_fp.reset();
        s->run.depth_ds_fp.reset();
        const std::string flood = dir.read("flood.dat");
        EXPECT_EQ(dir.read("depth.dat"), r.end) << r.binary;
        if (r.binary) {
            // card 200, one 16-bit flag and the time, 4 flags and 4 values, then the end card
            ASSERT_EQ(flood.size(), 4u + 2u + 8u + 4u * 10u + 4u);
            EXPECT_EQ(flood.substr(flood.size() - 4), end_card);
        } else {
            EXPECT_EQ(flood, r.flood);
        }
        TearDown();
    }
}

// A run that drains its channels writes no dataset end cards.
TEST_F(EndOfRun, ChannelDrainRunWritesNoDatasetEndCards) {
    s->run.datasets_on = s->run.options.depth_given = s->channel.chan_drain = 1;
    s->run.depth_ds_fp.reset(std::fopen(dir.file("depth.dat").string().c_str(), "w"));
    EXPECT_TRUE(zorva::write_final_outputs(*s));
    s->run.depth_ds_fp.reset();
    EXPECT_EQ(dir.read("depth.dat"), "");
}

// The flood stream file gets the step numbered 1 of the largest levels; a lake
// link carries its lake level.
TEST_F(EndOfRun, FloodStreamStepCarriesTheLargestLevelsAndLakeLevels) {
    s->run.options.flood_stream_given = 1;
    s->channel.nlinks = 2;
    s->channel.nx1.assign_zero(2);
    s->channel.nx1_og.assign_zero(2);
    s->channel.link_type.assign_zero(2);
    s->channel.link_lake.assign_zero(2);
    s->channel.lake_elev.assign_zero(1);
    s->channel.nx1[1] = s->channel.nx1_og[1] = 2;
    s->channel.link_type[2] = 4;
    s->channel.link_lake[2] = 1;
    s->channel.lake_elev[1] = 101.5;
    s->channel.yp_max_flood.assign_zero(2, 2);
    s->channel.yp_max_flood[1][1] = 100.25;
    s->channel.yp_max_flood[2][1] = 99.5;
    s->channel.flood_stream_fp.reset(std::fopen(dir.file("flood.str").string().c_str(), "w"));
    EXPECT_TRUE(zorva::write_final_outputs(*s));
    s->channel.flood_stream_fp.reset();
    EXPECT_EQ(dir.read("flood.str"),
              "TS    1\n2   1  100.25000   1  99.50000   \n-1 101.50000   \n\n");
}

// Both hotstart maps in the six-key form; the groundwater map stays open for
// the shutdown, the overland map is closed at once.
TEST_F(EndOfRun, HotstartMapsOfTheWaterTableAndTheOverlandDepths) {
    small_grid(*s);
    s->groundwater.gw_simulation = 1;
    s->groundwater.water_table.assign_zero(3);
    s->overland.ov_depth.assign_zero(3);
    s->groundwater.water_table[1] = 7.5;
    s->overland.ov_depth[3] = 0.25;
    s->groundwater.gw_hotstart_path = dir.file("hotstart_file").string();
    s->run.options.write_ov_hotstart_given = 1;
    s->run.options.write_ov_hotstart = dir.file("ov.hot").string();
    EXPECT_TRUE(zorva::write_final_outputs(*s));
    EXPECT_TRUE(s->groundwater.gw_hotstart_fp);
    zorva::close_run_outputs(*s);
    const std::string header =
        "north:     20.00\nsouth:      0.00\neast:     20.00\nwest:      0.00\nrows:     2\ncols:     2\n";
    EXPECT_EQ(dir.read("hotstart_file"), header + "7.500000 0.000000 \n0.000000 0.000000 \n");
    EXPECT_EQ(dir.read("ov.hot"), header + "0.000000 0.000000 \n0.000000 0.250000 \n");
}

TEST_F(EndOfRun, UnopenableHotstartMapsStopTheRunOrAreSkipped) {
    small_grid(*s);
    s->groundwater.water_table.assign_zero(3);
    s->overland.ov_depth.assign_zero(3);
    s->run.options.write_ov_hotstart_given = 1;
    s->run.options.write_ov_hotstart = (dir.path() / "missing" / "ov.hot").string();
    std::string out = console_of([&] { EXPECT_TRUE(zorva::write_final_outputs(*s)); });
    EXPECT_NE(out.find("Can't open overland hotstart file for writing: " + s->run.options.write_ov_hotstart + "\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(zorva::err_rec.fatal, 0);

    s->groundwater.gw_simulation = 1;
    s->groundwater.gw_hotstart_path = (dir.path() / "missing" / "hotstart_file").string();
    s->run.options.write_ov_hotstart = dir.file("ov.hot").string();
    out = console_of([&] { EXPECT_FALSE(zorva::write_final_outputs(*s)); });
    EXPECT_NE(
        out.find("Can't open water table map for writing out hotstart info: " + s->groundwater.gw_hotstart_path + "\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_FALSE(dir.exists("ov.hot"));
    zorva::clear_error(zorva::err_rec);
}

// The Q5 inflow file is closed here unless map type 4 keeps it to the shutdown.
TEST_F(EndOfRun, Q5InflowFileClosesUnlessTheMapTypeKeepsIt) {
    zorva::project_options q5;
    q5.q5_input_given = 1;
    for (const int map_type : {3, 4}) {
        s->run.q5_options = &q5;
        s->run.map_type = map_type;
        s->run.q5_inflow_path = dir.file("q5.in").string();
        s->run.q5_inflow_fp.reset(std::fopen(s->run.q5_inflow_path.c_str(), "w"));
        EXPECT_TRUE(zorva::write_final_outputs(*s));
        EXPECT_EQ(static_cast<bool>(s->run.q5_inflow_fp), map_type == 4) << map_type;
        s->run.q5_inflow_fp.reset();
    }
}

// The front end's hydrograph file in a calibration run: the outlet hydrograph
// and the location series are read back from the prefixed files the run wrote,
// not from files of the plain names.
class FrontEndHydrograph : public EndOfRun {
protected:
    void SetUp() override {
        EndOfRun::SetUp();
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        s->run.options.kmx_hydro_given = s->run.options.in_hyd_location_given = 1;
        s->run.options.kmx_hydro = "kmx.out";
        s->run.options.outlet_hydro = "run.otl";
        s->run.options.out_hyd_location = "loc.out";
        s->run.options.in_hyd_location = "loc.in";
        s->precip.start_date_code = 20040715;
        s->precip.start_time_code = 630;
        s->run.hyd_write_interval = 2;
        s->run.nhydro_rows = 2;
        dir.write("loc.in", "1\n1 3\n");
        dir.write("run.otl", "stale plain outlet\n");
        dir.write("loc.out", "stale plain series\n");
    }
    void TearDown() override {
        zorva::calib_file_prefix = 0;
        std::filesystem::current_path(old);
        EndOfRun::TearDown();
    }
    // Writes the run's two outputs through the file opener, as the run does.
    void write_run_outputs() {
        s->run.outlet_hydro_fp = zorva::open_file(s->run.options.outlet_hydro, "w");
        s->channel.in_hyd_output_fp = zorva::open_file(s->run.options.out_hyd_location, "w");
        std::fputs("    1.00     1.500\n    2.00     2.500\n", s->run.outlet_hydro_fp.get());
        std::fputs("    1.00 0.25\n    2.00 0.75\n", s->channel.in_hyd_output_fp.get());
    }
    std::filesystem::path old;
};

TEST_F(FrontEndHydrograph, CalibrationRunReadsBackThePrefixedFiles) {
    zorva::calib_file_prefix = 1;
    write_run_outputs();
    EXPECT_TRUE(zorva::write_final_outputs(*s));
    zorva::close_run_outputs(*s);
    zorva::close_all_files(*s);
    EXPECT_FALSE(dir.exists("kmx.out"));
    EXPECT_EQ(dir.read("0_kmx.out"), "KOLMERA_KMX_HYDROGRAPH_FILE\n1\n20040715\n630\n2\n2\n1 3\n"
                                     "     1.5000      2.5000 \n     0.2500      0.7500 ");
}

// An outlet hydrograph that cannot be read back: the write is aborted and no
// handle is left for the shutdown to close again.
TEST_F(FrontEndHydrograph, FailedReopenAbortsTheWriteAndLeavesNoHandle) {
    zorva::calib_file_prefix = 1;
    write_run_outputs();
    std::filesystem::remove(dir.file("0_run.otl"));
    const std::string out = console_of([&] { EXPECT_TRUE(zorva::write_final_outputs(*s)); });
    EXPECT_NE(out.find("\n\nError: Unable to open files to write the KMX hydrograph file.\n Write aborted.\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(s->run.outlet_hydro_fp);
    EXPECT_EQ(dir.read("0_kmx.out"), "");
    zorva::close_run_outputs(*s);
    zorva::close_all_files(*s);
    EXPECT_EQ(zorva::err_rec.fatal, 0);
}

}  // namespace
