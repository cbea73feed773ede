// Copyright Quorvane. All rights reserved.
// The shared kernel bodies at the keys the skin build gives them, with their public names:
// the one list from which the kernel test executable and the benchmarks make their
// catalogues, and which the tests walk through.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "compute/catalogue.h"
#include "compute/kernel_param.h"
#include "kernels/box_blur_kernels.h"
#include "kernels/conversion_kernels.h"
#include "kernels/iir_gauss_kernels.h"
#include "kernels/kernel_names.h"
#include "kernels/label_mask_kernels.h"
#include "kernels/mask_combine_kernels.h"
#include "kernels/resample_kernels.h"
#include "kernels/tensor_kernels.h"
#include "kernels/twofold_kernels.h"

namespace parallelsdk::kernels::test {

struct SharedKernel {
  std::string_view key;
  std::string_view publicName;
  xKernelBody body;
};

inline constexpr auto kSharedKernels = std::to_array<SharedKernel>({
    // Conversions between the host formats and YCC, then the twofold scaling.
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
    // Resampling, model input tensors, label masks and mask combination.
    {"func_86", kStridedGatherName, stridedGatherKernel},
    {"func_87", kResample4Tap8Name, resample4Tap8Kernel},
    {"func_88", kResample4TapFloatName, resample4TapFloatKernel},
    {"func_89", kAreaDownscaleMonoName, areaDownscaleMonoKernel},
    {"func_90", kAreaDownscaleGray8Name, areaDownscaleGray8Kernel},
    {"func_91", kYccLinearToFloatName, yccLinearToFloatKernel},
    {"func_92", kYccLinearToRgb8Name, yccLinearToRgb8Kernel},
    {"func_93", kYccAreaDownscaleName, yccAreaDownscaleKernel},
    {"func_94", kYccAreaDownscaleRgb8Name, yccAreaDownscaleRgb8Kernel},
    {"func_95", kTensorFaceLinearName, yccToTensorLinearKernel},
    {"func_96", kTensorFaceAreaName, yccToTensorAreaKernel},
    {"func_97", kTensorFeatLinearName, yccToTensorImageNetKernel},
    {"func_98", kTensorHumanLinearName, yccToTensorImageNetBKernel},
    {"func_99", kLabelMaskLinearName, labelMaskLinearKernel},
    {"func_100", kLabelMaskAreaName, labelMaskAreaKernel},
    {"func_101", kLabelBitMaskLinearName, labelBitMaskLinearKernel},
    {"func_102", kLabelBitMaskAreaName, labelBitMaskAreaKernel},
    {"func_103", kLabelIndexMaskLinearName, labelIndexMaskLinearKernel},
    {"func_104", kLabelIndexMaskAreaName, labelIndexMaskAreaKernel},
    {"func_105", kAreaResampleRgba8Name, areaResampleRgba8Kernel},
    {"func_106", kLinearResampleRgba8Name, linearResampleRgba8Kernel},
    {"func_107", kTensorFeatAreaName, yccToTensorImageNetAreaKernel},
    {"func_108", kTensorHumanAreaName, yccToTensorImageNetAreaBKernel},
    {"func_113", kMaskMaxName, maskMaxKernel},
    {"func_114", kPlaneAverage3Name, planeAverage3Kernel},
    {"func_115", kMaskAverage3Name, maskAverage3Kernel},
    {"func_116", kMaskAverage5Name, maskAverage5Kernel},
    // Recursive Gaussian passes and the running-sum box blur.
    {"func_42", kIirGaussYccLumaHName, iirGaussMonoBackwardKernel},
    {"func_43", kIirGaussYccLumaVDownName, iirGaussMonoVerticalKernel},
    {"func_44", kIirGaussYccLumaVUpName, iirGaussMonoBlendYccKernel},
    {"func_45", kIirGaussYccHName, iirGaussQuadHorizontalKernel},
    {"func_46", kIirGaussYccVDownName, iirGaussQuadVerticalKernel},
    {"func_47", kIirGaussYccVUpName, iirGaussQuadBlendYccKernel},
    {"func_48", kIirGaussRgba8HName, iirGaussQuadHorizontalBKernel},
    {"func_49", kIirGaussRgba8VDownName, iirGaussQuadVerticalBKernel},
    {"func_50", kIirGaussRgba8VUpName, iirGaussQuadBlendRgba8Kernel},
    {"func_51", kIirGaussGray8HName, iirGaussMonoBackwardBKernel},
    {"func_52", kIirGaussGray8VDownName, iirGaussMonoVerticalBKernel},
    {"func_53", kIirGaussGray8VUpName, iirGaussMonoBlendGray8Kernel},
    {"func_109", kIirGaussMask8Stage1Name, iirGaussQuadHorizontalCKernel},
    {"func_110", kIirGaussMask16Stage1Name, iirGaussQuadHorizontalDKernel},
    {"func_111", kIirGaussMaskStage2Name, iirGaussQuadVerticalCKernel},
    {"func_112", kIirGaussMaskStage3Name, iirGaussQuadBlendMaskKernel},
    {"func_117", kBoxBlurMask16Name, boxBlurRowsTransposed16Kernel},
    {"func_118", kBoxBlurMask8Name, boxBlurRowsTransposed8Kernel},
    {"func_119", kBoxBlurChannels16Name, boxBlurRowsTransposed16BKernel},
    {"func_120", kBoxBlurChannels8To16Name, boxBlurRowsTransposed16CKernel},
    {"func_121", kBoxBlurChannels16To8Name, boxBlurRowsTransposed8BKernel},
});

// Index in kSharedKernels of the first of the twelve input conversions.
inline constexpr std::size_t kFirstInputConversion = 2;

template <std::size_t... I>
constexpr auto sharedKernelEntries(std::index_sequence<I...>) {
  return std::array{kernelEntry<kSharedKernels[I].body>(kSharedKernels[I].key,
                                                        kSharedKernels[I].publicName)...};
}

// The list as catalogue rows, for a module's moduleCatalogue().
constexpr auto sharedKernelEntries() {
  return sharedKernelEntries(std::make_index_sequence<kSharedKernels.size()>{});
}

}  // namespace parallelsdk::kernels::test
