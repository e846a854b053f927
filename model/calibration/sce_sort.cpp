// Heap sort of an index array by ascending criterion, for the SCE-UA search.
#include "model/calibration/sce_sort.h"

#include <utility>

namespace zorva {

namespace {

// Moves the entry at `root` down the max-heap order[1..last] (keyed by f)
// until both its children are no larger.
void sift_down(const std::vector<double>& f, std::vector<std::size_t>& order, std::size_t root, std::size_t last) {
    const std::size_t moving = order[root];
    std::size_t at = root;
    for (std::size_t child = 2 * at; child <= last; child = 2 * at) {
        if (child < last && f[order[child]] < f[order[child + 1]]) ++child;
        if (!(f[moving] < f[order[child]])) break;
        order[at] = order[child];
        at = child;
    }
    order[at] = moving;
}

}  // namespace

void sce_heap_order(const std::vector<double>& f, std::size_t count, std::vector<std::size_t>& order) {
    order.assign(count + 1, 0);
    for (std::size_t i = 1; i <= count; ++i) order[i] = i;
    if (count < 2) return;
    for (std::size_t root = count / 2; root >= 1; --root) sift_down(f, order, root, count);
    for (std::size_t last = count; last > 1; --last) {
        std::swap(order[1], order[last]);
        sift_down(f, order, 1, last - 1);
    }
}

}  // namespace zorva
