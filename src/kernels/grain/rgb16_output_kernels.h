// Copyright Quorvane. All rights reserved.
// CPU bodies that write a 16-bit RGB working image into a host pixel format, one per
// format in the suite's host-format order, with the 16-bit RGB output stores
// (rgb16_output_stores.h).
// No grain step launches them; the catalogue registers them for any pipeline that asks.
//
// Parameters, in order: the 16-bit RGB image (read), the host image (write); no settings.
// Launch: the image's rows and columns. A body writes only the columns both images hold
// and skips a row either lacks. The two RGBA half members are one body.
#pragma once

#include "kernels/grain/grain_body_signature.h"

namespace hx::kernels {

// Pixel by pixel.
inline constexpr xBodySignature kRgb16ToHostSignature = pixelBody(kInImage, kOutImage);

QV_BODY void rgb16ToHostKernel_Vuya8(xParamRange params, xRowSpan span);
QV_BODY void rgb16ToHostKernel_VuyaF32(xParamRange params, xRowSpan span);
QV_BODY void rgb16ToHostKernel_Bgra8(xParamRange params, xRowSpan span);
QV_BODY void rgb16ToHostKernel_BgraF16(xParamRange params, xRowSpan span);
QV_BODY void rgb16ToHostKernel_BgraF32(xParamRange params, xRowSpan span);
QV_BODY void rgb16ToHostKernel_Rgba8(xParamRange params, xRowSpan span);
QV_BODY void rgb16ToHostKernel_RgbaF16a(xParamRange params, xRowSpan span);
inline constexpr xKernelBody rgb16ToHostKernel_RgbaF16b = rgb16ToHostKernel_RgbaF16a;
QV_BODY void rgb16ToHostKernel_RgbaF32(xParamRange params, xRowSpan span);
QV_BODY void rgb16ToHostKernel_Argb8(xParamRange params, xRowSpan span);
QV_BODY void rgb16ToHostKernel_Argb16(xParamRange params, xRowSpan span);
QV_BODY void rgb16ToHostKernel_ArgbF32(xParamRange params, xRowSpan span);

}  // namespace hx::kernels
