// Copyright Quorvane. All rights reserved.
// The shared conversion and twofold scaling bodies at the keys the skin build gives them,
// with their public names: the catalogue of this test executable and the list the tests
// walk through.
#pragma once

#include <array>
#include <string_view>

#include "compute/kernel_param.h"
#include "kernels/conversion_kernels.h"
#include "kernels/kernel_names.h"
#include "kernels/twofold_kernels.h"

namespace parallelsdk::kernels::test {

struct SharedKernel {
  std::string_view key;
  std::string_view publicName;
  xKernelBody body;
};

inline constexpr std::array<SharedKernel, 19> kSharedKernels{{
    {"func_67", kFloatToRgb8Name, floatToRgb8Kernel},
    {"func_68", kYccToRgb8Name, yccToRgb8Kernel},
    {"func_69", kYccFromVuya8Name, yccFromVuya8Kernel},
    {"func_70", kYccFromVuyaFloatName, yccFromVuyaFloatKernel},
    {"func_71", kYccFromBgra8Name, yccFromBgra8Kernel},
    {"func_72", kYccFromHalfName, yccFromHalfKernel},
    {"func_73", kYccFromBgraFloatName, yccFromBgraFloatKernel},
    {"func_74", kYccFromRgba8Name, yccFromRgba8Kernel},
    {"func_75", kYccFromHalfBName, yccFromHalfBKernel},
    {"func_76", kYccFromHalfCName, yccFromHalfCKernel},
    {"func_77", kYccFromRgbaFloatName, yccFromRgbaFloatKernel},
    {"func_78", kYccFromArgb8Name, yccFromArgb8Kernel},
    {"func_79", kYccFromArgb15Name, yccFromArgb15Kernel},
    {"func_80", kYccFromArgbFloatName, yccFromArgbFloatKernel},
    {"func_81", kYccRowSum3Name, yccRowSum3Kernel},
    {"func_82", kYccDownsample2Name, yccDownsample2Kernel},
    {"func_83", kYccBoxDown2Name, yccBoxDown2Kernel},
    {"func_84", kYccUpsample2Stage1Name, yccUpsample2Stage1Kernel},
    {"func_85", kYccUpsample2Stage2Name, yccUpsample2Stage2Kernel},
}};

// Index in kSharedKernels of the first of the twelve input conversions.
inline constexpr std::size_t kFirstInputConversion = 2;

}  // namespace parallelsdk::kernels::test
