// Copyright Quorvane. All rights reserved.
// CPU body of the temporal pixel combine of a pyramid level.
//
// Parameters, in order: the current frame's YCC level (read); the same level of window
// slots 1 to 6 (read); the current frame's edge-strength map of the level (read); the
// output YCC level (written; the pipeline passes the current level again, which is safe
// since every pixel is read before it is written); CombineSourcesSettings
// (kernels/noise/temporal_args.h). Launch: rows = height, columns = width of the level.
// Every image is addressed through its own descriptor; a row that one of them lacks is
// skipped and columns stop at the narrowest image. The arithmetic is in
// combine_sources_pixels.h.
#pragma once

#include "kernels/noise/noise_body_signature.h"
#include "kernels/noise/temporal_args.h"

namespace mz::kernels {

// Pixel by pixel.
inline constexpr xBodySignature kCombineSources7Signature =
    pixelBody(kInImage, kInImage, kInImage, kInImage, kInImage, kInImage, kInImage, kInImage,
              kOutImage, kBlock<CombineSourcesSettings>);

QV_BODY void combineSources7Kernel(xParamRange params, xRowSpan span);

}  // namespace mz::kernels
