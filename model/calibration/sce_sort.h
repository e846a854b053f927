// Ascending order of criteria by a heap sort of an index array, for the
// SCE-UA population and its complexes.
#pragma once

#include <cstddef>
#include <vector>

namespace zorva {

// order[1..count] gets the positions 1..count of f in ascending order of f.
void sce_heap_order(const std::vector<double>& f, std::size_t count, std::vector<std::size_t>& order);

}  // namespace zorva
