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

void stop_unbuilt_routine(const char* routine) {
    rt::print("Internal error: %s was called with its process switched on, but its body is not part of this "
              "build of ZORVA.  ZORVA terminating.\n",
              routine);
    raise_error(error_already_printed, routine, {}, 0, 0, true);
}

}  // namespace zorva
