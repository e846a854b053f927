// The end of a run: balances whose denominators are zero, the run's transport
// headings, and the final outputs (optimisation row, saturated-source map,
// the lateral-sediment file appended to by each run, a map that cannot be opened).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/output/end_of_run.h"
#include "model/output/run_outputs.h"
#include "model_test_support.h"
#include "support/test_support.h"

namespace {

using testing_support::console_of;
using testing_support::TempDir;
using zorva::model_state;

// Runs the end-of-run writers on a small model state built by hand and compares the text they
// produce. The balance and transport writers print to the open summary file, which has to be
// closed before its text is read back. The final-output writer instead fills separate files for
// the optimisation row, the saturated-source map and the lateral sediment, and returns false once
// a map cannot be opened.
class EndOfRun : public ::testing::Test {
protected:
    void SetUp() override {
        zorva::clear_error(zorva::err_rec);
        s = std::make_unique<model_state>();
        zorva::construct_model_state(*s);
        s->ncells = 2;
        s->gridsize = 10.0;
        for (auto* a : {&s->ov_depth, &s->water_table, &s->aquifer_bottom, &s->gw_porosity, &s->elevation})
            a->assign_zero(2);
        path = dir.file("run.sum").string();
        // Opening for writing empties the file, so calling SetUp again inside a test starts a
        // fresh summary.
        s->summary_fp.reset(std::fopen(path.c_str(), "w"));
    }
    void TearDown() override { zorva::destroy_model_state(*s); }
    std::string summary_text() {
        // Closing the file writes out its buffered text; without this the read below could miss
        // the end. Nothing more can be printed to the summary afterwards.
        s->summary_fp.reset();
        return dir.read("run.sum");
    }
    TempDir dir;
    std::string path;
    std::unique_ptr<model_state> s;
};

// Nothing stored at the start and nothing put in: every error prints 0, as
// the other balances do, never a division by zero.
TEST_F(EndOfRun, ErrorsWithoutAPositiveDenominatorPrintZero) {
    // The groundwater and the sacramento balance pad their overall line differently, so each row
    // carries its own expected text.
    struct row {
        int gw, sacramento;
        const char* overall;
    };
    for (const row& r : {row{1, 0, "Overall mass balance error =                              0.000000 percent\n"},
                         row{0, 1, "Overall mass balance error =                      0.000000 percent\n"}}) {
        SetUp();
        s->gw_simulation = r.gw;
        s->sacramento = r.sacramento;
        s->sac.uztwm = s->sac.uzfwm = s->sac.lztwm = s->sac.lzfpm = s->sac.lzfsm = 10.0;
        s->outlet_volume_run = 5.0;  // output without input or storage
        zorva::write_run_balance(*s);
        const std::string text = summary_text();
        EXPECT_NE(text.find(r.overall), std::string::npos) << text;
        EXPECT_NE(text.find("Mass balance error of surface components =               0.000000 percent\n"),
                  std::string::npos)
            << text;
        if (r.gw) {
            EXPECT_NE(text.find("Mass Balance error =                       0.00 %  \n"), std::string::npos);
        }
        // Some C runtimes print infinity or not-a-number in forms such as 1.#INF, so a # would
        // betray a division by zero.
        EXPECT_EQ(text.find('#'), std::string::npos) << text;
        TearDown();
    }
}

TEST_F(EndOfRun, ContaminantHeadingsCarryTheNumberAndNutrientsBeyondTheNamesAFallback) {
    s->ov_con_trans = 1;
    s->nconstituents = 15;
    s->constituent_type.grow(15);
    // Constituents are numbered from 1. Type 1 gives the numbered contaminant heading; the others
    // have type 2, and number 15 lies beyond the named nutrients, so its heading falls back to the
    // number.
    s->constituent_type[1] = 1;
    for (int c = 2; c <= 15; ++c) s->constituent_type[c] = 2;
    for (auto* a : {&s->OV_MASS_INIT, &s->OV_POINT_MASS, &s->OV_EXFIL_MASS, &s->OV_PRECIP_MASS, &s->OV_UPTAKE_MASS,
                    &s->OV_LAND_MASS_INIT, &s->OV_LAND_MASS_FINAL, &s->OV_MASS_FINAL, &s->OV_INFIL_MASS,
                    &s->OV_QLAT_MASS, &s->OV_MASS_OUT, &s->OV_MASS_DECAY, &s->OV_MASS_ERROR, &s->GLOBAL_MASS_FINAL})
        a->grow(15);
    // With 2.0 at the start, 1.0 carried out and no other mass, the error is (2 - 1) / 2 = 50
    // percent.
    s->OV_MASS_INIT[1] = 2.0;
    s->OV_MASS_OUT[1] = 1.0;
    zorva::write_transport_summaries(*s);
    const std::string text = summary_text();
    EXPECT_NE(text.find("Overland Contaminant Transport Summary for Contaminant     1 \n"), std::string::npos);
    EXPECT_NE(text.find("Overland Contaminant Transport Summary for Constituent 15 \n"), std::string::npos) << text;
    EXPECT_NE(text.find("Contam mass balance error              50.00 percent \n"), std::string::npos) << text;
}

TEST_F(EndOfRun, SaturatedSourceMapMarksTheCellsWhereTheWaterTableReachedTheSurface) {
    s->rows = s->cols = 2;
    s->map_rows = s->map_cols = 2;
    // The south and west edges follow from the grid: 20 less two cells of 10 gives 0.
    s->grid_north = 20.0;
    s->grid_east = 20.0;
    // Rows and columns count from 1, so a 2 by 2 map needs three of each.
    s->cell_number.assign_zero(3, 3);
    s->cell_number[1][2] = 1;
    s->cell_number[2][1] = 2;
    s->gw_surface_cell.assign_zero(2);
    // Only cell 2 is marked. It lies in row 2, column 1, which is where the map below shows its
    // single 1.
    s->gw_surface_cell[2] = 1;
    s->gw_surface_any = 1;
    s->satsource_path = dir.file("satsource_file").string();
    EXPECT_TRUE(zorva::write_final_outputs(*s));
    // The writer closes the map itself, so its text can be read back at once.
    EXPECT_FALSE(s->satsource_fp);
    EXPECT_EQ(dir.read("satsource_file"),
              "north:     20.00\nsouth:      0.00\neast:     20.00\nwest:      0.00\nrows:     2\ncols:     2\n"
              "0 0 \n1 0 \n");
}

TEST_F(EndOfRun, UnopenableSaturatedSourceMapStopsTheRunAndSkipsTheRest) {
    s->gw_surface_any = 1;
    // Opening a file does not create the directory it should lie in, so this path fails.
    s->satsource_path = (dir.path() / "missing" / "satsource_file").string();
    // The lateral sediment output is also switched on, so that its missing file proves the writer
    // stopped at the map.
    s->sed_options.erosion_on = s->chan_sed_routing = s->fyssi_given = 1;
    s->fyssi_path = dir.file("lateral.sed").string();
    const std::string out = console_of([&] { EXPECT_FALSE(zorva::write_final_outputs(*s)); });
    EXPECT_NE(out.find("Can't open map for writing out sat. source info: " + s->satsource_path + "\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_FALSE(dir.exists("lateral.sed"));
    zorva::clear_error(zorva::err_rec);
}

// Each run appends its block of lateral sediment totals, ending in the dashed line.
TEST_F(EndOfRun, LateralSedimentFileGainsOneBlockPerRun) {
    s->sed_options.erosion_on = s->chan_sed_routing = s->fyssi_given = 1;
    s->sed_options.nsed_classes = 2;
    s->fyssi_path = dir.file("lateral.sed").string();
    s->nlinks = 1;
    s->link_dim = 2;
    s->nx1.assign_zero(2);
    s->nx1[1] = 2;
    // Extents of 3 hold the indexes 0 to 2, with 0 left unused.
    s->qlat_tot_sed.assign_zero_extents(3, 3, 3);
    // The one value set has 2 as its first and last index and appears in the second row and second
    // column of the block.
    s->qlat_tot_sed[2][1][2] = 1.5;
    const std::string block = "  0.00   0.00 \n  0.00   1.50 \n\n----------------------------------------------------------\n";
    // The second call must append: opening the file afresh would leave one block instead of two.
    for (int run = 1; run <= 2; ++run) EXPECT_TRUE(zorva::write_final_outputs(*s));
    EXPECT_EQ(dir.read("lateral.sed"), block + block);
}

TEST_F(EndOfRun, OptimisationRowOfTheRunInCubicFeet) {
    s->optimize = 1;
    s->qout_cfs = 1;
    // The row shows the event number plus one, so 3 is printed as 4.
    s->event_number = 3;
    // 10 cubic metres times 35.32 gives the 353.2 cubic feet in the row.
    s->outlet_volume_run = 10.0;
    s->optimize_fp.reset(std::fopen(dir.file("opt.out").string().c_str(), "w"));
    EXPECT_TRUE(zorva::write_final_outputs(*s));
    // The final-output writer leaves this file open, so it is closed here to get its text onto the
    // disk.
    s->optimize_fp.reset();
    EXPECT_EQ(dir.read("opt.out"), "4    353.200000\n");
}

}  // namespace
