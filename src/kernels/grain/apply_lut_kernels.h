// Copyright Quorvane. All rights reserved.
// CPU bodies of the 3D LUT application, one per host source format in the suite's
// host-format order: the first image step of a grain frame, turning the source frame into
// the plain 16-bit RGB image (the frame as it is) and the graded one (the frame through
// the colour cube).
//
// Parameters, in order: the source frame (read), the graded image (write), the plain image
// (write), the cube size n as a 4-byte block (another size reads as 0), the ColorLut3D
// buffer (read). Launch: the source's rows and columns. A body writes only the columns all
// three images hold and skips a row any of them lacks. With n of 0 or less, or a buffer
// too small for n^3 entries, the graded image is the plain one scaled to [0, 1] and back.
// The two RGBA half members are one body. The arithmetic is in apply_lut_pixels.h.
#pragma once

#include <cstdint>

#include "kernels/grain/grain_body_signature.h"

namespace hx::kernels {

// Pixel by pixel.
inline constexpr xBodySignature kApply3DLutSignature =
    pixelBody(kInImage, kOutImage, kOutImage, kBlock<std::int32_t>, kInBuffer);

QV_BODY void grainApply3DLutKernel_Vuya8(xParamRange params, xRowSpan span);
QV_BODY void grainApply3DLutKernel_VuyaF32(xParamRange params, xRowSpan span);
QV_BODY void grainApply3DLutKernel_Bgra8(xParamRange params, xRowSpan span);
QV_BODY void grainApply3DLutKernel_BgraF16(xParamRange params, xRowSpan span);
QV_BODY void grainApply3DLutKernel_BgraF32(xParamRange params, xRowSpan span);
QV_BODY void grainApply3DLutKernel_Rgba8(xParamRange params, xRowSpan span);
QV_BODY void grainApply3DLutKernel_RgbaF16a(xParamRange params, xRowSpan span);
inline constexpr xKernelBody grainApply3DLutKernel_RgbaF16b = grainApply3DLutKernel_RgbaF16a;
QV_BODY void grainApply3DLutKernel_RgbaF32(xParamRange params, xRowSpan span);
QV_BODY void grainApply3DLutKernel_Argb8(xParamRange params, xRowSpan span);
QV_BODY void grainApply3DLutKernel_Argb16(xParamRange params, xRowSpan span);
QV_BODY void grainApply3DLutKernel_ArgbF32(xParamRange params, xRowSpan span);

}  // namespace hx::kernels
