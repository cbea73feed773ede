// Copyright Quorvane. All rights reserved.
// Per-point arithmetic of the colour-cube build, shared by the CPU body and the CUDA entry
// point: the whole colour chain of the grain effect evaluated at one grid point of the cube.
//
// The chain: the grid value through the optional input LUT (1D, then 3D), gamma, white
// balance and exposure in floats; then two grading stages in 16-bit integers, each a tone
// curve on R, G and B, a hue-driven lightness, saturation and hue change in 16-bit HSL, and
// luma toning and a luma curve in YCC, driven by one table set each (color_lut_args.h);
// finally a mix of the graded over the ungraded value.
//
// Exposure and white balance may push channels past full scale, and an input LUT may hold
// anything: the float-to-integer conversions saturate (NaN giving 0) and every integer
// product is formed in 64 bits, so no value overflows or divides by zero. A lightness at or
// past full scale leaves no headroom for saturation, which then counts as full.
#pragma once

#include <cmath>
#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "compute/kernel_param.h"
#include "kernels/grain/color_lut_args.h"
#include "kernels/grain/lut_sampler.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace hx::kernels {

namespace pk = parallelsdk::kernels;

inline constexpr std::int32_t kChromaMin = -22472;
inline constexpr std::int32_t kChromaMax = 22479;
// Half the luma range: toning is strongest there and fades to nothing at black and white.
inline constexpr std::int32_t kMidLuma = 21991;
// The mix of the graded value alone.
inline constexpr std::int32_t kGradedOnly = 128;
// Beyond any cube or 3D input LUT a buffer of 32-bit size can hold; keeps the sizes'
// products far inside 64 bits.
inline constexpr std::int32_t kMaxCubeSize = 1024;

QV_HD std::int32_t clampWide(std::int64_t v, std::int32_t low, std::int32_t high) {
  return static_cast<std::int32_t>(v < low ? low : (v > high ? high : v));
}

QV_HD float clampFloat(float v, float low, float high) {
  return v < low ? low : (v > high ? high : v);
}

// 16-bit hue (a full turn is 65536: red 0, green 21845, blue 43690), saturation and
// lightness.
struct Hsl16 {
  std::int32_t h;
  std::int32_t s;
  std::int32_t l;
};

// A hue or saturation outside 0..65535 counts as 65535, as an unsigned comparison with
// 65535 takes it.
QV_HD std::int32_t limitHsl16(std::int64_t v) {
  return (v < 0 || v > 65535) ? 65535 : static_cast<std::int32_t>(v);
}

// HSL of 16-bit R, G, B (any 32-bit values), in integers with truncating division; the hue
// and saturation limited by limitHsl16, the lightness (max + min) / 2 as it comes.
QV_HD Hsl16 hsl16Convert(std::int32_t red, std::int32_t green, std::int32_t blue) {
  const std::int64_t r = red;
  const std::int64_t g = green;
  const std::int64_t b = blue;
  const std::int64_t high = r > g ? (r > b ? r : b) : (g > b ? g : b);
  const std::int64_t low = r < g ? (r < b ? r : b) : (g < b ? g : b);
  const std::int64_t sum = high + low;
  const auto l = static_cast<std::int32_t>(sum >> 1);
  if (high == low) return Hsl16{0, 0, l};
  const std::int64_t range = high - low;
  std::int64_t s = 0;
  if (sum != 0 && sum != 1) {
    if (l >= 1 && l <= 32767) {
      s = range * 32768 / l;
    } else {
      const std::int64_t headroom = 65535 - static_cast<std::int64_t>(l);
      s = headroom > 0 ? range * 32768 / headroom : 65535;
    }
  }
  std::int64_t h;
  if (high == r) {
    h = (g - b) * 10922 / range + (g < b ? 65535 : 0);
  } else if (high == g) {
    h = (b - r) * 10922 / range + 21845;
  } else {
    h = (r - g) * 10922 / range + 43690;
  }
  return Hsl16{limitHsl16(h), limitHsl16(s), l};
}

QV_HD float hueChannel(float p, float q, float t) {
  if (t < 1.0f / 6.0f) return p + (q - p) * 6.0f * t;
  if (t < 0.5f) return q;
  if (t < 2.0f / 3.0f) return p + (q - p) * 6.0f * (2.0f / 3.0f - t);
  return p;
}

// 16-bit RGB of 16-bit hue, saturation and lightness, through floats.
QV_HD pk::Rgb16 hsl16ToRgb(std::int32_t h, std::int32_t s, std::int32_t l) {
  const float lightness = static_cast<float>(l) / 65535.0f;
  if (s == 0) {
    const std::int32_t v = pk::truncToInt32(lightness * 65535.0f);
    return pk::Rgb16{v, v, v};
  }
  const float saturation = static_cast<float>(s) / 65535.0f;
  const float q = lightness < 0.5f ? lightness * (1.0f + saturation)
                                   : lightness + saturation - lightness * saturation;
  const float p = 2.0f * lightness - q;
  const float hue = static_cast<float>(h) / 65535.0f;
  float tr = hue + 1.0f / 3.0f;
  if (tr > 1.0f) tr -= 1.0f;
  float tb = hue - 1.0f / 3.0f;
  if (tb < 0.0f) tb += 1.0f;
  return pk::Rgb16{pk::truncToInt32(hueChannel(p, q, tr) * 65535.0f),
                   pk::truncToInt32(hueChannel(p, q, hue) * 65535.0f),
                   pk::truncToInt32(hueChannel(p, q, tb) * 65535.0f)};
}

// The six planes of one grading table set.
struct GradingTables {
  const std::int32_t* plane[kGradingPlanes];

  QV_HD std::int32_t at(GradingPlane p, std::int32_t i) const { return plane[p][i]; }
};

QV_HD GradingTables gradingTables(const parallelsdk::TBufferInfo& set) {
  const std::int32_t* base = set.as<const std::int32_t>();
  GradingTables t;
  for (std::int32_t p = 0; p < kGradingPlanes; ++p) t.plane[p] = base + p * kGradingPlaneEntries;
  return t;
}

// What differs between the two stages.
struct GradingStage {
  GradingTables tables;
  std::int32_t curveSplit;
  std::int32_t saturationOffset;
  std::int32_t hueOffset;
  bool first;
};

struct YccValue {
  std::int32_t y;
  std::int32_t cr;
  std::int32_t cb;
};

// One channel through the stage's tone curve: to luma units, shifted by the curve's offset
// at that luma (weighted by the split), and back to 16 bits.
QV_HD std::int32_t toneChannel(std::int32_t v, const GradingStage& stage) {
  const std::int32_t i = clampWide(static_cast<std::int64_t>(v) * kLumaMax / 65535, 0, kLumaMax);
  const std::int64_t shift =
      (static_cast<std::int64_t>(stage.curveSplit) * stage.tables.at(kToneCurvePlane, i)) >> 9;
  const std::int32_t j = clampWide(i + shift, 0, kLumaMax);
  return pk::minInt(static_cast<std::int32_t>(static_cast<std::int64_t>(j) * 65535 / kLumaMax),
                    65535);
}

// The lightness after the reference hue's lightness curve: a sigmoid gain that grows with
// the reference saturation and fades towards white.
QV_HD float curvedLightness(std::int32_t l, std::int32_t strength, std::int32_t referenceSaturation) {
  const float t = (1.0f - static_cast<float>(l) / 65535.0f) *
                  (-(static_cast<float>(strength) / 32768.0f)) * 4.0f *
                  static_cast<float>(referenceSaturation) / 65535.0f;
  return clampFloat(2.0f / (expf(t) + 1.0f) * static_cast<float>(l), 0.0f, 65535.0f);
}

QV_HD float scaledSaturation(std::int32_t s, std::int32_t gain, std::int32_t offset) {
  const float entry = static_cast<float>(static_cast<std::int64_t>(gain) + offset);
  return clampFloat((entry * 0.125f + 1024.0f) * (1.0f / 1024.0f) * static_cast<float>(s), 0.0f,
                    65535.0f);
}

// The hue moved by the table's shift (1/46080 of a turn) and the offset (1/2048 of a turn),
// wrapped once into the turn.
QV_HD float shiftedHue(std::int32_t h, std::int32_t shift, std::int32_t offset) {
  float moved = static_cast<float>(shift) * 1.4222006f + static_cast<float>(h) +
                static_cast<float>(offset) * 31.999512f;
  if (moved > 65535.0f) moved -= 65535.0f;
  if (moved < 0.0f) moved += 65535.0f;
  return clampFloat(moved, 0.0f, 65535.0f);
}

// The chroma reduced by the reduction factor.
QV_HD std::int64_t reducedChroma(std::int32_t w, float reduction) {
  const float v = static_cast<float>(w);
  return pk::truncToInt32(v - v * reduction);
}

// One grading stage on integer R, G, B, with the reference hue and saturation that steer
// its hue tables; the result in YCC, chroma clamped to the format's range.
QV_HD YccValue gradeStage(pk::Rgb16 in, Hsl16 reference, const GradingStage& stage,
                          const ColorLutSettings& settings) {
  const bool monochrome = settings.monochrome == 1;
  const Hsl16 toned = hsl16Convert(toneChannel(in.r, stage), toneChannel(in.g, stage),
                                   toneChannel(in.b, stage));
  const std::int32_t h0 = reference.h;
  const float l2 = curvedLightness(toned.l, stage.tables.at(kLightnessPlane, h0), reference.s);
  float s2 = static_cast<float>(toned.s);
  float h2 = static_cast<float>(toned.h);
  if (!monochrome) {
    s2 = scaledSaturation(toned.s, stage.tables.at(kSaturationPlane, h0), stage.saturationOffset);
    h2 = shiftedHue(toned.h, stage.tables.at(kHueShiftPlane, h0), stage.hueOffset);
  }
  const pk::Rgb16 rgb =
      hsl16ToRgb(pk::truncToInt32(h2), pk::truncToInt32(s2), pk::truncToInt32(l2));

  const std::int32_t y = pk::fixedDot13(1645, rgb.r, 3226, rgb.g, 627, rgb.b);
  std::int64_t cr = pk::fixedDot13(2810, rgb.r, -2355, rgb.g, -454, rgb.b);
  std::int64_t cb = pk::fixedDot13(2810, rgb.b, -1862, rgb.g, -947, rgb.r);
  const std::int32_t redToning = stage.tables.at(kRedToningPlane, y);
  const std::int32_t blueToning = stage.tables.at(kBlueToningPlane, y);
  if (stage.first && monochrome) {
    cr = redToning;
    cb = blueToning;
  } else {
    const std::int64_t weight = kMidLuma - (y > kMidLuma ? y - kMidLuma : kMidLuma - y);
    cr = reducedChroma(static_cast<std::int32_t>(cr), settings.chromaReduction) +
         weight * redToning / kMidLuma;
    cb = reducedChroma(static_cast<std::int32_t>(cb), settings.chromaReduction) +
         weight * blueToning / kMidLuma;
  }
  const std::int64_t lumaShift =
      ((512 - static_cast<std::int64_t>(stage.curveSplit)) * stage.tables.at(kToneCurvePlane, y)) >>
      9;
  return YccValue{clampWide(y + lumaShift, 0, kLumaMax), clampWide(cr, kChromaMin, kChromaMax),
                  clampWide(cb, kChromaMin, kChromaMax)};
}

// Both grading stages: the first on the integer input with table set 1, the second on the
// first's result decoded to RGB with table set 2. In monochrome grading the second stage
// keeps the first stage's reference hue and saturation.
QV_HD YccValue colorGrade16(std::int32_t r, std::int32_t g, std::int32_t b,
                            const GradingTables& set1, const GradingTables& set2,
                            const ColorLutSettings& settings) {
  const GradingStage first{set1, settings.curveSplit1, settings.saturationOffset1,
                           settings.hueOffset1, true};
  const GradingStage second{set2, settings.curveSplit2, settings.saturationOffset2,
                            settings.hueOffset2, false};
  const Hsl16 reference1 = hsl16Convert(r, g, b);
  const YccValue graded1 = gradeStage(pk::Rgb16{r, g, b}, reference1, first, settings);
  const pk::Rgb16 between = pk::decodeYcc(graded1.y, graded1.cr, graded1.cb);
  const Hsl16 reference2 =
      settings.monochrome == 1 ? reference1 : hsl16Convert(between.r, between.g, between.b);
  return gradeStage(between, reference2, second, settings);
}

// The input LUT and the settings as one point's evaluation reads them.
struct InputLut {
  const float* table;
  std::int32_t size1D;  // 0: none
  std::int32_t size3D;  // 0: none
};

// A one-dimensional LUT: each channel interpolated between its two nearest entries, in its
// own component.
QV_HD float lut1DChannel(float v, std::int32_t channel, const InputLut& lut,
                         const ColorLutSettings& settings) {
  const LutAxis cell = lutAxis(v, settings.inputLutMin[channel], settings.inputLutScale[channel],
                               lut.size1D);
  const float low = lut.table[3 * cell.lower + channel];
  const float high = lut.table[3 * cell.upper + channel];
  return low + (high - low) * cell.fraction;
}

// The ungraded value of a grid value: the input LUTs, then gamma, white balance and
// exposure. A negative value, which only an input LUT can give, has no power and becomes 0
// under gamma.
QV_HD LutRgb ungradedValue(LutRgb v, const InputLut& lut, const ColorLutSettings& settings) {
  if (lut.size1D > 0) {
    v = LutRgb{lut1DChannel(v.r, 0, lut, settings), lut1DChannel(v.g, 1, lut, settings),
             lut1DChannel(v.b, 2, lut, settings)};
  }
  if (lut.size3D > 0) {
    const float* scale = settings.inputLutScale;
    const float* minimum = settings.inputLutMin;
    v = lut3DSampleTetrahedral(v, lut.size3D, LutRgb{scale[0], scale[1], scale[2]},
                               LutRgb{minimum[0], minimum[1], minimum[2]},
                               reinterpret_cast<const LutRgb*>(lut.table));
  }
  if (settings.gamma != 0) {
    const float e = expf(static_cast<float>(settings.gamma) * 0.01f);
    v = LutRgb{v.r > 0.0f ? powf(v.r, e) : 0.0f, v.g > 0.0f ? powf(v.g, e) : 0.0f,
             v.b > 0.0f ? powf(v.b, e) : 0.0f};
  }
  if (settings.whiteBalanceOn != 0) {
    v = LutRgb{v.r * settings.whiteBalanceGain[0], v.g * settings.whiteBalanceGain[1],
             v.b * settings.whiteBalanceGain[2]};
  }
  if (settings.exposure != 0) {
    const float gain = exp2f(static_cast<float>(settings.exposure) * 0.01f * 0.5f);
    v = LutRgb{v.r * gain, v.g * gain, v.b * gain};
  }
  return v;
}

// (m x graded + (128 - m) x ungraded) / 128, rounded down: the graded value at m = 128.
QV_HD std::int64_t mixChannel(std::int32_t graded, std::int32_t ungraded, std::int32_t mix) {
  return (static_cast<std::int64_t>(mix) * graded +
          (kGradedOnly - static_cast<std::int64_t>(mix)) * ungraded) >> 7;
}

QV_HD float cubeChannel(std::int64_t v) {
  return clampFloat(static_cast<float>(v) / 65535.0f, 0.0f, 1.0f);
}

// The cube entry of grid point (r, g, b).
QV_HD LutRgb colorLutPoint(std::int32_t r, std::int32_t g, std::int32_t b,
                         const ColorLutSettings& settings, const GradingTables& set1,
                         const GradingTables& set2, const InputLut& lut) {
  const float last = static_cast<float>(settings.size - 1);
  const LutRgb v = ungradedValue(
      LutRgb{static_cast<float>(r) / last, static_cast<float>(g) / last, static_cast<float>(b) / last},
      lut, settings);
  const pk::Rgb16 ungraded{pk::truncToInt32(v.r * 65535.0f), pk::truncToInt32(v.g * 65535.0f),
                           pk::truncToInt32(v.b * 65535.0f)};
  const YccValue ycc = colorGrade16(ungraded.r, ungraded.g, ungraded.b, set1, set2, settings);
  const pk::Rgb16 graded = pk::decodeYcc(ycc.y, ycc.cr, ycc.cb);
  return LutRgb{cubeChannel(mixChannel(graded.r, ungraded.r, settings.mix)),
              cubeChannel(mixChannel(graded.g, ungraded.g, settings.mix)),
              cubeChannel(mixChannel(graded.b, ungraded.b, settings.mix))};
}

// True when the buffer holds at least `bytes` bytes.
QV_HD bool holds(const parallelsdk::TBufferInfo& buffer, std::int64_t bytes) {
  return buffer.data != 0 && static_cast<std::int64_t>(buffer.size) >= bytes;
}

// An input LUT whose table is shorter than its size asks is no input LUT.
QV_HD InputLut inputLut(const ColorLutSettings& settings, const parallelsdk::TBufferInfo& table) {
  const std::int64_t n1 = settings.inputLut1DSize;
  const std::int64_t n3 = settings.inputLut3DSize;
  InputLut lut{table.as<const float>(), 0, 0};
  if (n1 > 0 && holds(table, n1 * kLutEntryBytes)) lut.size1D = settings.inputLut1DSize;
  if (n3 > 0 && n3 <= kMaxCubeSize && holds(table, n3 * n3 * n3 * kLutEntryBytes)) {
    lut.size3D = settings.inputLut3DSize;
  }
  return lut;
}

// Every grid point of launch row `span.row` (the blue index) over the span's columns
// (column c: red c mod n, green c / n). Nothing is written for a cube size below 2 or
// above kMaxCubeSize, a row outside the cube, or table and output buffers shorter than the
// cube needs; columns past n x n are left alone.
QV_HD void colorLutPointEvaluate(const ColorLutSettings& settings,
                                 const parallelsdk::TBufferInfo& set1,
                                 const parallelsdk::TBufferInfo& set2,
                                 const parallelsdk::TBufferInfo& lutTable,
                                 const parallelsdk::TBufferInfo& output,
                                 parallelsdk::xRowSpan span) {
  const std::int32_t n = settings.size;
  if (n < 2 || n > kMaxCubeSize || span.row < 0 || span.row >= n) return;
  const std::int64_t points = static_cast<std::int64_t>(n) * n * n;
  if (!holds(set1, kGradingSetBytes) || !holds(set2, kGradingSetBytes) ||
      !holds(output, points * kLutEntryBytes)) {
    return;
  }
  const GradingTables tables1 = gradingTables(set1);
  const GradingTables tables2 = gradingTables(set2);
  const InputLut lut = inputLut(settings, lutTable);
  LutRgb* cube = output.as<LutRgb>();
  const std::int32_t end = pk::minInt(span.endColumn, n * n);
  for (std::int32_t c = pk::maxInt(span.firstColumn, 0); c < end; ++c) {
    const std::int32_t r = c % n;
    const std::int32_t g = c / n;
    cube[lutEntryIndex(n, r, g, span.row)] =
        colorLutPoint(r, g, span.row, settings, tables1, tables2, lut);
  }
}

}  // namespace hx::kernels
