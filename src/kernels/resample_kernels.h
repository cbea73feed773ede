// Copyright Quorvane. All rights reserved.
// CPU bodies of the arbitrary rescalers and of the byte gather.
//
// A rescale is two calls on one queue: a pass across (source, read; intermediate, write),
// launched over (source height, destination width), then a pass down (intermediate, read;
// destination, write), launched over the destination. The intermediate is made by the
// caller: the destination's width and the source's height, one float per pixel after an
// 8-bit plane, four floats after YCC.
//
//   resample4Tap8Kernel         across, cubic   8-bit plane -> float plane
//   resample4TapFloatKernel     down, cubic     float plane -> 8-bit plane, saturated
//   areaDownscaleMonoKernel     across, area    8-bit plane -> float plane
//   areaDownscaleGray8Kernel    down, area      float plane -> 8-bit plane, saturated
//   yccLinearToFloatKernel      across, linear  YCC -> four floats (Y, Cr, Cb, 16-bit alpha)
//   yccAreaDownscaleKernel      across, area    YCC -> four floats
//   yccLinearToRgb8Kernel       down, linear    four floats -> 3-byte RGB through YCC decoding
//   yccAreaDownscaleRgb8Kernel  down, area      four floats -> 3-byte RGB through YCC decoding
//   areaResampleRgba8Kernel     down, area      four floats on a 0..65535 scale -> 4 bytes
//   linearResampleRgba8Kernel   down, linear    four floats on a 0..65535 scale -> 4 bytes
//
// stridedGatherKernel (image, read: only its data pointer; byte buffer, write;
// GatherSettings) is one-dimensional: the launch of rows x columns covers bytes
// m = 0 .. rows x columns - 1, buffer byte m being image byte m x stride; the caller keeps
// every offset inside the image. The filters are described in resample_pixels.h.
#pragma once

#include "compute/body_signature.h"
#include "compute/kernel_param.h"
#include "kernels/resample_pixels.h"

namespace parallelsdk::kernels {

// Every pass across or down: (source, read; destination, write), pixel by pixel.
inline constexpr xBodySignature kResamplePassSignature = pixelBody(kInImage, kOutImage);
inline constexpr xBodySignature kStridedGatherSignature =
    elementBody(kInImage, kOutBuffer, kBlock<GatherSettings>);

QV_BODY void stridedGatherKernel(xParamRange params, xRowSpan span);
QV_BODY void resample4Tap8Kernel(xParamRange params, xRowSpan span);
QV_BODY void resample4TapFloatKernel(xParamRange params, xRowSpan span);
QV_BODY void areaDownscaleMonoKernel(xParamRange params, xRowSpan span);
QV_BODY void areaDownscaleGray8Kernel(xParamRange params, xRowSpan span);
QV_BODY void yccLinearToFloatKernel(xParamRange params, xRowSpan span);
QV_BODY void yccLinearToRgb8Kernel(xParamRange params, xRowSpan span);
QV_BODY void yccAreaDownscaleKernel(xParamRange params, xRowSpan span);
QV_BODY void yccAreaDownscaleRgb8Kernel(xParamRange params, xRowSpan span);
QV_BODY void areaResampleRgba8Kernel(xParamRange params, xRowSpan span);
QV_BODY void linearResampleRgba8Kernel(xParamRange params, xRowSpan span);

}  // namespace parallelsdk::kernels
