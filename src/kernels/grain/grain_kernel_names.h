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

// The grain synthesis: the fine grain layers, the enlargement of the planes and their
// softening, asked for once per pass.
inline constexpr std::string_view kFineGrainName = "process_addFineGrain";
inline constexpr std::string_view kScaleGrainName = "process_scaleGrain";
inline constexpr std::string_view kSmoothGrainName = "process_hxSmoothGrain";

// The grain apply into the host's output frame, by the output's suffix.
inline constexpr std::string_view kApplyGrainPrefix = "process_applyHXGrain_";
// Halation and bloom: the half-resolution input, the two lights, the glow's scale, the
// apply, and the mask view by the output frame's suffix.
inline constexpr std::string_view kHalationInputName = "process_createHalationInputImage";
inline constexpr std::string_view kHalationColorName = "process_calcHalationColor";
inline constexpr std::string_view kBloomColorName = "process_calcBloomColor";
inline constexpr std::string_view kScaleRgbName = "process_scaleRGB";
inline constexpr std::string_view kHalationBloomApplyName = "process_applyHalationBloomMax";
inline constexpr std::string_view kHalationBloomViewPrefix = "process_showMaskHalationBloom_";

// The transposing box blur, by the blurred image's suffix (the run's images are 16-bit
// RGBA, "RGB16").
inline constexpr std::string_view kBoxBlurTransposePrefix = "process_boxBlurHorTranspose_";

}  // namespace hx

namespace hx::kernels {

using hx::kApply3DLutPrefix;
using hx::kApplyGrainPrefix;
using hx::kFineGrainName;
using hx::kScaleGrainName;
using hx::kSmoothGrainName;

// The seam blends that let a grain plane tile vertically and horizontally, and a row copy
// of 4-byte pixels, asked for by no step.
inline constexpr std::string_view kWrapGrainRowsName = "process_wrapGrainRows";
inline constexpr std::string_view kWrapGrainColumnsName = "process_wrapGrainColumns";
inline constexpr std::string_view kImageCopy32Name = "process_copyImage32";
using hx::kBloomColorName;
using hx::kBoxBlurTransposePrefix;
using hx::kHalationBloomApplyName;
using hx::kHalationBloomViewPrefix;
using hx::kHalationColorName;
using hx::kHalationInputName;
using hx::kScaleRgbName;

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
inline constexpr std::string_view kIirGaussRgb16VUpName = "process_gaussianPixelRgb16_V_up";

// The recursive Gaussian chain of float RGBA on the 16-bit scale, asked for by no step:
// the horizontal and the upward pass (the downward pass is the 16-bit chain's).
inline constexpr std::string_view kIirGaussFloatHName = "process_gaussianPixelFloat_H";
inline constexpr std::string_view kIirGaussFloatVUpName = "process_gaussianPixelFloat_V_up";

// The per-channel transposing box blur, by the blurred image's suffix, asked for by no step.
inline constexpr std::string_view kBoxBlurChannelsTransposePrefix =
    "process_boxBlurChannelsHorTranspose_";

}  // namespace hx::kernels
