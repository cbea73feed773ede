// Copyright Quorvane. All rights reserved.
// CPU body of the colour-cube build: every launch index is one grid point of the cube.
//
// Parameters, in order: the ColorLutSettings block; the first and the second grading table
// set (buffers, read); the input LUT's float triples (buffer, read; a placeholder when there
// is none); the cube (buffer, written). Launch: n rows (the blue index) of n x n columns
// (red fastest, then green). The arithmetic is in color_lut_build_pixels.h.
#pragma once

#include "compute/body_signature.h"
#include "compute/host_device.h"
#include "compute/kernel_param.h"
#include "kernels/grain/color_lut_args.h"

namespace hx::kernels {

// Grid point by grid point.
inline constexpr parallelsdk::xBodySignature kColorLutBuildSignature = parallelsdk::pixelBody(
    parallelsdk::kBlock<ColorLutSettings>, parallelsdk::kInBuffer, parallelsdk::kInBuffer,
    parallelsdk::kInBuffer, parallelsdk::kOutBuffer);

QV_BODY void colorLutBuildKernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span);

}  // namespace hx::kernels
