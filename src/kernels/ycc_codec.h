// Copyright Quorvane. All rights reserved.
// The YCC working pixel and its fixed-point codec, shared by the CPU bodies and the CUDA
// entry points.
//
// A YCC pixel is four 16-bit words: the magnitude of the luma, 15 bits of alpha with the
// luma's sign in bit 15, and the red and blue colour differences as signed words. The
// encoding is a 13-bit fixed-point matrix from 16-bit RGB; 65535 white gives luma 43983
// (the coefficient sum 5498 times 65535, shifted) and Cr = Cb = 7, and the differences
// span -22472 .. 22479. Decoding is a 10-bit fixed-point matrix back to 16-bit RGB.
//
// Integer arithmetic is signed 32-bit with two's-complement wrap-around and arithmetic
// shifts, except the decoding's sums, which are 64-bit so that no 32-bit input overflows
// them; float-to-integer conversions truncate toward zero and saturate to the 32-bit range,
// NaN giving 0, which is also what the GPU's conversion does. Storing into a word keeps
// the low 16 bits. Nothing is clamped except where a function says so.
//
// Ycc4i is the same pixel as four plain integers (signed luma, the differences, 16-bit
// alpha), the form the filters compute with before a result is packed again.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "compute/host_device.h"

namespace parallelsdk::kernels {

struct YccPixel {
  std::uint16_t luma;       // |Y|
  std::uint16_t alphaSign;  // bits 0-14: alpha; bit 15: set when Y < 0
  std::int16_t cr;
  std::int16_t cb;
};
static_assert(sizeof(YccPixel) == 8);

inline constexpr std::uint16_t kLumaSignBit = 0x8000;
inline constexpr std::int32_t kFull16 = 65535;

// A float scaled to an integer: truncated toward zero, saturated to the 32-bit range,
// NaN to 0.
QV_HD std::int32_t truncToInt32(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<std::int32_t>(v);
}

QV_HD std::int32_t clampToFull16(std::int32_t v) {
  return v < 0 ? 0 : (v > kFull16 ? kFull16 : v);
}

// clamp(trunc(c x 65535), 0, 65535): too large gives 65535, NaN gives 0. Limited before
// the truncation, which gives the same (the bounds are integers) without a branch: an
// unordered comparison takes the second operand, so NaN falls out as 0.
QV_HD std::int32_t clampedFloatTo16(float c) {
  const float v = c * 65535.0f;
  const float low = v > 0.0f ? v : 0.0f;
  return static_cast<std::int32_t>(low < 65535.0f ? low : 65535.0f);
}

// Exact IEEE 754 half-precision decoding, except that exponent 31 is an ordinary exponent:
// an infinity decodes to +-65536 and a NaN pattern to a finite value below 131072.
QV_HD float halfToFloat(std::uint16_t h) {
  const std::uint32_t sign = static_cast<std::uint32_t>(h & 0x8000u) << 16;
  std::int32_t exponent = (h >> 10) & 0x1F;
  std::uint32_t mantissa = h & 0x3FFu;
  std::uint32_t bits = sign;
  if (exponent != 0 || mantissa != 0) {
    if (exponent == 0) {  // subnormal: normalise into the single-precision exponent
      exponent = 1;
      while ((mantissa & 0x400u) == 0) {
        mantissa <<= 1;
        --exponent;
      }
      mantissa &= 0x3FFu;
    }
    bits |= static_cast<std::uint32_t>(exponent - 15 + 127) << 23 | mantissa << 13;
  }
  float out;
  std::memcpy(&out, &bits, sizeof(out));
  return out;
}

// IEEE 754 half-precision decoding: as halfToFloat for finite halves, while exponent 31
// gives the infinities and NaN.
QV_HD float ieeeHalfToFloat(std::uint16_t h) {
  if ((h & 0x7C00u) != 0x7C00u) return halfToFloat(h);
  const std::uint32_t bits = static_cast<std::uint32_t>(h & 0x8000u) << 16 | 0x7F800000u |
                             static_cast<std::uint32_t>(h & 0x3FFu) << 13;
  float out;
  std::memcpy(&out, &bits, sizeof(out));
  return out;
}

// (k0 a + k1 b + k2 c) >> 13 in wrapping 32-bit arithmetic: out-of-range sources give
// their wrapped bits rather than undefined behaviour.
QV_HD std::int32_t fixedDot13(std::int32_t k0, std::int32_t a, std::int32_t k1, std::int32_t b,
                              std::int32_t k2, std::int32_t c) {
  const std::uint32_t sum = static_cast<std::uint32_t>(k0) * static_cast<std::uint32_t>(a) +
                            static_cast<std::uint32_t>(k1) * static_cast<std::uint32_t>(b) +
                            static_cast<std::uint32_t>(k2) * static_cast<std::uint32_t>(c);
  return static_cast<std::int32_t>(sum) >> 13;
}

// Stores signed luma, differences and a 15-bit alpha: magnitude and sign of Y, the low 15
// bits of alpha, the low 16 bits of each difference.
QV_HD YccPixel packYcc(std::int32_t y, std::int32_t cr, std::int32_t cb, std::int32_t alpha15) {
  const std::uint32_t magnitude =
      y < 0 ? 0u - static_cast<std::uint32_t>(y) : static_cast<std::uint32_t>(y);
  YccPixel p;
  p.luma = static_cast<std::uint16_t>(magnitude);
  p.alphaSign = static_cast<std::uint16_t>((alpha15 & 0x7FFF) | (y < 0 ? kLumaSignBit : 0));
  p.cr = static_cast<std::int16_t>(static_cast<std::uint16_t>(cr));
  p.cb = static_cast<std::int16_t>(static_cast<std::uint16_t>(cb));
  return p;
}

// Encoding of 16-bit R, G, B with a ready 15-bit alpha.
QV_HD YccPixel encodeYcc(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t alpha15) {
  return packYcc(fixedDot13(1645, r, 3226, g, 627, b), fixedDot13(2810, r, -2355, g, -454, b),
                 fixedDot13(2810, b, -1862, g, -947, r), alpha15);
}

// 16-bit sources: alpha keeps its upper 15 bits.
QV_HD YccPixel encodeYcc16(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a16) {
  return encodeYcc(r, g, b, a16 >> 1);
}

// 8-bit sources, full range: channels times 256, alpha times 128 (8-bit white gives luma
// 43812, alpha 255 gives 32640).
QV_HD YccPixel encodeYcc8(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a8) {
  return encodeYcc(r << 8, g << 8, b << 8, a8 << 7);
}

// Stores a pixel. On a little-endian CPU as one 64-bit word: the compiler vectorises a row
// loop of such stores, where it breaks field-by-field stores of a pixel into one store per
// word.
QV_HD void storeYcc(YccPixel* out, const YccPixel& p) {
#if defined(__CUDA_ARCH__)
  *out = p;
#else
  if constexpr (std::endian::native != std::endian::little) {
    *out = p;
    return;
  }
  const std::uint64_t bits = std::uint64_t{p.luma} | std::uint64_t{p.alphaSign} << 16 |
                             std::uint64_t{static_cast<std::uint16_t>(p.cr)} << 32 |
                             std::uint64_t{static_cast<std::uint16_t>(p.cb)} << 48;
  std::memcpy(out, &bits, sizeof(bits));
#endif
}

QV_HD std::int32_t signedLuma(const YccPixel& p) {
  return (p.alphaSign & kLumaSignBit) ? -static_cast<std::int32_t>(p.luma) : p.luma;
}

struct Rgb16 {
  std::int32_t r;
  std::int32_t g;
  std::int32_t b;
};

// One decoded channel of a 10-bit fixed-point value, rounded and clamped to 0..65535: x >> 10,
// plus 2 when bit 10 of x is set. Every decoding kernel of the suite rounds this way, so
// outputs agree bit for bit.
QV_HD std::int32_t decodeChannel(std::int64_t x) {
  const std::int64_t v = (x >> 10) + ((x >> 9) & 2);
  return v < 0 ? 0 : (v > kFull16 ? kFull16 : static_cast<std::int32_t>(v));
}

// 16-bit RGB of signed luma and colour differences, each channel clamped to 0..65535.
// Filters whose results may leave the word range decode them before packing, so the sums
// are formed in 64 bits: for any 32-bit inputs they stay below 2^43, and within the range
// of 32-bit sums the results are the same.
QV_HD Rgb16 decodeYcc(std::int32_t y, std::int32_t cr, std::int32_t cb) {
  const std::int64_t t = 1526 * std::int64_t{y};
  const std::int64_t red = cr;
  const std::int64_t blue = cb;
  return Rgb16{decodeChannel(t + 2092 * red), decodeChannel(t - 1066 * red - 516 * blue),
               decodeChannel(t + 2644 * blue)};
}

// 16-bit RGB of a YCC pixel; alpha is not decoded.
QV_HD Rgb16 decodeYcc(const YccPixel& p) { return decodeYcc(signedLuma(p), p.cr, p.cb); }

// A YCC pixel as four signed integers, in the order of the intermediate images: luma,
// red difference, blue difference, 16-bit alpha.
struct Ycc4i {
  std::int32_t y;
  std::int32_t cr;
  std::int32_t cb;
  std::int32_t a;
};
static_assert(sizeof(Ycc4i) == 16);

// The 15 stored alpha bits widen to 16 by repeating the lowest bit, so 32767 gives 65535.
QV_HD Ycc4i unpackYcc(const YccPixel& p) {
  const std::int32_t a15 = p.alphaSign & 0x7FFF;
  return Ycc4i{signedLuma(p), p.cr, p.cb, ((a15 << 1) & 0xFFFF) | (a15 & 1)};
}

// The inverse of unpackYcc: alpha keeps its upper 15 bits.
QV_HD YccPixel packYcc(const Ycc4i& v) { return packYcc(v.y, v.cr, v.cb, v.a >> 1); }

}  // namespace parallelsdk::kernels
