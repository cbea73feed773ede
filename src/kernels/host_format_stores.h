// Copyright Quorvane. All rights reserved.
// Per-pixel stores of 16-bit RGB into the hosts' pixel layouts, shared by the CPU bodies
// and the CUDA entry points of the output kernels.
//
// An output kernel ends with three 16-bit channels R, G, B and a 16-bit alpha A, all in
// 0..65535. A store turns them into one pixel of the written image: a plain RGB layout
// scales every channel the same way (8-bit: the nearest code on the 8-bit input's scale of
// 256 per code; float: / 65535; half: the float rounded to half precision; the 16-bit host
// layout: 0..32768) and puts it in the layout's position; the VUYA layouts and YCC run the
// 13-bit encoding of ycc_codec.h first and rescale luma and the colour differences, the
// 8-bit VUYA layout to the nearest code of its input scales. One template, RgbStore,
// serves the nine plain layouts.
//
// Every 8-bit store rounds to the nearest code of the scale its input conversion uses
// (host_format_pixels.h), so an 8-bit colour converted to the working format and stored
// again comes back as it was wherever the codec's error stays below half a code. Outputs
// computed on 16-bit RGB without the codec (the grain build's) truncate instead: the
// truncating stores drop the bits below the 8-bit code, so an 8-bit colour widened by 256
// per code comes back exactly.
//
// Half precision is IEEE 754 binary16 rounded to nearest with ties away from zero, the
// rounding of the suite's output kernels on both devices (the GPU's own conversion would
// round ties to even).
#pragma once

#include <cstdint>
#include <cstring>

#include "compute/host_device.h"
#include "kernels/host_format_pixels.h"
#include "kernels/ycc_codec.h"

namespace parallelsdk::kernels {

// binary16 of a float, rounded to nearest with ties away from zero: values from 65520 up
// become infinity, values below 2^-14 subnormal, below 2^-25 zero; NaN stays NaN.
QV_HD std::uint16_t floatToHalf(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof(bits));
  const std::uint32_t sign = (bits >> 16) & 0x8000u;
  const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
  std::uint32_t half;
  if (magnitude > 0x7F800000u) {
    half = 0x7E00u;  // quiet NaN
  } else if (magnitude >= 0x477FF000u) {
    half = 0x7C00u;  // 65520, halfway between the largest half and 2^16, and above
  } else if (magnitude >= 0x38800000u) {
    // Normal (2^-14 and above): rebias the exponent (127 - 15 = 112) and add the first
    // dropped bit; a carry out of the mantissa moves into the exponent, as it should.
    half = (magnitude >> 13) - (112u << 10) + ((magnitude >> 12) & 1u);
  } else {
    // Subnormal: the significand with its leading bit, in units of 2^-24.
    const std::uint32_t shift = 126u - (magnitude >> 23);
    const std::uint32_t significand = (magnitude & 0x7FFFFFu) | 0x800000u;
    half = shift > 24u ? 0u : (significand >> shift) + ((significand >> (shift - 1u)) & 1u);
  }
  return static_cast<std::uint16_t>(sign | half);
}

// --- Plain RGB layouts -------------------------------------------------------------------

// How a plain layout encodes one 16-bit channel (0..65535).
struct ByteEncoding {
  using Channel = std::uint8_t;
  QV_HD static Channel from16(std::int32_t v) { return nearestRgb8(v); }
};
struct FloatEncoding {
  using Channel = float;
  QV_HD static Channel from16(std::int32_t v) { return static_cast<float>(v) / 65535.0f; }
};
struct HalfEncoding {
  using Channel = std::uint16_t;
  QV_HD static Channel from16(std::int32_t v) { return floatToHalf(FloatEncoding::from16(v)); }
};
// The low byte dropped: 256 k .. 256 k + 255 give code k.
struct TruncatedByteEncoding {
  using Channel = std::uint8_t;
  QV_HD static Channel from16(std::int32_t v) {
    return static_cast<Channel>(clampToFull16(v) >> 8);
  }
};
// The 16-bit host layout runs 0..32768: 65535 gives 32768, 65280 gives 32640.
struct Argb15Encoding {
  using Channel = std::uint16_t;
  QV_HD static Channel from16(std::int32_t v) {
    return static_cast<Channel>(truncToInt32(FloatEncoding::from16(v) * 32768.0f));
  }
};

template <class Encoding, ChannelOrder Order>
struct RgbStore {
  using Pixel = HostPixel<typename Encoding::Channel>;
  QV_HD static Pixel store(const Rgb16& c, std::int32_t a16) {
    Pixel p;
    p.c[Order.first] = Encoding::from16(c.r);
    p.c[Order.second] = Encoding::from16(c.g);
    p.c[Order.third] = Encoding::from16(c.b);
    p.c[Order.alpha] = Encoding::from16(a16);
    return p;
  }
};

// --- Luma and colour-difference layouts ----------------------------------------------------

// Luma and the two colour differences of 16-bit RGB in the working scale: luma 0..43983,
// differences -22472..22479.
struct YccValues {
  std::int32_t y;
  std::int32_t v;  // red difference
  std::int32_t u;  // blue difference
};

QV_HD YccValues yccValues(const Rgb16& c) {
  return YccValues{fixedDot13(1645, c.r, 3226, c.g, 627, c.b),
                   fixedDot13(2810, c.r, -2355, c.g, -454, c.b),
                   fixedDot13(2810, c.b, -1862, c.g, -947, c.r)};
}

QV_HD std::int32_t clampInt(std::int32_t v, std::int32_t low, std::int32_t high) {
  return v < low ? low : (v > high ? high : v);
}
QV_HD float clampFloat(float v, float low, float high) {
  return v < low ? low : (v > high ? high : v);
}

// n / d rounded to the nearest integer and clamped to a byte, for an odd d (no ties):
// (n + (d - 1) / 2) / d for n >= 0; anything below 0 stores 0.
QV_HD std::uint8_t nearestByte(std::int32_t n, std::int32_t d) {
  return static_cast<std::uint8_t>(clampInt((n + (d - 1) / 2) / d, 0, 255));
}

// 8-bit VUYA, the inverse of the 8-bit VUYA input's scales to the nearest code: luma
// 0..43983 to 0..255 (43983 / 255 per code); a difference d to (d + 22472) x 255 / 44951,
// so -22472 gives 0 and 22479 gives 255; alpha 0..65535 to 0..255 (257 per code, as
// 8-bit VUYA alpha 255 enters as 65535).
struct Vuya8Store {
  using Pixel = HostPixel<std::uint8_t>;
  QV_HD static std::uint8_t difference(std::int32_t d) {
    return nearestByte(d * 255 + 5730360, 44951);  // 5730360 = 22472 x 255
  }
  QV_HD static Pixel store(const Rgb16& c, std::int32_t a16) {
    const YccValues ycc = yccValues(c);
    Pixel p;
    p.c[kOrderVUYA.first] = nearestByte(ycc.y * 255, 43983);
    p.c[kOrderVUYA.second] = difference(ycc.v);
    p.c[kOrderVUYA.third] = difference(ycc.u);
    p.c[kOrderVUYA.alpha] = nearestByte(a16 * 255, kFull16);
    return p;
  }
};

// 8-bit VUYA by truncating division: luma 0..43983 to Y x 255 / 43983, a difference d to
// (d + 22472) x 255 / 44951, alpha to its high byte; each limited to a byte.
struct Vuya8TruncatedStore {
  using Pixel = HostPixel<std::uint8_t>;
  QV_HD static std::uint8_t byteOf(std::int32_t n, std::int32_t d) {
    return static_cast<std::uint8_t>(clampInt(n / d, 0, 255));
  }
  QV_HD static Pixel store(const Rgb16& c, std::int32_t a16) {
    const YccValues ycc = yccValues(c);
    Pixel p;
    p.c[kOrderVUYA.first] = byteOf(ycc.y * 255, 43983);
    p.c[kOrderVUYA.second] = byteOf((ycc.v + 22472) * 255, 44951);
    p.c[kOrderVUYA.third] = byteOf((ycc.u + 22472) * 255, 44951);
    p.c[kOrderVUYA.alpha] = TruncatedByteEncoding::from16(a16);
    return p;
  }
};

// Float VUYA: luma 0..1; each half of the difference range scaled by its own end, so
// -22472 gives -1 and 22479 gives 1; alpha 0..1.
struct VuyaFloatStore {
  using Pixel = HostPixel<float>;
  QV_HD static float difference(std::int32_t d) {
    return d >= 0 ? clampFloat(static_cast<float>(d) / 22479.0f, -1.0f, 1.0f)
                  : clampFloat(static_cast<float>(d) / 22472.0f, -1.0f, 1.0f);
  }
  QV_HD static Pixel store(const Rgb16& c, std::int32_t a16) {
    const YccValues ycc = yccValues(c);
    Pixel p;
    p.c[kOrderVUYA.first] = clampFloat(static_cast<float>(ycc.y) / 43983.0f, 0.0f, 1.0f);
    p.c[kOrderVUYA.second] = difference(ycc.v);
    p.c[kOrderVUYA.third] = difference(ycc.u);
    p.c[kOrderVUYA.alpha] = clampFloat(FloatEncoding::from16(a16), 0.0f, 1.0f);
    return p;
  }
};

// YCC again: the encoding with the upper 15 bits of alpha; luma is never negative here.
struct YccEncodeStore {
  using Pixel = YccPixel;
  QV_HD static Pixel store(const Rgb16& c, std::int32_t a16) {
    return encodeYcc16(c.r, c.g, c.b, a16);
  }
};

// The plain layouts, in the suite's host-format order (VUYA 8-bit and float come first,
// above). The two RGBA half entries of the list store the same way: one store serves both.
using Bgra8Store = RgbStore<ByteEncoding, kOrderBGRA>;
using BgraHalfStore = RgbStore<HalfEncoding, kOrderBGRA>;
using BgraFloatStore = RgbStore<FloatEncoding, kOrderBGRA>;
using Rgba8Store = RgbStore<ByteEncoding, kOrderRGBA>;
using RgbaHalfStore = RgbStore<HalfEncoding, kOrderRGBA>;
using RgbaFloatStore = RgbStore<FloatEncoding, kOrderRGBA>;
using Argb8Store = RgbStore<ByteEncoding, kOrderARGB>;
using Argb15Store = RgbStore<Argb15Encoding, kOrderARGB>;
using ArgbFloatStore = RgbStore<FloatEncoding, kOrderARGB>;

}  // namespace parallelsdk::kernels
