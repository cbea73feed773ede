// Copyright Quorvane. All rights reserved.
// Per-pixel conversions between the hosts' pixel layouts and the YCC working format,
// shared by the CPU bodies and the CUDA entry points.
//
// A host format is a trait of three parts: the storage type of its four channels, where
// each channel sits in memory, and the rule that turns the channels into a YCC pixel or
// into 16-bit RGB with alpha. RGB rules scale each channel to 16 bits (or take 8-bit
// channels as they are) and run the YCC encoding; the VUYA rules carry luma and colour
// differences already and only rescale them, and reach 16-bit RGB through the YCC
// decoding. Two templates, hostToYcc and hostToRgba16, serve every format.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/ycc_codec.h"

namespace parallelsdk::kernels {

template <class Channel>
struct HostPixel {
  Channel c[4];
};
static_assert(sizeof(HostPixel<std::uint8_t>) == 4 && sizeof(HostPixel<float>) == 16);

// Memory positions of the three colour channels and alpha, in the rule's order: red,
// green, blue for RGB rules; Y, V, U for the VUYA rules.
struct ChannelOrder {
  int first;
  int second;
  int third;
  int alpha;
};

inline constexpr ChannelOrder kOrderBGRA{2, 1, 0, 3};
inline constexpr ChannelOrder kOrderRGBA{0, 1, 2, 3};
inline constexpr ChannelOrder kOrderARGB{1, 2, 3, 0};
inline constexpr ChannelOrder kOrderVUYA{2, 0, 1, 3};

// 16-bit R, G, B and alpha of one host pixel.
struct Rgba16 {
  Rgb16 rgb;
  std::int32_t a;
};

// The decoded colour of a YCC pixel with its alpha widened to 16 bits.
QV_HD Rgba16 yccToRgba16(const YccPixel& p) { return Rgba16{decodeYcc(p), unpackYcc(p).a}; }

// 8-bit channels, full range: code k stands for 256 k on the 16-bit scale (8-bit white is
// 65280).
struct Rgb8Rule {
  QV_HD static YccPixel encode(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return encodeYcc8(r, g, b, a);
  }
  QV_HD static Rgba16 toRgba16(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return Rgba16{Rgb16{r << 8, g << 8, b << 8}, a << 8};
  }
};

// Every channel, alpha included, scaled to 16 bits by Scale::to16, then the 16-bit
// encoding.
template <class Scale>
struct Rgb16Rule {
  template <class Channel>
  QV_HD static YccPixel encode(Channel r, Channel g, Channel b, Channel a) {
    return encodeYcc16(Scale::to16(r), Scale::to16(g), Scale::to16(b), Scale::to16(a));
  }
  template <class Channel>
  QV_HD static Rgba16 toRgba16(Channel r, Channel g, Channel b, Channel a) {
    return Rgba16{Rgb16{Scale::to16(r), Scale::to16(g), Scale::to16(b)}, Scale::to16(a)};
  }
};

struct ClampedFloatScale {
  QV_HD static std::int32_t to16(float c) { return clampedFloatTo16(c); }
};
struct ClampedHalfScale {
  QV_HD static std::int32_t to16(std::uint16_t h) { return clampedFloatTo16(halfToFloat(h)); }
};
// Infinities limited like any large value, NaN to 0.
struct ClampedIeeeHalfScale {
  QV_HD static std::int32_t to16(std::uint16_t h) { return clampedFloatTo16(ieeeHalfToFloat(h)); }
};
struct UnclampedHalfScale {
  QV_HD static std::int32_t to16(std::uint16_t h) {
    return truncToInt32(halfToFloat(h) * 65535.0f);
  }
};
// The 16-bit host layout runs 0..32768; 32768 gives 65535 and 16384 gives 32767.
struct Argb15Scale {
  QV_HD static std::int32_t to16(std::uint16_t c) {
    return truncToInt32(static_cast<float>(c) * (1.0f / 32768.0f) * 65535.0f);
  }
};
// The same, words above 32768 limited to 65535.
struct ClampedArgb15Scale {
  QV_HD static std::int32_t to16(std::uint16_t c) { return clampToFull16(Argb15Scale::to16(c)); }
};

using ClampedFloatRule = Rgb16Rule<ClampedFloatScale>;
using ClampedHalfRule = Rgb16Rule<ClampedHalfScale>;
using UnclampedHalfRule = Rgb16Rule<UnclampedHalfScale>;
using Argb15Rule = Rgb16Rule<Argb15Scale>;
using ClampedIeeeHalfRule = Rgb16Rule<ClampedIeeeHalfScale>;
using ClampedArgb15Rule = Rgb16Rule<ClampedArgb15Scale>;

// 8-bit VUYA: luma 0..255 to 0..43983, chroma 0..255 to -22472..22479 (128 gives 91),
// alpha 0..255 to 0..32767.
struct Vuya8Rule {
  QV_HD static YccPixel encode(std::uint8_t y, std::uint8_t v, std::uint8_t u, std::uint8_t a) {
    return packYcc(y * 43983 / 255, v * 44951 / 255 - 22472, u * 44951 / 255 - 22472,
                   (a * 257) >> 1);
  }
  QV_HD static Rgba16 toRgba16(std::uint8_t y, std::uint8_t v, std::uint8_t u, std::uint8_t a) {
    return yccToRgba16(encode(y, v, u, a));
  }
};

// Float VUYA: luma 0..1, chroma -1..1 with the negative and positive halves scaled to the
// two ends of the difference range; nothing clamped.
struct VuyaFloatRule {
  QV_HD static std::int32_t chroma(float c) {
    return truncToInt32(c * (c >= 0.0f ? 22479.0f : 22472.0f));
  }
  QV_HD static YccPixel encode(float y, float v, float u, float a) {
    return packYcc(truncToInt32(y * 43983.0f), chroma(v), chroma(u),
                   truncToInt32(a * 65535.0f) >> 1);
  }
  QV_HD static Rgba16 toRgba16(float y, float v, float u, float a) {
    return yccToRgba16(encode(y, v, u, a));
  }
};

template <class ChannelType, ChannelOrder Order, class RuleType>
struct HostFormat {
  using Channel = ChannelType;
  using Pixel = HostPixel<Channel>;
  using Rule = RuleType;
  static constexpr ChannelOrder order = Order;
};

// The host formats, in the suite's host-format order.
using Vuya8Format = HostFormat<std::uint8_t, kOrderVUYA, Vuya8Rule>;
using VuyaFloatFormat = HostFormat<float, kOrderVUYA, VuyaFloatRule>;
using Bgra8Format = HostFormat<std::uint8_t, kOrderBGRA, Rgb8Rule>;
using BgraHalfFormat = HostFormat<std::uint16_t, kOrderBGRA, ClampedHalfRule>;
using BgraFloatFormat = HostFormat<float, kOrderBGRA, ClampedFloatRule>;
using Rgba8Format = HostFormat<std::uint8_t, kOrderRGBA, Rgb8Rule>;
using RgbaHalfFormat = HostFormat<std::uint16_t, kOrderRGBA, UnclampedHalfRule>;
using RgbaFloatFormat = HostFormat<float, kOrderRGBA, ClampedFloatRule>;
using Argb8Format = HostFormat<std::uint8_t, kOrderARGB, Rgb8Rule>;
using Argb15Format = HostFormat<std::uint16_t, kOrderARGB, Argb15Rule>;
using ArgbFloatFormat = HostFormat<float, kOrderARGB, ClampedFloatRule>;

template <class Format>
QV_HD YccPixel hostToYcc(const typename Format::Pixel& p) {
  constexpr ChannelOrder o = Format::order;
  return Format::Rule::encode(p.c[o.first], p.c[o.second], p.c[o.third], p.c[o.alpha]);
}

template <class Format>
QV_HD Rgba16 hostToRgba16(const typename Format::Pixel& p) {
  constexpr ChannelOrder o = Format::order;
  return Format::Rule::toRgba16(p.c[o.first], p.c[o.second], p.c[o.third], p.c[o.alpha]);
}

// 3-byte 8-bit RGB.
struct Rgb8Pixel {
  std::uint8_t c[3];
};
static_assert(sizeof(Rgb8Pixel) == 3);

// The inverse of Rgb8Rule's scale: the 8-bit code nearest a 16-bit value, v / 256 rounded
// half up, with the values from 65408 on (nearer 256 than 255) saturated to 255 and values
// outside 0..65535 clamped first. The codec's own rounding leaves a decoded 8-bit colour a
// few units either side of 256 k; dropping the low byte instead would take every value
// just below 256 k one code down, darkening by half a code on average.
QV_HD std::uint8_t nearestRgb8(std::int32_t v16) {
  const std::int32_t code = (clampToFull16(v16) + 128) >> 8;
  return static_cast<std::uint8_t>(code > 255 ? 255 : code);
}

// Channels 2, 1, 0 of a four-float pixel to bytes 0, 1, 2, each clamped to 16 bits and
// stored as the nearest 8-bit code; the fourth channel is ignored.
QV_HD Rgb8Pixel floatToRgb8(const HostPixel<float>& p) {
  return Rgb8Pixel{{nearestRgb8(clampedFloatTo16(p.c[2])), nearestRgb8(clampedFloatTo16(p.c[1])),
                    nearestRgb8(clampedFloatTo16(p.c[0]))}};
}

QV_HD Rgb8Pixel yccToRgb8(const YccPixel& p) {
  const Rgb16 rgb = decodeYcc(p);
  return Rgb8Pixel{{nearestRgb8(rgb.r), nearestRgb8(rgb.g), nearestRgb8(rgb.b)}};
}

}  // namespace parallelsdk::kernels
