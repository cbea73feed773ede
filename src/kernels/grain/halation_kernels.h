// Copyright Quorvane. All rights reserved.
// CPU bodies of the grain build's halation and bloom kernels, on 16-bit RGBA images
// (Rgba16Pixel). The arithmetic is in halation_pixels.h.
//
//   halationInputDownsampleKernel  (graded frame, read; half-resolution input, write)
//                                  launch: the output's rows and columns
//   halationColorKernel            (base, read; blurred, read; output, write;
//                                  HalationColorSettings)    launch: the base's size
//   bloomColorKernel               (base, read; blurred, read; output, write;
//                                  BloomColorSettings)       launch: the base's size
//   rgb16ScaleKernel               (image, read; output, write; ScaleRGBSettings)
//                                  launch: the image's size
//   halationBloomApplyKernel       (frame, read; halation core, glow and bloom layers, read;
//                                  output, write; HalationBloomSettings)
//                                  launch: the frame's size
// The output may be one of the inputs: each pixel reads an image it overwrites only where
// it writes. A body writes only the columns every full-size image it reads holds and skips
// a row any of them lacks; the downsample also skips output columns whose centre lies
// outside the source.
#pragma once

#include "kernels/grain/grain_body_signature.h"
#include "kernels/grain/halation_args.h"

namespace hx::kernels {

// Pixel by pixel.
inline constexpr xBodySignature kHalationInputSignature = pixelBody(kInImage, kOutImage);
inline constexpr xBodySignature kHalationColorSignature =
    pixelBody(kInImage, kInImage, kOutImage, kBlock<HalationColorSettings>);
inline constexpr xBodySignature kBloomColorSignature =
    pixelBody(kInImage, kInImage, kOutImage, kBlock<BloomColorSettings>);
inline constexpr xBodySignature kRgb16ScaleSignature =
    pixelBody(kInImage, kOutImage, kBlock<ScaleRGBSettings>);
inline constexpr xBodySignature kHalationBloomApplySignature = pixelBody(
    kInImage, kInImage, kInImage, kInImage, kOutImage, kBlock<HalationBloomSettings>);

QV_BODY void halationInputDownsampleKernel(xParamRange params, xRowSpan span);
QV_BODY void halationColorKernel(xParamRange params, xRowSpan span);
QV_BODY void bloomColorKernel(xParamRange params, xRowSpan span);
QV_BODY void rgb16ScaleKernel(xParamRange params, xRowSpan span);
QV_BODY void halationBloomApplyKernel(xParamRange params, xRowSpan span);

}  // namespace hx::kernels
