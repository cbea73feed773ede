// Copyright Quorvane. All rights reserved.
// CPU bodies of the grain build's running-sum box blurs with transposed output, on the
// shared row blur (kernels/box_blur_pixels.h): one call blurs input row l into output
// column l, so two calls with the queue executed between them blur both axes and come
// back to the image's orientation.
//
// Parameters, in order: (input image, read; output image, write; settings). Launch:
// rows = the input's height, columns = 1. Input and output must be different images; the
// output needs rowLength rows and as many columns as the input has rows.
//
//   boxBlurTransposeKernel_Rgb16, _Float, _Ycc                 BoxBlurSettings
//       one fractional radius for every channel
//   boxBlurChannelsTransposeKernel_Rgb16, _Ycc, _Float         BoxBlurChannelsSettings
//       a whole radius per channel (the fraction dropped)
// 16-bit RGBA averages round to the nearest word. Float RGBA is read on the 16-bit scale
// (clamp(trunc(v x 65535), 0, 65535)) and written as average / 65535 limited to 0..1, the
// per-channel blur rounding the average first. YCC blurs signed luma, the two signed
// colour differences and the 16-bit alpha (in that channel order, which is also the order
// of the per-channel radii); the fractional blur truncates each average toward zero, the
// per-channel blur rounds it (trunc(average + 0.5)).
#pragma once

#include "kernels/grain/grain_body_signature.h"
#include "kernels/grain/halation_args.h"

namespace hx::kernels {

// One whole input row per call.
inline constexpr xBodySignature kBoxBlurTransposeSignature =
    parallelsdk::rowBody(kInImage, kOutImage, kBlock<BoxBlurSettings>);
inline constexpr xBodySignature kBoxBlurChannelsTransposeSignature =
    parallelsdk::rowBody(kInImage, kOutImage, kBlock<BoxBlurChannelsSettings>);

QV_BODY void boxBlurTransposeKernel_Rgb16(xParamRange params, xRowSpan span);
QV_BODY void boxBlurTransposeKernel_Float(xParamRange params, xRowSpan span);
QV_BODY void boxBlurTransposeKernel_Ycc(xParamRange params, xRowSpan span);
QV_BODY void boxBlurChannelsTransposeKernel_Rgb16(xParamRange params, xRowSpan span);
QV_BODY void boxBlurChannelsTransposeKernel_Ycc(xParamRange params, xRowSpan span);
QV_BODY void boxBlurChannelsTransposeKernel_Float(xParamRange params, xRowSpan span);

}  // namespace hx::kernels
