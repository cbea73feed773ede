// Copyright Quorvane. All rights reserved.
// Public names of the noise build's own kernels, as the noise pipeline asks for them and
// as the noise catalogue declares them. Output families are asked for by their prefix
// followed by the written image's format suffix (filter::pixelFormatSuffix). The names
// the run's analysis and temporal steps queue sit in the pipeline's namespace and are
// re-exported into the kernels' namespace beside the names no step asks for.
#pragma once

#include <string_view>

namespace mz {

// Edge-strength and orientation analysis of one pyramid level.
inline constexpr std::string_view kEdgeDetectorName = "process_mz_edgeDetector";
inline constexpr std::string_view kEdgeDetectorFastName = "process_mz_edgeDetectorFast";
inline constexpr std::string_view kGradientName = "process_mz_gradientTempBuffer";
inline constexpr std::string_view kGradientCorrectionName = "process_mz_gradientCorrection";
inline constexpr std::string_view kBlurEdgesName = "process_blurEdges";

// Temporal combine of edge maps over a window of 3, 5 or 7 frames: "Mean" names the median
// of the luma edge strength (with the mean of the colour strengths in the "Color"
// members), "Median" the vote over the luma orientation codes.
inline constexpr std::string_view kCombineEdgesMean3Name = "process_combineEdgesMean3";
inline constexpr std::string_view kCombineEdgesMean5Name = "process_combineEdgesMean5";
inline constexpr std::string_view kCombineEdgesMean7Name = "process_combineEdgesMean7";
inline constexpr std::string_view kCombineEdgesMean3ColorName = "process_combineEdgesMean3Color";
inline constexpr std::string_view kCombineEdgesMean5ColorName = "process_combineEdgesMean5Color";
inline constexpr std::string_view kCombineEdgesMean7ColorName = "process_combineEdgesMean7Color";
inline constexpr std::string_view kCombineEdgesMedian3Name = "process_combineEdgesMedian3";
inline constexpr std::string_view kCombineEdgesMedian5Name = "process_combineEdgesMedian5";
inline constexpr std::string_view kCombineEdgesMedian7Name = "process_combineEdgesMedian7";

// Directional smoothing of a level, and the level combine: "YCC" above the base level,
// the host format's suffix at the base level.
inline constexpr std::string_view kSmoothEdgesName = "process_mz_smoothEdges";
inline constexpr std::string_view kCombineLevelsPrefix = "process_mz_combineLevels_";

// Temporal pixel combine of a pyramid level over six window slots.
inline constexpr std::string_view kCombineSources7Name = "process_combineSources7";

}  // namespace mz

namespace mz::kernels {

using mz::kBlurEdgesName;
using mz::kCombineEdgesMean3ColorName;
using mz::kCombineEdgesMean3Name;
using mz::kCombineEdgesMean5ColorName;
using mz::kCombineEdgesMean5Name;
using mz::kCombineEdgesMean7ColorName;
using mz::kCombineEdgesMean7Name;
using mz::kCombineEdgesMedian3Name;
using mz::kCombineEdgesMedian5Name;
using mz::kCombineEdgesMedian7Name;
using mz::kCombineLevelsPrefix;
using mz::kCombineSources7Name;
using mz::kEdgeDetectorFastName;
using mz::kEdgeDetectorName;
using mz::kGradientCorrectionName;
using mz::kGradientName;
using mz::kSmoothEdgesName;

// Edge-strength attenuation, asked for by no step; directional smoothing.
inline constexpr std::string_view kEdgeStrengthName = "process_mz_edgeStrength";

// Level combine: "YCC" above the base level, the host format at the base level. The
// member that writes the graded base level back as YCC is asked for by no step.
inline constexpr std::string_view kCombineLevelsGradedName = "process_mz_combineLevelsGraded_YCC";

// Light-only output, asked for by no step.
inline constexpr std::string_view kApplyLightOnlyPrefix = "process_mz_applyLightOnly_";

// Temporal votes over the colour orientation codes, asked for by no step.
inline constexpr std::string_view kCombineEdgesMedian3ColorName =
    "process_combineEdgesMedian3Color";
inline constexpr std::string_view kCombineEdgesMedian5ColorName =
    "process_combineEdgesMedian5Color";
inline constexpr std::string_view kCombineEdgesMedian7ColorName =
    "process_combineEdgesMedian7Color";

}  // namespace mz::kernels
