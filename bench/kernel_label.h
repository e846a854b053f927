// The label a benchmark of a kernel compiled for several instruction sets
// carries: the set the process took (kernel_isa.h).
#pragma once

#include "common/kernel_isa.h"

inline const char* kernel_label() {
    switch (zorva::selected_kernel_isa()) {
        case zorva::kernel_isa::v4:
            return "kernels x86-64-v4";
        case zorva::kernel_isa::v3:
            return "kernels x86-64-v3";
        case zorva::kernel_isa::base:
            break;
    }
    return zorva::kernel_isa_built(zorva::kernel_isa::v3) ? "kernels x86-64" : "kernels as compiled";
}
