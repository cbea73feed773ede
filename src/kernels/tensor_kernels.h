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

#include "compute/kernel_param.h"

namespace parallelsdk::kernels {

void yccToTensorLinearKernel(xParamRange params, xRowSpan span);
void yccToTensorAreaKernel(xParamRange params, xRowSpan span);
void yccToTensorImageNetKernel(xParamRange params, xRowSpan span);
void yccToTensorImageNetBKernel(xParamRange params, xRowSpan span);
void yccToTensorImageNetAreaKernel(xParamRange params, xRowSpan span);
void yccToTensorImageNetAreaBKernel(xParamRange params, xRowSpan span);

}  // namespace parallelsdk::kernels
