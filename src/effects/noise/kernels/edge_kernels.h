// Copyright Quorvane. All rights reserved.
// CPU bodies of the noise edge and orientation analysis.
//
// Parameters, in order (settings records in runner/noise/edge_settings.h):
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

#include "compute/kernel_param.h"

namespace mz::kernels {

void edgeDetectorKernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void edgeDetectorFastKernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void edgeStrengthKernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void gradientTempBufferKernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);
void gradientCorrectionKernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);

}  // namespace mz::kernels
