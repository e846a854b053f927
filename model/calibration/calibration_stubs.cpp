// The SCE-UA mode and the grid partitioning, until their drivers are part of
// the build: the mode says so and makes no run.
#include "common/print_format.h"
#include "model/calibration/calibration_modes.h"
#include "model/calibration/partitioning.h"

namespace zorva {

int run_sce_mode(const std::string& control_file) {
    rt::print("Error: SCE calibration is not part of this build of ZORVA (control file %s).\n",
              control_file.c_str());
    return 0;
}

void setup_partitioning(int, int, int, const array2d<int>&) {}

}  // namespace zorva
