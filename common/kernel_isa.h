// The instruction sets the hot kernels are compiled for. The program runs on
// any x86-64 processor: its code takes the baseline instructions, and the
// kernel files are compiled again for x86-64-v3 (AVX2) and x86-64-v4
// (AVX-512), each time into a namespace of its own. Once per process the
// widest set the processor runs is chosen (the model's kernel_dispatch.cpp,
// the toolbox's rbf_lu_dispatch.cpp). Every
// product and sum is rounded on its own in all of them (no fused
// multiply-add), so each gives the same numbers to the last bit.
#pragma once

// The namespace of the kernel code of this file: isa_base, isa_v3 or isa_v4
// (the build sets it for the files compiled again).
#ifndef ZORVA_KERNEL_ISA
#define ZORVA_KERNEL_ISA isa_base
#endif

// The inline functions of the headers the kernels share are compiled with
// each set too; an inline namespace of each set's own keeps one set's copy
// of such a function from standing in for another's at the link.
#define ZORVA_KERNEL_PASTE_(a, b) a##b
#define ZORVA_KERNEL_PASTE(a, b) ZORVA_KERNEL_PASTE_(a, b)
#define ZORVA_KERNEL_INLINES ZORVA_KERNEL_PASTE(ZORVA_KERNEL_ISA, _inlines)

// Declares a kernel entry once in each set's namespace.
#define ZORVA_KERNEL_ENTRY(...)  \
    namespace isa_base {         \
    __VA_ARGS__;                 \
    }                            \
    namespace isa_v3 {           \
    __VA_ARGS__;                 \
    }                            \
    namespace isa_v4 {           \
    __VA_ARGS__;                 \
    }

namespace zorva {

enum class kernel_isa { base, v3, v4 };

// True when the kernels were compiled for `isa` in this program: always for
// base; the wider sets in the optimised builds on x86-64 with GCC or Clang,
// unless the program is compiled for the build machine's processor or with
// the sanitizers (cmake/kernel_variants.cmake).
bool kernel_isa_built(kernel_isa isa);

// True when `isa` was built and this processor runs it.
bool kernel_isa_supported(kernel_isa isa);

// The widest set supported, chosen once per process.
kernel_isa selected_kernel_isa();

// One kernel by set: null where a set was not built.
template <class F>
struct kernel_set {
    F* base;
    F* v3;
    F* v4;

    F* of(kernel_isa isa) const {
        switch (isa) {
            case kernel_isa::v3:
                return v3;
            case kernel_isa::v4:
                return v4;
            case kernel_isa::base:
                break;
        }
        return base;
    }
};

// The kernel_set of the entry `name` declared with ZORVA_KERNEL_ENTRY, in a
// file that sees the build's ZORVA_KERNEL_VARIANTS.
#if ZORVA_KERNEL_VARIANTS
#define ZORVA_KERNEL_SET(name) {&isa_base::name, &isa_v3::name, &isa_v4::name}
#else
#define ZORVA_KERNEL_SET(name) {&isa_base::name, nullptr, nullptr}
#endif

}  // namespace zorva
