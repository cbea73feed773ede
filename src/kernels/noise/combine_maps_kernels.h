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
// each image's storage, ignoring position and orientation: element m of a launch of
// rows x columns (the pipeline launches height x pitch / 4 rows of one column) is 4-byte
// unit m. A unit is combined only when it lies inside the storage (pitch x allocated rows)
// of every image of the call and is a pixel of its row in the output's layout (its
// column, m modulo pitch / 4, below the output's width); row padding and the units past
// any storage are left alone. The arithmetic is in combine_maps_pixels.h.
#pragma once

#include "kernels/noise/noise_body_signature.h"

namespace mz::kernels {

// Element by element: one launch row of one column per map pixel.
inline constexpr xBodySignature kCombineMaps3Signature =
    elementBody(kInImage, kInImage, kInImage, kOutImage);
inline constexpr xBodySignature kCombineMaps5Signature =
    elementBody(kInImage, kInImage, kInImage, kInImage, kInImage, kOutImage);
inline constexpr xBodySignature kCombineMaps7Signature = elementBody(
    kInImage, kInImage, kInImage, kInImage, kInImage, kInImage, kInImage, kOutImage);

QV_BODY void combineEdgeMedian3Kernel(xParamRange params, xRowSpan span);
QV_BODY void combineEdgeMedian5Kernel(xParamRange params, xRowSpan span);
QV_BODY void combineEdgeMedian7Kernel(xParamRange params, xRowSpan span);
QV_BODY void combineOrientationVote3Kernel(xParamRange params, xRowSpan span);
QV_BODY void combineOrientationVote5Kernel(xParamRange params, xRowSpan span);
QV_BODY void combineOrientationVote7Kernel(xParamRange params, xRowSpan span);
QV_BODY void combineColourEdges3Kernel(xParamRange params, xRowSpan span);
QV_BODY void combineColourEdges5Kernel(xParamRange params, xRowSpan span);
QV_BODY void combineColourEdges7Kernel(xParamRange params, xRowSpan span);
QV_BODY void combineColourOrientations3Kernel(xParamRange params, xRowSpan span);
QV_BODY void combineColourOrientations5Kernel(xParamRange params, xRowSpan span);
QV_BODY void combineColourOrientations7Kernel(xParamRange params, xRowSpan span);

}  // namespace mz::kernels
