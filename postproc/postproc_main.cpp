// Entry of the post-processor `main`: writes the simulated-flow table from the
// outlet hydrograph and the dates file of the working folder.
#include "postproc/flow_table.h"

int main() { return postproc::run_postprocessor(); }
