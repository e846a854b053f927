// Opening of the run's files: the order and conditions, the descriptions in
// the error record, maps the mapping table can stand in for, and the process
// prefix of calibration runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/core/nutrient_model.h"
#include "model/run/run_files.h"
#include "model/run/startup.h"
#include "model_test_support.h"
#include "support/test_support.h"

namespace {

using testing_support::TempDir;
using zorva::err_rec;
using zorva::model_state;

// A state whose four always-opened files lie in `dir`.
std::unique_ptr<model_state> state_in(const TempDir& dir) {
    // Only the two input files are created here; the summary and the hydrograph are left for
    // open_run_files to create. The error record is global and is cleared so that each state
    // starts without an old failure.
    auto s = std::make_unique<model_state>();
    zorva::construct_model_state(*s);
    zorva::clear_error(err_rec);
    // The contents are placeholders, not real maps, because these tests open the files without
    // reading grid data from them.
    dir.write("mask.asc", "mask\n");
    dir.write("elev.asc", "elev\n");
    s->run.options.watershed_mask = dir.file("mask.asc").string();
    s->run.options.elevation = dir.file("elev.asc").string();
    s->run.options.summary = dir.file("run.sum").string();
    s->run.options.outlet_hydro = dir.file("run.otl").string();
    return s;
}

// After the normal case, each of the four paths is broken in turn, so the description in the error
// record must belong to the file that failed.
TEST(RunFiles, AlwaysOpenedFilesAndTheirDescriptions) {
    TempDir dir;
    auto s = state_in(dir);
    zorva::open_run_files(*s);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_TRUE(s->grid.watershed_mask_fp && s->grid.elevation_fp && s->run.summary_fp && s->run.outlet_hydro_fp);

    struct Case {
        // A pointer to member lets each table row name the option whose path is to be broken.
        std::string zorva::project_options::*path;
        const char* description;
    };
    const Case cases[] = {{&zorva::project_options::watershed_mask, "watershed mask"},
                          {&zorva::project_options::elevation, "elevation data"},
                          {&zorva::project_options::summary, "output summary"},
                          {&zorva::project_options::outlet_hydro, "output hydrograph"}};
    for (const auto& c : cases) {
        // A new state for each case restores the other three paths and clears the fatal flag set
        // by the case before. The missing folder makes output files fail too, where a missing file
        // alone would simply be created.
        auto t = state_in(dir);
        (*t).run.options.*c.path = dir.file("no_such_folder/x.dat").string();
        const std::string out = testing_support::console_of([&] { zorva::open_run_files(*t); });
        EXPECT_TRUE(model_testing::stopped_with(out, 4)) << c.description;
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_EQ(err_rec.text_arg1, c.description);
        EXPECT_EQ(err_rec.text_arg2, dir.file("no_such_folder/x.dat").string());
    }
}

// The same missing conductivity map is tried with and without the mapping table flag; only the
// flag makes the failure acceptable.
TEST(RunFiles, MappingTableStandsInForMissingGreenAmptMaps) {
    TempDir dir;
    auto s = state_in(dir);
    s->soil.green_ampt_on = 1;
    s->soil.conductivity_given = 1;
    s->run.options.conductivity = dir.file("missing_ks.asc").string();
    s->run.mt_green_ampt_infiltration = 1;
    zorva::open_run_files(*s);
    EXPECT_EQ(err_rec.fatal, 0);
    // The stream stays empty, and that is the sign that no map was opened.
    EXPECT_FALSE(s->soil.conductivity_fp);

    auto t = state_in(dir);
    t->soil.green_ampt_on = 1;
    t->soil.conductivity_given = 1;
    t->run.options.conductivity = dir.file("missing_ks.asc").string();
    const std::string out = testing_support::console_of([&] { zorva::open_run_files(*t); });
    EXPECT_TRUE(model_testing::stopped_with(out, 4));
    EXPECT_EQ(err_rec.text_arg1, "Ks");
}

TEST(RunFiles, LocationOutputFailureNamesOutputThenLocationFile) {
    TempDir dir;
    auto s = state_in(dir);
    // The input file must exist, so that the failure comes from the output path and gives code 51
    // instead of the general open error 4.
    dir.write("locs.txt", "0\n");
    s->run.options.in_hyd_location_given = 1;
    s->run.options.in_hyd_location = dir.file("locs.txt").string();
    s->run.options.out_hyd_location = dir.file("nowhere/out.txt").string();
    const std::string out = testing_support::console_of([&] { zorva::open_run_files(*s); });
    EXPECT_TRUE(model_testing::stopped_with(out, 51));
    EXPECT_EQ(err_rec.text_arg1, s->run.options.out_hyd_location);
    EXPECT_EQ(err_rec.text_arg2, s->run.options.in_hyd_location);
}

TEST(RunFiles, MissingOverlandHotstartIsFatalButLaterFilesStillOpen) {
    TempDir dir;
    auto s = state_in(dir);
    s->run.options.ov_init_depth_given = 1;
    s->run.options.ov_init_depth = dir.file("missing_hotstart.asc").string();
    s->run.options.lake_output_given = 1;
    s->run.options.lake_output = dir.file("lakes.out").string();
    const std::string out = testing_support::console_of([&] { zorva::open_run_files(*s); });
    EXPECT_TRUE(model_testing::stopped_with(out, 4));
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(err_rec.text_arg1, "overland hotstart");
    // The lake output is opened although the hotstart has already failed, so a set fatal flag does
    // not mean that the remaining streams are empty.
    EXPECT_TRUE(s->channel.lake_output_fp);
}

TEST(RunFiles, EvaporationOutputHeader) {
    TempDir dir;
    const auto old = std::filesystem::current_path();
    // The evaporation file has a fixed name relative to the working directory, so the test moves
    // into its own folder and goes back before reading the result.
    std::filesystem::current_path(dir.path());
    auto s = state_in(dir);
    s->soil.inf_redist = 1;
    zorva::open_run_files(*s);
    EXPECT_EQ(err_rec.fatal, 0);
    // Closing the stream writes out the buffered header, which the read below depends on.
    s->et.evap_out_fp.reset();
    std::filesystem::current_path(old);
    EXPECT_EQ(dir.read("evap_out"),
              "year/month/day hour avgsomo avgsomoL1 avgsomoL2 avg_pot  avgetrate  avgfav  avgbottomfav  CFGI "
              "temp(C)avg_somo_L1  avg_somo_L2\n");
}

TEST(RunFiles, NutrientHydrographFilesAreAnnouncedAndOpened) {
    TempDir dir;
    auto s = state_in(dir);
    zorva::nutrient_model nutrients;
    nutrients.ntr_sum_fp.reset(std::fopen(dir.file("ntr.sum").string().c_str(), "w"));
    nutrients.out_hyd_on[1] = 1;
    // A base name only: the suffixes .conc and .mass are added to it, giving one file for
    // concentrations and one for masses.
    nutrients.out_hyd_file[1] = dir.file("res").string();
    s->run.options.transport.nutrients = 1;
    s->transport.nutrient_data = &nutrients;
    zorva::open_run_files(*s);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_TRUE(nutrients.out_hyd_conc_fp[1] && nutrients.out_hyd_mass_fp[1]);
    nutrients.ntr_sum_fp.reset();
    EXPECT_EQ(dir.read("ntr.sum"), "Opening file: " + dir.file("res").string() + ".conc\nOpening file: " +
                                       dir.file("res").string() + ".mass\n");
    // The model is a local declared after the state and is destroyed first, so the state must not
    // keep a pointer to it.
    s->transport.nutrient_data = nullptr;
}

TEST(RunFiles, CalibrationRunsPrefixOutputsOnly) {
    TempDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    auto s = state_in(dir);
    // Plain file names, so that the prefix lands directly on the name and the files appear in the
    // test's own folder.
    s->run.options.summary = "run.sum";
    s->run.options.outlet_hydro = "run.otl";
    zorva::calib_file_prefix = 1;
    zorva::open_run_files(*s);
    // The flag is global, so it is switched off at once to keep the prefix out of later tests.
    zorva::calib_file_prefix = 0;
    // Destroying the state closes its files before the folder is inspected.
    s.reset();
    std::filesystem::current_path(old);
    // No prefixed copies of the mask and elevation files exist, so a run without error shows that
    // input names were left alone.
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_TRUE(dir.exists("0_run.sum"));
    EXPECT_TRUE(dir.exists("0_run.otl"));
    EXPECT_FALSE(dir.exists("run.sum"));
}

TEST(RunFiles, StartupLinesInTheSummaryFile) {
    TempDir dir;
    auto s = state_in(dir);
    zorva::open_run_files(*s);
    // The lines go to the summary stream, so open_run_files has to come first; closing the stream
    // then makes them readable.
    zorva::print_startup_info(*s, "basin.prj");
    s->run.summary_fp.reset();
    EXPECT_EQ(
        dir.read("run.sum"),
        "\n\n_________ZORVA start-up information________\nRun parameters read from KMX project file: basin.prj\n");
}

}  // namespace
