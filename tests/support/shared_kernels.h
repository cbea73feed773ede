// Copyright Quorvane. All rights reserved.
// The shared kernels (kernels/shared_kernels.h) at the keys the skin build gives them: the
// rows from which the kernel test executable and the benchmarks make their catalogues,
// the kernel test executable its PTX module (qv_cuda_ptx), and which the tests walk
// through.
#pragma once

#include <array>
#include <cstddef>

#include "compute/catalogue.h"
#include "kernels/shared_kernels.h"

namespace parallelsdk::kernels::test {

using SharedKernel = xKernelRow;

// The recursive Gaussian passes at func_42 .. func_53, the rest of the list at
// func_67 .. func_121.
inline constexpr auto kSkinSharedKeys = std::to_array<xKeyRun>({
    {0, 42, 12},
    {12, 67, 55},
});

inline constexpr auto kSharedKernels = keyedRows<kSharedKernelList, kSkinSharedKeys>();

// Index in kSharedKernels of the first of the twelve input conversions: after the twelve
// recursive Gaussian passes and the two conversions to 3-byte RGB.
inline constexpr std::size_t kFirstInputConversion = 14;

// The list as catalogue rows, for a module to register.
constexpr auto sharedKernelEntries() { return catalogueEntries<kSharedKernels>(); }

}  // namespace parallelsdk::kernels::test
