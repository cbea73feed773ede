// Copyright Quorvane. All rights reserved.
// CPU bodies of the temporal combine of edge-strength and orientation maps.
//
// Parameters, in order: the maps of the same pyramid level of N frames (read), the current
// frame's first, then the output map (written; the pipeline passes the first input again,
// which is safe since every pixel is read before it is written). No settings.
//
//   combineEdgeMedian{3,5,7}Kernel          luma: median         colour: first frame's
//   combineOrientationVote{3,5,7}Kernel     luma: vote           colour: first frame's
//   combineColourEdges{3,5,7}Kernel         luma: median         colour: mean
//   combineColourOrientations{3,5,7}Kernel  luma: vote           colour: vote
//
// The fourth byte is always the first frame's. Pixels are addressed as a flat array over
// each image's storage, ignoring position, pitch and orientation: element m of a launch of
// rows x columns (the pipeline launches height x pitch / 4 rows of one column) is pixel m.
// A pixel is combined only when it lies inside the storage (pitch x allocated rows) of
// every image of the call; the others are left alone. The arithmetic is in
// combine_maps_pixels.h.
#pragma once

#include "compute/kernel_param.h"

namespace mz::kernels {

void combineEdgeMedian3Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void combineEdgeMedian5Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void combineEdgeMedian7Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void combineOrientationVote3Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void combineOrientationVote5Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void combineOrientationVote7Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void combineColourEdges3Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void combineColourEdges5Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void combineColourEdges7Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void combineColourOrientations3Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void combineColourOrientations5Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void combineColourOrientations7Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);

}  // namespace mz::kernels
