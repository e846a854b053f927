/*
 * Takes the budget from process_mem when one is set there, else from the system's memory report,
 * parsed once and then kept.
 */
#include "model/core/memory_budget.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "model/core/process_memory.h"

namespace zorva {

namespace {

// MemTotal of /proc/meminfo in bytes; 0 where the system does not report it.
std::size_t machine_memory() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream fields(line.substr(9));
        unsigned long long kib = 0;
        if (!(fields >> kib)) return 0;
        // Caps a count whose product with 1024 would wrap: with a 32-bit size_t, from 4194304 kiB
        // up.
        if (kib > std::numeric_limits<std::size_t>::max() / 1024) return std::numeric_limits<std::size_t>::max();
        return static_cast<std::size_t>(kib) * 1024;
    }
    return 0;
}

}  // namespace

std::size_t memory_budget() {
    if (process_mem.memory_budget > 0) return process_mem.memory_budget;
    // Read at the first call without a set budget; a failed read's 0 is kept too, never retried.
    static const std::size_t machine = machine_memory();
    return machine > 0 ? machine : std::numeric_limits<std::size_t>::max();
}

void set_memory_budget(std::size_t bytes) { process_mem.memory_budget = bytes; }

}  // namespace zorva
