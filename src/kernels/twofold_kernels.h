// Copyright Quorvane. All rights reserved.
// CPU bodies of the twofold reduction and enlargement of YCC images.
//
// Parameters, in order:
//   yccRowSum3Kernel         (YCC source, read; row-sum image, write)        row r of both
//   yccDownsample2Kernel     (row-sum image, read; YCC destination, write)   destination row
//   yccBoxDown2Kernel        (YCC source, read; YCC destination, write)      destination row
//   yccUpsample2Stage1Kernel (YCC source, read; YCC destination, write;
//                             enlargement image, write)                      source row r
//   yccUpsample2Stage2Kernel (enlargement image, read; YCC destination, write)
//                                                                  destination row 2r + 1
// The row-sum and enlargement images hold Ycc4i pixels (16 bytes). Launch sizes:
// reductions over the destination; stage 1 over (source height + 1, source width) with an
// enlargement image of the destination's width and height + 4; stage 2 over (source
// height + 1, destination width). A body skips a row it needs but cannot locate; columns
// are not checked, so the launch width must keep them inside the images. The arithmetic
// and the row rules are in twofold_pixels.h.
#pragma once

#include "compute/body_signature.h"
#include "compute/kernel_param.h"

namespace parallelsdk::kernels {

// The reductions and stage 2: (source, read; destination, write); stage 1 adds the
// enlargement image. Pixel by pixel.
inline constexpr xBodySignature kTwofoldSignature = pixelBody(kInImage, kOutImage);
inline constexpr xBodySignature kUpsample2Stage1Signature =
    pixelBody(kInImage, kOutImage, kOutImage);

QV_BODY void yccRowSum3Kernel(xParamRange params, xRowSpan span);
QV_BODY void yccDownsample2Kernel(xParamRange params, xRowSpan span);
QV_BODY void yccBoxDown2Kernel(xParamRange params, xRowSpan span);
QV_BODY void yccUpsample2Stage1Kernel(xParamRange params, xRowSpan span);
QV_BODY void yccUpsample2Stage2Kernel(xParamRange params, xRowSpan span);

}  // namespace parallelsdk::kernels
