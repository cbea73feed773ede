// Copyright Quorvane. All rights reserved.
// CPU bodies of the halation and bloom mask view, one per host format in the suite's
// host-format order, with the 16-bit RGB output stores (rgb16_output_stores.h): the light that the
// apply would add, on black, written into the host's output frame, with the Before/After
// comparison (None, Split View, Side-by-Side) against the plain image.
//
// Parameters, in order: the plain image (16-bit RGBA, read), the halation core, glow and
// bloom layers (half resolution, read), the output frame (write), HalationBloomSettings
// (flags of the lights shown, colour, shaping, preview mode and split offset). Launch: the
// plain image's rows and columns. The comparison geometry comes from the output's size; a
// pixel is written only where the output holds it, and read only where the plain image
// does. In Side-by-Side, column x (from half the width on) writes the light at x and the
// plain pixel at x - half; the divider, black, sits at column half. The two RGBA half
// members are one body. The arithmetic is in halation_pixels.h.
#pragma once

#include "kernels/grain/grain_body_signature.h"
#include "kernels/grain/halation_args.h"

namespace hx::kernels {

// Pixel by pixel.
inline constexpr xBodySignature kHalationBloomViewSignature = pixelBody(
    kInImage, kInImage, kInImage, kInImage, kOutImage, kBlock<HalationBloomSettings>);

QV_BODY void halationBloomViewKernel_Vuya8(xParamRange params, xRowSpan span);
QV_BODY void halationBloomViewKernel_VuyaF32(xParamRange params, xRowSpan span);
QV_BODY void halationBloomViewKernel_Bgra8(xParamRange params, xRowSpan span);
QV_BODY void halationBloomViewKernel_BgraF16(xParamRange params, xRowSpan span);
QV_BODY void halationBloomViewKernel_BgraF32(xParamRange params, xRowSpan span);
QV_BODY void halationBloomViewKernel_Rgba8(xParamRange params, xRowSpan span);
QV_BODY void halationBloomViewKernel_RgbaF16a(xParamRange params, xRowSpan span);
inline constexpr xKernelBody halationBloomViewKernel_RgbaF16b = halationBloomViewKernel_RgbaF16a;
QV_BODY void halationBloomViewKernel_RgbaF32(xParamRange params, xRowSpan span);
QV_BODY void halationBloomViewKernel_Argb8(xParamRange params, xRowSpan span);
QV_BODY void halationBloomViewKernel_Argb16(xParamRange params, xRowSpan span);
QV_BODY void halationBloomViewKernel_ArgbF32(xParamRange params, xRowSpan span);

}  // namespace hx::kernels
