// Copyright Quorvane. All rights reserved.
// Public names of the noise build's own kernels, as the noise pipeline asks for them and
// as the noise catalogue declares them. Output families are asked for by their prefix
// followed by the written image's format suffix (filter::pixelFormatSuffix). The names
// the run's analysis and temporal steps queue are defined once in the runner layer
// (runner/noise/noise_kernel_names.h) and re-exported here.
#pragma once

#include <string_view>

#include "runner/noise/noise_kernel_names.h"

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
