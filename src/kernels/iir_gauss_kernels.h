// Copyright Quorvane. All rights reserved.
// CPU bodies of the recursive Gaussian blur passes.
//
// A 2-D blur is three calls in queue order: a horizontal pass from the source into a float
// working image of the source's size (one float per pixel for the Mono chains, four for
// the Quad chains), a vertical downward pass over the working image in place, and a final
// upward pass that may sharpen against the source and stores into the output image.
//
// Parameters, in order, with the settings block IirGaussSettings (Mono) or
// IirGaussQuadSettings (Quad):
//   horizontal  (source, read; working image, write; settings)      launch (height, 1)
//   vertical    (working image, write; settings)                    launch (bands, 1)
//   final       (source, read; working image, write; output, write; settings)
//                                                                   launch (bands, 1)
// where bands = ceil(width / bandWidth) and call r handles the columns
// [r * bandWidth, (r + 1) * bandWidth) of every row. The source is read by the final pass
// only when sharpenAmount is positive; source and output may be the same image. Images of
// one chain have the same size; where they do not, only what all of them hold is read or
// written.
//
// The chains (horizontal, vertical, final):
//   YCC luma          MonoBackward, MonoVertical, MonoBlendYcc
//   YCC, four words   QuadHorizontal, QuadVertical, QuadBlendYcc
//   8-bit, 4 channels QuadHorizontalB, QuadVerticalB, QuadBlendRgba8
//   8-bit, byte 0     MonoBackwardB, MonoVerticalB, MonoBlendGray8
//   mask              QuadHorizontalC (8-bit source) or QuadHorizontalD (16-bit source),
//                     QuadVerticalC, QuadBlendMask (16-bit mask, 0..32768)
// The vertical passes of one lane count are one computation under several catalogue keys.
// The arithmetic is in iir_gauss_pixels.h.
#pragma once

#include "compute/kernel_param.h"

namespace parallelsdk::kernels {

void iirGaussMonoBackwardKernel(xParamRange params, xRowSpan span);
void iirGaussMonoVerticalKernel(xParamRange params, xRowSpan span);
void iirGaussMonoBlendYccKernel(xParamRange params, xRowSpan span);
void iirGaussQuadHorizontalKernel(xParamRange params, xRowSpan span);
void iirGaussQuadVerticalKernel(xParamRange params, xRowSpan span);
void iirGaussQuadBlendYccKernel(xParamRange params, xRowSpan span);
void iirGaussQuadHorizontalBKernel(xParamRange params, xRowSpan span);
void iirGaussQuadVerticalBKernel(xParamRange params, xRowSpan span);
void iirGaussQuadBlendRgba8Kernel(xParamRange params, xRowSpan span);
void iirGaussMonoBackwardBKernel(xParamRange params, xRowSpan span);
void iirGaussMonoVerticalBKernel(xParamRange params, xRowSpan span);
void iirGaussMonoBlendGray8Kernel(xParamRange params, xRowSpan span);
void iirGaussQuadHorizontalCKernel(xParamRange params, xRowSpan span);
void iirGaussQuadHorizontalDKernel(xParamRange params, xRowSpan span);
void iirGaussQuadVerticalCKernel(xParamRange params, xRowSpan span);
void iirGaussQuadBlendMaskKernel(xParamRange params, xRowSpan span);

}  // namespace parallelsdk::kernels
