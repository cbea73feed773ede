// Copyright Quorvane. All rights reserved.
// CPU bodies of the twofold mask enlargements: the one-byte preview mask from half to full
// size with four taps (-1, 9, 9, -1) / 16, and the four-channel 16-bit masks from a
// quarter to half size with the mean of two neighbours.
//
// Each enlargement is two launches. Stage 1 (source, read; destination, write; temporary,
// write), launched over source height + 1 rows and source width columns: call row r takes
// source row r (the last call repeats the last row), writes destination row 2r (the
// source pixels at even columns, the filtered values between) and keeps the filtered row,
// times 64, in temporary row 2r (int32 per channel: 4 bytes per pixel for the mono pair,
// 16 for the multi pair). Stage 2 (temporary, read; destination, write), launched over
// source height + 1 rows and destination width columns: call row r builds destination row
// 2r + 1 from the temporary's even rows. The destination's own size bounds every write;
// it may be a pixel or two smaller than twice the source's. The arithmetic is in
// mask_upscale_pixels.h.
#pragma once

#include "kernels/skin/skin_body_signature.h"

namespace vl::kernels {

inline constexpr xBodySignature kMaskUp2Stage1Signature = pixelBody(kInImage, kOutImage, kOutImage);
inline constexpr xBodySignature kMaskUp2Stage2Signature = pixelBody(kInImage, kOutImage);

QV_BODY void monoMaskUp2Stage1Kernel(xParamRange params, xRowSpan span);
QV_BODY void monoMaskUp2Stage2Kernel(xParamRange params, xRowSpan span);
QV_BODY void multiMaskUp2Stage1Kernel(xParamRange params, xRowSpan span);
QV_BODY void multiMaskUp2Stage2Kernel(xParamRange params, xRowSpan span);

}  // namespace vl::kernels
