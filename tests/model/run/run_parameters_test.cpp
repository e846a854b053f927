// Tests of the run-parameter set-up on small project files: its failure codes
// and the end of the set-up at a stop of the reader; the switches a channel,
// infiltration or map method word turns on; the values derived from the
// cards (unit conversions, defaults for a missing or zero card, switches a
// card or the mapping table turns on); the exchange paths and their refusal;
// the groundwater clock the cards give.
#include <gtest/gtest.h>

#include <string>

#include "card_test_support.h"
#include "map_table_test_support.h"
#include "model/core/nutrient_model.h"
#include "model/run/run_clock.h"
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

// The channel method word turns on one routing; the channel constituent
// cards act only with explicit routing.
TEST(RunParameters, ChannelMethodSwitches) {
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
        set_up(p, project(std::string(c.card) + "\nCHAN_CON_TRANS\n"));
        ASSERT_EQ(err_rec.fatal, 0) << p.out;
        const model_state& s = *p.state;
        EXPECT_EQ(s.channel.chan_explic, c.explic);
        EXPECT_EQ(s.channel.chan_init_run, c.init_run);
        EXPECT_EQ(s.channel.chan_drain, c.drain);
        EXPECT_EQ(s.channel.chan_mesh, c.mesh);
        EXPECT_EQ(s.transport.chan_con_on, c.explic);
    }
}

TEST(RunParameters, InfiltrationMethodSwitches) {
    const struct {
        const char* cards;
        int green_ampt, redist, layered, richards, cont;
    } cases[] = {
        {"", 0, 0, 0, 0, 0},
        {"GREEN_AMPT", 1, 0, 0, 0, 0},
        {"INF_REDIST", 0, 1, 0, 0, 1},
        {"INF_REDIST\nNO_CONT_INF_REDIST", 0, 1, 0, 0, 0},
        {"GREEN_AMPT\nNO_CONT_INF_REDIST", 1, 0, 0, 0, 0},
        {"INF_LAYERED_SOIL", 0, 0, 1, 0, 0},
        {"GREEN_AMPT\nINF_RICHARDS", 0, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        loaded_project p;
        set_up(p, project(std::string(c.cards) + "\n"));
        ASSERT_EQ(err_rec.fatal, 0) << p.out;
        const model_state& s = *p.state;
        EXPECT_EQ(s.soil.green_ampt_on, c.green_ampt);
        EXPECT_EQ(s.soil.inf_redist, c.redist);
        EXPECT_EQ(s.soil.inf_layered_soil, c.layered);
        EXPECT_EQ(s.soil.inf_richards, c.richards);
        EXPECT_EQ(s.soil.cont_inf_redist, c.cont);
    }
}

TEST(RunParameters, MapTypeSwitches) {
    const struct {
        const char* card;
        int grids, datasets, binary;
    } cases[] = {
        {"", 1, 0, 0},           {"MAP_TYPE 0", 1, 0, 0}, {"MAP_TYPE 1", 0, 1, 0},
        {"MAP_TYPE 2", 0, 1, 1}, {"MAP_TYPE 3", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        loaded_project p;
        set_up(p, project(std::string(c.card) + "\n"));
        ASSERT_EQ(err_rec.fatal, 0) << p.out;
        EXPECT_EQ(p.state->run.map_type, c.grids);
        EXPECT_EQ(p.state->run.datasets_on, c.datasets);
        EXPECT_EQ(p.state->run.binary_datasets, c.binary);
    }
}

// Values the set-up derives from the cards: depths in centimetres, and the
// defaults a missing or zero card leaves.
TEST(RunParameters, DerivedValues) {
    const struct {
        const char* cards;
        double soil_moist_cm, top_layer_cm, event_min_q, retention;
    } cases[] = {
        {"", 40.0, 10.0, 0.1, 1.0},  // the defaults: 0.4 m and 0.1 m deep, 0.1 m3/s, 1 mm
        {"SOIL_MOIST_DEPTH 0.3\nTOP_LAYER_DEPTH 0.25", 30.0, 25.0, 0.1, 1.0},
        {"EVENT_MIN_Q 0", 40.0, 10.0, 0.05, 1.0},  // zero or below 1e-5: 0.05 m3/s
        {"EVENT_MIN_Q 0.000001", 40.0, 10.0, 0.05, 1.0},
        {"EVENT_MIN_Q 0.00002", 40.0, 10.0, 0.00002, 1.0},
        {"EVENT_MIN_Q 2.5", 40.0, 10.0, 2.5, 1.0},
        {"RETENTION 2.5", 40.0, 10.0, 0.1, 2.5},
        {"RETENTION 0", 40.0, 10.0, 0.1, 0.0},  // given as zero: no retention
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        loaded_project p;
        set_up(p, project(std::string(c.cards) + "\n"));
        ASSERT_EQ(err_rec.fatal, 0) << p.out;
        const model_state& s = *p.state;
        EXPECT_DOUBLE_EQ(s.soil.soil_moist_depth_cm, c.soil_moist_cm);
        EXPECT_DOUBLE_EQ(s.soil.top_layer_depth_cm, c.top_layer_cm);
        EXPECT_DOUBLE_EQ(s.run.event_min_q, c.event_min_q);
        EXPECT_DOUBLE_EQ(s.overland.retention, c.retention);
    }
}

// A map given by its card or by the mapping table: roughness from the table
// unless a uniform Manning n is given; the Green-Ampt parameters from the
// table only for the methods that use them; the initial moisture from any
// mapping table.
TEST(RunParameters, MapsGivenByTheirCardOrByTheMappingTable) {
    const struct {
        const char* cards;
        const char* table_card;  // the table's one card; nullptr: no mapping table
        int roughness, conductivity, moisture;
    } cases[] = {
        {"ROUGHNESS r.map", nullptr, 1, 0, 0},
        {"MANNING_N 0.05", nullptr, 0, 0, 0},
        {"", "ROUGHNESS", 1, 0, 1},
        {"MANNING_N 0.05", "ROUGHNESS", 0, 0, 1},
        {"GREEN_AMPT\nCONDUCTIVITY k.map", nullptr, 0, 1, 0},
        {"GREEN_AMPT", "GREEN_AMPT_INFILTRATION", 0, 1, 1},
        {"INF_REDIST", "GREEN_AMPT_INFILTRATION", 0, 1, 1},
        {"INF_LAYERED_SOIL", "GREEN_AMPT_INFILTRATION", 0, 0, 1},
        {"MOISTURE m.map", nullptr, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cards) + " / " + (c.table_card ? c.table_card : "no table"));
        loaded_project p;
        std::string cards = std::string(c.cards) + "\n";
        if (c.table_card) {
            p.dir.write("land.idx", map_table_testing::index_map(1, 2, {1, 2}));
            const std::string table = "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP " + (p.dir.path() / "land.idx").string() +
                                      " Land\n" + c.table_card + " Land\nNUM_IDS 2\nID DESCRIPTION VALUE\n" +
                                      map_table_testing::row(1, {0.03}) + map_table_testing::row(2, {0.08});
            cards += "MAPPING_TABLE " + p.dir.write("run.cmt", table).string() + "\n";
        }
        set_up(p, project(cards));
        ASSERT_EQ(err_rec.fatal, 0) << p.out;
        const model_state& s = *p.state;
        EXPECT_EQ(s.overland.roughness_given, c.roughness);
        EXPECT_EQ(s.soil.conductivity_given, c.conductivity);
        EXPECT_EQ(s.soil.moisture_given, c.moisture);
    }
}

// The exchange files live in the exchange folder: the TULP file's path may
// hold 75 characters, the others' 249. A name too long for its card is
// refused by the reader with a message naming the card, and the set-up stops.
TEST(RunParameters, ExchangePathsCarryTheFolderPrefixWithinTheirLimits) {
    loaded_project p;
    const std::string longest(127, 'e');  // the longest value of an exchange card
    set_up(p, project("TULP " + std::string(66, 't') + "\nMOIST_TO_TULP m.asc\nET_DEMAND_FROM_TULP " + longest + "\n"));
    ASSERT_EQ(err_rec.fatal, 0) << p.out;
    EXPECT_EQ(p.state->run.tulp_path, "exchange/" + std::string(66, 't'));
    EXPECT_EQ(p.state->run.moist_to_tulp_path, "exchange/m.asc");
    EXPECT_EQ(p.state->run.et_demand_from_tulp_path, "exchange/" + longest);
    EXPECT_EQ(p.state->run.ksat_to_tulp_path, "exchange/");  // a card not given: the folder alone

    const struct {
        const char* card;
        std::size_t length;
        const char* limit;
    } too_long[] = {{"TULP", 67, "66"}, {"MOIST_TO_TULP", 128, "127"}, {"ET_DEMAND_FROM_TULP", 128, "127"}};
    for (const auto& c : too_long) {
        SCOPED_TRACE(c.card);
        loaded_project q;
        set_up(q, project(std::string(c.card) + " " + std::string(c.length, 'x') + "\nSUMMARY s.sum\n"));
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_NE(q.out.find("Error: the value of card " + std::string(c.card) + " on line 2 of project file " +
                             q.dir.file("run.prj").string() + " is longer than " + c.limit + " characters.\n"),
                  std::string::npos)
            << q.out;
        EXPECT_EQ(q.out.find("finished reading"), std::string::npos);
        EXPECT_EQ(q.state->run.tulp_path, "");  // the set-up stopped before the exchange paths
    }
}

// The aquifer is simulated only with a water table: the groundwater clock
// then runs on the GW_TIMESTEP interval, and not at all without WATER_TABLE.
TEST(RunParameters, GroundwaterClockRunsOnTheCardsIntervalWithAWaterTable) {
    const struct {
        const char* cards;
        double interval;
    } cases[] = {
        {"WATER_TABLE wt.map\nGW_SIMULATION\nGW_TIMESTEP 60", 60.0},
        {"WATER_TABLE wt.map\nGW_SIMULATION\nGW_TIMESTEP 180", 180.0},
        {"GW_SIMULATION\nGW_TIMESTEP 60", 0.0},
        {"WATER_TABLE wt.map\nGW_TIMESTEP 60", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        loaded_project p;
        set_up(p, project(std::string(c.cards) + "\nINF_REDIST\nSTART_DATE 2004 7 15\nRAIN_INTENSITY 10\n"
                                                 "RAIN_DURATION 30\n"));
        ASSERT_EQ(err_rec.fatal, 0) << p.out;
        model_state& s = *p.state;
        s.run.timestep = 180.0;  // as the run settings derive them from TIMESTEP
        s.run.dt = s.run.dt_copy = 60.0;
        init_clocks(s);
        ASSERT_EQ(err_rec.fatal, 0);
        EXPECT_DOUBLE_EQ(s.groundwater.gw_clock.interval, c.interval);
    }
}

}  // namespace
}  // namespace zorva
