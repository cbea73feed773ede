// Copyright Quorvane. All rights reserved.
// CPU bodies of the mask combinations, one-dimensional kernels over flat element arrays
// (mask_combine_pixels.h). A launch of rows x columns covers the elements
// m = 0 .. rows x columns - 1; the call for launch row r handles r x columns up to
// r x columns + columns - 1. The caller keeps every element inside the images.
//
//   maskMaxKernel        five masks (read), output (write), MaskCount: per 16-bit word
//                        the maximum over the first 1..5 inputs; the output may be the
//                        first input
//   planeAverage3Kernel  three float planes (read), output (write): their mean
//   maskAverage3Kernel   three 8-bit masks (read), output (write), MaskAverageSettings:
//                        per byte the truncated mean
//   maskAverage5Kernel   the same over five masks
// A mean whose inputs include one without data writes nothing; the maximum counts such an
// input as 0.
#pragma once

#include "compute/kernel_param.h"

namespace parallelsdk::kernels {

void maskMaxKernel(xParamRange params, xRowSpan span);
void planeAverage3Kernel(xParamRange params, xRowSpan span);
void maskAverage3Kernel(xParamRange params, xRowSpan span);
void maskAverage5Kernel(xParamRange params, xRowSpan span);

}  // namespace parallelsdk::kernels
