// Console waits (see console_wait.h).
#include "model/core/console_wait.h"

namespace zorva {

void wait_for_key(std::FILE* in) {
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
    }
}

}  // namespace zorva
