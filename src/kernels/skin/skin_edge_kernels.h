// Copyright Quorvane. All rights reserved.
// CPU bodies of the skin edge analysis of one pyramid level.
//
// Parameters, in order (settings blocks in skin_edge_args.h):
//   skinEdgeKernel         (YCC level, read; magnitude image, write; thresholds
//   buffer,
//                           read; SkinEdgeSettings): the edge magnitude 0..64
//                           in all four bytes
//   skinOrientationKernel  (YCC level, read; magnitude image, read; label
//   image, write;
//                           SkinOrientationSettings): the direction label 0..8
//                           in bytes 0..2, byte 3 zero
//   skinMajorityKernel     (label image, read; label image, write;
//   SkinMajoritySettings):
//                           the labels' majority filter; the whole row per call
// Launches cover the level (rows = height, columns = width); call y writes row
// y of its output and reads rows y - 2 .. y + 2, so input and output are
// different images. Columns are kept inside every image of the call. The
// arithmetic is in skin_edge_pixels.h.
#pragma once

#include "kernels/skin/skin_body_signature.h"
#include "kernels/skin/skin_edge_args.h"

namespace vl::kernels {

inline constexpr xBodySignature kSkinEdgeSignature =
    pixelBody(kInImage, kOutImage, kInBuffer, kBlock<SkinEdgeSettings>);
inline constexpr xBodySignature kSkinOrientationSignature =
    pixelBody(kInImage, kInImage, kOutImage, kBlock<SkinOrientationSettings>);
inline constexpr xBodySignature kSkinMajoritySignature =
    parallelsdk::rowBody(kInImage, kOutImage, kBlock<SkinMajoritySettings>);

QV_BODY void skinEdgeKernel(xParamRange params, xRowSpan span);
QV_BODY void skinOrientationKernel(xParamRange params, xRowSpan span);
QV_BODY void skinMajorityKernel(xParamRange params, xRowSpan span);

}  // namespace vl::kernels
