// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the 3D LUT application, shared by the CPU bodies and the CUDA
// entry points: a host pixel taken to 16-bit RGB with alpha (the plain pixel), then that
// colour, scaled to [0, 1], through the colour cube and back to 16 bits (the graded pixel).
//
// The host formats read in the suite's host-format order (host_format_pixels.h): 8-bit
// channels widened by 256 per code, alpha too (white is 65280); float channels
// trunc(x x 65535) limited to 16 bits, NaN to 0; half channels decoded as IEEE halves and
// then taken like floats, in both channel orders; the 16-bit layout's 0..32768 widened to
// 0..65535 and limited there; the VUYA layouts through the YCC encoding and decoding.
//
// A cube entry outside [0, 1] (or NaN, from a table that was not filled) is limited to
// [0, 1] before its conversion to 16 bits, NaN to 0, so no value outside the integer range
// is ever converted.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/grain/lut_sampler.h"
#include "kernels/grain/rgb16_pixel.h"
#include "kernels/host_format_pixels.h"
#include "kernels/scalar_math.h"

namespace hx::kernels {

namespace pk = parallelsdk::kernels;

// The source formats, in the suite's host-format order.
using LutVuya8Format = pk::Vuya8Format;
using LutVuyaFloatFormat = pk::VuyaFloatFormat;
using LutBgra8Format = pk::Bgra8Format;
using LutBgraHalfFormat = pk::HostFormat<std::uint16_t, pk::kOrderBGRA, pk::ClampedIeeeHalfRule>;
using LutBgraFloatFormat = pk::BgraFloatFormat;
using LutRgba8Format = pk::Rgba8Format;
using LutRgbaHalfFormat = pk::HostFormat<std::uint16_t, pk::kOrderRGBA, pk::ClampedIeeeHalfRule>;
using LutRgbaFloatFormat = pk::RgbaFloatFormat;
using LutArgb8Format = pk::Argb8Format;
using LutArgb15Format = pk::HostFormat<std::uint16_t, pk::kOrderARGB, pk::ClampedArgb15Rule>;
using LutArgbFloatFormat = pk::ArgbFloatFormat;

// The single-precision value nearest 1 / 65535: 65537 x 2^-32, exactly.
inline constexpr float kUnitPer16 = 65537.0f / 4294967296.0f;

// trunc(v x 65535) of v limited to [0, 1]; NaN gives 0.
QV_HD std::uint16_t unitTo16(float v) {
  const float u = unitClamp(v);
  return static_cast<std::uint16_t>(static_cast<std::int32_t>(u * 65535.0f));
}

QV_HD Rgba16Pixel rgba16Pixel(const pk::Rgba16& c) {
  return Rgba16Pixel{{static_cast<std::uint16_t>(c.rgb.r), static_cast<std::uint16_t>(c.rgb.g),
                      static_cast<std::uint16_t>(c.rgb.b), static_cast<std::uint16_t>(c.a)}};
}

// The plain colour scaled to [0, 1].
QV_HD LutRgb unitColour(const pk::Rgb16& c) {
  using pk::productRn;
  return LutRgb{productRn(static_cast<float>(c.r), kUnitPer16),
                productRn(static_cast<float>(c.g), kUnitPer16),
                productRn(static_cast<float>(c.b), kUnitPer16)};
}

// The plain pixel through the cube (size above 0), alpha kept.
QV_HD Rgba16Pixel gradedPixel(const pk::Rgba16& plain, const ColorLut3D& lut) {
  const LutRgb out =
      lut3DSampleTetrahedral(unitColour(plain.rgb), lut.size, LutRgb{1.0f, 1.0f, 1.0f},
                             LutRgb{0.0f, 0.0f, 0.0f}, lut.entries);
  return Rgba16Pixel{
      {unitTo16(out.r), unitTo16(out.g), unitTo16(out.b), static_cast<std::uint16_t>(plain.a)}};
}

// Without a cube: the plain pixel scaled to [0, 1] and back, alpha kept.
QV_HD Rgba16Pixel ungradedPixel(const pk::Rgba16& plain) {
  const LutRgb unit = unitColour(plain.rgb);
  return Rgba16Pixel{{unitTo16(unit.r), unitTo16(unit.g), unitTo16(unit.b),
                      static_cast<std::uint16_t>(plain.a)}};
}

}  // namespace hx::kernels
