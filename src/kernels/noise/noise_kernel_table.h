// Copyright Quorvane. All rights reserved.
// The noise build's kernel table: its own kernels at func_0 .. func_46 and the shared image
// kernels (kernels/shared_kernels.h) at func_47 .. func_58 and func_72 .. func_126, each
// row with its public name, its body and the body's signature (declared beside the body).
// The one list from which the noise catalogue (noise_catalogue.h) and the noise build's
// PTX module (qv_cuda_ptx) are made, so a public name resolves to the same body on either
// device.
#pragma once

#include <array>

#include "compute/catalogue.h"
#include "kernels/noise/blur_edges_kernels.h"
#include "kernels/noise/combine_levels_kernels.h"
#include "kernels/noise/combine_maps_kernels.h"
#include "kernels/noise/combine_sources_kernels.h"
#include "kernels/noise/edge_kernels.h"
#include "kernels/noise/light_only_kernels.h"
#include "kernels/noise/noise_kernel_names.h"
#include "kernels/noise/smooth_edges_kernels.h"
#include "kernels/shared_kernels.h"

namespace mz::kernels {

inline constexpr auto kNoiseOwnKernels = std::to_array<parallelsdk::xKernelRow>({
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
});

// The shared kernels at the noise build's keys: the recursive Gaussian passes at
// func_47 .. func_58, the rest of the list at func_72 .. func_126.
inline constexpr auto kNoiseSharedKeys = std::to_array<parallelsdk::xKeyRun>({
    {0, 47, 12},
    {12, 72, 55},
});

inline constexpr auto kNoiseKernels = parallelsdk::joinRows(
    kNoiseOwnKernels,
    parallelsdk::keyedRows<parallelsdk::kernels::kSharedKernelList, kNoiseSharedKeys>());

}  // namespace mz::kernels
