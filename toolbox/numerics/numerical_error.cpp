// The toolbox's fatal numerical error, called by every dense routine of this
// folder that cannot go on.
#include "toolbox/numerics/numerical_error.h"

#include <cstdio>
#include <cstdlib>

#include "common/print_format.h"

void numerical_error(const char* text) {
    rt::fprint(stderr, "%s", "Numerical Recipes run-time error...\n");
    rt::fprint(stderr, "%s\n", text);
    rt::fprint(stderr, "%s", "...now exiting to system...\n");
    std::fflush(stderr);
    std::exit(1);
}
