// Copyright Quorvane. All rights reserved.
// Public names of the grain build's own kernels, as the grain pipeline asks for them and
// as the grain catalogue declares them. Families with one member per host format are asked
// for by their prefix followed by the format suffix of the image named
// (filter::pixelFormatSuffix); the second RGBA half entry of the host-format list has the
// same layout as the first and no suffix of its own, so it is declared as "RGBAHalf", which
// no image's format produces. The names the grain run queues sit in the pipeline's
// namespace and are re-exported into the kernels' namespace beside the names no step asks
// for.
#pragma once

#include <string_view>

namespace hx {

// The source frame to the plain and the graded 16-bit RGB images, by the source's suffix.
inline constexpr std::string_view kApply3DLutPrefix = "process_apply3DLUT_";

}  // namespace hx

namespace hx::kernels {

using hx::kApply3DLutPrefix;

// Threshold masks, asked for by no step: from a float mask's first channel, and from the
// luma of a host frame by the frame's suffix.
inline constexpr std::string_view kFloatThresholdMaskName = "process_thresholdMaskFloat";
inline constexpr std::string_view kLumaThresholdMaskPrefix = "process_thresholdMaskLuma_";

// A 16-bit RGB working image into a host frame by the frame's suffix, asked for by no step.
inline constexpr std::string_view kRgb16ToHostPrefix = "process_RGB16_to_";

// The recursive Gaussian chain of the 16-bit RGB working image, asked for by no step: the
// horizontal pass, and the downward pass, which is the YCC four-word chain's.
inline constexpr std::string_view kIirGaussRgb16HName = "process_gaussianPixelRgb16_H";
inline constexpr std::string_view kIirGaussRgb16VDownName = "process_gaussianPixelRgb16_V_down";

}  // namespace hx::kernels
