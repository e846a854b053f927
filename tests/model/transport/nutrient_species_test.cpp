// Tests of the nutrient species storage: the quantity order shared by the
// names, the species tables and the rows the constituent tables borrow; the
// sizes and zero fill of the overland and stream allocations with the bytes
// they book; the messages of an empty stream request.
#include "model/transport/nutrient_species.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "model/core/allocators.h"
#include "model/core/checked_array.h"
#include "model/core/nutrient_model.h"
#include "model/core/nutrient_names.h"
#include "tests/support/test_support.h"

namespace zorva {
namespace {

constexpr std::size_t kDouble = sizeof(double);
constexpr std::size_t kPointer = sizeof(double*);

// Bytes the allocators book for a [rows + 1][cols + 1] table of T.
template <class T>
std::size_t table_bytes(int rows, int cols) {
    // Both dimensions have an unused slot 0, and one pointer per row is added to the values. With
    // 8-byte doubles and pointers, a table of 5 by 7 takes 6 * 8 * 8 + 6 * 8 = 432 bytes.
    const auto r = static_cast<std::size_t>(rows) + 1;
    return r * (static_cast<std::size_t>(cols) + 1) * sizeof(T) + r * sizeof(T*);
}

bool all_zero(const array1d<double>& a) {
    // The extent counts slot 0 too, so a plain "less than" covers the whole array, including the
    // element the model does not use.
    for (std::size_t i = 0; i < a.extent(); ++i)
        if (a[static_cast<std::ptrdiff_t>(i)] != 0.0) return false;
    return true;
}

bool all_zero(const array2d<double>& a) {
    // For tables, rows() and cols() give the highest index and not the number of slots. The loops
    // therefore include the bound, and slot 0 is checked as well.
    for (std::size_t i = 0; i <= a.rows(); ++i)
        for (std::size_t j = 0; j <= a.cols(); ++j)
            if (a[static_cast<std::ptrdiff_t>(i)][j] != 0.0) return false;
    return true;
}

TEST(NutrientSpecies, QuantityOrderIsSharedByNamesTablesAndBorrowedRows) {
    const char* names[] = {"Nitrite (NO2-)",
                           "Nitrate (NO3-)",
                           "Ammonium (NH4+)",
                           "Organic Nitrogen (Organic N)",
                           "Organic Phosphorous (Organic P)",
                           "Dissolved Phosphorous (Dissolved P)",
                           "Phosphate (PO4)",
                           "Algae",
                           "Carbonaceous Biochemical Oxygen Demand",
                           "Dissolved Oxygen (O2)",
                           "Dissolved Org. Carbon",
                           "Dissolved Org. Carbon, Fraction Org. C.",
                           "Dispersion coefficient"};
    for (int k = 0; k < ov_nutrient_quantities; ++k) EXPECT_EQ(constituent_display_name(k), names[k]) << k;
    // An index on either side of 0 to 12 gives an empty name, so a caller can ask for one without
    // checking the range first.
    EXPECT_EQ(constituent_display_name(13), "");
    EXPECT_EQ(constituent_display_name(-1), "");

    auto n = std::make_unique<nutrient_model>();
    array1d<double> depth;
    depth.assign_zero(3);
    // These stay empty: the stream allocation takes its sizes from the two counts and keeps just
    // the addresses of these tables.
    array2d<double> yp, area;
    testing_support::console_of([&] {
        alloc_ov_species_set(*n, 3, depth, 10.0);
        alloc_stream_species_set(*n, 2, 4, yp, area);
    });
    for (std::size_t j = 0; j < nutrient_species_count; ++j) {
        EXPECT_EQ(n->ov_species_table[j], &n->ov_species[j]);
        EXPECT_EQ(n->st_species_table[j], &n->st_species[j]);
    }

    // Organic nitrogen (index 3) is the fourth row borrowed by a constituent
    // table, and writing through the borrowed row changes the species' own
    // array; releasing the table leaves the species' storage in place.
    const auto on = static_cast<std::size_t>(3);
    ASSERT_EQ(constituent_display_name(3), "Organic Nitrogen (Organic N)");
    for (auto field : ov_species_cell_arrays) {
        // Entry 0 is null because the borrowing table counts its rows from 1. Row k therefore
        // belongs to species k - 1.
        const auto rows = ov_species_rows(*n, field);
        EXPECT_EQ(rows[0], nullptr);
        row_array table;
        row_array_attach_rows(table, 3, rows.data());
        ASSERT_EQ(table.nrows(), nutrient_species_count);
        for (int k = 1; k <= nutrient_species_count; ++k) {
            EXPECT_EQ(table.row(k), (n->ov_species[static_cast<std::size_t>(k - 1)].*field).data());
            // A borrowed row must not be marked as owned, or freeing the table would also release
            // the species' array.
            EXPECT_FALSE(table.owned(k));
        }
        // Row 4 is species 3, and cell 3 is the last of the three cells, so the write also reaches
        // the end of the borrowed row.
        table.row(4)[3] = 2.5;
        EXPECT_EQ((n->ov_species[on].*field)[3], 2.5);
        free_row_array(table);
        EXPECT_EQ((n->ov_species[on].*field)[3], 2.5);
    }
}

TEST(NutrientSpecies, OverlandSetIsSizedZeroedAndBooked) {
    const int ncells = 5;
    auto n = std::make_unique<nutrient_model>();
    array1d<double> depth;
    depth.assign_zero(ncells);
    // The counter runs on through the whole program, so the tests compare its growth and not its
    // value.
    const std::size_t before = alloc_bytes;
    const std::string out = testing_support::console_of([&] { alloc_ov_species_set(*n, ncells, depth, 30.0); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(n->ncells, ncells);
    EXPECT_EQ(n->cell_size, 30.0);
    EXPECT_EQ(n->ov_depth_ref, &depth);

    const std::size_t cells = ncells + 1;
    for (const ov_aquatic_species& s : n->ov_species) {
        for (auto field : ov_species_cell_arrays) {
            ASSERT_EQ((s.*field).extent(), cells);
            EXPECT_TRUE(all_zero(s.*field));
        }
        ASSERT_EQ(s.fractionsorbedtoparticle.rows(), static_cast<std::size_t>(ncells));
        ASSERT_EQ(s.fractionsorbedtoparticle.cols(), 7u);
        EXPECT_TRUE(all_zero(s.fractionsorbedtoparticle));
    }
    for (const array1d<double>* a : {&n->ov_doc, &n->ov_doc_foc, &n->ov_dispersion}) {
        ASSERT_EQ(a->extent(), cells);
        EXPECT_TRUE(all_zero(*a));
    }
    ASSERT_EQ(n->ov_cell_table.extent(), cells);

    // Each species has 13 arrays over the cells and one table with 7 columns. For 5 cells, with
    // 8-byte doubles and pointers, that is 13 * 6 * 8 + 432 = 1056 bytes. A new per-cell field
    // changes the 13.
    const std::size_t species = 13 * cells * kDouble + table_bytes<double>(ncells, 7);
    // Beside the ten species come the two carbon arrays, the dispersion and one int per cell:
    // 10560 + 144 + 24 = 10728 bytes with a 4-byte int.
    EXPECT_EQ(alloc_bytes - before, 10 * species + 3 * cells * kDouble + cells * sizeof(int));
}

TEST(NutrientSpecies, StreamSetIsSizedZeroedAndBooked) {
    // The two counts differ so that swapped dimensions are noticed. The allocation call takes
    // links before nodes, whereas the arrays it makes are indexed [node][link].
    const int max_nodes = 4, nlinks = 3;
    auto n = std::make_unique<nutrient_model>();
    array2d<double> yp, area;
    const std::size_t before = alloc_bytes;
    const std::string out =
        testing_support::console_of([&] { alloc_stream_species_set(*n, nlinks, max_nodes, yp, area); });
    std::string announced;
    // Of all the arrays in the set, just the three-dimensional one announces itself, which gives
    // one line for each species.
    for (int j = 0; j < nutrient_species_count; ++j)
        announced += "Allocating 3D variable aq_spec->fractionsorbedtoparticle\n";
    EXPECT_EQ(out, announced);
    EXPECT_EQ(n->st_yp_ref, &yp);
    EXPECT_EQ(n->st_area_ref, &area);

    auto sized = [&](const array2d<double>& a) {
        return a.rows() == static_cast<std::size_t>(max_nodes) && a.cols() == static_cast<std::size_t>(nlinks) &&
               all_zero(a);
    };
    EXPECT_TRUE(sized(n->dissolvedOrganicCarbon));
    EXPECT_TRUE(sized(n->dissolvedOrganicCarbon_FOC));
    EXPECT_TRUE(sized(n->dispersion));
    for (stream_aquatic_species& s : n->st_species) {
        for (const array2d<double>* a : {&s.conc, &s.mass, &s.dmdt, &s.fractiondissolved, &s.fractionbound, &s.Km,
                                         &s.fsum})
            EXPECT_TRUE(sized(*a));
        ASSERT_FALSE(s.fractionsorbedtoparticle.empty());
        // Node and link run from the unused slot 0 up to and including their count, but the third
        // index starts at 0 and has exactly 7 values.
        for (int node = 0; node <= max_nodes; ++node)
            for (int link = 0; link <= nlinks; ++link)
                for (int p = 0; p < 7; ++p) EXPECT_EQ(s.fractionsorbedtoparticle[node][link][p], 0.0);
    }
    ASSERT_EQ(n->st_node_table.rows(), static_cast<std::size_t>(max_nodes));
    ASSERT_EQ(n->st_node_table.cols(), static_cast<std::size_t>(nlinks));

    const std::size_t a = max_nodes + 1, b = nlinks + 1;
    // The block has three levels: the values, a pointer for each node and link pair, and a pointer
    // for each node. With a = 5, b = 4 and 8-byte sizes this is 1120 + 160 + 40 = 1320 bytes.
    const std::size_t cube = a * b * 7 * kDouble + a * b * kPointer + a * sizeof(double**);
    const std::size_t species = 7 * table_bytes<double>(max_nodes, nlinks) + cube;
    // A 4 by 3 table of doubles takes 200 bytes, so a species takes 7 * 200 + 1320 = 2720. The set
    // is then 3 * 200 + 27200 + 120 = 27920 bytes, the 120 being the int node table.
    EXPECT_EQ(alloc_bytes - before,
              3 * table_bytes<double>(max_nodes, nlinks) + 10 * species + table_bytes<int>(max_nodes, nlinks));
}

TEST(NutrientSpecies, EmptyStreamRequestPrintsEachArraysMessagesAndLeavesItAbsent) {
    const std::string zero = "Error: Attempting to allocate array of size 0\n";
    auto failed = [&](const std::string& name) { return zero + "Error allocating memory for variable " + name + "\n"; };
    stream_aquatic_species s;
    const std::size_t before = alloc_bytes;
    // One zero dimension is enough to make a request empty, even though the other is 4. The call
    // carries on after each failed array, so all eight report.
    const std::string out = testing_support::console_of([&] { alloc_stream_species(s, 4, 0); });
    // The expected text follows the order of allocation, where dmdt comes before mass and
    // fractionbound before fractiondissolved. The three-dimensional array announces itself before
    // it fails.
    EXPECT_EQ(out, failed("aq_spec->conc") + failed("aq_spec->dmdt") + failed("aq_spec->mass") +
                       failed("aq_spec->fractionbound") + failed("aq_spec->fractiondissolved") +
                       "Allocating 3D variable aq_spec->fractionsorbedtoparticle\n" +
                       failed("aq_spec->fractionsorbedtoparticle") + failed("aq_spec->Km") +
                       failed("aq_spec->fsum"));
    EXPECT_EQ(alloc_bytes, before);
    for (const array2d<double>* a : {&s.conc, &s.mass, &s.dmdt, &s.fractiondissolved, &s.fractionbound, &s.Km,
                                     &s.fsum})
        EXPECT_TRUE(a->empty());
    EXPECT_TRUE(s.fractionsorbedtoparticle.empty());

    auto n = std::make_unique<nutrient_model>();
    array2d<double> yp, area;
    const std::string set = testing_support::console_of([&] { alloc_stream_species_set(*n, 0, 4, yp, area); });
    // Position 0 means that the output begins with these three failures, so the arrays of the set
    // are requested before those of the species. What follows them is not compared here.
    EXPECT_EQ(set.find(failed("st.dissolvedOrganicCarbon") + failed("st.dissolvedOrganicCarbon_FOC") +
                       failed("st.dispersion")),
              0u);
    EXPECT_TRUE(n->st_node_table.empty());
}

}  // namespace
}  // namespace zorva
