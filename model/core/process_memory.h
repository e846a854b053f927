// What the model process keeps from one run to the next: the one record that
// holds every process-wide list, flag and work store, and the reset that each
// run makes at its start so that a run in a calibration loop sees the same
// process as the first run did. Work stores keep their allocations across runs
// (a later run reuses them and grows them when it needs more); their contents
// and sizes are cleared at each run start. Used by the run driver, the readers
// and the solvers that keep work storage.
#pragma once

#include <array>
#include <cstddef>
#include <forward_list>
#include <list>
#include <memory>
#include <vector>

#include "model/core/elev_series.h"
#include "model/core/error_record.h"
#include "model/core/process_info.h"
#include "model/core/replace_params.h"
#include "model/core/time_series.h"

namespace zorva {

// The work stores and lists whose types belong to the readers and solvers.
// Each is reached through one accessor only (kept<T>(which) below).
enum class kept_store : std::size_t {
    channel_route,     // channel routing work arrays
    superlink,         // pipe-network solver arrays
    lake_extent,       // overland-lake extent search
    richards_column,   // Richards column work vector
    richards_lanes,    // Richards solver lanes and their vectors
    richards_et,       // Richards evapotranspiration per layer
    water_table_refit, // water-table refit work
    snow_rows,         // snow mass rows
    dataset_bytes,     // binary dataset record buffer
    explicit_router,   // explicit overland router memory
    ade_depth,         // alternating-direction router saved depths
    gw_line_cells,     // groundwater line relaxation cells
    gw_heads,          // groundwater sub-step and iterate heads
    wells,             // well records of the mapping table
    well_instances,    // wells set up for the groundwater solver
    ov_pumps,          // overland pump records
    hmet_reader,       // meteorological file reader position
    count
};

// One store: made on first use, kept for the life of the process.
struct kept_slot {
    std::shared_ptr<void> data;
    void (*run_start)(void*) = nullptr;  // clears the store for a new run
};

struct process_memory {
    // Set by the caller of the runs; kept.
    int calib_file_prefix = 0;  // names opened for writing carry the process number
    int process_number = 0;
    int calibration_trial = 0;    // 1 while the calibration objective runs a trial
    int calibration_refused = 0;  // set when a trial's project refuses to be calibrated
    std::size_t memory_budget = 0;  // bytes a run may allocate; 0: the machine's memory
    process_info processes;         // rank, counts and grid partitioning of the processes

    // Kept for the life of the process.
    bool lake_extent_warned = false;  // the channel lake extent warning is printed once per process

    // Parameter replacement: a calibration fills the pairs and switches
    // replacement on before it starts each run, so the run start leaves them
    // alone; the pairs are released at the end of every run, while the switch
    // and the line number keep their values.
    std::list<replace_pair> replace_pair_list;
    int replace_on = 0;
    int replace_line_number = 0;

    // Per run: cleared at each run start.
    error_record errors;
    std::list<time_series> time_series_list;
    std::list<ts_index_entry> ts_index_list;
    int ts_index_read = 0;
    std::list<elev_series> elev_series_list;
    int pause_on_exit = 0;
    std::size_t alloc_bytes = 0;
    std::array<int, 13> month_lengths = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    // Work stores and reader lists: allocations kept, contents cleared.
    std::array<kept_slot, static_cast<std::size_t>(kept_store::count)> stores;
};

// The process's one record.
extern process_memory process_mem;

// 1 once a project file has given the PAUSE card: a run waits for a key before
// it ends. Never cleared. Set by the run-parameter set-up.
extern int& pause_on_exit;  // a member of process_mem

// Clears what a run must not inherit from the runs before it. Called by
// run_simulation before anything else.
void start_process_run(process_memory& m);

// Run-start clearing of the plain containers: sizes to zero, capacity kept.
template <class T>
void start_new_run(std::vector<T>& v) {
    v.clear();
}
template <class T>
void start_new_run(std::list<T>& l) {
    l.clear();
}
template <class T>
void start_new_run(std::forward_list<T>& l) {
    l.clear();
}

// The store `which`, made on first use. Each store is reached from one place,
// always with the same T; T provides start_new_run(T&).
template <class T>
T& kept(kept_store which) {
    kept_slot& slot = process_mem.stores[static_cast<std::size_t>(which)];
    if (!slot.data) {
        slot.data = std::make_shared<T>();
        slot.run_start = [](void* p) { start_new_run(*static_cast<T*>(p)); };
    }
    return *static_cast<T*>(slot.data.get());
}

}  // namespace zorva
