// The pipe-network file through the storm-sewer input step (reader, size
// limits, junctions and nodes tied to the cells of a 3 x 4 watershed), with a
// grid-pipe file that places one drain node under cell (2, 2).
#include "fuzz/fuzz_model.h"
#include "model/input/pipe_sac_input.h"

ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto s = fuzz::make_state(3, 4, true);
    s->run.quiet = 1;
    s->run.options.storm_sewer_given = 1;
    s->run.options.storm_sewer = fuzz::write_input("net.txt", data, size);
    s->run.options.grid_pipe =
        fuzz::write_file("cells.gpi", "GRIDPIPEFILE\nPIPECELLS 1\nCELLIJ 2 2\nNUMPIPES 1\nSPIPE 1 1 1.0\n");
    zorva::read_superlink_input(*s);
    fuzz::drop_state(s);
    fuzz::reset();
    return 0;
}
