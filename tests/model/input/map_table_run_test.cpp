// Mapping tables in whole runs: the inventory at set-up, roughness from the
// table in the input sequence, a refused index map, and the soil-type map
// name taken from the Richards card when SOIL_TYPE_MAP is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "map_table_test_support.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/run/startup.h"
#include "tests/support/test_support.h"

namespace {

using map_table_testing::row;
using testing_support::run_program;
using testing_support::TempDir;

// Header shared by the maps of this file. An extent of 90 over 3 rows and 3 columns gives cells of
// 30, which has to agree with the GRIDSIZE card of the project.
const std::string header = "north: 90\nsouth: 0\neast: 90\nwest: 0\nrows: 3\ncols: 3\n";

// Writes a complete small project in which only the land classes vary. `land_ids` must hold three
// lines of three IDs, each ended by a newline, because it is appended directly to the header.
void write_project(const TempDir& dir, const std::string& land_ids) {
    // The mask is a plus sign: the middle row and the middle column are in the watershed, the four
    // corners are not. Zeros in the corners of the index map are therefore harmless.
    dir.write("run.msk", header + "0 1 0\n1 1 1\n0 1 0\n");
    dir.write("run.ele", header + "3 2 3\n2 1.5 2\n3 1 3\n");
    dir.write("land.idx", header + land_ids);
    // The table knows classes 1 and 2 only, so each of the five watershed cells needs one of these
    // IDs.
    dir.write("run.cmt", "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP land.idx Land\nROUGHNESS Land\nNUM_IDS 2\n"
                         "ID DESCRIPTION VALUE\n" + row(1, {0.03}) + row(2, {0.08}));
    // File names are given without a folder, so the program has to be started with the test's
    // directory as its working folder.
    dir.write("run.prj",
              "ZORVAPROJECT\nROWS 3\nCOLS 3\nGRIDSIZE 30\nTIMESTEP 30\nTOT_TIME 60\nRAIN_INTENSITY 10\n"
              "RAIN_DURATION 30\nSTART_DATE 2004 7 15\nSTART_TIME 6 0\nHYD_FREQ 5\nOUTROW 2\nOUTCOL 2\n"
              "OUTSLOPE 0.01\nUNITS 0\nMAP_FREQ 60\nWATERSHED_MASK run.msk\nELEVATION run.ele\nPRECIP_UNIF\n"
              "MAPPING_TABLE run.cmt\nSUMMARY run.sum\nOUTLET_HYDRO run.otl\n");
}

TEST(MapTableRun, RoughnessComesFromTheTable) {
    TempDir dir;
    write_project(dir, "0 1 0\n2 2 1\n0 1 0\n");
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    // The three lines are searched for as one string, which checks their order as well:
    // connectivity must follow directly on the roughness table. The name after "from file:" is
    // blank, as the project uses uniform rain and names no rain file.
    EXPECT_NE(result.out.find("reading roughness table and map from master table file\n"
                              "building cell to cell connectivity information\n"
                              "using precipitation data from file: \n"),
              std::string::npos)
        << result.out;
}

TEST(MapTableRun, WatershedCellWithoutClassStopsTheRun) {
    TempDir dir;
    // The centre cell has ID 0 although the mask includes it. The zeros in the corners are the
    // same number but lie outside the watershed, so the message must name row 2, column 2.
    write_project(dir, "0 1 0\n2 0 1\n0 1 0\n");
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("Error: index ID 0 of a watershed cell is below 1, file: land.idx [row 2:col 2]\n"),
              std::string::npos)
        << result.out;
    // In a good run the connectivity line follows the roughness table, so its absence shows that
    // the refusal ended the run at that table.
    EXPECT_EQ(result.out.find("connectivity"), std::string::npos);
}

TEST(MapTableRun, MissingTableStopsTheSetUp) {
    TempDir dir;
    write_project(dir, "0 1 0\n2 2 1\n0 1 0\n");
    // The project still names the table, so the set-up asks for a file that is gone.
    std::filesystem::remove(dir.file("run.cmt"));
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("Unable to open Mapping Table file: run.cmt\n"), std::string::npos) << result.out;
    // The table is looked for before any map is read; a missing one must stop the run ahead of the
    // watershed mask.
    EXPECT_EQ(result.out.find("reading watershed mask"), std::string::npos);
}

// A card whose map is unknown or missing is named at set-up, not found later
// as a roughness of zero.
TEST(MapTableRun, CardWithoutItsIndexMapStopsTheSetUp) {
    const std::pair<std::string, std::string> cases[] = {
        {"INDEX_MAP land.idx Land\nROUGHNESS Landuse\n", "names the index map \"Landuse\""},
        {"INDEX_MAP gone.idx Land\nROUGHNESS Land\n", "does not open: gone.idx\n"},
    };
    for (const auto& [head, message] : cases) {
        TempDir dir;
        write_project(dir, "0 1 0\n2 2 1\n0 1 0\n");
        // Replaces the table that write_project has just made; the rest of the project stays
        // valid, so nothing else can cause the stop.
        dir.write("run.cmt", "ZORVA_INDEX_MAP_TABLES\n" + head + "NUM_IDS 1\nID DESCRIPTION VALUE\n" + row(1, {0.03}));
        const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_NE(result.out.find("ROUGHNESS card on line 3 of table file run.cmt"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(message), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("Manning n"), std::string::npos) << result.out;
    }
}

TEST(MapTableRun, SoilTypeMapNameFromTheRichardsCard) {
    TempDir dir;
    // One word is enough here, because open_run_files has to open the mask and the elevations but
    // the test does not go on to read them as grids.
    dir.write("mask.asc", "mask\n");
    dir.write("elev.asc", "elev\n");
    dir.write("soil.idx", header);
    // The table has a Brooks card and no Havercamp card, so only one of the two options below can
    // find an index map.
    dir.write("t.cmt", "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP " + dir.file("soil.idx").string() +
                           " Soils\nRICHARDS_EQN_INFILTRATION_BROOKS Soils\nNUM_IDS 0\n");
    // The Richards set-up opens its evaporation output in the working folder.
    const auto old = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it must be set back before the directory
    // is removed. The checks in between are EXPECT for that reason: a failing ASSERT would leave
    // the test before the folder is restored.
    std::filesystem::current_path(dir.path());
    // Option 1 looks for the Brooks card and option 2 for the Havercamp card. Finding none is not
    // fatal: the map name stays empty and no file is opened.
    for (int option : {1, 2}) {
        // A new state for each option keeps the path and file found with option 1 from showing up
        // in the check of option 2.
        auto s = std::make_unique<zorva::model_state>();
        zorva::construct_model_state(*s);
        zorva::clear_error(zorva::err_rec);
        s->run.options.watershed_mask = dir.file("mask.asc").string();
        s->run.options.elevation = dir.file("elev.asc").string();
        s->run.options.summary = dir.file("run.sum").string();
        s->run.options.outlet_hydro = dir.file("run.otl").string();
        s->soil.inf_richards = 1;
        s->run.options.richards_c_option = option;
        s->run.options.mapping_table_given = 1;
        s->run.options.mapping_table = dir.file("t.cmt").string();
        // Set in both rounds, so that the option alone decides which card is searched for.
        s->run.mt_richards_brooks = 1;
        zorva::open_run_files(*s);
        EXPECT_EQ(zorva::err_rec.fatal, 0) << option;
        if (option == 1) {
            EXPECT_EQ(s->soil.soil_type_map_path, dir.file("soil.idx").string());
            EXPECT_TRUE(s->soil.soil_type_map_fp);
        } else {
            EXPECT_EQ(s->soil.soil_type_map_path, "");  // no Havercamp card
            EXPECT_FALSE(s->soil.soil_type_map_fp);
        }
    }
    std::filesystem::current_path(old);
    // The directory still exists at this point, and a relative name used during set-up must have
    // ended up in it.
    EXPECT_TRUE(dir.exists("evap_out"));
}

}  // namespace
