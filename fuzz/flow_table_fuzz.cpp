// The post-processor's two inputs: the first byte picks which of the
// hydrograph and the dates file the rest replaces (the other is fixed).
#include <sstream>

#include "fuzz/fuzz_support.h"
#include "postproc/flow_table.h"

ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string given(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool hydrograph_given = (data[0] & 1) == 0;
    std::istringstream hydrograph(hydrograph_given ? given : "2445086.5 1.5\n2445086.6 2.5e-1\n");
    std::istringstream dates(hydrograph_given ? "05/01/1982 00:00\n05/01/1982 00:15\n" : given);
    static std::FILE* const sink = std::fopen("/dev/null", "w");
    postproc::write_flow_table(hydrograph, dates, sink, sink);
    return 0;
}
