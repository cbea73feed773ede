// Copyright Quorvane. All rights reserved.
// The noise build's kernel table: its own kernels at func_0 .. func_46 and the shared image
// kernels at func_47 .. func_58 and func_72 .. func_126, each row with its public name, its
// body and the body's signature (declared beside the body). The one list from which the
// noise catalogue (noise_catalogue.h) and the noise build's PTX module (qv_cuda_ptx) are
// made, so a public name resolves to the same body on either device.
#pragma once

#include <array>

#include "compute/catalogue.h"
#include "kernels/box_blur_kernels.h"
#include "kernels/conversion_kernels.h"
#include "kernels/iir_gauss_kernels.h"
#include "kernels/kernel_names.h"
#include "kernels/label_mask_kernels.h"
#include "kernels/mask_combine_kernels.h"
#include "kernels/noise/blur_edges_kernels.h"
#include "kernels/noise/combine_levels_kernels.h"
#include "kernels/noise/combine_maps_kernels.h"
#include "kernels/noise/combine_sources_kernels.h"
#include "kernels/noise/edge_kernels.h"
#include "kernels/noise/light_only_kernels.h"
#include "kernels/noise/noise_kernel_names.h"
#include "kernels/noise/smooth_edges_kernels.h"
#include "kernels/resample_kernels.h"
#include "kernels/tensor_kernels.h"
#include "kernels/twofold_kernels.h"

namespace mz::kernels {
// The shared kernels' names, bodies and signatures are named unqualified in the table only.
namespace table {

using namespace parallelsdk::kernels;

inline constexpr auto kNoiseKernels = std::to_array<parallelsdk::xKernelRow>({
    // The noise build's own kernels: analysis, smoothing, the level combine and the
    // light-only output, then the temporal combines and the edge blur.
    {"func_0", kEdgeDetectorName, edgeDetectorKernel, kEdgeDetectorSignature},
    {"func_1", kEdgeDetectorFastName, edgeDetectorFastKernel, kEdgeDetectorSignature},
    {"func_2", kEdgeStrengthName, edgeStrengthKernel, kEdgeStrengthSignature},
    {"func_3", kGradientName, gradientTempBufferKernel, kGradientSignature},
    {"func_4", kGradientCorrectionName, gradientCorrectionKernel, kGradientCorrectionSignature},
    {"func_5", kSmoothEdgesName, smoothEdgesKernel, kSmoothEdgesSignature},
    {"func_6", "process_mz_combineLevels_YCC", combineLevelsKernel_Ycc, kCombineLevelsSignature},
    {"func_7", "process_mz_combineLevels_VUYA8", combineLevelsKernel_Vuya8,
     kCombineLevelsSignature},
    {"func_8", "process_mz_combineLevels_VUYA32", combineLevelsKernel_VuyaF32,
     kCombineLevelsSignature},
    {"func_9", "process_mz_combineLevels_BGRA8", combineLevelsKernel_Bgra8,
     kCombineLevelsSignature},
    {"func_10", "process_mz_combineLevels_BGRAHalf", combineLevelsKernel_BgraF16,
     kCombineLevelsSignature},
    {"func_11", "process_mz_combineLevels_BGRA32", combineLevelsKernel_BgraF32,
     kCombineLevelsSignature},
    {"func_12", "process_mz_combineLevels_RGBA8", combineLevelsKernel_Rgba8,
     kCombineLevelsSignature},
    {"func_13", "process_mz_combineLevels_RGBA16", combineLevelsKernel_RgbaF16a,
     kCombineLevelsSignature},
    {"func_14", "process_mz_combineLevels_RGBAHalf", combineLevelsKernel_RgbaF16b,
     kCombineLevelsSignature},
    {"func_15", "process_mz_combineLevels_RGBA32", combineLevelsKernel_RgbaF32,
     kCombineLevelsSignature},
    {"func_16", "process_mz_combineLevels_ARGB8", combineLevelsKernel_Argb8,
     kCombineLevelsSignature},
    {"func_17", "process_mz_combineLevels_ARGB15", combineLevelsKernel_Argb16,
     kCombineLevelsSignature},
    {"func_18", "process_mz_combineLevels_ARGB32", combineLevelsKernel_ArgbF32,
     kCombineLevelsSignature},
    {"func_19", kCombineLevelsGradedName, combineLevelsKernel_YccGraded, kCombineLevelsSignature},
    {"func_20", "process_mz_applyLightOnly_VUYA8", applyLightOnlyKernel_Vuya8,
     kApplyLightOnlySignature},
    {"func_21", "process_mz_applyLightOnly_VUYA32", applyLightOnlyKernel_VuyaF32,
     kApplyLightOnlySignature},
    {"func_22", "process_mz_applyLightOnly_BGRA8", applyLightOnlyKernel_Bgra8,
     kApplyLightOnlySignature},
    {"func_23", "process_mz_applyLightOnly_BGRAHalf", applyLightOnlyKernel_BgraF16,
     kApplyLightOnlySignature},
    {"func_24", "process_mz_applyLightOnly_BGRA32", applyLightOnlyKernel_BgraF32,
     kApplyLightOnlySignature},
    {"func_25", "process_mz_applyLightOnly_RGBA8", applyLightOnlyKernel_Rgba8,
     kApplyLightOnlySignature},
    {"func_26", "process_mz_applyLightOnly_RGBA16", applyLightOnlyKernel_RgbaF16a,
     kApplyLightOnlySignature},
    {"func_27", "process_mz_applyLightOnly_RGBAHalf", applyLightOnlyKernel_RgbaF16b,
     kApplyLightOnlySignature},
    {"func_28", "process_mz_applyLightOnly_RGBA32", applyLightOnlyKernel_RgbaF32,
     kApplyLightOnlySignature},
    {"func_29", "process_mz_applyLightOnly_ARGB8", applyLightOnlyKernel_Argb8,
     kApplyLightOnlySignature},
    {"func_30", "process_mz_applyLightOnly_ARGB15", applyLightOnlyKernel_Argb16,
     kApplyLightOnlySignature},
    {"func_31", "process_mz_applyLightOnly_ARGB32", applyLightOnlyKernel_ArgbF32,
     kApplyLightOnlySignature},
    {"func_32", "process_mz_applyLightOnly_YCC", applyLightOnlyKernel_Ycc,
     kApplyLightOnlySignature},
    {"func_33", kCombineEdgesMean3Name, combineEdgeMedian3Kernel, kCombineMaps3Signature},
    {"func_34", kCombineEdgesMedian3Name, combineOrientationVote3Kernel, kCombineMaps3Signature},
    {"func_35", kCombineEdgesMean5Name, combineEdgeMedian5Kernel, kCombineMaps5Signature},
    {"func_36", kCombineEdgesMedian5Name, combineOrientationVote5Kernel, kCombineMaps5Signature},
    {"func_37", kCombineEdgesMean7Name, combineEdgeMedian7Kernel, kCombineMaps7Signature},
    {"func_38", kCombineEdgesMedian7Name, combineOrientationVote7Kernel, kCombineMaps7Signature},
    {"func_39", kCombineEdgesMean3ColorName, combineColourEdges3Kernel, kCombineMaps3Signature},
    {"func_40", kCombineEdgesMedian3ColorName, combineColourOrientations3Kernel,
     kCombineMaps3Signature},
    {"func_41", kCombineEdgesMean5ColorName, combineColourEdges5Kernel, kCombineMaps5Signature},
    {"func_42", kCombineEdgesMedian5ColorName, combineColourOrientations5Kernel,
     kCombineMaps5Signature},
    {"func_43", kCombineEdgesMean7ColorName, combineColourEdges7Kernel, kCombineMaps7Signature},
    {"func_44", kCombineEdgesMedian7ColorName, combineColourOrientations7Kernel,
     kCombineMaps7Signature},
    {"func_45", kCombineSources7Name, combineSources7Kernel, kCombineSources7Signature},
    {"func_46", kBlurEdgesName, blurEdgesKernel, kBlurEdgesSignature},
    // Shared image kernels: the recursive Gaussian passes, then the conversions, scaling,
    // resampling, tensors, masks and box blurs.
    {"func_47", kIirGaussYccLumaHName, iirGaussMonoBackwardKernel, kIirMonoHorizontalSignature},
    {"func_48", kIirGaussYccLumaVDownName, iirGaussMonoVerticalKernel, kIirMonoVerticalSignature},
    {"func_49", kIirGaussYccLumaVUpName, iirGaussMonoBlendYccKernel, kIirMonoFinalSignature},
    {"func_50", kIirGaussYccHName, iirGaussQuadHorizontalKernel, kIirQuadHorizontalSignature},
    {"func_51", kIirGaussYccVDownName, iirGaussQuadVerticalKernel, kIirQuadVerticalSignature},
    {"func_52", kIirGaussYccVUpName, iirGaussQuadBlendYccKernel, kIirQuadFinalSignature},
    {"func_53", kIirGaussRgba8HName, iirGaussQuadHorizontalBKernel, kIirQuadHorizontalSignature},
    {"func_54", kIirGaussRgba8VDownName, iirGaussQuadVerticalBKernel, kIirQuadVerticalSignature},
    {"func_55", kIirGaussRgba8VUpName, iirGaussQuadBlendRgba8Kernel, kIirQuadFinalSignature},
    {"func_56", kIirGaussGray8HName, iirGaussMonoBackwardBKernel, kIirMonoHorizontalSignature},
    {"func_57", kIirGaussGray8VDownName, iirGaussMonoVerticalBKernel, kIirMonoVerticalSignature},
    {"func_58", kIirGaussGray8VUpName, iirGaussMonoBlendGray8Kernel, kIirMonoFinalSignature},
    {"func_72", kFloatToRgb8Name, floatToRgb8Kernel, kConversionSignature},
    {"func_73", kYccToRgb8Name, yccToRgb8Kernel, kConversionSignature},
    {"func_74", kYccFromVuya8Name, yccFromVuya8Kernel, kConversionSignature},
    {"func_75", kYccFromVuyaFloatName, yccFromVuyaFloatKernel, kConversionSignature},
    {"func_76", kYccFromBgra8Name, yccFromBgra8Kernel, kConversionSignature},
    {"func_77", kYccFromHalfName, yccFromHalfKernel, kConversionSignature},
    {"func_78", kYccFromBgraFloatName, yccFromBgraFloatKernel, kConversionSignature},
    {"func_79", kYccFromRgba8Name, yccFromRgba8Kernel, kConversionSignature},
    {"func_80", kYccFromHalfBName, yccFromHalfBKernel, kConversionSignature},
    {"func_81", kYccFromHalfCName, yccFromHalfCKernel, kConversionSignature},
    {"func_82", kYccFromRgbaFloatName, yccFromRgbaFloatKernel, kConversionSignature},
    {"func_83", kYccFromArgb8Name, yccFromArgb8Kernel, kConversionSignature},
    {"func_84", kYccFromArgb15Name, yccFromArgb15Kernel, kConversionSignature},
    {"func_85", kYccFromArgbFloatName, yccFromArgbFloatKernel, kConversionSignature},
    {"func_86", kYccRowSum3Name, yccRowSum3Kernel, kTwofoldSignature},
    {"func_87", kYccDownsample2Name, yccDownsample2Kernel, kTwofoldSignature},
    {"func_88", kYccBoxDown2Name, yccBoxDown2Kernel, kTwofoldSignature},
    {"func_89", kYccUpsample2Stage1Name, yccUpsample2Stage1Kernel, kUpsample2Stage1Signature},
    {"func_90", kYccUpsample2Stage2Name, yccUpsample2Stage2Kernel, kTwofoldSignature},
    {"func_91", kStridedGatherName, stridedGatherKernel, kStridedGatherSignature},
    {"func_92", kResample4Tap8Name, resample4Tap8Kernel, kResamplePassSignature},
    {"func_93", kResample4TapFloatName, resample4TapFloatKernel, kResamplePassSignature},
    {"func_94", kAreaDownscaleMonoName, areaDownscaleMonoKernel, kResamplePassSignature},
    {"func_95", kAreaDownscaleGray8Name, areaDownscaleGray8Kernel, kResamplePassSignature},
    {"func_96", kYccLinearToFloatName, yccLinearToFloatKernel, kResamplePassSignature},
    {"func_97", kYccLinearToRgb8Name, yccLinearToRgb8Kernel, kResamplePassSignature},
    {"func_98", kYccAreaDownscaleName, yccAreaDownscaleKernel, kResamplePassSignature},
    {"func_99", kYccAreaDownscaleRgb8Name, yccAreaDownscaleRgb8Kernel, kResamplePassSignature},
    {"func_100", kTensorFaceLinearName, yccToTensorLinearKernel, kTensorPassSignature},
    {"func_101", kTensorFaceAreaName, yccToTensorAreaKernel, kTensorPassSignature},
    {"func_102", kTensorFeatLinearName, yccToTensorImageNetKernel, kTensorPassSignature},
    {"func_103", kTensorHumanLinearName, yccToTensorImageNetBKernel, kTensorPassSignature},
    {"func_104", kLabelMaskLinearName, labelMaskLinearKernel, kLabelPassSignature},
    {"func_105", kLabelMaskAreaName, labelMaskAreaKernel, kLabelPassSignature},
    {"func_106", kLabelBitMaskLinearName, labelBitMaskLinearKernel, kLabelPassSignature},
    {"func_107", kLabelBitMaskAreaName, labelBitMaskAreaKernel, kLabelPassSignature},
    {"func_108", kLabelIndexMaskLinearName, labelIndexMaskLinearKernel, kLabelPassSignature},
    {"func_109", kLabelIndexMaskAreaName, labelIndexMaskAreaKernel, kLabelPassSignature},
    {"func_110", kAreaResampleRgba8Name, areaResampleRgba8Kernel, kResamplePassSignature},
    {"func_111", kLinearResampleRgba8Name, linearResampleRgba8Kernel, kResamplePassSignature},
    {"func_112", kTensorFeatAreaName, yccToTensorImageNetAreaKernel, kTensorPassSignature},
    {"func_113", kTensorHumanAreaName, yccToTensorImageNetAreaBKernel, kTensorPassSignature},
    {"func_114", kIirGaussMask8Stage1Name, iirGaussQuadHorizontalCKernel,
     kIirQuadHorizontalSignature},
    {"func_115", kIirGaussMask16Stage1Name, iirGaussQuadHorizontalDKernel,
     kIirQuadHorizontalSignature},
    {"func_116", kIirGaussMaskStage2Name, iirGaussQuadVerticalCKernel, kIirQuadVerticalSignature},
    {"func_117", kIirGaussMaskStage3Name, iirGaussQuadBlendMaskKernel, kIirQuadFinalSignature},
    {"func_118", kMaskMaxName, maskMaxKernel, kMaskMaxSignature},
    {"func_119", kPlaneAverage3Name, planeAverage3Kernel, kPlaneAverage3Signature},
    {"func_120", kMaskAverage3Name, maskAverage3Kernel, kMaskAverage3Signature},
    {"func_121", kMaskAverage5Name, maskAverage5Kernel, kMaskAverage5Signature},
    {"func_122", kBoxBlurMask16Name, boxBlurRowsTransposed16Kernel, kBoxBlurThresholdSignature},
    {"func_123", kBoxBlurMask8Name, boxBlurRowsTransposed8Kernel, kBoxBlurThresholdSignature},
    {"func_124", kBoxBlurChannels16Name, boxBlurRowsTransposed16BKernel,
     kBoxBlurPerChannelSignature},
    {"func_125", kBoxBlurChannels8To16Name, boxBlurRowsTransposed16CKernel,
     kBoxBlurPerChannelSignature},
    {"func_126", kBoxBlurChannels16To8Name, boxBlurRowsTransposed8BKernel,
     kBoxBlurPerChannelSignature},
});

}  // namespace table

using table::kNoiseKernels;

}  // namespace mz::kernels
