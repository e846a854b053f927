// Start-up refusal of processes that this build does not include; called by
// the start-up routines that would set such a process up.
#include "model/core/unbuilt.h"

#include "common/print_format.h"
#include "model/core/error_record.h"

namespace zorva {

void refuse_unbuilt(const char* card, const char* what) {
    rt::print("Error: the %s card asks for %s, which this build of ZORVA does not include.\n", card, what);
    stop_run(error_already_printed, card);
}

}  // namespace zorva
