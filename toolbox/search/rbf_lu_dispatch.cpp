// The entry of the surrogate system's LU decomposition: through a pointer
// set at its first call, the kernel of the instruction set chosen for the
// processor (selected_kernel_isa).
#include "toolbox/search/rbf_lu.h"

namespace toolbox {

namespace {

constexpr zorva::kernel_set<rbf_lu_fn> decompositions = ZORVA_KERNEL_SET(rbf_lu_decompose);

}  // namespace

rbf_lu_fn* rbf_lu_decompose_for(zorva::kernel_isa isa) { return decompositions.of(isa); }

void rbf_lu_decompose(double* const* rows, int m, double* scale, int* pivot) {
    static rbf_lu_fn* const decompose = decompositions.of(zorva::selected_kernel_isa());
    decompose(rows, m, scale, pivot);
}

}  // namespace toolbox
