// Copyright Quorvane. All rights reserved.
// CPU body of the noise directional smoothing.
//
// Parameters, in order: (YCC image, read; YCC image, write; orientation map, read; level
// table buffer, read; SmoothEdgesSettings from kernels/noise/edge_args.h). The launch
// covers the whole image (rows = height, columns = width); call y writes row y of the
// output and reads rows y - 5 .. y + 5 of the input, so input and output are different
// images of the same size. Columns are kept inside every image of the call; a row the
// output or the orientation map lacks is skipped. The arithmetic is in
// smooth_edges_pixels.h.
#pragma once

#include "kernels/noise/edge_args.h"
#include "kernels/noise/noise_body_signature.h"

namespace mz::kernels {

// Pixel by pixel.
inline constexpr xBodySignature kSmoothEdgesSignature =
    pixelBody(kInImage, kOutImage, kInImage, kInBuffer, kBlock<SmoothEdgesSettings>);

QV_BODY void smoothEdgesKernel(xParamRange params, xRowSpan span);

}  // namespace mz::kernels
