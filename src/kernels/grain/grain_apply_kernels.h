// Copyright Quorvane. All rights reserved.
// CPU bodies of the grain apply, one per host output format in the suite's host-format
// order, with the 16-bit RGB output stores (rgb16_output_stores.h): the last step of a grain frame,
// which adds the grain planes to the graded image, blends with the plain image, draws the
// before/after preview and writes the host's output frame.
//
// Parameters, in order: the plain image (read), the graded image (read), the output image
// (write), grain planes 0, 1, 2 (read), GrainApplySettings. Launch: the graded image's rows
// and columns. A body skips a row any image lacks, reads only columns both 16-bit images
// hold and writes only columns the output holds.
//
// Preview modes: 0 writes the processed frame; 1 the split view, plain left of the split
// line and processed from it on, a black band between two white lines on the line; 2 side
// by side, the plain and the processed frame over the same window, left and right, with a
// black divider column at the middle. With an odd width the divider keeps the middle
// column, which the left half's last column would otherwise take. Other modes write
// nothing. The two RGBA half members are one body. The arithmetic is in
// grain_apply_pixels.h.
#pragma once

#include "kernels/grain/grain_apply_args.h"
#include "kernels/grain/grain_body_signature.h"

namespace hx::kernels {

// Pixel by pixel (side by side writes up to three pixels of its own row).
inline constexpr xBodySignature kGrainApplySignature = pixelBody(
    kInImage, kInImage, kOutImage, kInImage, kInImage, kInImage, kBlock<GrainApplySettings>);

QV_BODY void grainApplyKernel_Vuya8(xParamRange params, xRowSpan span);
QV_BODY void grainApplyKernel_VuyaF32(xParamRange params, xRowSpan span);
QV_BODY void grainApplyKernel_Bgra8(xParamRange params, xRowSpan span);
QV_BODY void grainApplyKernel_BgraF16(xParamRange params, xRowSpan span);
QV_BODY void grainApplyKernel_BgraF32(xParamRange params, xRowSpan span);
QV_BODY void grainApplyKernel_Rgba8(xParamRange params, xRowSpan span);
QV_BODY void grainApplyKernel_RgbaF16a(xParamRange params, xRowSpan span);
inline constexpr xKernelBody grainApplyKernel_RgbaF16b = grainApplyKernel_RgbaF16a;
QV_BODY void grainApplyKernel_RgbaF32(xParamRange params, xRowSpan span);
QV_BODY void grainApplyKernel_Argb8(xParamRange params, xRowSpan span);
QV_BODY void grainApplyKernel_Argb16(xParamRange params, xRowSpan span);
QV_BODY void grainApplyKernel_ArgbF32(xParamRange params, xRowSpan span);

}  // namespace hx::kernels
