// The toolbox's numerical error; see numerical_error.h.
#include "toolbox/numerics/numerical_error.h"

void numerical_error(const char* text) {
    throw NumericalError(std::string("Numerical Recipes run-time error...\n") + text +
                         "\n...now exiting to system...\n");
}
