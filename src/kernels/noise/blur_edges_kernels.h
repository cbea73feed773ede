// Copyright Quorvane. All rights reserved.
// CPU body of the edge-strength blur.
//
// Parameters, in order: an edge-strength map (read) and a map of the same size (written),
// never the same image, since the rows around the written one are read. No settings.
// Launch: rows = height, columns = width; row addressing through each map's descriptor.
// Call r writes columns 1 .. width - 2 of row r, the width being the narrower map's; a row
// either map lacks is skipped. The arithmetic is in blur_edges_pixels.h.
#pragma once

#include "kernels/noise/noise_body_signature.h"

namespace mz::kernels {

// Pixel by pixel.
inline constexpr xBodySignature kBlurEdgesSignature = pixelBody(kInImage, kOutImage);

QV_BODY void blurEdgesKernel(xParamRange params, xRowSpan span);

}  // namespace mz::kernels
