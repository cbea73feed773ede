// Copyright Quorvane. All rights reserved.
// Run-time dispatch of the CPU bodies whose row loops the compiler vectorises.
//
// A body marked QV_CPU_CLONES is compiled three times, for the x86-64 baseline (SSE2), for
// x86-64-v3 (AVX2) and for x86-64-v4 (AVX-512), and the loader picks the widest the
// processor runs. Everything the body calls is inlined into it (flatten), so its row loop
// is compiled for the clone's instruction set too. Only the instruction set differs: these
// sources are compiled without floating-point contraction, so each clone computes the same
// bits as the baseline and as the device. Elsewhere (nvcc, other compilers and targets) the
// mark is empty, and under ThreadSanitizer too: the loader calls a clone's resolver while it
// relocates the program, before the sanitizer's run time that the resolver calls into exists.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__CUDACC__) && \
    !defined(__SANITIZE_THREAD__)
#define QV_CPU_CLONES \
  __attribute__((flatten, target_clones("default", "arch=x86-64-v3", "arch=x86-64-v4")))
#else
#define QV_CPU_CLONES
#endif
