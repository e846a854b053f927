// The Richards column solver compiled for x86-64-v3
// (AVX2); the build compiles this file only where it can
// (kernel_isa.h) and sets its namespace.
#if ZORVA_KERNEL_VARIANTS
#include "model/process/richards_solver.cpp"
#endif
