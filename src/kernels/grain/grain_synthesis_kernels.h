// Copyright Quorvane. All rights reserved.
// CPU bodies of the grain synthesis: the fine grain layers, the enlargement and the
// softening of the three grain planes (luma, red difference, blue difference: signed 32-bit
// values at half the frame's size), and two seam blends and a 4-byte row copy that no
// grain step launches. The arithmetic is in grain_synthesis_pixels.h.
//
// Parameters and launches, in order:
// - fine grain: planes 0, 1, 2 (written in place), FineGrainSettings; rows x columns of
//   the planes. A pixel keeps its values when the layer count is 0 or less.
// - enlargement: source planes 0, 1, 2 (read), destination planes 0, 1, 2 (write),
//   GrainScaleSettings; rows x columns of the destination. Sizes that are not positive
//   copy the planes.
// - softening: source planes 0, 1, 2 (read), destination planes 0, 1, 2 (write),
//   GrainSmoothSettings; rows x columns of the planes. Neighbours wrap around every edge.
// - seam blends: one plane (written in place); the plane's columns (rows) x 1, launch row
//   r blending column (row) r. A plane of fewer than two rows (columns) is left alone.
// - row copy: source (read), destination (write), 4 bytes per pixel; rows x columns.
// The planes of one call must all be 4-byte planes of the first one's size: a call whose
// planes differ writes nothing. The enlargement clamps its taps to the plane as a flat array
// of its width (element i at row i / width, column i mod width), so a tap past a row's end
// reads the next row's start.
#pragma once

#include <cstdint>

#include "kernels/grain/grain_body_signature.h"
#include "kernels/grain/grain_synthesis_args.h"

namespace hx::kernels {

using parallelsdk::rowBody;

// Pixel by pixel.
inline constexpr xBodySignature kFineGrainSignature =
    pixelBody(kOutImage, kOutImage, kOutImage, kBlock<FineGrainSettings>);
inline constexpr xBodySignature kGrainScaleSignature = pixelBody(
    kInImage, kInImage, kInImage, kOutImage, kOutImage, kOutImage, kBlock<GrainScaleSettings>);
inline constexpr xBodySignature kGrainSmoothSignature = pixelBody(
    kInImage, kInImage, kInImage, kOutImage, kOutImage, kOutImage, kBlock<GrainSmoothSettings>);
inline constexpr xBodySignature kImageCopy32Signature = pixelBody(kInImage, kOutImage);
// One column (row) of the plane per launch row.
inline constexpr xBodySignature kGrainSeamSignature = rowBody(kOutImage);

QV_BODY void fineGrainGenerateKernel(xParamRange params, xRowSpan span);
QV_BODY void grainPlaneScaleKernel(xParamRange params, xRowSpan span);
QV_BODY void grainPlaneWrapRowsKernel(xParamRange params, xRowSpan span);
QV_BODY void grainPlaneWrapColumnsKernel(xParamRange params, xRowSpan span);
QV_BODY void imageCopy32Kernel(xParamRange params, xRowSpan span);
QV_BODY void grainPlaneSmoothKernel(xParamRange params, xRowSpan span);

}  // namespace hx::kernels
