// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the skin mask view and the preview mask, shared by the CPU
// bodies and the CUDA entry points.
//
// The mask view weights a colour by m / 256 for a mask byte m: over black that is all,
// over white (256 - m) / 256 of white is added, so m = 0 shows white and m = 255 the
// colour (plus 255). The preview mask is the skin weight of the compose in one byte,
// except that the face, skin and hair terms are all taken off (the compose takes only the
// largest) and the dark detail has no fixed share.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/skin/preview_mask_args.h"
#include "kernels/skin/skin_compose_args.h"
#include "kernels/skin/skin_mask_pixels.h"

namespace vl::kernels {

QV_HD pk::Rgb16 maskViewColour(const pk::Rgb16& c, std::int32_t m, std::int32_t mode) {
  const std::int32_t white = mode == kMaskViewWhite ? (256 - m) * 65535 / 256 : 0;
  const auto channel = [&](std::int32_t v) { return pk::clampToFull16(v * m / 256 + white); };
  return pk::Rgb16{channel(c.r), channel(c.g), channel(c.b)};
}

// The preview mask byte of a pixel of luma y with person mask p and face mask f.
QV_HD std::uint8_t previewMaskByte(const SkinPreviewMaskSettings& s, std::int32_t y,
                                   const MaskPixel& p, const MaskPixel& f) {
  std::int32_t h = f.c[1] * weight(s.featuresMaskWeight) / kWeightFull;
  h += darkFaceArea(f, y);
  std::int32_t w = kMaskFull - h - darkDetail(f, y);
  w -= (kMaskFull - pk::maxInt(p.c[1], f.c[2])) * weight(s.faceMaskWeight) / kWeightFull;
  w -= weight(s.skinMaskWeight) * (kMaskFull - pk::maxInt(p.c[1], p.c[2])) / kWeightFull;
  w -= p.c[0] * weight(s.peopleMaskWeight) / kWeightFull;
  w -= p.c[1] * weight(s.hairMaskWeight) / kWeightFull;
  if (w < 0) return 0;
  return static_cast<std::uint8_t>(pk::minInt(w, kMaskFull) * 255 / kMaskFull);
}

}  // namespace vl::kernels
