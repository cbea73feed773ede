// Copyright Quorvane. All rights reserved.
// CPU body of the edge-strength blur.
//
// Parameters, in order: an edge-strength map (read) and a map of the same size (written),
// never the same image, since the rows around the written one are read. No settings.
// Launch: rows = height, columns = width; row addressing through each map's descriptor.
// Call r writes columns 1 .. width - 2 of row r, the width being the narrower map's; a row
// either map lacks is skipped. The arithmetic is in blur_edges_pixels.h.
#pragma once

#include "compute/kernel_param.h"

namespace mz::kernels {

void blurEdgesKernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);

}  // namespace mz::kernels
