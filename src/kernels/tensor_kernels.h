// Copyright Quorvane. All rights reserved.
// CPU bodies of the model input tensors: the vertical pass of a rescale from the
// four-float intermediate of a YCC pass across (yccAreaDownscaleKernel or
// yccLinearToFloatKernel, tensor width x source height) into the three colour planes of
// the tensor.
//
// Each takes (intermediate, read; tensor, write) and no settings, and is launched over the
// tensor's height and width. Linear or area filtering down, then one of two
// normalisations (tensor_pixels.h):
//   yccToTensorLinearKernel        linear, symmetric -1..1
//   yccToTensorAreaKernel          area, symmetric -1..1
//   yccToTensorImageNetKernel      linear, ImageNet mean and deviation
//   yccToTensorImageNetAreaKernel  area, ImageNet mean and deviation
// The B bodies compute the same as their namesakes, under keys of their own.
#pragma once

#include "compute/body_signature.h"
#include "compute/kernel_param.h"

namespace parallelsdk::kernels {

// (intermediate, read; tensor, write), pixel by pixel.
inline constexpr xBodySignature kTensorPassSignature = pixelBody(kInImage, kOutImage);

QV_BODY void yccToTensorLinearKernel(xParamRange params, xRowSpan span);
QV_BODY void yccToTensorAreaKernel(xParamRange params, xRowSpan span);
QV_BODY void yccToTensorImageNetKernel(xParamRange params, xRowSpan span);
QV_BODY void yccToTensorImageNetBKernel(xParamRange params, xRowSpan span);
QV_BODY void yccToTensorImageNetAreaKernel(xParamRange params, xRowSpan span);
QV_BODY void yccToTensorImageNetAreaBKernel(xParamRange params, xRowSpan span);

}  // namespace parallelsdk::kernels
