// The contaminant set-up: contaminants from the mapping table or the uniform
// values, every per-constituent total and table sized to the constituent
// count (the nutrient species' rows borrowed), the initial masses, and the
// snowmelt mass that waits in its own row to enter the water.
#include <gtest/gtest.h>

#include <string>

#include "grid_test_support.h"
#include "map_table_test_support.h"
#include "model/core/nutrient_model.h"
#include "model/input/transport_tables_read.h"
#include "model/process/snow.h"
#include "model/run/surface_step_args.h"
#include "model/transport/constituent_setup.h"
#include "model/transport/nutrient_species.h"
#include "model/transport/transport_lifecycle.h"
#include "model_test_support.h"

namespace {

using namespace zorva;
using grid_testing::make_state;
using grid_testing::number_mask;
using map_table_testing::index_map;
using map_table_testing::row;
using testing_support::console_of;
using testing_support::TempDir;

using ts = transport_state;

// The transport set-up as the input sequence runs it: the sediment cards, the
// mapping-table blocks into their records, the set-up from them.
bool run_transport_setup(model_state& s) {
    // The records pass from the two readers to the two set-up calls through this local, so each
    // block must be read before the call that uses it. The && chain stops at the first stage that
    // returns false, and the later stages then do not run.
    transport_tables tables;
    return start_transport_setup(s) && read_size_class_table(s, tables) && setup_transport_classes(s, tables) &&
           read_transport_tables(s, tables) && setup_transport(s, tables);
}

// Every table of the set-up, with whether its nutrient rows are borrowed.
struct table_ref {
    // A pointer to member, so the one list below can be applied to the transport record of
    // whichever state a test has built.
    row_array ts::*table;
    const char* name;
    bool borrowed;
};
// decay_mass_cells and uptake_mass_cells are left out because their row count follows
// contaminants_from_table as well as the constituent count; the tests check them separately.
const table_ref tables[] = {
    {&ts::ov_conc_cells, "ov_conc_cells", true},
    {&ts::ov_equil_conc_cells, "ov_equil_conc_cells", true},
    {&ts::ov_mass_cells, "ov_mass_cells", true},
    {&ts::ov_point_conc_cells, "ov_point_conc_cells", true},
    {&ts::precip_mass_cells, "precip_mass_cells", true},
    {&ts::gw_exchange_mass_cells, "gw_exchange_mass_cells", true},
    {&ts::chan_exchange_mass_cells, "chan_exchange_mass_cells", true},
    {&ts::infil_mass_cells, "infil_mass_cells", true},
    {&ts::ov_disp_coef_cells, "ov_disp_coef_cells", true},
    {&ts::ov_mass_load_cells, "ov_mass_load_cells", false},
    {&ts::gw_conc, "gw_conc", false},
    {&ts::ov_decay_coef_cells, "ov_decay_coef_cells", false},
    {&ts::ov_uptake_rate_cells, "ov_uptake_rate_cells", false},
    {&ts::melt_mass_cells, "melt_mass_cells", false},
};

checked_array<double> ts::*const totals[] = {
    &ts::ov_exit_mass,        &ts::ov_mass_init_run,      &ts::ov_mass_error,          &ts::ov_uptake_mass_run,
    &ts::ov_precip_mass_step, &ts::global_mass_init_run,  &ts::global_precip_mass_run, &ts::ov_land_mass_init_event,
    &ts::precip_conc,         &ts::global_mass_error_run, &ts::ov_land_mass_init_run,  &ts::ov_mass_init_event};

// Every total and table holds n entries, n rows of ncells + 1 values.
void expect_sized(transport_state& t, int n, int ncells) {
    // For the totals n() is the number of constituents, although they are indexed from 1.
    for (auto total : totals) EXPECT_EQ((t.*total).n(), n);
    EXPECT_EQ(t.constituent_type.n(), n);
    for (const auto& r : tables) {
        EXPECT_EQ((t.*r.table).nrows(), n) << r.name;
        // ncols() gives the cell count itself, while extent() below counts the extra element too:
        // six cells give ncols() 6 but extent() 7, because cells are numbered from 1.
        EXPECT_EQ((t.*r.table).ncols(), ncells) << r.name;
    }
    for (auto* a : {&t.ov_conc, &t.source_flux, &t.gw_exchange_volume, &t.chan_exchange_volume, &t.infil_volume,
                    &t.con_work_conc, &t.con_work_mass, &t.con_work_disp, &t.con_work_source})
        EXPECT_EQ(a->extent(), static_cast<std::size_t>(ncells) + 1);
}

// A 2 x 3 grid, all six cells in the watershed, overland constituent transport on.
struct ContaminantSetup : ::testing::Test {
    TempDir dir;
    // Cells of 10 m have an area of 100 square metres, the factor that turns depths into volumes
    // in the mass checks below.
    std::unique_ptr<model_state> s = make_state(2, 3, 10.0);

    void SetUp() override {
        number_mask(*s, {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}});
        // Both switches are needed for the table to count: the test without a table later sets
        // ov_con_on alone on a second state, and no contaminant is taken from its table.
        s->transport.ov_con_on = s->run.options.transport.ov_con_trans = 1;
    }
    std::string path(const std::string& name) const { return dir.file(name).string(); }

    // Two contaminants on index map A: columns dispersion, decay, uptake,
    // soil-store mass, groundwater concentration, initial concentration.
    void write_table() {
        // Both contaminants refer to the index map by its name "A", which the INDEX_MAP line ties
        // to the file. Nearly all values differ between contaminants, IDs and columns, so a value
        // stored in the wrong place shows up in the checks.
        dir.write("t.cmt", "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP " + path("a.idx") +
                               " \"A\"\nCONTAMINANT_TRANSPORT\nNUM_CONTAM 2\n"
                               "\"Nitrate\" \"A\" \"nitrate.out\"\nPRECIP_CONC 1.5\nNUM_IDS 2\nheader\n" +
                               row(1, {1, 2, 3, 4, 5, 6}) + row(2, {10, 20, 30, 40, 50, 60}) +
                               "\"Atrazine\" \"A\" \"atrazine.out\"\nPRECIP_CONC 2.5\nNUM_IDS 2\nheader\n" +
                               row(1, {7, 8, 9, 10, 11, 12}) + row(2, {0, 0, 0, 0, 0, 0}));
        dir.write("a.idx", index_map(2, 3, {1, 2, 1, 2, 2, 1}));
        // Needs the file name, the flag that a mapping table was given and the run's contaminant
        // switch; the file itself is read later, by run_transport_setup.
        s->run.options.mapping_table_given = s->run.mt_contaminant_transport = 1;
        s->run.options.mapping_table = path("t.cmt");
    }
};

TEST_F(ContaminantSetup, TableGivesOneEntryPerContaminantInEveryTotalAndTable) {
    write_table();
    const std::string out = console_of([&] { EXPECT_TRUE(run_transport_setup(*s)); });
    ASSERT_EQ(err_rec.fatal, 0) << out;
    EXPECT_NE(out.find("reading contaminant transport table and map from master table file\n"), std::string::npos);
    transport_state& t = s->transport;
    EXPECT_EQ(t.nconstituents, 2);
    EXPECT_EQ(t.ncontaminants, 2);
    EXPECT_EQ(t.contaminants_from_table, 1);
    expect_sized(t, 2, 6);
    // These two get rows here because the contaminants came from the table; with
    // contaminants_from_table at 0 they stay at no rows.
    for (auto* rows : {&t.decay_mass_cells, &t.uptake_mass_cells}) EXPECT_EQ(rows->nrows(), 2);
    // A contaminant has type 1, so two of them add up to 2.
    EXPECT_EQ(t.constituent_type[1] + t.constituent_type[2], 2);
    EXPECT_EQ(t.contamdescriptions[2], "Atrazine");
    EXPECT_EQ(t.contamoutputfilenames[1], "nitrate.out");
    EXPECT_DOUBLE_EQ(t.precip_conc[2], 2.5);
    // Cell 2 has ID 2, cell 1 ID 1: the six columns land in their tables.
    EXPECT_DOUBLE_EQ(t.ov_disp_coef_cells.row(1)[2], 10.0);
    // The load is still the 40 written in the table. The conversion by 1000 belongs to
    // init_constituent_mass, tested further down.
    EXPECT_DOUBLE_EQ(t.ov_mass_load_cells.row(1)[2], 40.0);
    EXPECT_DOUBLE_EQ(t.gw_conc.row(1)[2], 50.0);
    // Second contaminant, cell 1, ID 1: its row is 7 8 9 10 11 12, so the fifth column gives 11
    // here and the sixth gives 12 below.
    EXPECT_DOUBLE_EQ(t.gw_conc.row(2)[1], 11.0);
    EXPECT_DOUBLE_EQ(t.ov_conc_cells.row(2)[1], 12.0);
}

TEST_F(ContaminantSetup, WithoutTableTheUniformBranchCountsNoContaminant) {
    // Even a non-zero uniform decay coefficient adds no constituent.
    s->run.options.transport.ov_decay_coef = 0.5;
    const std::string out = console_of([&] { EXPECT_TRUE(run_transport_setup(*s)); });
    ASSERT_EQ(err_rec.fatal, 0) << out;
    EXPECT_NE(out.find("using uniform contaminant transport values\n"), std::string::npos);
    EXPECT_EQ(out.find("does not include"), std::string::npos);
    EXPECT_EQ(s->transport.nconstituents, 0);
    EXPECT_EQ(s->transport.contaminants_from_table, 0);
    // With no constituents the totals and tables have no entries, but the per-cell work arrays are
    // still made for the six cells.
    expect_sized(s->transport, 0, 6);
    EXPECT_EQ(s->et.melt_volume.extent(), 7u);

    // A table on the mapping table without the card's own switch (constituents
    // from the size classes only): not read, nothing counted.
    auto other = make_state(2, 3, 10.0);
    number_mask(*other, {{1, 1}});
    // write_table and run_transport_setup work on s, so the fresh state is swapped in. SetUp has
    // not run on it, which leaves the card's ov_con_trans option unset.
    std::swap(s, other);
    write_table();
    s->transport.ov_con_on = 1;
    console_of([&] { EXPECT_TRUE(run_transport_setup(*s)); });
    EXPECT_EQ(s->transport.contaminants_from_table, 0);
    EXPECT_EQ(s->transport.nconstituents, 0);
}

TEST_F(ContaminantSetup, SizeClassesCountedBeforeGetTheirEntriesAfterTheContaminants) {
    // The count already present is kept and the new contaminants are added to it: 3 + 2 gives 5.
    s->transport.nconstituents = 3;  // erosion with size classes as constituents
    alloc_constituent_arrays(*s, 2, s->grid.ncells, constituent_kind::contaminants);
    transport_state& t = s->transport;
    EXPECT_EQ(t.nconstituents, 5);
    expect_sized(t, 5, 6);
    // Element 0 is a filler because constituents count from 1. The contaminants take places 1 and
    // 2 and the size classes, of type 0, move to 3 to 5.
    const int expected[] = {0, 1, 1, 0, 0, 0};
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(t.constituent_type[k], expected[k]) << k;
    EXPECT_EQ(t.decay_mass_cells.nrows(), 0);  // only with the contaminants from the table
}

TEST_F(ContaminantSetup, NutrientSpeciesBorrowTheRowsOfTheNutrientRecord) {
    nutrient_model n;
    // The species arrays must exist before the transport rows are made, since the borrowed rows
    // point straight into them; n therefore has to outlive any use of those rows.
    alloc_ov_species_set(n, s->grid.ncells, s->overland.ov_depth, s->grid.gridsize);
    s->transport.nutrient_data = &n;
    s->transport.contaminants_from_table = 1;
    alloc_constituent_arrays(*s, 1, s->grid.ncells, constituent_kind::contaminants);
    // Called after the contaminants, so the ten species follow the single contaminant at rows 2 to
    // 11.
    alloc_constituent_arrays(*s, nutrient_species_count, s->grid.ncells, constituent_kind::nutrient_species);
    transport_state& t = s->transport;
    EXPECT_EQ(t.nconstituents, 11);
    EXPECT_EQ(t.nnutrient_species, 10);
    expect_sized(t, 11, 6);
    EXPECT_EQ(t.decay_mass_cells.nrows(), 11);
    for (int j = 1; j <= nutrient_species_count; ++j) {
        // Species are stored from 0 but constituents count from 1 after one contaminant: species j
        // = 1 is element 0 here and row 2 in the tables.
        const auto& species = n.ov_species[static_cast<std::size_t>(j - 1)];
        EXPECT_EQ(t.constituent_type[1 + j], 2);
        EXPECT_EQ(t.ov_conc_cells.row(1 + j), species.conc.data()) << j;
        EXPECT_EQ(t.infil_mass_cells.row(1 + j), species.infil_mass.data()) << j;
        // All the species share one dispersion array, unlike the concentrations and masses, which
        // each species has for itself.
        EXPECT_EQ(t.ov_disp_coef_cells.row(1 + j), n.ov_dispersion.data()) << j;
        for (const auto& r : tables) EXPECT_EQ((t.*r.table).owned(1 + j), !r.borrowed) << r.name;
    }
    // Owned and borrowed rows live side by side in the same table.
    EXPECT_TRUE(t.ov_conc_cells.owned(1));
}

TEST_F(ContaminantSetup, InitialMassesFromConcentrationsOnWetCellsOutsideLakes) {
    alloc_constituent_arrays(*s, 1, s->grid.ncells, constituent_kind::contaminants);
    // Raising the count by hand and then adding 0 contaminants resizes everything to two
    // constituents. The types are then set so that the first is a contaminant and the second is
    // not.
    s->transport.nconstituents = 2;  // a size class after the contaminant
    alloc_constituent_arrays(*s, 0, s->grid.ncells, constituent_kind::contaminants);
    s->transport.constituent_type[1] = 1;
    transport_state& t = s->transport;
    s->overland.ov_depth.assign_zero(6);
    s->channel.lake_cell.assign_zero(6);
    s->channel.lakes_on = 1;
    s->overland.ov_depth[1] = 0.1;
    s->overland.ov_depth[2] = 0.2;  // covered by a lake
    s->channel.lake_cell[2] = 1;   // cell 3: dry
    // A marker value that the initialisation must leave alone.
    t.gw_conc.row(1)[1] = 7.0;
    for (int k = 1; k <= 2; ++k) {
        for (int i = 1; i <= 3; ++i) {
            t.ov_conc_cells.row(k)[i] = 5.0;
            t.ov_mass_load_cells.row(k)[i] = 2.0;  // kg
            t.ov_decay_coef_cells.row(k)[i] = 8.64;
            t.ov_uptake_rate_cells.row(k)[i] = 0.864;
        }
    }
    init_constituent_mass(*s, s->overland.ov_depth.data(), s->channel.lake_cell.data());
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        // 5 x 0.1 m x 100 square metres = 50 g in the water of cell 1.
        EXPECT_DOUBLE_EQ(t.ov_mass_cells.row(k)[1], 5.0 * 0.1 * 100.0);
        for (int i : {2, 3}) {
            // The lake cell and the dry cell lose their preset concentration of 5 as well as
            // holding no mass.
            EXPECT_EQ(t.ov_mass_cells.row(k)[i], 0.0);
            EXPECT_EQ(t.ov_conc_cells.row(k)[i], 0.0);
        }
        // The 2 kg load is turned into 2000 g in place, so a second call would scale it again.
        EXPECT_DOUBLE_EQ(t.ov_mass_load_cells.row(k)[1], 2000.0);
        EXPECT_EQ(t.ov_equil_conc_cells.row(k)[3], 1000000.0);
        // Run totals are in kg: 50 g of water mass is 0.05. The land total of 6 is 2 kg on each of
        // cells 1 to 3, so lake and dry cells do count there, and the global total is the sum of
        // both.
        EXPECT_DOUBLE_EQ(t.ov_mass_init_run[k], 0.05);
        EXPECT_DOUBLE_EQ(t.ov_land_mass_init_run[k], 6.0);
        EXPECT_DOUBLE_EQ(t.global_mass_init_run[k], 6.05);
    }
    // Rates per day to per second for the contaminant only.
    EXPECT_DOUBLE_EQ(t.ov_decay_coef_cells.row(1)[1], 1e-4);
    // 0.864 / 86400 = 1e-5, and likewise 8.64 gives 1e-4 above. Cell 2 is converted too, although
    // a lake covers it.
    EXPECT_DOUBLE_EQ(t.ov_uptake_rate_cells.row(1)[2], 1e-5);
    EXPECT_DOUBLE_EQ(t.ov_decay_coef_cells.row(2)[1], 8.64);
    EXPECT_EQ(t.gw_conc.row(1)[1], 7.0);  // not the uptake equilibrium
}

TEST_F(ContaminantSetup, SnowmeltMassWaitsForTheWaterBesideTheRainTally) {
    alloc_constituent_arrays(*s, 1, s->grid.ncells, constituent_kind::contaminants);
    s->transport.precip_conc[1] = 2.0;
    s->et.snow_water_equiv.assign_zero(6);
    s->overland.ov_depth.assign_zero(6);
    // Snow lies on cell 4 alone, so any other cell must stay without melt mass.
    s->et.snow_water_equiv[4] = 0.5;
    s->et.hmet_temperature = 8.0;
    s->et.hmet_wind_speed = 4.0;
    s->et.hmet_rel_humidity = 80.0;
    s->et.hmet_pressure = 950.0;
    snow_melt(*s, snow_melt_args_for(*s));
    // The water depth started at zero, so all of it here is melt.
    const double melt_volume = s->overland.ov_depth[4] * 100.0;
    // Stops the test if nothing melted, since the comparisons below would then hold trivially with
    // zeros.
    ASSERT_GT(melt_volume, 0.0);
    EXPECT_DOUBLE_EQ(s->et.melt_volume[4], melt_volume);
    EXPECT_DOUBLE_EQ(s->transport.precip_mass_cells.row(1)[4], 2.0 * melt_volume);
    ASSERT_NE(s->transport.melt_mass_cells.row(1), nullptr);
    // The same mass, concentration 2 times the melt volume, is entered twice: in the precipitation
    // tally and in this row, where it waits to enter the water.
    EXPECT_DOUBLE_EQ(s->transport.melt_mass_cells.row(1)[4], 2.0 * melt_volume);
    EXPECT_EQ(s->transport.melt_mass_cells.row(1)[3], 0.0);
}

}  // namespace
