// Copyright Quorvane. All rights reserved.
// CPU bodies of the noise edge and orientation analysis.
//
// Parameters, in order (settings records in kernels/noise/edge_args.h):
//   edgeDetectorKernel         (YCC image, read; edge map, write; second edge map, write;
//                               level table buffer, read; EdgeDetectorSettings)
//   edgeDetectorFastKernel     the same, luma only: colour strengths 0
//   edgeStrengthKernel         (edge map, read; edge map, write; EdgeAttenuateSettings)
//   gradientTempBufferKernel   (YCC image, read; edge map, read; orientation map, write;
//                               GradientSettings)
//   gradientCorrectionKernel   (orientation map, read; orientation map, write;
//                               GradientSettings)
// Every launch covers the whole image (rows = height, columns = width); call y writes row y
// of its outputs only and reads rows y - 2 .. y + 2 of its inputs, so inputs and outputs
// are different images. The detectors write the same pixels into both edge maps. Columns
// are kept inside every image of the call; a row an output lacks is skipped. The
// arithmetic is in edge_pixels.h.
#pragma once

#include "kernels/noise/edge_args.h"
#include "kernels/noise/noise_body_signature.h"

namespace mz::kernels {

// Pixel by pixel, except the edge strength, which takes the whole row in one call.
inline constexpr xBodySignature kEdgeDetectorSignature =
    pixelBody(kInImage, kOutImage, kOutImage, kInBuffer, kBlock<EdgeDetectorSettings>);
inline constexpr xBodySignature kEdgeStrengthSignature =
    rowBody(kInImage, kOutImage, kBlock<EdgeAttenuateSettings>);
inline constexpr xBodySignature kGradientSignature =
    pixelBody(kInImage, kInImage, kOutImage, kBlock<GradientSettings>);
inline constexpr xBodySignature kGradientCorrectionSignature =
    pixelBody(kInImage, kOutImage, kBlock<GradientSettings>);

QV_BODY void edgeDetectorKernel(xParamRange params, xRowSpan span);
QV_BODY void edgeDetectorFastKernel(xParamRange params, xRowSpan span);
QV_BODY void edgeStrengthKernel(xParamRange params, xRowSpan span);
QV_BODY void gradientTempBufferKernel(xParamRange params, xRowSpan span);
QV_BODY void gradientCorrectionKernel(xParamRange params, xRowSpan span);

}  // namespace mz::kernels
