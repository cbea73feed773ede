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
// and the grain build's chains over four channels on the 16-bit scale: its 16-bit RGB
// working image (Rgb16Horizontal, QuadVertical, Rgb16Final), which reads the channels as
// they are (0..65535) and stores them rounded, and float RGBA (FloatHorizontal,
// QuadVertical, FloatFinal), read as clamp(trunc(v x 65535), 0, 65535) and stored as
// v / 65535 limited to 0..1.
// The vertical passes of one lane count are one computation under several catalogue keys.
// The arithmetic is in iir_gauss_pixels.h.
#pragma once

#include "compute/body_signature.h"
#include "compute/kernel_param.h"
#include "kernels/iir_gauss_pixels.h"

namespace parallelsdk::kernels {

// One whole row (horizontal pass) or one band of columns (vertical and final passes) per
// call, with the Mono or the Quad settings.
inline constexpr xBodySignature kIirMonoHorizontalSignature =
    rowBody(kInImage, kOutImage, kBlock<IirGaussSettings>);
inline constexpr xBodySignature kIirMonoVerticalSignature =
    rowBody(kOutImage, kBlock<IirGaussSettings>);
inline constexpr xBodySignature kIirMonoFinalSignature =
    rowBody(kInImage, kOutImage, kOutImage, kBlock<IirGaussSettings>);
inline constexpr xBodySignature kIirQuadHorizontalSignature =
    rowBody(kInImage, kOutImage, kBlock<IirGaussQuadSettings>);
inline constexpr xBodySignature kIirQuadVerticalSignature =
    rowBody(kOutImage, kBlock<IirGaussQuadSettings>);
inline constexpr xBodySignature kIirQuadFinalSignature =
    rowBody(kInImage, kOutImage, kOutImage, kBlock<IirGaussQuadSettings>);

QV_BODY void iirGaussMonoBackwardKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussMonoVerticalKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussMonoBlendYccKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussQuadHorizontalKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussQuadVerticalKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussQuadBlendYccKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussQuadHorizontalBKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussQuadVerticalBKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussQuadBlendRgba8Kernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussMonoBackwardBKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussMonoVerticalBKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussMonoBlendGray8Kernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussQuadHorizontalCKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussQuadHorizontalDKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussQuadVerticalCKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussQuadBlendMaskKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussRgb16HorizontalKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussRgb16FinalKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussFloatHorizontalKernel(xParamRange params, xRowSpan span);
QV_BODY void iirGaussFloatFinalKernel(xParamRange params, xRowSpan span);

}  // namespace parallelsdk::kernels
