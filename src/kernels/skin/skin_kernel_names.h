// Copyright Quorvane. All rights reserved.
// Public names of the skin build's own kernels, as the skin pipeline asks for them and as
// the skin catalogue declares them. Families with one member per host format are asked for
// by their prefix followed by the format suffix of the output image
// (filter::pixelFormatSuffix); the second RGBA half entry of the host-format list has the
// same layout as the first and no suffix of its own, so it is declared as "RGBAHalf",
// which no image's format produces.
#pragma once

#include <string_view>

namespace vl::kernels {

// The compose into the host's output frame, and the mask view that replaces it in
// mask-preview mode, by the output's suffix.
inline constexpr std::string_view kComposePrefix = "process_vl_combineLevel0_";
inline constexpr std::string_view kMaskViewPrefix = "process_vl_combineLevel0Mask_";

// The one-byte skin mask of the mask view, at half size.
inline constexpr std::string_view kPreviewMaskName = "process_vl_createPreviewMask";

// The twofold mask enlargements: the one-byte preview mask and the four-channel masks.
inline constexpr std::string_view kMonoMaskUp2Stage1Name =
    "process_scaleUp2BilinearMonoMask_stage1";
inline constexpr std::string_view kMonoMaskUp2Stage2Name =
    "process_scaleUp2BilinearMonoMask_stage2";
inline constexpr std::string_view kMultiMaskUp2Stage1Name =
    "process_scaleUp2BilinearMultiMask_stage1";
inline constexpr std::string_view kMultiMaskUp2Stage2Name =
    "process_scaleUp2BilinearMultiMask_stage2";

// The edge analysis, directional smoothing and level combine of the pyramid levels. The
// majority filter over direction labels is registered but queued by no step.
inline constexpr std::string_view kSkinEdgeName = "process_vl_edgeDetector";
inline constexpr std::string_view kSkinOrientationName = "process_vl_gradientTempBuffer";
inline constexpr std::string_view kSkinMajorityName = "process_vl_gradientMajority";
inline constexpr std::string_view kSkinSmoothEdgesName = "process_vl_smoothEdges";
inline constexpr std::string_view kSkinCombineLevelsName = "process_vl_combineLevels";
inline constexpr std::string_view kSkinCombineLevel1Name = "process_vl_combineLevel1";

// The bilateral grid, in the order the bilateral step queues it; each blur name is queued
// twice (grid 1 to 2 and back). Iter0 blurs along y, Iter1 along x, Iter2 along the range.
inline constexpr std::string_view kGridClearName = "process_vl_bilateralStep0_bufferZero";
inline constexpr std::string_view kGridSplatName = "process_vl_bilateralStep1_Downsample";
inline constexpr std::string_view kGridBlurYName = "process_vl_bilateralStep2_ConvolutionIter0";
inline constexpr std::string_view kGridBlurXName = "process_vl_bilateralStep2_ConvolutionIter1";
inline constexpr std::string_view kGridBlurRangeName = "process_vl_bilateralStep2_ConvolutionIter2";
inline constexpr std::string_view kGridNormaliseName = "process_vl_bilateralStep3_Upsample";
inline constexpr std::string_view kGridSliceName = "process_vl_bilateralStep4_Interpolate";

}  // namespace vl::kernels
