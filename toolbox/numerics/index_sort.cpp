// Index sort by quicksort (median of three, insertion sort on short stretches,
// explicit stack); called by the CMA-ES driver and the surrogate.
#include "toolbox/numerics/index_sort.h"

#include "toolbox/numerics/numerical_error.h"

namespace {

constexpr int kShortStretch = 7;
constexpr int kStackSize = 50;

inline void swap_entries(IntVector& indx, int a, int b) {
    const int t = indx[a];
    indx[a] = indx[b];
    indx[b] = t;
}

// Insertion sort of indx[left..right] by key.
void insertion_sort(const DoubleVector& arr, IntVector& indx, int left, int right) {
    for (int j = left + 1; j <= right; ++j) {
        const int moving = indx[j];
        const double key = arr[moving];
        int i = j - 1;
        for (; i >= left; --i) {
            if (arr[indx[i]] <= key) break;
            indx[i + 1] = indx[i];
        }
        indx[i + 1] = moving;
    }
}

// The two stretches left to sort after a partition: [left, pivot_at - 1] and
// [right_from, right]; entries in between are in their final places.
struct Split {
    int pivot_at;
    int right_from;
};

// Median of three into indx[left + 1], then partition around it.
Split partition(const DoubleVector& arr, IntVector& indx, int left, int right) {
    const int middle = (left + right) / 2;
    swap_entries(indx, middle, left + 1);
    if (arr[indx[left]] > arr[indx[right]]) swap_entries(indx, left, right);
    if (arr[indx[left + 1]] > arr[indx[right]]) swap_entries(indx, left + 1, right);
    if (arr[indx[left]] > arr[indx[left + 1]]) swap_entries(indx, left, left + 1);
    int up = left + 1;
    int down = right;
    const int pivot = indx[left + 1];
    const double key = arr[pivot];
    for (;;) {
        do ++up; while (arr[indx[up]] < key);
        do --down; while (arr[indx[down]] > key);
        if (down < up) break;
        swap_entries(indx, up, down);
    }
    indx[left + 1] = indx[down];
    indx[down] = pivot;
    return Split{down, up};
}

}  // namespace

void indexx(int n, const DoubleVector& arr, IntVector& indx) {
    for (int j = 1; j <= n; ++j) indx[j] = j;
    int stack[kStackSize + 1] = {};
    int top = 0;
    int left = 1;
    int right = n;
    for (;;) {
        if (right - left < kShortStretch) {
            insertion_sort(arr, indx, left, right);
            if (top == 0) return;
            right = stack[top--];
            left = stack[top--];
            continue;
        }
        const Split split = partition(arr, indx, left, right);
        top += 2;
        if (top > kStackSize) numerical_error("NSTACK too small in indexx.");
        if (right - split.right_from + 1 >= split.pivot_at - left) {
            stack[top - 1] = split.right_from;
            stack[top] = right;
            right = split.pivot_at - 1;
        } else {
            stack[top - 1] = left;
            stack[top] = split.pivot_at - 1;
            left = split.right_from;
        }
    }
}
