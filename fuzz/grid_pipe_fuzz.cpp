// The grid-pipe file through the storm-sewer input step, over a fixed network
// of two superlinks (two and three pipes, drains in both) on a 3 x 4
// watershed whose cell (1, 4) lies outside it.
#include "fuzz/fuzz_model.h"
#include "model/input/pipe_sac_input.h"

ZORVA_FUZZ_INIT

namespace {

const char* const network =
    "CONNECT 1 1 2\nCONNECT 2 2 3\n"
    "SJUNC 1 110.0 100.0 1.0 9 0 0 1 1\nSJUNC 2 109.0 99.0 1.0 10 0 0 2 1\nSJUNC 3 108.0 98.0 1.0 11 0 0 3 1\n"
    "SLINK 1 2\nNODE 1 110 100 0 0 0 0 1 1\nNODE 2 110 99.5 0 0 0 0 2 1\nNODE 3 109 99 0 0 0 0 2 1\n"
    "PIPE 1 1 0.5 0 0.005 0.013 100 0.5\nPIPE 2 1 0.5 0 0.005 0.013 100 0.0\n"
    "SLINK 2 3\nNODE 1 109 99 0 0 0 0 2 1\nNODE 2 109 98.7 0 0 0 0 2 2\nNODE 3 109 98.4 0 0 0 0 3 2\n"
    "NODE 4 108 98 0 0 0 0 3 1\nPIPE 1 3 0.5 1.0 0.003 0.013 100 1.0\nPIPE 2 1 0.5 0 0.003 0.013 100 0.0\n"
    "PIPE 3 2 0.5 1.0 0.003 0.013 100 0.2\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto s = fuzz::make_state(3, 4, true);
    s->grid.cell_number[1][4] = 0;
    s->run.quiet = 1;
    s->run.options.storm_sewer_given = 1;
    s->run.options.storm_sewer = fuzz::write_file("net.txt", network);
    s->run.options.grid_pipe = fuzz::write_input("cells.gpi", data, size);
    zorva::read_superlink_input(*s);
    fuzz::drop_state(s);
    fuzz::reset();
    return 0;
}
