// Copyright Quorvane. All rights reserved.
// CPU body of the skin directional smoothing of one pyramid level.
//
// Parameters, in order: the YCC level (read), the result (YCC, write), the
// magnitude image (read; byte 0), the label image (read; bytes 0..2 for luma,
// red and blue difference), the thresholds buffer (read),
// SkinSmoothEdgesSettings. Launch: the level's rows and columns. Call y reads
// rows y - 2 .. y + 2 of the level, so the result is another image. Columns are
// kept inside every image of the call. The arithmetic is in
// skin_smooth_edges_pixels.h.
#pragma once

#include "kernels/skin/skin_body_signature.h"
#include "kernels/skin/skin_smooth_edges_args.h"

namespace vl::kernels {

inline constexpr xBodySignature kSkinSmoothEdgesSignature =
    pixelBody(kInImage, kOutImage, kInImage, kInImage, kInBuffer, kBlock<SkinSmoothEdgesSettings>);

QV_BODY void skinSmoothEdgesKernel(xParamRange params, xRowSpan span);

}  // namespace vl::kernels
