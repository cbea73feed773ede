// Copyright Quorvane. All rights reserved.
// Public names of the noise kernels the run's steps queue. The
// noise build's catalogue declares the same names (effects/noise/kernels/
// noise_kernel_names.h re-exports them beside the names only the effect layer uses).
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
