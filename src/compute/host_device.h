// Copyright Quorvane. All rights reserved.
// Qualifier shim for arithmetic shared by the CPU bodies and the CUDA entry points.
//
// Per-pixel arithmetic is written once, in headers whose functions carry QV_HD. g++
// sees plain inline functions; nvcc compiles the same text for the device, so the
// CPU tests exercise exactly the code the GPU runs. Kernel bodies, which are defined
// once in their family's source file and called through the catalogue, carry QV_BODY:
// nvcc compiles each build's kernel sources a second time for its PTX module.
#pragma once

#if defined(__CUDACC__)
#define QV_HD __host__ __device__ inline
#define QV_BODY __host__ __device__
#else
#define QV_HD inline
#define QV_BODY
#endif
