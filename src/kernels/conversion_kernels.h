// Copyright Quorvane. All rights reserved.
// CPU bodies of the conversions between host pixel formats and the YCC working format.
//
// Each takes (source image, read-only; destination image, writable) and no settings, and
// converts the columns of its span in its launch row; rows that do not exist in either
// image are skipped. The twelve input conversions follow the suite's host-format order;
// yccFromHalfBKernel and yccFromHalfCKernel are one conversion under two catalogue keys.
// The per-pixel arithmetic is in host_format_pixels.h.
#pragma once

#include "compute/body_signature.h"
#include "compute/kernel_param.h"

namespace parallelsdk::kernels {

// Every conversion: (source, read; destination, write), pixel by pixel.
inline constexpr xBodySignature kConversionSignature = pixelBody(kInImage, kOutImage);

// Four floats (channels 2, 1, 0 to bytes 0, 1, 2) and YCC to 3-byte 8-bit RGB.
QV_BODY void floatToRgb8Kernel(xParamRange params, xRowSpan span);
QV_BODY void yccToRgb8Kernel(xParamRange params, xRowSpan span);

QV_BODY void yccFromVuya8Kernel(xParamRange params, xRowSpan span);
QV_BODY void yccFromVuyaFloatKernel(xParamRange params, xRowSpan span);
QV_BODY void yccFromBgra8Kernel(xParamRange params, xRowSpan span);
QV_BODY void yccFromHalfKernel(xParamRange params, xRowSpan span);  // BGRA half, clamped
QV_BODY void yccFromBgraFloatKernel(xParamRange params, xRowSpan span);
QV_BODY void yccFromRgba8Kernel(xParamRange params, xRowSpan span);
QV_BODY void yccFromHalfBKernel(xParamRange params, xRowSpan span);  // RGBA half, not clamped
QV_BODY void yccFromHalfCKernel(xParamRange params, xRowSpan span);  // the same as B
QV_BODY void yccFromRgbaFloatKernel(xParamRange params, xRowSpan span);
QV_BODY void yccFromArgb8Kernel(xParamRange params, xRowSpan span);
QV_BODY void yccFromArgb15Kernel(xParamRange params, xRowSpan span);
QV_BODY void yccFromArgbFloatKernel(xParamRange params, xRowSpan span);

}  // namespace parallelsdk::kernels
