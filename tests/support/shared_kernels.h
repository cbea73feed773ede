// Copyright Quorvane. All rights reserved.
// The shared kernel bodies at the keys the skin build gives them, with their public names
// and signatures: the one list from which the kernel test executable and the benchmarks
// make their catalogues, the kernel test executable its PTX module (qv_cuda_ptx), and
// which the tests walk through.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "compute/body_signature.h"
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

using SharedKernel = xKernelRow;

inline constexpr auto kSharedKernels = std::to_array<SharedKernel>({
    // Conversions between the host formats and YCC, then the twofold scaling.
    {"func_67", kFloatToRgb8Name, floatToRgb8Kernel, kConversionSignature},
    {"func_68", kYccToRgb8Name, yccToRgb8Kernel, kConversionSignature},
    {"func_69", kYccFromVuya8Name, yccFromVuya8Kernel, kConversionSignature},
    {"func_70", kYccFromVuyaFloatName, yccFromVuyaFloatKernel, kConversionSignature},
    {"func_71", kYccFromBgra8Name, yccFromBgra8Kernel, kConversionSignature},
    {"func_72", kYccFromHalfName, yccFromHalfKernel, kConversionSignature},
    {"func_73", kYccFromBgraFloatName, yccFromBgraFloatKernel, kConversionSignature},
    {"func_74", kYccFromRgba8Name, yccFromRgba8Kernel, kConversionSignature},
    {"func_75", kYccFromHalfBName, yccFromHalfBKernel, kConversionSignature},
    {"func_76", kYccFromHalfCName, yccFromHalfCKernel, kConversionSignature},
    {"func_77", kYccFromRgbaFloatName, yccFromRgbaFloatKernel, kConversionSignature},
    {"func_78", kYccFromArgb8Name, yccFromArgb8Kernel, kConversionSignature},
    {"func_79", kYccFromArgb15Name, yccFromArgb15Kernel, kConversionSignature},
    {"func_80", kYccFromArgbFloatName, yccFromArgbFloatKernel, kConversionSignature},
    {"func_81", kYccRowSum3Name, yccRowSum3Kernel, kTwofoldSignature},
    {"func_82", kYccDownsample2Name, yccDownsample2Kernel, kTwofoldSignature},
    {"func_83", kYccBoxDown2Name, yccBoxDown2Kernel, kTwofoldSignature},
    {"func_84", kYccUpsample2Stage1Name, yccUpsample2Stage1Kernel, kUpsample2Stage1Signature},
    {"func_85", kYccUpsample2Stage2Name, yccUpsample2Stage2Kernel, kTwofoldSignature},
    // Resampling, model input tensors, label masks and mask combination.
    {"func_86", kStridedGatherName, stridedGatherKernel, kStridedGatherSignature},
    {"func_87", kResample4Tap8Name, resample4Tap8Kernel, kResamplePassSignature},
    {"func_88", kResample4TapFloatName, resample4TapFloatKernel, kResamplePassSignature},
    {"func_89", kAreaDownscaleMonoName, areaDownscaleMonoKernel, kResamplePassSignature},
    {"func_90", kAreaDownscaleGray8Name, areaDownscaleGray8Kernel, kResamplePassSignature},
    {"func_91", kYccLinearToFloatName, yccLinearToFloatKernel, kResamplePassSignature},
    {"func_92", kYccLinearToRgb8Name, yccLinearToRgb8Kernel, kResamplePassSignature},
    {"func_93", kYccAreaDownscaleName, yccAreaDownscaleKernel, kResamplePassSignature},
    {"func_94", kYccAreaDownscaleRgb8Name, yccAreaDownscaleRgb8Kernel, kResamplePassSignature},
    {"func_95", kTensorFaceLinearName, yccToTensorLinearKernel, kTensorPassSignature},
    {"func_96", kTensorFaceAreaName, yccToTensorAreaKernel, kTensorPassSignature},
    {"func_97", kTensorFeatLinearName, yccToTensorImageNetKernel, kTensorPassSignature},
    {"func_98", kTensorHumanLinearName, yccToTensorImageNetBKernel, kTensorPassSignature},
    {"func_99", kLabelMaskLinearName, labelMaskLinearKernel, kLabelPassSignature},
    {"func_100", kLabelMaskAreaName, labelMaskAreaKernel, kLabelPassSignature},
    {"func_101", kLabelBitMaskLinearName, labelBitMaskLinearKernel, kLabelPassSignature},
    {"func_102", kLabelBitMaskAreaName, labelBitMaskAreaKernel, kLabelPassSignature},
    {"func_103", kLabelIndexMaskLinearName, labelIndexMaskLinearKernel, kLabelPassSignature},
    {"func_104", kLabelIndexMaskAreaName, labelIndexMaskAreaKernel, kLabelPassSignature},
    {"func_105", kAreaResampleRgba8Name, areaResampleRgba8Kernel, kResamplePassSignature},
    {"func_106", kLinearResampleRgba8Name, linearResampleRgba8Kernel, kResamplePassSignature},
    {"func_107", kTensorFeatAreaName, yccToTensorImageNetAreaKernel, kTensorPassSignature},
    {"func_108", kTensorHumanAreaName, yccToTensorImageNetAreaBKernel, kTensorPassSignature},
    {"func_113", kMaskMaxName, maskMaxKernel, kMaskMaxSignature},
    {"func_114", kPlaneAverage3Name, planeAverage3Kernel, kPlaneAverage3Signature},
    {"func_115", kMaskAverage3Name, maskAverage3Kernel, kMaskAverage3Signature},
    {"func_116", kMaskAverage5Name, maskAverage5Kernel, kMaskAverage5Signature},
    // Recursive Gaussian passes and the running-sum box blur.
    {"func_42", kIirGaussYccLumaHName, iirGaussMonoBackwardKernel, kIirMonoHorizontalSignature},
    {"func_43", kIirGaussYccLumaVDownName, iirGaussMonoVerticalKernel, kIirMonoVerticalSignature},
    {"func_44", kIirGaussYccLumaVUpName, iirGaussMonoBlendYccKernel, kIirMonoFinalSignature},
    {"func_45", kIirGaussYccHName, iirGaussQuadHorizontalKernel, kIirQuadHorizontalSignature},
    {"func_46", kIirGaussYccVDownName, iirGaussQuadVerticalKernel, kIirQuadVerticalSignature},
    {"func_47", kIirGaussYccVUpName, iirGaussQuadBlendYccKernel, kIirQuadFinalSignature},
    {"func_48", kIirGaussRgba8HName, iirGaussQuadHorizontalBKernel, kIirQuadHorizontalSignature},
    {"func_49", kIirGaussRgba8VDownName, iirGaussQuadVerticalBKernel, kIirQuadVerticalSignature},
    {"func_50", kIirGaussRgba8VUpName, iirGaussQuadBlendRgba8Kernel, kIirQuadFinalSignature},
    {"func_51", kIirGaussGray8HName, iirGaussMonoBackwardBKernel, kIirMonoHorizontalSignature},
    {"func_52", kIirGaussGray8VDownName, iirGaussMonoVerticalBKernel, kIirMonoVerticalSignature},
    {"func_53", kIirGaussGray8VUpName, iirGaussMonoBlendGray8Kernel, kIirMonoFinalSignature},
    {"func_109", kIirGaussMask8Stage1Name, iirGaussQuadHorizontalCKernel,
     kIirQuadHorizontalSignature},
    {"func_110", kIirGaussMask16Stage1Name, iirGaussQuadHorizontalDKernel,
     kIirQuadHorizontalSignature},
    {"func_111", kIirGaussMaskStage2Name, iirGaussQuadVerticalCKernel, kIirQuadVerticalSignature},
    {"func_112", kIirGaussMaskStage3Name, iirGaussQuadBlendMaskKernel, kIirQuadFinalSignature},
    {"func_117", kBoxBlurMask16Name, boxBlurRowsTransposed16Kernel, kBoxBlurThresholdSignature},
    {"func_118", kBoxBlurMask8Name, boxBlurRowsTransposed8Kernel, kBoxBlurThresholdSignature},
    {"func_119", kBoxBlurChannels16Name, boxBlurRowsTransposed16BKernel,
     kBoxBlurPerChannelSignature},
    {"func_120", kBoxBlurChannels8To16Name, boxBlurRowsTransposed16CKernel,
     kBoxBlurPerChannelSignature},
    {"func_121", kBoxBlurChannels16To8Name, boxBlurRowsTransposed8BKernel,
     kBoxBlurPerChannelSignature},
});

// Index in kSharedKernels of the first of the twelve input conversions.
inline constexpr std::size_t kFirstInputConversion = 2;

// The list as catalogue rows, for a module's moduleCatalogue().
constexpr auto sharedKernelEntries() { return catalogueEntries<kSharedKernels>(); }

}  // namespace parallelsdk::kernels::test
