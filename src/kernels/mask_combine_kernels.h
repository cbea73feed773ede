// Copyright Quorvane. All rights reserved.
// CPU bodies of the mask combinations, one-dimensional kernels over flat element arrays
// (mask_combine_pixels.h). A launch of rows x columns covers the elements
// m = 0 .. rows x columns - 1; the call for launch row r handles r x columns up to
// r x columns + columns - 1. Each image's storage (pitch x allocated rows) bounds the
// elements: none past the output's is written, none past an input's is read.
//
//   maskMaxKernel        five masks (read), output (write), MaskCount: per 16-bit word
//                        the maximum over the first 1..5 inputs; the output may be the
//                        first input
//   planeAverage3Kernel  three float planes (read), output (write): their mean
//   maskAverage3Kernel   three 8-bit masks (read), output (write), MaskAverageSettings:
//                        per byte the truncated mean
//   maskAverage5Kernel   the same over five masks
// A mean whose inputs include one without data writes nothing, and past the end of any
// input's storage it leaves the element alone; the maximum counts such an input, or its
// elements past its storage, as 0.
#pragma once

#include "compute/body_signature.h"
#include "compute/kernel_param.h"
#include "kernels/mask_combine_pixels.h"

namespace parallelsdk::kernels {

// Element by element.
inline constexpr xBodySignature kMaskMaxSignature = elementBody(
    kInImage, kInImage, kInImage, kInImage, kInImage, kOutImage, kBlock<MaskCount>);
inline constexpr xBodySignature kPlaneAverage3Signature =
    elementBody(kInImage, kInImage, kInImage, kOutImage);
inline constexpr xBodySignature kMaskAverage3Signature =
    elementBody(kInImage, kInImage, kInImage, kOutImage, kBlock<MaskAverageSettings>);
inline constexpr xBodySignature kMaskAverage5Signature = elementBody(
    kInImage, kInImage, kInImage, kInImage, kInImage, kOutImage, kBlock<MaskAverageSettings>);

QV_BODY void maskMaxKernel(xParamRange params, xRowSpan span);
QV_BODY void planeAverage3Kernel(xParamRange params, xRowSpan span);
QV_BODY void maskAverage3Kernel(xParamRange params, xRowSpan span);
QV_BODY void maskAverage5Kernel(xParamRange params, xRowSpan span);

}  // namespace parallelsdk::kernels
