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
// The cube the grain build fills lies in [0, 1]; a sample outside it (from a table that
// was not filled, with huge, infinite or NaN entries) is limited to [0, 1], NaN to 0,
// before its conversion to 16 bits, so no value outside the integer range is converted.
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

// The application's cube spans [0, 1] on every axis.
inline constexpr LutRgb kUnitScale{1.0f, 1.0f, 1.0f};
inline constexpr LutRgb kUnitMinimum{0.0f, 0.0f, 0.0f};

// The cell of the plain pixel in a cube of n >= 1 points per axis.
QV_HD LutCell plainCell(const pk::Rgba16& plain, std::int32_t n) {
  return lutCell(unitColour(plain.rgb), n, kUnitScale, kUnitMinimum);
}

// A graded colour with the plain pixel's alpha as the graded pixel.
QV_HD Rgba16Pixel gradedPixelOf(const LutRgb& graded, std::int32_t alpha) {
  return Rgba16Pixel{{sampleTo16(graded.r), sampleTo16(graded.g), sampleTo16(graded.b),
                      static_cast<std::uint16_t>(alpha)}};
}

// The plain pixel through the cube (size above 0).
QV_HD Rgba16Pixel gradedPixel(const pk::Rgba16& plain, const ColorLut3D& lut) {
  return gradedPixelOf(
      lut3DSampleTetrahedral(unitColour(plain.rgb), lut.size, kUnitScale, kUnitMinimum,
                             lut.entries),
      plain.a);
}

// Without a cube: the plain pixel scaled to [0, 1] and back.
QV_HD Rgba16Pixel ungradedPixel(const pk::Rgba16& plain) {
  return gradedPixelOf(unitColour(plain.rgb), plain.a);
}

}  // namespace hx::kernels
