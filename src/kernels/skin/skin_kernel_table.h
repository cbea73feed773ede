// Copyright Quorvane. All rights reserved.
// The skin build's kernel table: its own kernels at func_0 .. func_41 and the shared image
// kernels (kernels/shared_kernels.h) at func_42 .. func_53 and func_67 .. func_121, each
// row with its public name, its body and the body's signature (declared beside the body).
// The one list from which the skin catalogue (skin_catalogue.h) and the skin build's PTX
// module (qv_cuda_ptx) are made, so a public name resolves to the same body on either
// device. func_54 .. func_66 are left free.
#pragma once

#include <array>

#include "compute/catalogue.h"
#include "kernels/shared_kernels.h"
#include "kernels/skin/bilateral_grid_kernels.h"
#include "kernels/skin/mask_upscale_kernels.h"
#include "kernels/skin/mask_view_kernels.h"
#include "kernels/skin/preview_mask_kernels.h"
#include "kernels/skin/skin_combine_levels_kernels.h"
#include "kernels/skin/skin_compose_kernels.h"
#include "kernels/skin/skin_edge_kernels.h"
#include "kernels/skin/skin_kernel_names.h"
#include "kernels/skin/skin_smooth_edges_kernels.h"

namespace vl::kernels {

namespace pk = parallelsdk::kernels;

inline constexpr auto kSkinOwnKernels = std::to_array<parallelsdk::xKernelRow>({
    // The edge analysis, directional smoothing and level combine of the pyramid levels.
    {"func_0", kSkinEdgeName, skinEdgeKernel, kSkinEdgeSignature},
    {"func_1", kSkinOrientationName, skinOrientationKernel, kSkinOrientationSignature},
    {"func_2", kSkinMajorityName, skinMajorityKernel, kSkinMajoritySignature},
    {"func_3", kSkinSmoothEdgesName, skinSmoothEdgesKernel, kSkinSmoothEdgesSignature},
    {"func_4", kSkinCombineLevelsName, skinCombineLevelsKernel, kSkinCombineLevelsSignature},
    {"func_5", kSkinCombineLevel1Name, skinCombineLevel1Kernel, kSkinCombineLevelsSignature},
    // The compose into the host's output frame, by the output's suffix.
    {"func_6", "process_vl_combineLevel0_VUYA8", skinComposeKernel_Vuya8, kSkinComposeSignature},
    {"func_7", "process_vl_combineLevel0_VUYA32", skinComposeKernel_VuyaF32, kSkinComposeSignature},
    {"func_8", "process_vl_combineLevel0_BGRA8", skinComposeKernel_Bgra8, kSkinComposeSignature},
    {"func_9", "process_vl_combineLevel0_BGRAHalf", skinComposeKernel_BgraF16,
     kSkinComposeSignature},
    {"func_10", "process_vl_combineLevel0_BGRA32", skinComposeKernel_BgraF32,
     kSkinComposeSignature},
    {"func_11", "process_vl_combineLevel0_RGBA8", skinComposeKernel_Rgba8, kSkinComposeSignature},
    {"func_12", "process_vl_combineLevel0_RGBA16", skinComposeKernel_RgbaF16a,
     kSkinComposeSignature},
    {"func_13", "process_vl_combineLevel0_RGBAHalf", skinComposeKernel_RgbaF16b,
     kSkinComposeSignature},
    {"func_14", "process_vl_combineLevel0_RGBA32", skinComposeKernel_RgbaF32,
     kSkinComposeSignature},
    {"func_15", "process_vl_combineLevel0_ARGB8", skinComposeKernel_Argb8, kSkinComposeSignature},
    {"func_16", "process_vl_combineLevel0_ARGB15", skinComposeKernel_Argb16, kSkinComposeSignature},
    {"func_17", "process_vl_combineLevel0_ARGB32", skinComposeKernel_ArgbF32,
     kSkinComposeSignature},
    // The preview mask and the twofold mask enlargements.
    {"func_18", kPreviewMaskName, previewMaskKernel, kPreviewMaskSignature},
    {"func_19", kMonoMaskUp2Stage1Name, monoMaskUp2Stage1Kernel, kMaskUp2Stage1Signature},
    {"func_20", kMonoMaskUp2Stage2Name, monoMaskUp2Stage2Kernel, kMaskUp2Stage2Signature},
    {"func_21", kMultiMaskUp2Stage1Name, multiMaskUp2Stage1Kernel, kMaskUp2Stage1Signature},
    {"func_22", kMultiMaskUp2Stage2Name, multiMaskUp2Stage2Kernel, kMaskUp2Stage2Signature},
    // The mask view in place of the compose, by the output's suffix.
    {"func_23", "process_vl_combineLevel0Mask_VUYA8", maskViewKernel_Vuya8, kMaskViewSignature},
    {"func_24", "process_vl_combineLevel0Mask_VUYA32", maskViewKernel_VuyaF32, kMaskViewSignature},
    {"func_25", "process_vl_combineLevel0Mask_BGRA8", maskViewKernel_Bgra8, kMaskViewSignature},
    {"func_26", "process_vl_combineLevel0Mask_BGRAHalf", maskViewKernel_BgraF16,
     kMaskViewSignature},
    {"func_27", "process_vl_combineLevel0Mask_BGRA32", maskViewKernel_BgraF32, kMaskViewSignature},
    {"func_28", "process_vl_combineLevel0Mask_RGBA8", maskViewKernel_Rgba8, kMaskViewSignature},
    {"func_29", "process_vl_combineLevel0Mask_RGBA16", maskViewKernel_RgbaF16a, kMaskViewSignature},
    {"func_30", "process_vl_combineLevel0Mask_RGBAHalf", maskViewKernel_RgbaF16b,
     kMaskViewSignature},
    {"func_31", "process_vl_combineLevel0Mask_RGBA32", maskViewKernel_RgbaF32, kMaskViewSignature},
    {"func_32", "process_vl_combineLevel0Mask_ARGB8", maskViewKernel_Argb8, kMaskViewSignature},
    {"func_33", "process_vl_combineLevel0Mask_ARGB15", maskViewKernel_Argb16, kMaskViewSignature},
    {"func_34", "process_vl_combineLevel0Mask_ARGB32", maskViewKernel_ArgbF32, kMaskViewSignature},
    // The bilateral grid of the finer levels.
    {"func_35", kGridClearName, gridClearKernel, kGridClearSignature},
    {"func_36", kGridSplatName, gridSplatKernel, kGridSplatSignature},
    {"func_37", kGridBlurYName, gridBlurYKernel, kGridBlurSignature},
    {"func_38", kGridBlurXName, gridBlurXKernel, kGridBlurSignature},
    {"func_39", kGridBlurRangeName, gridBlurRangeKernel, kGridBlurSignature},
    {"func_40", kGridNormaliseName, gridNormaliseKernel, kGridNormaliseSignature},
    {"func_41", kGridSliceName, gridSliceKernel, kGridSliceSignature},
});

// The shared kernels at the skin build's keys: the recursive Gaussian passes at
// func_42 .. func_53, the rest of the list at func_67 .. func_121.
inline constexpr auto kSkinSharedKeys = std::to_array<parallelsdk::xKeyRun>({
    {0, 42, 12},
    {12, 67, 55},
});

inline constexpr auto kSkinKernels = parallelsdk::joinRows(
    kSkinOwnKernels, parallelsdk::keyedRows<pk::kSharedKernelList, kSkinSharedKeys>());

}  // namespace vl::kernels
