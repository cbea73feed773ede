// Copyright Quorvane. All rights reserved.
// CPU bodies of the running-sum box blur with transposed output.
//
// Parameters, in order: (input image, read; output image, write; settings). Launched with
// rows = the input's height and columns = 1: call l blurs input row l and writes it as
// output column l, so the output is the input's height wide and rowLength high. Input and
// output must be different images. Two calls, with the queue executed between them, make a
// 2-D blur in the image's own orientation.
//
//   boxBlurRowsTransposed16Kernel    16-bit to 16-bit  BoxBlurThresholdSettings
//   boxBlurRowsTransposed8Kernel     8-bit to 8-bit    BoxBlurThresholdSettings
//   boxBlurRowsTransposed16BKernel   16-bit to 16-bit  BoxBlurPerChannelSettings
//   boxBlurRowsTransposed16CKernel   8-bit to 16-bit   BoxBlurPerChannelSettings
//   boxBlurRowsTransposed8BKernel    16-bit to 8-bit   BoxBlurPerChannelSettings
// Pixels are four channels in memory order. The arithmetic is in box_blur_pixels.h.
#pragma once

#include "compute/body_signature.h"
#include "compute/kernel_param.h"
#include "kernels/box_blur_pixels.h"

namespace parallelsdk::kernels {

// One whole input row per call.
inline constexpr xBodySignature kBoxBlurThresholdSignature =
    rowBody(kInImage, kOutImage, kBlock<BoxBlurThresholdSettings>);
inline constexpr xBodySignature kBoxBlurPerChannelSignature =
    rowBody(kInImage, kOutImage, kBlock<BoxBlurPerChannelSettings>);

QV_BODY void boxBlurRowsTransposed16Kernel(xParamRange params, xRowSpan span);
QV_BODY void boxBlurRowsTransposed8Kernel(xParamRange params, xRowSpan span);
QV_BODY void boxBlurRowsTransposed16BKernel(xParamRange params, xRowSpan span);
QV_BODY void boxBlurRowsTransposed16CKernel(xParamRange params, xRowSpan span);
QV_BODY void boxBlurRowsTransposed8BKernel(xParamRange params, xRowSpan span);

}  // namespace parallelsdk::kernels
