// Processor time of this process in seconds.
#pragma once

#include <ctime>

namespace rt {

inline double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace rt
