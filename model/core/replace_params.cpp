// Parameter replacement: the process-wide switch and the line filter that
// read_line calls.
#include "model/core/replace_params.h"

namespace zorva {

int replace_on = 0;

int replace_in_line(std::string& line) {
    (void)line;  // the replacement pair list fills this in
    return 0;
}

}  // namespace zorva
