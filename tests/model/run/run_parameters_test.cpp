// Tests of the run-parameter set-up: its failure codes, the end of the set-up
// at a stop of the reader, and the working fields derived from method codes.
#include <gtest/gtest.h>

#include <string>

#include "card_test_support.h"
#include "model/core/nutrient_model.h"
#include "model_test_support.h"

namespace zorva {
namespace {

using card_testing::loaded_project;
using card_testing::project;
using card_testing::set_up;

TEST(RunParameters, ProjectThatDoesNotOpenGivesCode3) {
    loaded_project p;
    clear_error(err_rec);
    testing::internal::CaptureStderr();
    p.out = testing_support::console_of([&] { read_run_parameters(*p.state, "no_such_dir/x.prj"); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error opening project file named: no_such_dir/x.prj\n");
    EXPECT_TRUE(model_testing::stopped_with(p.out, 3));
    EXPECT_EQ(p.out.find("finished reading"), std::string::npos);
}

TEST(RunParameters, QarnMapTypeGivesCode5AndStopsTheSetUp) {
    loaded_project p;
    set_up(p, project("MAP_TYPE 4\nQ5_INPUT q5.in\nSUMMARY s.sum\n"));
    EXPECT_TRUE(model_testing::stopped_with(p.out, 5));
    EXPECT_EQ(p.state->soil.soil_moist_depth_cm, 0.0);  // the rest skipped
    EXPECT_EQ(p.out.find("Q5_INPUT"), std::string::npos);  // the Q5 file is not opened
}

TEST(RunParameters, AStopOfTheReaderEndsTheSetUp) {
    const std::string long_name(130, 'n');
    const struct {
        std::string cards;
        int code;
    } cases[] = {
        {"MAP_TYPE 4\nSUMMARY " + long_name + "\n", error_already_printed},
        {"MAP_TYPE 4\nOV_INIT_NO2 no2.map\n", 79},
        {"MAP_TYPE 4\nCALIB_OBJ_FUNC hmle\n", 104},
        {"MAP_TYPE 4\nCALIB_COMP_DATA weekly\n", 103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        loaded_project p;
        set_up(p, project(c.cards));
        EXPECT_TRUE(model_testing::stopped_with(p.out, c.code));
        EXPECT_EQ(p.out.find("finished reading"), std::string::npos);
        EXPECT_EQ(p.out.find("QARN"), std::string::npos) << p.out;  // the set-up went no further
    }
}

TEST(RunParameters, NutrientSummaryFileIsOpenedAndHeaded) {
    loaded_project p;
    const std::string sum = (p.dir.path() / "ntr.sum").string();
    set_up(p, project("NUTRIENTS\nNTR_SUM " + sum + "\n"));
    ASSERT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(p.state->run.options.transport.nutrients, 1);
    ASSERT_NE(p.state->transport.nutrient_data, nullptr);
    EXPECT_EQ(p.state->transport.nutrient_data, p.state->run.options.transport.nutrient_data.get());
    p.state->transport.nutrient_data->ntr_sum_fp.reset();
    EXPECT_EQ(p.dir.read("ntr.sum"),
              "\n\n     ***** Nutrient Mass Balance and Summary File *****\n\n"
              "------------------------------------------------------------\n\n");
}

TEST(RunParameters, NutrientSummaryFileThatDoesNotOpenGivesCode130) {
    loaded_project p;
    set_up(p, project("NUTRIENTS\nNTR_SUM no_such_dir/ntr.sum\nSUMMARY s.sum\n"));
    EXPECT_TRUE(model_testing::stopped_with(p.out, 130));
    EXPECT_EQ(p.state->soil.soil_moist_depth_cm, 0.0);  // the rest skipped
}

TEST(RunParameters, ChannelMethodFlags) {
    const struct {
        const char* card;
        int explic, init_run, drain, mesh;
    } cases[] = {
        {"", 0, 0, 0, 0},           {"CHAN_PREISS", 0, 0, 0, 0}, {"CHAN_DRAIN", 0, 1, 1, 0},
        {"CHAN_EXPLIC", 1, 0, 0, 0}, {"DIFFUSIVE_WAVE", 1, 0, 0, 0}, {"CHAN_MESH", 0, 0, 0, 1},
        {"CHAN_BACKWATER", 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        loaded_project p;
        set_up(p, project(std::string(c.card) + "\nK_RIVER 0.5\nM_RIVER 3\nSTREAM_CELL g.stm\n"));
        const model_state& s = *p.state;
        EXPECT_EQ(s.channel.chan_explic, c.explic);
        EXPECT_EQ(s.channel.chan_init_run, c.init_run);
        EXPECT_EQ(s.channel.chan_drain, c.drain);
        EXPECT_EQ(s.channel.chan_mesh, c.mesh);
    }
}

TEST(RunParameters, InfiltrationMethodFlags) {
    const struct {
        const char* cards;
        int green_ampt, redist, layered, richards, cont;
    } cases[] = {
        {"GREEN_AMPT", 1, 0, 0, 0, 0},
        {"INF_REDIST", 0, 1, 0, 0, 1},
        {"INF_REDIST\nNO_CONT_INF_REDIST", 0, 1, 0, 0, 0},
        {"INF_LAYERED_SOIL", 0, 0, 1, 0, 0},
        {"GREEN_AMPT\nINF_RICHARDS", 0, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        loaded_project p;
        set_up(p, project(std::string(c.cards) + "\n"));
        const model_state& s = *p.state;
        EXPECT_EQ(s.soil.green_ampt_on, c.green_ampt);
        EXPECT_EQ(s.soil.inf_redist, c.redist);
        EXPECT_EQ(s.soil.inf_layered_soil, c.layered);
        EXPECT_EQ(s.soil.inf_richards, c.richards);
        EXPECT_EQ(s.soil.cont_inf_redist, c.cont);
    }
}

TEST(RunParameters, GroundwaterBlockNeedsWaterTableAndSimulation) {
    loaded_project without;
    set_up(without, project("GW_SIMULATION\nGW_TIMESTEP 60\n"));
    EXPECT_EQ(without.state->groundwater.gw_simulation, 0);

    loaded_project with;
    set_up(with, project("WATER_TABLE wt.map\nGW_SIMULATION\nGW_TIMESTEP 60\nGW_OUTPUT head.out\n"));
    const model_state& s = *with.state;
    EXPECT_EQ(s.groundwater.gw_simulation, 1);
    EXPECT_EQ(s.channel.stream_loss, 1);
    EXPECT_EQ(s.run.options.water_table, "wt.map");
    EXPECT_EQ(s.groundwater.gw_output, 1);
    EXPECT_EQ(s.groundwater.aquifer_delta_z, -999.9);
}

TEST(RunParameters, ExchangePathsCarryTheFolderPrefix) {
    loaded_project p;
    set_up(p, project("TULP " + std::string(66, 't') + "\nMOIST_TO_TULP m.asc\nET_DEMAND_FROM_TULP e.asc\n"));
    ASSERT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(p.state->run.options.tulp_given, 1);
    EXPECT_EQ(p.state->run.tulp_path.size(), 75u);
    EXPECT_EQ(p.state->run.options.moist_to_tulp_given, 1);
    EXPECT_EQ(p.state->run.moist_to_tulp_path, "exchange/m.asc");
    EXPECT_EQ(p.state->run.et_demand_from_tulp_path, "exchange/e.asc");
}

TEST(RunParameters, ReadersSettingsAreCopiedIntoWorkingFields) {
    // The readers read these working fields, never the option record.
    loaded_project p;
    set_up(p, project("OV_INIT_DEPTH hot.asc\nINIT_ELEV_HEAD 2.5\nAREA_REDUCTION ar.asc\nCHAN_DEPTH d.out\n"
                      "CHAN_DISCHARGE q.out\nCHAN_VELOCITY v.out\nSTORM_SEWER net.txt\nPIPE_HEAD h.out\n"
                      "PIPE_TILE t.out\nPIPE_FLOW f.out\nWATER_TABLE wt.map\nUSE_WELLS\n"));
    const model_state& s = *p.state;
    EXPECT_EQ(s.run.options.ov_init_depth_given, 1);
    EXPECT_EQ(s.run.options.ov_init_depth, "hot.asc");
    EXPECT_EQ(s.run.options.init_elev_head_given, 1);
    EXPECT_DOUBLE_EQ(s.run.options.init_elev_head, 2.5);
    EXPECT_EQ(s.run.options.area_reduction, "ar.asc");
    EXPECT_EQ(s.run.options.chan_depth, "d.out");
    EXPECT_EQ(s.run.options.chan_discharge, "q.out");
    EXPECT_EQ(s.run.options.chan_velocity, "v.out");
    EXPECT_EQ(s.run.options.pipe_head_given + s.run.options.pipe_tile_given + s.run.options.pipe_flow_given, 3);
    EXPECT_EQ(s.run.options.pipe_head, "h.out");
    EXPECT_EQ(s.run.options.pipe_tile, "t.out");
    EXPECT_EQ(s.run.options.pipe_flow, "f.out");
    EXPECT_EQ(s.run.options.use_wells, 1);
}

}  // namespace
}  // namespace zorva
