// Copyright Quorvane. All rights reserved.
// CPU bodies of the skin compose, one per host output format in the suite's host-format
// order, with the 16-bit RGB output stores (rgb16_output_stores.h): the last kernel of a
// skin frame, which adds the retouch to the source frame by the skin weight of the masks,
// reduces shine, applies the fill light and the tone and colour adjustment, draws the
// before/after preview and writes the host's output frame.
//
// Parameters, in order: source A, base B, retouched C (YCC, full size, read), coarse D
// (YCC at pyramid level coarseLevel, read), the output image (write), person mask M1,
// wide person mask M2, face mask M3 (four 16-bit channels at half size, read), the tone
// curve and the lightness, hue and saturation tables (buffers, read; a buffer shorter
// than its table switches its stage off), SkinComposeSettings. Launch: A's rows and
// columns.
//
// A body writes only pixels the output holds and reads only columns A, B and C all hold,
// so an output smaller than the frame is left with the part it holds and nothing past it;
// mask and coarse pixels outside their images read as zeros (coarse: the colour is not
// moved). With an odd width in side-by-side mode the divider keeps the middle column,
// which the left half's last column would otherwise take, on either device. The two RGBA
// half members are one body. The arithmetic is in skin_compose_pixels.h.
#pragma once

#include "kernels/skin/skin_body_signature.h"
#include "kernels/skin/skin_compose_args.h"

namespace vl::kernels {

// Pixel by pixel (side by side writes up to two pixels of its own row).
inline constexpr xBodySignature kSkinComposeSignature =
    pixelBody(kInImage, kInImage, kInImage, kInImage, kOutImage, kInImage, kInImage, kInImage,
              kInBuffer, kInBuffer, kInBuffer, kInBuffer, kBlock<SkinComposeSettings>);

QV_BODY void skinComposeKernel_Vuya8(xParamRange params, xRowSpan span);
QV_BODY void skinComposeKernel_VuyaF32(xParamRange params, xRowSpan span);
QV_BODY void skinComposeKernel_Bgra8(xParamRange params, xRowSpan span);
QV_BODY void skinComposeKernel_BgraF16(xParamRange params, xRowSpan span);
QV_BODY void skinComposeKernel_BgraF32(xParamRange params, xRowSpan span);
QV_BODY void skinComposeKernel_Rgba8(xParamRange params, xRowSpan span);
QV_BODY void skinComposeKernel_RgbaF16a(xParamRange params, xRowSpan span);
inline constexpr xKernelBody skinComposeKernel_RgbaF16b = skinComposeKernel_RgbaF16a;
QV_BODY void skinComposeKernel_RgbaF32(xParamRange params, xRowSpan span);
QV_BODY void skinComposeKernel_Argb8(xParamRange params, xRowSpan span);
QV_BODY void skinComposeKernel_Argb16(xParamRange params, xRowSpan span);
QV_BODY void skinComposeKernel_ArgbF32(xParamRange params, xRowSpan span);

}  // namespace vl::kernels
