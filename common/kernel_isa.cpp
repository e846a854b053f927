// Which instruction sets the kernels were built for and which one this
// processor runs: the widest, chosen once per process.
#include "common/kernel_isa.h"

#include <initializer_list>

namespace zorva {

namespace {

// True when this processor (and its operating system) runs the set.
bool processor_runs(kernel_isa isa) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
#if defined(__clang__)
    // Clang knows no level names: the features that tell the levels apart.
    const bool v3 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                    __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    const bool v4 = v3 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                    __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                    __builtin_cpu_supports("avx512cd");
#else
    const bool v3 = __builtin_cpu_supports("x86-64-v3");
    const bool v4 = __builtin_cpu_supports("x86-64-v4");
#endif
    switch (isa) {
        case kernel_isa::base:
            return true;
        case kernel_isa::v3:
            return v3;
        case kernel_isa::v4:
            return v4;
    }
#endif
    return isa == kernel_isa::base;
}

}  // namespace

bool kernel_isa_built(kernel_isa isa) {
#if ZORVA_KERNEL_VARIANTS
    (void)isa;
    return true;
#else
    return isa == kernel_isa::base;
#endif
}

bool kernel_isa_supported(kernel_isa isa) { return kernel_isa_built(isa) && processor_runs(isa); }

kernel_isa selected_kernel_isa() {
    static const kernel_isa chosen = [] {
        for (const kernel_isa isa : {kernel_isa::v4, kernel_isa::v3})
            if (kernel_isa_supported(isa)) return isa;
        return kernel_isa::base;
    }();
    return chosen;
}

}  // namespace zorva
