// Copyright Quorvane. All rights reserved.
// CPU bodies of the conversions between host pixel formats and the YCC working format.
//
// Each takes (source image, read-only; destination image, writable) and no settings, and
// converts the columns of its span in its launch row; rows that do not exist in either
// image are skipped. The twelve input conversions follow the suite's host-format order;
// yccFromHalfBKernel and yccFromHalfCKernel are one conversion under two catalogue keys.
// The per-pixel arithmetic is in host_format_pixels.h.
#pragma once

#include "compute/kernel_param.h"

namespace parallelsdk::kernels {

// Four floats (channels 2, 1, 0 to bytes 0, 1, 2) and YCC to 3-byte 8-bit RGB.
void floatToRgb8Kernel(xParamRange params, xRowSpan span);
void yccToRgb8Kernel(xParamRange params, xRowSpan span);

void yccFromVuya8Kernel(xParamRange params, xRowSpan span);
void yccFromVuyaFloatKernel(xParamRange params, xRowSpan span);
void yccFromBgra8Kernel(xParamRange params, xRowSpan span);
void yccFromHalfKernel(xParamRange params, xRowSpan span);  // BGRA half, clamped
void yccFromBgraFloatKernel(xParamRange params, xRowSpan span);
void yccFromRgba8Kernel(xParamRange params, xRowSpan span);
void yccFromHalfBKernel(xParamRange params, xRowSpan span);  // RGBA half, not clamped
void yccFromHalfCKernel(xParamRange params, xRowSpan span);  // the same as B
void yccFromRgbaFloatKernel(xParamRange params, xRowSpan span);
void yccFromArgb8Kernel(xParamRange params, xRowSpan span);
void yccFromArgb15Kernel(xParamRange params, xRowSpan span);
void yccFromArgbFloatKernel(xParamRange params, xRowSpan span);

}  // namespace parallelsdk::kernels
