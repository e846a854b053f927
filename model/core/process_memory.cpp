// The process's one record and the names that reach into it.
#include "model/core/process_memory.h"

#include "model/core/allocators.h"
#include "model/core/file_open.h"
#include "model/core/julian_dates.h"
#include "model/core/process_memory.h"

namespace zorva {

// One record holds the process-wide state, and the names below are references into it, so a write
// through either reaches the same storage and the run-start reset needs only the record.
process_memory process_mem;

// The long-standing names of the members, bound once.
error_record& err_rec = process_mem.errors;
std::list<time_series>& time_series_list = process_mem.time_series_list;
std::list<ts_index_entry>& ts_index_list = process_mem.ts_index_list;
int& ts_index_read = process_mem.ts_index_read;
std::list<elev_series>& elev_series_list = process_mem.elev_series_list;
std::list<replace_pair>& replace_pair_list = process_mem.replace_pair_list;
int& replace_on = process_mem.replace_on;
int& replace_line_number = process_mem.replace_line_number;
int& pause_on_exit = process_mem.pause_on_exit;
std::size_t& alloc_bytes = process_mem.alloc_bytes;
std::array<int, 13>& month_lengths = process_mem.month_lengths;
int& calib_file_prefix = process_mem.calib_file_prefix;
int& process_number = process_mem.process_number;
process_info& proc_info = process_mem.processes;

void start_process_run(process_memory& m) {
    clear_error(m.errors);
    m.time_series_list.clear();
    m.ts_index_list.clear();
    // Reset together with the list, so that the flag cannot stay set over an emptied index.
    m.ts_index_read = 0;
    m.elev_series_list.clear();
    m.pause_on_exit = 0;
    m.alloc_bytes = 0;
    // Copied from a fresh record's initialisers, so entry 2 is 28 again whatever the last run left
    // there.
    m.month_lengths = process_memory{}.month_lengths;
    // A store not yet made has null data and no clearing function, so it is skipped.
    for (kept_slot& slot : m.stores)
        if (slot.data) slot.run_start(slot.data.get());
}

}  // namespace zorva
