// Storage of the Richards solver, kept for the process. Apart from the
// solver, which is compiled once for each instruction set: this file is
// compiled for the baseline only, so the library code it takes (the
// vectors' growth) is too.
#include "model/process/richards_lane_store.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/core/process_memory.h"

namespace zorva {

namespace {

struct lane_blocks {
    std::array<std::vector<unsigned char>, 2> blocks;
};

void start_new_run(lane_blocks& b) {
    for (std::vector<unsigned char>& v : b.blocks) v.clear();
}

}  // namespace

unsigned char* richards_lane_block(int lane, std::size_t bytes) {
    lane_blocks& store = kept<lane_blocks>(kept_store::richards_lanes);
    std::vector<unsigned char>& v = store.blocks.at(static_cast<std::size_t>(lane));
    if (v.size() < bytes) v.resize(bytes);
    return v.data();
}

double* richards_et_block(int ncells) {
    std::vector<double>& et = kept<std::vector<double>>(kept_store::richards_et);
    const std::size_t size = static_cast<std::size_t>(ncells) + 1;
    if (et.size() < size) et.resize(size);
    std::fill(et.begin(), et.begin() + static_cast<std::ptrdiff_t>(size), 0.0);
    return et.data();
}

}  // namespace zorva
