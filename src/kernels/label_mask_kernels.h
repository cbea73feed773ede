// Copyright Quorvane. All rights reserved.
// CPU bodies of the label passes: a class-label map (one byte per pixel) across into the
// four-channel float intermediate of a mask rescale, each channel 65535 times the coverage
// of the channel's labels (label_mask_pixels.h).
//
// Each takes (label map, read; intermediate, write; ModelMaskSettings) and is launched
// over (label-map height, destination width); the intermediate has the destination's
// width and the label map's height. The pass down that follows is
// areaResampleRgba8Kernel or linearResampleRgba8Kernel (resample_kernels.h).
//   labelMask*       label 3 | label 2 | labels 1, 3, 6, 8 | nothing
//   labelBitMask*    labels 2, 3, 9 | 1, 2, 6, 8 | 1, 3, 4, 8 | 1, 2, 3, 4, 6, 8
//   labelIndexMask*  label 0 | label 2 | label 1 | label 0
#pragma once

#include "compute/body_signature.h"
#include "compute/kernel_param.h"
#include "kernels/label_mask_pixels.h"

namespace parallelsdk::kernels {

inline constexpr xBodySignature kLabelPassSignature =
    pixelBody(kInImage, kOutImage, kBlock<ModelMaskSettings>);

QV_BODY void labelMaskLinearKernel(xParamRange params, xRowSpan span);
QV_BODY void labelMaskAreaKernel(xParamRange params, xRowSpan span);
QV_BODY void labelBitMaskLinearKernel(xParamRange params, xRowSpan span);
QV_BODY void labelBitMaskAreaKernel(xParamRange params, xRowSpan span);
QV_BODY void labelIndexMaskLinearKernel(xParamRange params, xRowSpan span);
QV_BODY void labelIndexMaskAreaKernel(xParamRange params, xRowSpan span);

}  // namespace parallelsdk::kernels
