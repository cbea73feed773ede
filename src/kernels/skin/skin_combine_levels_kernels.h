// Copyright Quorvane. All rights reserved.
// CPU bodies of the skin level combine, which decide per pixel and channel how
// much of a level's own detail comes back as the frame is rebuilt from its
// pyramid.
//
// Parameters, in order, of both: the level L, the coarser level enlarged U, the
// smoothed level S, the enlarged coarser result B (YCC, read), the result (YCC,
// write; may be S itself), the weights image (read; bytes 0..3 weigh luma, red,
// blue and alpha; may be absent, which weighs 0), the detail weights buffer
// (read), SkinLevelCombineSettings. Launch: the level's rows and columns. Every
// pixel reads only its own position, so the result may be one of the inputs.
// Columns are kept inside every image of the call.
//   skinCombineLevelsKernel  every pixel combined
//   skinCombineLevel1Kernel  combined only for the first level above the base;
//   any other
//                            level gets the base B
// The arithmetic is in skin_combine_levels_pixels.h.
#pragma once

#include "kernels/skin/skin_body_signature.h"
#include "kernels/skin/skin_combine_levels_args.h"

namespace vl::kernels {

inline constexpr xBodySignature kSkinCombineLevelsSignature =
    pixelBody(kInImage, kInImage, kInImage, kInImage, kOutImage, kInImage, kInBuffer,
              kBlock<SkinLevelCombineSettings>);

QV_BODY void skinCombineLevelsKernel(xParamRange params, xRowSpan span);
QV_BODY void skinCombineLevel1Kernel(xParamRange params, xRowSpan span);

}  // namespace vl::kernels
