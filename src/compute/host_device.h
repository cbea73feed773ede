// Copyright Quorvane. All rights reserved.
// Qualifier shim for arithmetic shared by the CPU bodies and the CUDA entry points.
//
// Per-pixel arithmetic is written once, in headers whose functions carry QV_HD. g++
// sees plain inline functions; nvcc compiles the same text for the device, so the
// CPU tests exercise exactly the code the GPU runs.
#pragma once

#if defined(__CUDACC__)
#define QV_HD __host__ __device__ inline
#else
#define QV_HD inline
#endif
