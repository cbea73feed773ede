// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the skin compose, shared by the CPU bodies and the CUDA entry
// points: the skin weight from the person, wide person and face masks, the retouch (the
// smoothed-minus-base difference added to the source by that weight), the shine
// reduction on bright skin, the fill light through the tone curve, the conversion to
// 16-bit RGB and the tone and colour adjustment through HSL.
//
// Integer steps truncate toward zero on signed 32-bit values at the 4095 and 32768
// scales; the settings are limited to their ranges first, so none of those products
// leaves 32 bits, and the products with table entries, which may hold anything, are
// formed in 64 bits. Floats appear only in the exponential weights, the shine curve, the
// fill-light mix and the HSL round trip, evaluated in the order written (these sources
// are compiled without contraction, so the CPU computes the same bits everywhere).
#pragma once

#include <cmath>
#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/skin/skin_compose_args.h"
#include "kernels/skin/skin_mask_pixels.h"

namespace vl::kernels {

inline constexpr std::int32_t kLowDifference = -22472;
inline constexpr std::int32_t kHighDifference = 22479;
inline constexpr std::int32_t kShineFloor = 21991;  // half the luma range

// Luma and the two colour differences of a working pixel, the luma signed.
struct Ycc3 {
  std::int32_t y;
  std::int32_t cr;
  std::int32_t cb;
};

QV_HD Ycc3 ycc3(const pk::YccPixel& p) { return Ycc3{pk::signedLuma(p), p.cr, p.cb}; }

// The three masks at one pixel: person M1, wide person M2 and face M3.
struct SkinMasks {
  MaskPixel person;
  MaskPixel wide;
  MaskPixel face;
};

// The settings with every field in its range; the switches and modes pass as they are.
QV_HD SkinComposeSettings withinRanges(SkinComposeSettings s) {
  s.smoothing = weight(s.smoothing);
  s.fillLightSpread = weight(s.fillLightSpread);
  s.fillLightIntensity = weight(s.fillLightIntensity);
  s.fillLightHarshness = weight(s.fillLightHarshness);
  s.faceMaskWeight = weight(s.faceMaskWeight);
  s.featuresMaskWeight = weight(s.featuresMaskWeight);
  s.skinMaskWeight = weight(s.skinMaskWeight);
  s.hairMaskWeight = weight(s.hairMaskWeight);
  s.peopleMaskWeight = weight(s.peopleMaskWeight);
  s.coarseLevel = clampRange(s.coarseLevel, 0, 3);
  s.reduceShine = weight(s.reduceShine);
  s.toneColorMaskUse = weight(s.toneColorMaskUse);
  return s;
}

// What the dark weights of the face mask take off the skin weight at base luma yBase.
QV_HD std::int32_t baseDarkWeight(const MaskPixel& face, std::int32_t yBase) {
  return darkFaceArea(face, yBase) + darkDetail(face, yBase);
}

// How much of the retouch a pixel takes, 0..32768, with `dark` its base dark weight (taken
// apart, so that the CPU computes the exponentials in a loop of their own). The face, hair
// and skin terms take the largest of the three off, not their sum.
QV_HD std::int32_t skinWeightWithDark(const SkinComposeSettings& s, const SkinMasks& m,
                                      std::int32_t dark) {
  const MaskPixel& p = m.person;
  const MaskPixel& f = m.face;
  std::int32_t w = kMaskFull - (f.c[0] >> 2) - f.c[1] * s.featuresMaskWeight / kWeightFull;
  w -= dark;
  w -= s.peopleMaskWeight * p.c[0] / kWeightFull;
  const std::int32_t hairOrFace = pk::maxInt(p.c[1], f.c[2]);
  const std::int32_t hairOrSkin = pk::maxInt(p.c[1], p.c[2]);
  const std::int32_t largest =
      pk::maxInt(pk::maxInt(s.faceMaskWeight * (kMaskFull - hairOrFace), s.hairMaskWeight * p.c[1]),
                 s.skinMaskWeight * (kMaskFull - hairOrSkin));
  w -= largest / kWeightFull;
  return clampRange(w, 0, kMaskFull);
}

// The source with the difference retouched - base added, scaled by the skin weight and the
// strength: smoothing 0 gives the source exactly, 128 at full weight the full difference.
QV_HD Ycc3 retouched(const Ycc3& source, const Ycc3& base, const Ycc3& smooth, std::int32_t skin,
                     std::int32_t smoothing) {
  const std::int32_t w = skin * 4095 >> 15;
  const std::int32_t k = w * (smoothing * 32) / 4095 - 4095;
  const auto word = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
    const std::int32_t d = c - b;
    return a + d + d * k / 4095;
  };
  return Ycc3{word(source.y, base.y, smooth.y), word(source.cr, base.cr, smooth.cr),
              word(source.cb, base.cb, smooth.cb)};
}

// How much shine reduction a pixel of composed luma y takes, 0..4095; the masks' fixed
// weights of 92 are summed here, not maximised.
QV_HD std::int32_t shineWeight(const SkinMasks& m, std::int32_t y) {
  const MaskPixel& p = m.person;
  const MaskPixel& f = m.face;
  std::int32_t t = kMaskFull - f.c[1];
  t -= darkFaceArea(f, y);
  t -= darkDetail(f, y);
  t += -(92 * (kMaskFull - pk::maxInt(p.c[1], f.c[2])) / kWeightFull) - 92 * p.c[1] / kWeightFull -
       92 * (kMaskFull - pk::maxInt(p.c[1], p.c[2])) / kWeightFull - p.c[0];
  if (t < 0) return 0;
  return pk::minInt(t, kMaskFull) * 4095 >> 15;
}

// One coarse pixel, or none where the coarse image does not reach.
struct CoarsePixel {
  bool present;
  Ycc3 value;
};

// Bright skin pulled down toward half the luma range and its colour toward the coarse
// image; pixels at or below the floor, or without shine weight, pass unchanged.
QV_HD Ycc3 shineReduced(const Ycc3& v, const SkinMasks& m, std::int32_t amount,
                        const CoarsePixel& coarse) {
  if (amount <= 0 || v.y <= kShineFloor) return v;
  const std::int32_t j = shineWeight(m, v.y);
  if (j == 0) return v;
  const float yf = static_cast<float>(v.y);
  const float t = 1.0f / (1.0f + expf(1.3636f - yf / 43983.0f * 5.5f));
  const float lift = (yf - (t - 0.3f) * 43983.0f) * static_cast<float>(amount) *
                     static_cast<float>(j) / 524160.0f;  // 524160 = 4095 x 128
  Ycc3 out{pk::maxInt(pk::truncToInt32(yf - lift), kShineFloor), v.cr, v.cb};
  if (lift > 0.0f && coarse.present) {
    const float n =
        static_cast<float>(pk::minInt(v.y, kLumaWhite)) * static_cast<float>(amount) / 43983.0f;
    const auto toward = [&](std::int32_t d, std::int32_t c) {
      return pk::truncToInt32((static_cast<float>(d) * n + static_cast<float>(c) * (128.0f - n)) *
                              0.0078125f);
    };
    out.cr = toward(coarse.value.cr, v.cr);
    out.cb = toward(coarse.value.cb, v.cb);
  }
  out.y = clampRange(out.y, 0, kLumaWhite);
  out.cr = clampRange(out.cr, kLowDifference, kHighDifference);
  out.cb = clampRange(out.cb, kLowDifference, kHighDifference);
  return out;
}

// The tone curve, present only when the buffer holds the whole table.
struct ToneCurve {
  const std::int32_t* entries = nullptr;

  QV_HD std::int32_t at(std::int32_t i) const { return entries[i + kToneCurveZero]; }
};

QV_HD ToneCurve toneCurve(const parallelsdk::TBufferInfo& buffer) {
  const bool whole =
      buffer.data != 0 &&
      buffer.size >= kToneCurveEntries * static_cast<std::int32_t>(sizeof(std::int32_t));
  return ToneCurve{whole ? reinterpret_cast<const std::int32_t*>(buffer.data) : nullptr};
}

QV_HD bool fillLightRuns(const SkinComposeSettings& s, const ToneCurve& curve) {
  return s.fillLightIntensity > 0 && s.fillLightOn != 0 && curve.entries != nullptr;
}

// The fill light: the luma through the curve, mixed with its input by the harshness, the
// colour differences through the same curve on the colour scale and reduced with the
// intensity, all blended over the input by at most 2047 / 4095 where the mask asks.
QV_HD Ycc3 fillLit(const Ycc3& v, const SkinMasks& m, const SkinComposeSettings& s,
                   const ToneCurve& curve) {
  const MaskPixel& w = m.wide;
  const MaskPixel& f = m.face;
  const std::int32_t spread = s.fillLightSpread * 7 / 16;
  const std::int32_t mask = pk::maxInt(
      pk::maxInt(pk::maxInt(w.c[1] * (spread + 8) / 32, w.c[2] * (spread + 8) / 64), f.c[3]),
      pk::maxInt((kMaskFull - w.c[3]) * (2 * spread + 16) / 256, f.c[1] * 7 / 8));
  const std::int32_t z = mask <= 0 ? 0 : pk::minInt(mask * 4095 >> 15, 4095);
  const std::int64_t o = z * z / 8190;
  const std::int64_t p = 4095 - o;
  const std::int32_t a = s.fillLightIntensity / 2;
  const std::int32_t kh = s.fillLightHarshness * 3 / 4 + 32;

  const std::int32_t l = clampRange(v.y, 0, kLumaWhite);
  const std::int32_t nc = pk::minInt(pk::maxInt(curve.at(l), l), kLumaWhite);
  const float khf = static_cast<float>(kh);
  const float lit =
      ((128.0f - khf * 0.5f) * static_cast<float>(nc) + static_cast<float>(l) * khf * 0.5f) *
      (static_cast<float>(2 * kh * a) / 65536.0f + 1.0f) / 128.0f;
  const std::int32_t y = static_cast<std::int32_t>((p * l + o * pk::truncToInt32(lit)) / 4095);

  const float reduce =
      (1.0f - static_cast<float>(a) / 2048.0f) * (1.0f - static_cast<float>(kh * a) / 32768.0f);
  const auto colour = [&](std::int32_t c) {
    // The index stays inside the table however far the difference strayed.
    const std::int32_t d = clampRange(c, kLowDifference, kHighDifference);
    const std::int32_t index = pk::truncToInt32(2.0f * static_cast<float>(d) * 43983.0f / 44958.0f);
    const auto e = static_cast<std::int32_t>(
        clampWide(std::int64_t{curve.at(index)} * kHighDifference / kLumaWhite, kLowDifference,
                  kHighDifference));
    const float scaled = static_cast<float>(e) * reduce;
    return static_cast<std::int32_t>((p * c + o * pk::truncToInt32(scaled)) / 4095);
  };
  return Ycc3{y, colour(v.cr), colour(v.cb)};
}

// The shared conversion of the working format to 16-bit RGB; luma keeps its low 16 bits.
QV_HD pk::Rgb16 toRgb16(const Ycc3& v) {
  const std::int32_t magnitude = (v.y < 0 ? -v.y : v.y) & 0xFFFF;
  return pk::decodeYcc(v.y < 0 ? -magnitude : magnitude, v.cr, v.cb);
}

// The three colour tables, present only when all three hold their whole tables.
struct ColorTables {
  const std::int32_t* lightness = nullptr;
  const std::int32_t* hue = nullptr;
  const std::int32_t* saturation = nullptr;

  QV_HD bool present() const {
    return lightness != nullptr && hue != nullptr && saturation != nullptr;
  }
};

QV_HD const std::int32_t* wholeColorTable(const parallelsdk::TBufferInfo& b) {
  const bool whole =
      b.data != 0 && b.size >= kColorTableEntries * static_cast<std::int32_t>(sizeof(std::int32_t));
  return whole ? reinterpret_cast<const std::int32_t*>(b.data) : nullptr;
}

// The share of the adjusted colour, 0..4095: the masks hold the change back by the mask
// use.
QV_HD std::int32_t colourShare(const SkinMasks& m, std::int32_t u) {
  const MaskPixel& w = m.wide;
  const MaskPixel& f = m.face;
  const std::int32_t held =
      pk::maxInt(pk::maxInt(u / 4 * (kMaskFull - pk::maxInt(w.c[1], f.c[3])), u / 4 * w.c[1]),
                 (kMaskFull - w.c[2]) * (u / 2));
  const std::int32_t wt = kMaskFull - held / kWeightFull -
                          (u / 2 * f.c[1] / kWeightFull) * (u / 2) / 256 - u * w.c[0] / kWeightFull;
  return clampRange(wt, 0, kMaskFull) * 4095 >> 15;
}

struct Hsl16 {
  std::int32_t h;
  std::int32_t s;
  std::int32_t l;
};

// Hue, saturation and lightness on 16-bit scales (hue 0..65535 around the circle). Every
// divisor is above 0 (l is 0 or 65535 only for a grey, which returns first) and every
// quotient within 16 bits.
QV_HD Hsl16 toHsl(const pk::Rgb16& c) {
  const std::int32_t mx = pk::maxInt(c.r, pk::maxInt(c.g, c.b));
  const std::int32_t mn = pk::minInt(c.r, pk::minInt(c.g, c.b));
  const std::int32_t l = (mx + mn) >> 1;
  if (mx == mn) return Hsl16{0, 0, l};
  const std::int32_t d = mx - mn;
  std::int32_t s = 0;
  if (mx + mn >= 2) s = pk::exactQuotient(d * 32768, l > 32767 ? 65535 - l : l);
  std::int32_t h;
  if (mx == c.r) {
    h = pk::exactQuotient((c.g - c.b) * 10922, d) + (c.g < c.b ? 65535 : 0);
  } else if (mx == c.g) {
    h = pk::exactQuotient((c.b - c.r) * 10922, d) + 21845;
  } else {
    h = pk::exactQuotient((c.r - c.g) * 10922, d) + 43690;
  }
  return Hsl16{h, s, l};
}

QV_HD float hueChannel(float m1, float m2, float t) {
  if (t < 0.16666667f) return (m2 - m1) * 6.0f * t + m1;
  if (t < 0.5f) return m2;
  if (t < 0.6666667f) return (m2 - m1) * 6.0f * (0.6666667f - t) + m1;
  return m1;
}

QV_HD pk::Rgb16 fromHsl(std::int32_t h, std::int32_t s, std::int32_t l) {
  const float lf = static_cast<float>(l) / 65535.0f;
  if (s == 0) {
    const std::int32_t v = pk::truncToInt32(lf * 65535.0f);
    return pk::Rgb16{v, v, v};
  }
  const float sf = static_cast<float>(s) / 65535.0f;
  const float hf = static_cast<float>(h) / 65535.0f;
  const float m2 = lf < 0.5f ? (sf + 1.0f) * lf : sf + lf - sf * lf;
  const float m1 = 2.0f * lf - m2;
  float tr = hf + 0.33333334f;
  if (tr > 1.0f) tr -= 1.0f;
  float tb = hf - 0.33333334f;
  if (tb < 0.0f) tb += 1.0f;
  return pk::Rgb16{pk::truncToInt32(hueChannel(m1, m2, tr) * 65535.0f),
                   pk::truncToInt32(hueChannel(m1, m2, hf) * 65535.0f),
                   pk::truncToInt32(hueChannel(m1, m2, tb) * 65535.0f)};
}

// The colour moved through the tables: lightness offset, hue offset and saturation gain
// by hue.
QV_HD pk::Rgb16 adjustedColour(const pk::Rgb16& c, const ColorTables& t) {
  const Hsl16 hsl = toHsl(c);
  const std::int32_t hi = clampRange(hsl.h, 0, 65535);
  const std::int32_t si = pk::minInt(hsl.s, 65535);
  const auto l2 =
      static_cast<std::int32_t>(clampWide(std::int64_t{hsl.l} + t.lightness[hsl.l], 0, 65535));
  const auto s2 = static_cast<std::int32_t>(
      clampWide((((std::int64_t{t.saturation[hi]} >> 3) + 1024) * si) >> 10, 0, 65535));
  std::int64_t h2 = std::int64_t{hi} + t.hue[hi];
  if (h2 > 65535) h2 -= 65535;
  if (h2 < 0) h2 += 65535;
  return fromHsl(static_cast<std::int32_t>(clampWide(h2, -65535, 2 * 65535)), s2, l2);
}

// The tone and colour stage: the adjusted colour mixed in by the mask share; without the
// tables the pixel is unchanged.
QV_HD pk::Rgb16 toneAndColour(const pk::Rgb16& c, const SkinMasks& m, std::int32_t maskUse,
                              const ColorTables& tables) {
  const std::int32_t share = colourShare(m, maskUse);
  const pk::Rgb16 adjusted = tables.present() ? adjustedColour(c, tables) : c;
  const auto mix = [&](std::int32_t a, std::int32_t u) {
    return clampRange(static_cast<std::int32_t>(
                          (std::int64_t{a} * share + std::int64_t{u} * (4095 - share)) / 4095),
                      0, 65535);
  };
  return pk::Rgb16{mix(adjusted.r, c.r), mix(adjusted.g, c.g), mix(adjusted.b, c.b)};
}

}  // namespace vl::kernels
