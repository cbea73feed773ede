// Copyright Quorvane. All rights reserved.
// CPU bodies of the skin mask view, one per host output format in the suite's host-format
// order, with the 16-bit RGB output stores (rgb16_output_stores.h): in mask-preview mode
// the frame's own colours weighted by the full-size preview mask, over white or over
// black, in place of the compose, with the compose's before/after views.
//
// Parameters, in order: the frame (YCC, full size, read), the preview mask (one byte per
// pixel, full size, read), the output image (write), SkinComposeSettings (only the mask
// view mode, the preview mode and the split offset are read). Launch: the frame's rows
// and columns. A body writes only pixels the output holds and reads only columns the
// frame holds; a mask pixel outside the mask reads as 0. Any mask view mode other than
// White draws over black. The two RGBA half members are one body. The arithmetic is in
// mask_view_pixels.h.
#pragma once

#include "kernels/skin/skin_body_signature.h"
#include "kernels/skin/skin_compose_args.h"

namespace vl::kernels {

inline constexpr xBodySignature kMaskViewSignature =
    pixelBody(kInImage, kInImage, kOutImage, kBlock<SkinComposeSettings>);

QV_BODY void maskViewKernel_Vuya8(xParamRange params, xRowSpan span);
QV_BODY void maskViewKernel_VuyaF32(xParamRange params, xRowSpan span);
QV_BODY void maskViewKernel_Bgra8(xParamRange params, xRowSpan span);
QV_BODY void maskViewKernel_BgraF16(xParamRange params, xRowSpan span);
QV_BODY void maskViewKernel_BgraF32(xParamRange params, xRowSpan span);
QV_BODY void maskViewKernel_Rgba8(xParamRange params, xRowSpan span);
QV_BODY void maskViewKernel_RgbaF16a(xParamRange params, xRowSpan span);
inline constexpr xKernelBody maskViewKernel_RgbaF16b = maskViewKernel_RgbaF16a;
QV_BODY void maskViewKernel_RgbaF32(xParamRange params, xRowSpan span);
QV_BODY void maskViewKernel_Argb8(xParamRange params, xRowSpan span);
QV_BODY void maskViewKernel_Argb16(xParamRange params, xRowSpan span);
QV_BODY void maskViewKernel_ArgbF32(xParamRange params, xRowSpan span);

}  // namespace vl::kernels
