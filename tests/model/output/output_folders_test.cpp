// The start-up check of the folders the run writes into: each card whose
// file lies in a missing folder stops the run naming the card and the folder;
// files in folders that exist, or in the working folder, pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/output/run_outputs.h"
#include "soil_test_support.h"
#include "support/test_support.h"

namespace {

using zorva::err_rec;

// Each row pairs a card with a function that sets it on a state. Lambdas without captures convert
// to the plain function pointer, so the table needs no other storage.
struct folder_case {
    const char* card;
    void (*give)(zorva::model_state&, const std::string&);
};

TEST(OutputFolders, EachCardWhoseFolderIsMissingIsNamed) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.file("there"));
    const folder_case cases[] = {
        {"TULP",
         [](zorva::model_state& s, const std::string& p) {
             s.run.options.tulp_given = 1;
             s.run.tulp_path = p;
         }},
        {"KMX_HYDRO",
         [](zorva::model_state& s, const std::string& p) {
             s.run.options.kmx_hydro_given = 1;
             s.run.options.kmx_hydro = p;
         }},
        {"FYSSI",
         [](zorva::model_state& s, const std::string& p) {
             s.run.options.fyssi_given = 1;
             s.run.options.fyssi = p;
         }},
        {"WRITE_OV_HOTSTART",
         [](zorva::model_state& s, const std::string& p) {
             s.run.options.write_ov_hotstart_given = 1;
             s.run.options.write_ov_hotstart = p;
         }},
        {"Q5_SEGMENT_FLUXES", [](zorva::model_state& s, const std::string& p) { s.run.options.q5_segment_fluxes = p; }},
    };
    for (const folder_case& c : cases) {
        SCOPED_TRACE(c.card);
        // This folder is never created. The trailing slash is part of the string because the
        // expected message prints the folder with it.
        const std::string missing = dir.file("exchange").string() + "/";
        // A new state for each case keeps the cards set by earlier cases out of the output, which
        // is compared as a whole.
        auto s = soil_testing::grid_state(2, 2);
        c.give(*s, missing + "file.out");
        const std::string out = testing_support::console_of([&] { zorva::check_output_folders(*s); });
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_EQ(out, "Error: the folder " + missing + ", into which the " + c.card + " card writes (" + missing +
                           "file.out), does not exist; create it before the run.\n\n");

        // The second path has no folder part at all and so refers to the working folder.
        for (const std::string& fine : {dir.file("there").string() + "/file.out", std::string("file.out")}) {
            auto t = soil_testing::grid_state(2, 2);
            c.give(*t, fine);
            const std::string quiet = testing_support::console_of([&] { zorva::check_output_folders(*t); });
            // The flag was 1 after the failing check above and the test does not clear it, so this
            // also relies on it being reset by the state set-up or by the check.
            EXPECT_EQ(err_rec.fatal, 0) << fine << quiet;
            EXPECT_EQ(quiet, "");
        }
    }
}

}  // namespace
