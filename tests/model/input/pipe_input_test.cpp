// The pipe-network file and grid-pipe file readers.
#include <gtest/gtest.h>

#include <string>

#include "grid_test_support.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/pipe_grid_file.h"
#include "model/input/superlink_reader.h"
#include "model_test_support.h"
#include "support/test_support.h"

namespace {

using testing_support::console_of;

// Runs short network and grid-pipe texts through read_superlink_file and checks the pipe tables,
// console text and status that come back. The two base texts below agree with each other, and most
// failure cases are made by changing one fragment of one of them, so that a single fault is on
// trial. The fixture supplies a small numbered grid, because pipe cells are stored by cell number,
// and its read() puts both texts on disk, runs the reader and captures the console. The last test
// calls the keyword splitter directly and needs no fixture.
const std::string network_text =
    "CONNECT 1 1 2\n"
    "SJUNC 1 101.5 100.0 1.0 10 0 0 2 1\n"
    "SJUNC 2 108.0 99.0 1.0 11 0 0 3 2\n"
    "SJUNCTION 7 1 1 1 1 1 1 1 1\n"
    "SLINK 1 2\n"
    "NODE 1 110.0 100.0 0.0 0 0 0 2 1\n"
    "PIPE 1 3 1.0 2.0 0.005 0.013 100 0.0\n"
    "NODE 2 109.0 99.5 0.5 3 0 0 3 1\n"
    "NODE 3 108.0 99.0 0.0 0 0 0 4 2\n"
    "PIPE 2 1 1.0 0.0 0.005 0.013 100 2.5\n";

// Node 2 is listed before node 1, so the tables show that pipes are kept in file order: the second
// pipe of cell 1 has node 1 and share 0.25. The lower-case spipe must count towards NUMPIPES 2
// like the upper-case one.
const std::string grid_pipe_text =
    "GRIDPIPEFILE\n"
    "PIPECELLS 1\n"
    "CELLIJ 4 2\n"
    "NUMPIPES 2\n"
    "SPIPE 1 2 0.5\n"
    "spipe 1 1 0.25\n";

struct read_result {
    int status = 0;
    std::string out;
};

class PipeInput : public ::testing::Test {
protected:
    // A 3 x 4 grid, every cell in the watershed, numbered row by row.
    void SetUp() override {
        state = grid_testing::make_state(3, 4, 10.0);
        // The tables are indexed from 1, so 3 rows and 4 columns need 4 by 5 entries. Cell [r][c]
        // gets (r - 1) x 4 + c, which makes [1][3] cell 3.
        state->grid.cell_number = zorva::alloc_2d_int(4, 5);
        int n = 0;
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 4; ++c) state->grid.cell_number[r][c] = ++n;
    }
    // The file names go into the options while the open streams go to the reader, and both must
    // stand for the same texts. The lambda stores the status by reference because console_of hands
    // back only the captured text.
    read_result read(const std::string& network, const std::string& grid_pipe) {
        state->run.options.storm_sewer = dir.write("net.txt", network).string();
        state->run.options.grid_pipe = dir.write("cells.gpi", grid_pipe).string();
        auto a = model_testing::open_text(dir, "net.txt", network);
        auto b = model_testing::open_text(dir, "cells.gpi", grid_pipe);
        read_result r;
        r.out = console_of([&] { r.status = zorva::read_superlink_file(a.get(), b.get(), *state); });
        return r;
    }
    testing_support::TempDir dir;
    std::unique_ptr<zorva::model_state> state;
};

TEST_F(PipeInput, ReadsNetworkAndDrainCells) {
    const auto r = read(network_text, grid_pipe_text);
    // An assertion, not an expectation: after a failed read the tables indexed below may not have
    // been filled.
    ASSERT_EQ(zorva::err_rec.fatal, 0) << r.out;
    const auto& s = *state;
    EXPECT_EQ(s.pipes.nsuperlinks, 1);
    EXPECT_EQ(s.pipes.nsuperjunctions, 2);  // SJUNCTION is no SJUNC record
    EXPECT_EQ(s.pipes.superlink_max_nodes, 2);
    EXPECT_EQ(s.pipes.superlink_dim, 4);
    EXPECT_EQ(s.pipes.superlink_down_junction[1], 2);
    EXPECT_EQ(s.pipes.sjunc_inlet_flag[1], 0);
    EXPECT_EQ(s.pipes.sjunc_inlet_flag[2], 1);
    // Node and pipe tables take the position along the superlink first and the superlink number
    // second, so [2][1] is NODE 2 of superlink 1.
    EXPECT_EQ(s.pipes.inlet_type[2][1], 3);
    EXPECT_EQ(s.pipes.sec_type[1][1], 3);
    EXPECT_DOUBLE_EQ(s.pipes.width[1][1], 2.0);
    EXPECT_DOUBLE_EQ(s.pipes.slink_node_Zinv[3][1], 99.0);
    EXPECT_EQ(s.pipes.superlink_node_i[3][1], 4);
    EXPECT_EQ(s.pipes.tile_drains_present, 1);
    // Superjunction 1 has 101.5 - 100.0 = 1.5 m of cover, under the 2.0 m limit, while
    // superjunction 2 has 9 m. The shortfall is only a warning, so the fatal flag stays 0.
    EXPECT_NE(r.out.find("Warning: ground elevation less than 2.0m above node bottom. superjunction 1\n"),
              std::string::npos);
    // One call reads both files: the grid-pipe file follows the network.
    EXPECT_NE(r.out.find("Finished reading gridpipe file.\n"), std::string::npos);
    EXPECT_EQ(s.pipes.npipe_cells, 1);
    EXPECT_EQ(s.pipes.cell_npipes[1], 2);
    EXPECT_EQ(s.pipes.gpi_node[1][2], 1);
    EXPECT_DOUBLE_EQ(s.pipes.gpi_pct[1][2], 0.25);
}

// CELLIJ i j names the cell at row j - 1, column i - 1 of the cell table.
TEST_F(PipeInput, GridPipePositionIsOffsetByOne) {
    read(network_text, grid_pipe_text);
    ASSERT_EQ(zorva::err_rec.fatal, 0);
    // CELLIJ 4 2 leads to row 1, column 3, which is cell 3. The second index is the pipe, so both
    // pipes of the cell must carry that same number.
    EXPECT_EQ(state->pipes.gpi_gnum[1][1], state->grid.cell_number[1][3]);
    EXPECT_EQ(state->pipes.gpi_gnum[1][2], 3);
}

TEST_F(PipeInput, OversizedNetworkIsNotRead) {
    // The SLINK line alone is enough to reach the size check. The requested 2001 stays in
    // superlink_max_nodes after the refusal, and the caller learns of it through status 9.
    const auto r = read("SLINK 1 2001\n", grid_pipe_text);
    EXPECT_EQ(r.status, 9);
    EXPECT_NE(r.out.find("MAX dimension of superlink arrays too big.  Problem with read routine.\n"),
              std::string::npos);
    EXPECT_EQ(state->pipes.superlink_max_nodes, 2001);
}

struct bad_case {
    const char* name;
    std::string network;
    std::string grid_pipe;
    const char* where;  // file and line the message must name
    const char* also;   // further text the output must hold
};

// The text is taken by value, so the shared base texts stay intact. Only the first match changes,
// and `from` must occur: otherwise find gives npos and replace throws.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(PipeInput, MalformedRecordsStopTheRunNamingFileAndLine) {
    const bad_case cases[] = {
        {"superlink number", replaced(network_text, "CONNECT 1 1 2", "CONNECT 3 1 2"), grid_pipe_text,
         "net.txt, line 1", "superlink 3 lies outside 1 to 1"},
        {"junction number", replaced(network_text, "CONNECT 1 1 2", "CONNECT 1 1 5"), grid_pipe_text, "net.txt, line 1",
         ""},
        {"pipe type", replaced(network_text, "PIPE 2 1 1.0", "PIPE 2 4 1.0"), grid_pipe_text, "net.txt, line 10",
         "Error: pipe cross-section type not valid.\n"},
        {"number form", replaced(network_text, "NODE 2 109.0", "NODE 2 1o9.0"), grid_pipe_text, "net.txt, line 8", ""},
        {"node number", replaced(network_text, "NODE 3 108.0", "NODE 4 108.0"), grid_pipe_text, "net.txt, line 9", ""},
        {"missing pipe", replaced(network_text, "PIPE 2 1 1.0 0.0 0.005 0.013 100 2.5\n", ""), grid_pipe_text,
         "net.txt", "pipe 2 of superlink 1 is missing"},
        {"no PIPECELLS", network_text, replaced(grid_pipe_text, "PIPECELLS 1", "CELLS 1"), "cells.gpi, line 2",
         "The second card in the grid-pipe file must be PIPECELLS\n"},
        {"no pipe cells", network_text, replaced(grid_pipe_text, "PIPECELLS 1", "PIPECELLS 0"), "cells.gpi, line 2",
         "must be greater than 0.  File format error, program terminating\n"},
        {"first line", network_text, replaced(grid_pipe_text, "GRIDPIPEFILE", "GRIDFILE"), "cells.gpi, line 1",
         "The gridpipe file format is invalid\n"},
        {"pipe node", network_text, replaced(grid_pipe_text, "SPIPE 1 2 0.5", "SPIPE 1 3 0.5"), "cells.gpi, line 5",
         ""},
        {"pipe count", network_text, replaced(grid_pipe_text, "NUMPIPES 2", "NUMPIPES 1"), "cells.gpi, line 6",
         "more SPIPE lines than NUMPIPES"},
        {"position", network_text, replaced(grid_pipe_text, "CELLIJ 4 2", "CELLIJ 2 7"), "cells.gpi, line 3", ""},
        {"cell count", network_text, replaced(grid_pipe_text, "PIPECELLS 1", "PIPECELLS 2"), "cells.gpi", "fewer"},
        // Counts far beyond the file's lines are refused before anything is sized by them.
        {"huge cell count", network_text, replaced(grid_pipe_text, "PIPECELLS 1", "PIPECELLS 999999999"),
         "cells.gpi, line 6", "fewer NUMPIPES lines than PIPECELLS"},
        {"huge pipe count", network_text, replaced(grid_pipe_text, "NUMPIPES 2", "NUMPIPES 999999"),
         "cells.gpi, line 4", "more pipes than SPIPE lines"},
    };
    for (const auto& c : cases) {
        // Builds a new state for each case, so tables and counts from the previous one cannot
        // affect the next.
        SetUp();
        const auto r = read(c.network, c.grid_pipe);
        EXPECT_EQ(zorva::err_rec.fatal, 1) << c.name;
        EXPECT_NE(r.out.find(c.where), std::string::npos) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find(c.also), std::string::npos) << c.name << ": " << r.out;
    }
}

// Codes 0 to 3 stand for the four known words and 4 for anything else, a blank line included. The
// whole word must match, so SPIPES gives 4, yet it is still cut from the line.
TEST(PipeGridKeyword, TakesFirstWordInAnyCase) {
    const struct {
        const char* line;
        int code;
        const char* rest;
    } cases[] = {{"  PipeCells 4", 0, " 4"}, {"\tcellij 1 2", 1, " 1 2"}, {"NUMPIPES", 2, ""},
                 {"SPIPE 1 2 0.5", 3, " 1 2 0.5"}, {"SPIPES 1", 4, " 1"}, {"   ", 4, ""}};
    for (const auto& c : cases) {
        // The function shortens its argument to what follows the word, leading blank included, so
        // it needs a string it can change.
        std::string line = c.line;
        EXPECT_EQ(zorva::gridpipe_keyword(line), c.code) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
}

}  // namespace
