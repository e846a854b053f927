// The surrogate system's LU decomposition compiled for x86-64-v3
// (AVX2); the build compiles this file only where it can
// (cmake/kernel_variants.cmake) and sets its namespace.
#if ZORVA_KERNEL_VARIANTS
#include "toolbox/search/rbf_lu.cpp"
#endif
