// Copyright Quorvane. All rights reserved.
// The grain build's kernel table: its own kernels at func_0 .. func_83 and the shared image
// kernels (kernels/shared_kernels.h) at func_84 .. func_95 and func_109 .. func_163, each
// row with its public name, its body and the body's signature (declared beside the body).
// The one list from which the grain catalogue (grain_catalogue.h) and the grain build's
// PTX module (qv_cuda_ptx) are made, so a public name resolves to the same body on either
// device. The own keys a family has not been built for yet are left free.
#pragma once

#include <array>

#include "compute/catalogue.h"
#include "kernels/grain/apply_lut_kernels.h"
#include "kernels/grain/box_blur_transpose_kernels.h"
#include "kernels/grain/color_lut_build_kernels.h"
#include "kernels/grain/grain_apply_kernels.h"
#include "kernels/grain/grain_kernel_names.h"
#include "kernels/grain/grain_synthesis_kernels.h"
#include "kernels/grain/halation_kernels.h"
#include "kernels/grain/halation_view_kernels.h"
#include "kernels/grain/rgb16_output_kernels.h"
#include "kernels/grain/threshold_mask_kernels.h"
#include "kernels/iir_gauss_kernels.h"
#include "kernels/shared_kernels.h"

namespace hx::kernels {

namespace pk = parallelsdk::kernels;

inline constexpr auto kGrainOwnKernels = std::to_array<parallelsdk::xKernelRow>({
    // The source frame to the plain and the graded 16-bit RGB images.
    {"func_0", "process_apply3DLUT_VUYA8", grainApply3DLutKernel_Vuya8, kApply3DLutSignature},
    {"func_1", "process_apply3DLUT_VUYA32", grainApply3DLutKernel_VuyaF32, kApply3DLutSignature},
    {"func_2", "process_apply3DLUT_BGRA8", grainApply3DLutKernel_Bgra8, kApply3DLutSignature},
    {"func_3", "process_apply3DLUT_BGRAHalf", grainApply3DLutKernel_BgraF16, kApply3DLutSignature},
    {"func_4", "process_apply3DLUT_BGRA32", grainApply3DLutKernel_BgraF32, kApply3DLutSignature},
    {"func_5", "process_apply3DLUT_RGBA8", grainApply3DLutKernel_Rgba8, kApply3DLutSignature},
    {"func_6", "process_apply3DLUT_RGBA16", grainApply3DLutKernel_RgbaF16a, kApply3DLutSignature},
    {"func_7", "process_apply3DLUT_RGBAHalf", grainApply3DLutKernel_RgbaF16b, kApply3DLutSignature},
    {"func_8", "process_apply3DLUT_RGBA32", grainApply3DLutKernel_RgbaF32, kApply3DLutSignature},
    {"func_9", "process_apply3DLUT_ARGB8", grainApply3DLutKernel_Argb8, kApply3DLutSignature},
    {"func_10", "process_apply3DLUT_ARGB15", grainApply3DLutKernel_Argb16, kApply3DLutSignature},
    {"func_11", "process_apply3DLUT_ARGB32", grainApply3DLutKernel_ArgbF32, kApply3DLutSignature},
    // The grain synthesis on the three grain planes, and the seam blends and the row copy
    // that no step asks for.
    {"func_12", kFineGrainName, fineGrainGenerateKernel, kFineGrainSignature},
    {"func_13", kScaleGrainName, grainPlaneScaleKernel, kGrainScaleSignature},
    {"func_14", kWrapGrainRowsName, grainPlaneWrapRowsKernel, kGrainSeamSignature},
    {"func_15", kWrapGrainColumnsName, grainPlaneWrapColumnsKernel, kGrainSeamSignature},
    {"func_16", kImageCopy32Name, imageCopy32Kernel, kImageCopy32Signature},
    {"func_17", kSmoothGrainName, grainPlaneSmoothKernel, kGrainSmoothSignature},
    // The grain apply into the host's output frame.
    {"func_18", "process_applyHXGrain_VUYA8", grainApplyKernel_Vuya8, kGrainApplySignature},
    {"func_19", "process_applyHXGrain_VUYA32", grainApplyKernel_VuyaF32, kGrainApplySignature},
    {"func_20", "process_applyHXGrain_BGRA8", grainApplyKernel_Bgra8, kGrainApplySignature},
    {"func_21", "process_applyHXGrain_BGRAHalf", grainApplyKernel_BgraF16, kGrainApplySignature},
    {"func_22", "process_applyHXGrain_BGRA32", grainApplyKernel_BgraF32, kGrainApplySignature},
    {"func_23", "process_applyHXGrain_RGBA8", grainApplyKernel_Rgba8, kGrainApplySignature},
    {"func_24", "process_applyHXGrain_RGBA16", grainApplyKernel_RgbaF16a, kGrainApplySignature},
    {"func_25", "process_applyHXGrain_RGBAHalf", grainApplyKernel_RgbaF16b, kGrainApplySignature},
    {"func_26", "process_applyHXGrain_RGBA32", grainApplyKernel_RgbaF32, kGrainApplySignature},
    {"func_27", "process_applyHXGrain_ARGB8", grainApplyKernel_Argb8, kGrainApplySignature},
    {"func_28", "process_applyHXGrain_ARGB15", grainApplyKernel_Argb16, kGrainApplySignature},
    {"func_29", "process_applyHXGrain_ARGB32", grainApplyKernel_ArgbF32, kGrainApplySignature},
    // Threshold masks and the 16-bit RGB output, asked for by no step. In the luma family
    // the RGBA float member comes before the second RGBA half one.
    {"func_30", kFloatThresholdMaskName, floatThresholdMaskKernel, kFloatThresholdSignature},
    {"func_31", "process_thresholdMaskLuma_VUYA8", lumaThresholdMaskKernel_Vuya8,
     kLumaThresholdSignature},
    {"func_32", "process_thresholdMaskLuma_VUYA32", lumaThresholdMaskKernel_VuyaF32,
     kLumaThresholdSignature},
    {"func_33", "process_thresholdMaskLuma_BGRA8", lumaThresholdMaskKernel_Bgra8,
     kLumaThresholdSignature},
    {"func_34", "process_thresholdMaskLuma_BGRAHalf", lumaThresholdMaskKernel_BgraF16,
     kLumaThresholdSignature},
    {"func_35", "process_thresholdMaskLuma_BGRA32", lumaThresholdMaskKernel_BgraF32,
     kLumaThresholdSignature},
    {"func_36", "process_thresholdMaskLuma_RGBA8", lumaThresholdMaskKernel_Rgba8,
     kLumaThresholdSignature},
    {"func_37", "process_thresholdMaskLuma_RGBA16", lumaThresholdMaskKernel_RgbaF16a,
     kLumaThresholdSignature},
    {"func_38", "process_thresholdMaskLuma_RGBA32", lumaThresholdMaskKernel_RgbaF32,
     kLumaThresholdSignature},
    {"func_39", "process_thresholdMaskLuma_RGBAHalf", lumaThresholdMaskKernel_RgbaF16b,
     kLumaThresholdSignature},
    {"func_40", "process_thresholdMaskLuma_ARGB8", lumaThresholdMaskKernel_Argb8,
     kLumaThresholdSignature},
    {"func_41", "process_thresholdMaskLuma_ARGB15", lumaThresholdMaskKernel_Argb16,
     kLumaThresholdSignature},
    {"func_42", "process_thresholdMaskLuma_ARGB32", lumaThresholdMaskKernel_ArgbF32,
     kLumaThresholdSignature},
    {"func_43", "process_RGB16_to_VUYA8", rgb16ToHostKernel_Vuya8, kRgb16ToHostSignature},
    {"func_44", "process_RGB16_to_VUYA32", rgb16ToHostKernel_VuyaF32, kRgb16ToHostSignature},
    {"func_45", "process_RGB16_to_BGRA8", rgb16ToHostKernel_Bgra8, kRgb16ToHostSignature},
    {"func_46", "process_RGB16_to_BGRAHalf", rgb16ToHostKernel_BgraF16, kRgb16ToHostSignature},
    {"func_47", "process_RGB16_to_BGRA32", rgb16ToHostKernel_BgraF32, kRgb16ToHostSignature},
    {"func_48", "process_RGB16_to_RGBA8", rgb16ToHostKernel_Rgba8, kRgb16ToHostSignature},
    {"func_49", "process_RGB16_to_RGBA16", rgb16ToHostKernel_RgbaF16a, kRgb16ToHostSignature},
    {"func_50", "process_RGB16_to_RGBAHalf", rgb16ToHostKernel_RgbaF16b, kRgb16ToHostSignature},
    {"func_51", "process_RGB16_to_RGBA32", rgb16ToHostKernel_RgbaF32, kRgb16ToHostSignature},
    {"func_52", "process_RGB16_to_ARGB8", rgb16ToHostKernel_Argb8, kRgb16ToHostSignature},
    {"func_53", "process_RGB16_to_ARGB15", rgb16ToHostKernel_Argb16, kRgb16ToHostSignature},
    {"func_54", "process_RGB16_to_ARGB32", rgb16ToHostKernel_ArgbF32, kRgb16ToHostSignature},
    // Halation and bloom: the half-resolution input, the lights, their apply and their
    // mask view into the output frame.
    {"func_55", kHalationInputName, halationInputDownsampleKernel, kHalationInputSignature},
    {"func_56", kHalationColorName, halationColorKernel, kHalationColorSignature},
    {"func_57", kBloomColorName, bloomColorKernel, kBloomColorSignature},
    {"func_58", kHalationBloomApplyName, halationBloomApplyKernel,
     kHalationBloomApplySignature},
    {"func_59", "process_showMaskHalationBloom_VUYA8", halationBloomViewKernel_Vuya8,
     kHalationBloomViewSignature},
    {"func_60", "process_showMaskHalationBloom_VUYA32", halationBloomViewKernel_VuyaF32,
     kHalationBloomViewSignature},
    {"func_61", "process_showMaskHalationBloom_BGRA8", halationBloomViewKernel_Bgra8,
     kHalationBloomViewSignature},
    {"func_62", "process_showMaskHalationBloom_BGRAHalf", halationBloomViewKernel_BgraF16,
     kHalationBloomViewSignature},
    {"func_63", "process_showMaskHalationBloom_BGRA32", halationBloomViewKernel_BgraF32,
     kHalationBloomViewSignature},
    {"func_64", "process_showMaskHalationBloom_RGBA8", halationBloomViewKernel_Rgba8,
     kHalationBloomViewSignature},
    {"func_65", "process_showMaskHalationBloom_RGBA16", halationBloomViewKernel_RgbaF16a,
     kHalationBloomViewSignature},
    {"func_66", "process_showMaskHalationBloom_RGBAHalf", halationBloomViewKernel_RgbaF16b,
     kHalationBloomViewSignature},
    {"func_67", "process_showMaskHalationBloom_RGBA32", halationBloomViewKernel_RgbaF32,
     kHalationBloomViewSignature},
    {"func_68", "process_showMaskHalationBloom_ARGB8", halationBloomViewKernel_Argb8,
     kHalationBloomViewSignature},
    {"func_69", "process_showMaskHalationBloom_ARGB15", halationBloomViewKernel_Argb16,
     kHalationBloomViewSignature},
    {"func_70", "process_showMaskHalationBloom_ARGB32", halationBloomViewKernel_ArgbF32,
     kHalationBloomViewSignature},
    {"func_71", kScaleRgbName, rgb16ScaleKernel, kRgb16ScaleSignature},
    // The recursive Gaussian of the 16-bit RGB working image: the YCC four-word chain's
    // downward pass under a key of its own, and the horizontal pass.
    {"func_72", kIirGaussRgb16VDownName, pk::iirGaussQuadVerticalKernel,
     pk::kIirQuadVerticalSignature},
    {"func_73", kIirGaussRgb16HName, pk::iirGaussRgb16HorizontalKernel,
     pk::kIirQuadHorizontalSignature},
    // The recursive Gaussian's upward passes of the 16-bit RGB and the float RGBA images and
    // the float horizontal pass; the transposing box blurs, by the blurred image's suffix.
    // Only the 16-bit box blur is asked for by a step.
    {"func_74", kIirGaussRgb16VUpName, pk::iirGaussRgb16FinalKernel, pk::kIirQuadFinalSignature},
    {"func_75", kIirGaussFloatHName, pk::iirGaussFloatHorizontalKernel,
     pk::kIirQuadHorizontalSignature},
    {"func_76", kIirGaussFloatVUpName, pk::iirGaussFloatFinalKernel, pk::kIirQuadFinalSignature},
    {"func_77", "process_boxBlurHorTranspose_RGB16", boxBlurTransposeKernel_Rgb16,
     kBoxBlurTransposeSignature},
    {"func_78", "process_boxBlurHorTranspose_RGB32", boxBlurTransposeKernel_Float,
     kBoxBlurTransposeSignature},
    {"func_79", "process_boxBlurHorTranspose_YCC", boxBlurTransposeKernel_Ycc,
     kBoxBlurTransposeSignature},
    {"func_80", "process_boxBlurChannelsHorTranspose_RGB16", boxBlurChannelsTransposeKernel_Rgb16,
     kBoxBlurChannelsTransposeSignature},
    {"func_81", "process_boxBlurChannelsHorTranspose_YCC", boxBlurChannelsTransposeKernel_Ycc,
     kBoxBlurChannelsTransposeSignature},
    {"func_82", "process_boxBlurChannelsHorTranspose_RGB32", boxBlurChannelsTransposeKernel_Float,
     kBoxBlurChannelsTransposeSignature},
    // The colour cube of the grade, built on the device from the host tables.
    {"func_83", kColorLutBuildName, colorLutBuildKernel, kColorLutBuildSignature},
});

// The shared kernels at the grain build's keys: the recursive Gaussian passes at
// func_84 .. func_95, the rest of the list at func_109 .. func_163.
inline constexpr auto kGrainSharedKeys = std::to_array<parallelsdk::xKeyRun>({
    {0, 84, 12},
    {12, 109, 55},
});

inline constexpr auto kGrainKernels = parallelsdk::joinRows(
    kGrainOwnKernels,
    parallelsdk::keyedRows<pk::kSharedKernelList, kGrainSharedKeys>());

}  // namespace hx::kernels
