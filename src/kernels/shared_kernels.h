// Copyright Quorvane. All rights reserved.
// The shared image kernels as every build lists them: each entry its public name, its
// body and the body's signature (declared beside the body), without a key. A build's
// kernel table places runs of this list at keys of its own (xKeyRun, compute/catalogue.h),
// so this is the one place a shared kernel is named together with its body. The order is
// the one in which the builds' keys follow each other; the comments give list indices.
#pragma once

#include <array>

#include "compute/catalogue.h"
#include "kernels/box_blur_kernels.h"
#include "kernels/conversion_kernels.h"
#include "kernels/iir_gauss_kernels.h"
#include "kernels/kernel_names.h"
#include "kernels/label_mask_kernels.h"
#include "kernels/mask_combine_kernels.h"
#include "kernels/resample_kernels.h"
#include "kernels/tensor_kernels.h"
#include "kernels/twofold_kernels.h"

namespace parallelsdk::kernels {

inline constexpr auto kSharedKernelList = std::to_array<xListedKernel>({
    // 0 .. 11: the recursive Gaussian passes of the YCC luma, YCC, 8-bit RGBA and 8-bit
    // gray chains.
    {kIirGaussYccLumaHName, iirGaussMonoBackwardKernel, kIirMonoHorizontalSignature},
    {kIirGaussYccLumaVDownName, iirGaussMonoVerticalKernel, kIirMonoVerticalSignature},
    {kIirGaussYccLumaVUpName, iirGaussMonoBlendYccKernel, kIirMonoFinalSignature},
    {kIirGaussYccHName, iirGaussQuadHorizontalKernel, kIirQuadHorizontalSignature},
    {kIirGaussYccVDownName, iirGaussQuadVerticalKernel, kIirQuadVerticalSignature},
    {kIirGaussYccVUpName, iirGaussQuadBlendYccKernel, kIirQuadFinalSignature},
    {kIirGaussRgba8HName, iirGaussQuadHorizontalBKernel, kIirQuadHorizontalSignature},
    {kIirGaussRgba8VDownName, iirGaussQuadVerticalBKernel, kIirQuadVerticalSignature},
    {kIirGaussRgba8VUpName, iirGaussQuadBlendRgba8Kernel, kIirQuadFinalSignature},
    {kIirGaussGray8HName, iirGaussMonoBackwardBKernel, kIirMonoHorizontalSignature},
    {kIirGaussGray8VDownName, iirGaussMonoVerticalBKernel, kIirMonoVerticalSignature},
    {kIirGaussGray8VUpName, iirGaussMonoBlendGray8Kernel, kIirMonoFinalSignature},
    // 12 .. 30: the conversions between the host formats and YCC, then the twofold
    // scaling.
    {kFloatToRgb8Name, floatToRgb8Kernel, kConversionSignature},
    {kYccToRgb8Name, yccToRgb8Kernel, kConversionSignature},
    {kYccFromVuya8Name, yccFromVuya8Kernel, kConversionSignature},
    {kYccFromVuyaFloatName, yccFromVuyaFloatKernel, kConversionSignature},
    {kYccFromBgra8Name, yccFromBgra8Kernel, kConversionSignature},
    {kYccFromHalfName, yccFromHalfKernel, kConversionSignature},
    {kYccFromBgraFloatName, yccFromBgraFloatKernel, kConversionSignature},
    {kYccFromRgba8Name, yccFromRgba8Kernel, kConversionSignature},
    {kYccFromHalfBName, yccFromHalfBKernel, kConversionSignature},
    {kYccFromHalfCName, yccFromHalfCKernel, kConversionSignature},
    {kYccFromRgbaFloatName, yccFromRgbaFloatKernel, kConversionSignature},
    {kYccFromArgb8Name, yccFromArgb8Kernel, kConversionSignature},
    {kYccFromArgb15Name, yccFromArgb15Kernel, kConversionSignature},
    {kYccFromArgbFloatName, yccFromArgbFloatKernel, kConversionSignature},
    {kYccRowSum3Name, yccRowSum3Kernel, kTwofoldSignature},
    {kYccDownsample2Name, yccDownsample2Kernel, kTwofoldSignature},
    {kYccBoxDown2Name, yccBoxDown2Kernel, kTwofoldSignature},
    {kYccUpsample2Stage1Name, yccUpsample2Stage1Kernel, kUpsample2Stage1Signature},
    {kYccUpsample2Stage2Name, yccUpsample2Stage2Kernel, kTwofoldSignature},
    // 31 .. 53: resampling, model input tensors and label masks.
    {kStridedGatherName, stridedGatherKernel, kStridedGatherSignature},
    {kResample4Tap8Name, resample4Tap8Kernel, kResamplePassSignature},
    {kResample4TapFloatName, resample4TapFloatKernel, kResamplePassSignature},
    {kAreaDownscaleMonoName, areaDownscaleMonoKernel, kResamplePassSignature},
    {kAreaDownscaleGray8Name, areaDownscaleGray8Kernel, kResamplePassSignature},
    {kYccLinearToFloatName, yccLinearToFloatKernel, kResamplePassSignature},
    {kYccLinearToRgb8Name, yccLinearToRgb8Kernel, kResamplePassSignature},
    {kYccAreaDownscaleName, yccAreaDownscaleKernel, kResamplePassSignature},
    {kYccAreaDownscaleRgb8Name, yccAreaDownscaleRgb8Kernel, kResamplePassSignature},
    {kTensorFaceLinearName, yccToTensorLinearKernel, kTensorPassSignature},
    {kTensorFaceAreaName, yccToTensorAreaKernel, kTensorPassSignature},
    {kTensorFeatLinearName, yccToTensorImageNetKernel, kTensorPassSignature},
    {kTensorHumanLinearName, yccToTensorImageNetBKernel, kTensorPassSignature},
    {kLabelMaskLinearName, labelMaskLinearKernel, kLabelPassSignature},
    {kLabelMaskAreaName, labelMaskAreaKernel, kLabelPassSignature},
    {kLabelBitMaskLinearName, labelBitMaskLinearKernel, kLabelPassSignature},
    {kLabelBitMaskAreaName, labelBitMaskAreaKernel, kLabelPassSignature},
    {kLabelIndexMaskLinearName, labelIndexMaskLinearKernel, kLabelPassSignature},
    {kLabelIndexMaskAreaName, labelIndexMaskAreaKernel, kLabelPassSignature},
    {kAreaResampleRgba8Name, areaResampleRgba8Kernel, kResamplePassSignature},
    {kLinearResampleRgba8Name, linearResampleRgba8Kernel, kResamplePassSignature},
    {kTensorFeatAreaName, yccToTensorImageNetAreaKernel, kTensorPassSignature},
    {kTensorHumanAreaName, yccToTensorImageNetAreaBKernel, kTensorPassSignature},
    // 54 .. 66: the recursive Gaussian passes of the mask chain, the mask combinations and
    // the running-sum box blurs.
    {kIirGaussMask8Stage1Name, iirGaussQuadHorizontalCKernel, kIirQuadHorizontalSignature},
    {kIirGaussMask16Stage1Name, iirGaussQuadHorizontalDKernel, kIirQuadHorizontalSignature},
    {kIirGaussMaskStage2Name, iirGaussQuadVerticalCKernel, kIirQuadVerticalSignature},
    {kIirGaussMaskStage3Name, iirGaussQuadBlendMaskKernel, kIirQuadFinalSignature},
    {kMaskMaxName, maskMaxKernel, kMaskMaxSignature},
    {kPlaneAverage3Name, planeAverage3Kernel, kPlaneAverage3Signature},
    {kMaskAverage3Name, maskAverage3Kernel, kMaskAverage3Signature},
    {kMaskAverage5Name, maskAverage5Kernel, kMaskAverage5Signature},
    {kBoxBlurMask16Name, boxBlurRowsTransposed16Kernel, kBoxBlurThresholdSignature},
    {kBoxBlurMask8Name, boxBlurRowsTransposed8Kernel, kBoxBlurThresholdSignature},
    {kBoxBlurChannels16Name, boxBlurRowsTransposed16BKernel, kBoxBlurPerChannelSignature},
    {kBoxBlurChannels8To16Name, boxBlurRowsTransposed16CKernel, kBoxBlurPerChannelSignature},
    {kBoxBlurChannels16To8Name, boxBlurRowsTransposed8BKernel, kBoxBlurPerChannelSignature},
});

}  // namespace parallelsdk::kernels
