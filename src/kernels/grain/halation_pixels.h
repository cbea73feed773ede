// Copyright Quorvane. All rights reserved.
// The halation and bloom arithmetic, shared by the CPU bodies and the CUDA entry points.
//
// Both lights start from a half-resolution copy of the graded frame (3x3 means at every
// second pixel) and its box-blurred copy. Halation is the squared difference of the two,
// weighted by the blurred brightness, in the red word only; the apply derives its green
// (orange where strong) and blue from it. Bloom is where the blur is brighter than the
// base, grey, faded out over the first and last hundredth of the image. The apply samples
// each half-resolution layer with an unweighted 2x2 integer mean, shapes the light by the
// frame's darkness (a raised cosine: full on black, none on white) and adds it.
//
// Words are 0..65535 in 32-bit integer sums; floats are single precision in the order
// written; trunc converts toward zero (saturating, NaN 0) and every word written is
// clamped to 0..65535.
#pragma once

#include <cmath>
#include <cstdint>

#include "compute/host_device.h"
#include "compute/kernel_param.h"
#include "kernels/grain/halation_args.h"
#include "kernels/grain/rgb16_pixel.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace hx::kernels {

namespace pk = parallelsdk::kernels;

using parallelsdk::TImageInfo;

QV_HD std::int32_t clampIndex(std::int32_t i, std::int32_t last) {
  return i < 0 ? 0 : (i > last ? last : i);
}

// The 3x3 mean around source pixel (2i, 2j), every word alike (alpha too); rows and the
// side columns clamp to the image. The caller keeps 2i inside the source.
QV_HD Rgba16Pixel halfResolutionMean(const TImageInfo& source, std::int32_t i, std::int32_t j) {
  const std::int32_t lastRow = source.desc.height - 1;
  const std::int32_t cy = pk::minInt(2 * j, lastRow);
  const std::int32_t rows[3] = {pk::maxInt(cy - 1, 0), cy, pk::minInt(2 * j + 1, lastRow)};
  const std::int32_t cx = 2 * i;
  const std::int32_t columns[3] = {pk::maxInt(cx - 1, 0), cx,
                                   pk::minInt(cx + 1, source.desc.width - 1)};
  std::int32_t sum[4] = {0, 0, 0, 0};
  for (std::int32_t r : rows) {
    const Rgba16Pixel* row = source.row<Rgba16Pixel>(r);
    for (std::int32_t c : columns) {
      for (int k = 0; k < 4; ++k) sum[k] += row[c].c[k];
    }
  }
  Rgba16Pixel out;
  for (int k = 0; k < 4; ++k) {
    out.c[k] = static_cast<std::uint16_t>(
        pk::truncToInt32(static_cast<float>(sum[k]) * 0.11111111f + 0.5f));
  }
  return out;
}

QV_HD Rgba16Pixel lightPixel(std::int32_t r, std::int32_t g, std::int32_t b) {
  return Rgba16Pixel{{static_cast<std::uint16_t>(pk::clampToFull16(r)),
                      static_cast<std::uint16_t>(pk::clampToFull16(g)),
                      static_cast<std::uint16_t>(pk::clampToFull16(b)), 0xFFFF}};
}

// Halation light of base pixel a and blurred pixel b, in the red word.
QV_HD Rgba16Pixel halationLight(const Rgba16Pixel& a, const Rgba16Pixel& b,
                                const HalationColorSettings& s) {
  const std::int32_t diff = (b.c[1] - a.c[1]) + (b.c[0] - a.c[0]) + (b.c[2] - a.c[2]);
  const float d = static_cast<float>(diff) / 3.0f / 65535.0f;
  const float m = static_cast<float>(b.c[0] + b.c[1] + b.c[2]) / 3.0f / 65535.0f;
  const float e = s.limiter;
  const float v =
      d * d * 65535.0f * powf(m, e / 300.0f) * s.gain * (1.0f + e / 500.0f);
  return lightPixel(pk::truncToInt32(v), 0, 0);
}

// The bloom fade of an image w0 x h0 at (x, y): 0 on the first row and column, rising
// over a hundredth of the size (at least 2 pixels) to 1 inside.
struct BloomFade {
  std::int32_t width;
  std::int32_t height;
  std::int32_t fadeWidth;
  std::int32_t fadeHeight;
};

QV_HD BloomFade bloomFade(std::int32_t w0, std::int32_t h0) {
  return BloomFade{w0, h0, pk::maxInt(w0 / 100, 2), pk::maxInt(h0 / 100, 2)};
}

// Bloom light of base pixel a and blurred pixel b at (x, y), grey.
QV_HD Rgba16Pixel bloomLight(const Rgba16Pixel& a, const Rgba16Pixel& b, const BloomFade& fade,
                             std::int32_t x, std::int32_t y, float gain) {
  const std::int32_t ry = pk::minInt(pk::minInt(y, fade.height - y), fade.fadeHeight);
  const std::int32_t rx = pk::minInt(pk::minInt(x, fade.width - x), fade.fadeWidth);
  const float f = static_cast<float>(ry * rx) * gain /
                  static_cast<float>(fade.fadeHeight * fade.fadeWidth);
  std::int32_t sum = 0;
  for (int k = 0; k < 3; ++k) {
    sum += pk::truncToInt32(static_cast<float>(b.c[k] - a.c[k]) * f);
  }
  const std::int32_t v = pk::truncToInt32(static_cast<float>(sum) / 3.0f);
  return lightPixel(v, v, v);
}

// The colour words times the factor; alpha as it is.
QV_HD Rgba16Pixel scaledRgb(const Rgba16Pixel& p, float factor) {
  Rgba16Pixel out = p;
  for (int k = 0; k < 3; ++k) {
    out.c[k] = static_cast<std::uint16_t>(
        pk::clampToFull16(pk::truncToInt32(static_cast<float>(p.c[k]) * factor)));
  }
  return out;
}

// The two rows of a half-resolution layer that full-resolution row y samples: y div 2 and
// the one below, clamped to the layer; none from a layer without pixels.
struct LayerRows {
  const Rgba16Pixel* top;
  const Rgba16Pixel* bottom;
  std::int32_t width;
};

QV_HD LayerRows layerRows(const TImageInfo& layer, std::int32_t y) {
  const std::int32_t w = layer.desc.width;
  const std::int32_t h = layer.desc.height;
  if (w <= 0 || h <= 0) return LayerRows{nullptr, nullptr, 0};
  const Rgba16Pixel* top = layer.row<Rgba16Pixel>(clampIndex(y / 2, h - 1));
  const Rgba16Pixel* bottom = layer.row<Rgba16Pixel>(clampIndex(y / 2 + 1, h - 1));
  if (top == nullptr || bottom == nullptr) return LayerRows{nullptr, nullptr, 0};
  return LayerRows{top, bottom, w};
}

// Words of the layer under full-resolution column x: the unweighted mean of the 2x2 block
// from column x div 2, clamped to the layer; 0 from a layer without pixels.
struct LayerSample {
  std::int32_t c[4];
};

QV_HD LayerSample sampleLayer(const LayerRows& rows, std::int32_t x) {
  LayerSample s{{0, 0, 0, 0}};
  if (rows.top == nullptr) return s;
  const std::int32_t c0 = clampIndex(x / 2, rows.width - 1);
  const std::int32_t c1 = pk::minInt(c0 + 1, rows.width - 1);
  for (int k = 0; k < 4; ++k) {
    s.c[k] = (rows.top[c0].c[k] + rows.top[c1].c[k] + rows.bottom[c0].c[k] +
              rows.bottom[c1].c[k]) >> 2;
  }
  return s;
}

// The three layers' rows under one full-resolution row.
struct LightRows {
  LayerRows core;
  LayerRows glow;
  LayerRows bloom;
};

QV_HD LightRows lightRows(const TImageInfo& core, const TImageInfo& glow,
                          const TImageInfo& bloom, std::int32_t y) {
  return LightRows{layerRows(core, y), layerRows(glow, y), layerRows(bloom, y)};
}

// The light added at one pixel: halation (hR, gH, bH) and bloom (bR, bG, bB).
struct AddedLight {
  std::int64_t halation[3];
  std::int64_t bloom[3];
};

QV_HD std::int64_t truncTimes(std::int64_t v, float p) {
  return pk::truncToInt32(static_cast<float>(v) * p);
}

// The light at frame column x of the layers' rows, the frame pixel's own colour being f:
// the layers sampled, times their flags, shaped by the frame's darkness and the halation
// coloured. Flags are products, in 64 bits so that no block value overflows them.
QV_HD AddedLight addedLight(const Rgba16Pixel& f, const LightRows& rows, std::int32_t x,
                            const HalationBloomSettings& s) {
  const std::int64_t k0 = s.halation;
  const std::int64_t k1 = s.bloom;
  const LayerSample l1 = sampleLayer(rows.core, x);
  const LayerSample l2 = sampleLayer(rows.glow, x);
  const LayerSample l3 = sampleLayer(rows.bloom, x);
  const auto clamp16 = [](std::int64_t v) -> std::int64_t {
    return v < 0 ? 0 : (v > pk::kFull16 ? pk::kFull16 : v);
  };
  std::int64_t hR = clamp16(l1.c[0] * k0 > l2.c[0] * k0 ? l1.c[0] * k0 : l2.c[0] * k0);
  std::int64_t hB = clamp16(l1.c[2] * k0 > l2.c[2] * k0 ? l1.c[2] * k0 : l2.c[2] * k0);
  AddedLight out{{0, 0, 0}, {l3.c[0] * k1, l3.c[1] * k1, l3.c[2] * k1}};

  float l = static_cast<float>(f.c[0] + f.c[1] + f.c[2]) / 3.0f / 65535.0f;
  l = l < 0.0f ? 0.0f : (l > 1.0f ? 1.0f : l);
  const float shade = cosf(l * 3.1415927f) * 0.5f + 0.5f;
  if (k0 != 0) {
    const float p = powf(shade, s.halationPower);
    hR = truncTimes(hR, p);
    hB = truncTimes(hB, p);
  }
  if (s.bloomPower != 0.0f) {
    const float q = powf(shade, s.bloomPower);
    for (int k = 0; k < 3; ++k) out.bloom[k] = truncTimes(out.bloom[k], q);
  }

  const float u = s.hue;
  const float t = s.saturation;
  const float h = static_cast<float>(hR) / 65535.0f;
  const std::int64_t g2 = pk::truncToInt32(h * h * u * 65535.0f);
  const std::int64_t halfR = hR / 2;
  const float red = static_cast<float>(hR);
  out.halation[0] = hR;
  out.halation[1] =
      pk::truncToInt32(t * static_cast<float>((g2 < halfR ? g2 : halfR) - hR) + red + 0.5f);
  out.halation[2] = pk::truncToInt32(t * static_cast<float>(hB - hR) + red + 0.5f);
  return out;
}

QV_HD std::uint16_t clampWord(std::int64_t v) {
  return static_cast<std::uint16_t>(v < 0 ? 0 : (v > pk::kFull16 ? pk::kFull16 : v));
}

// The frame pixel with its light added; alpha unchanged.
QV_HD Rgba16Pixel withLight(const Rgba16Pixel& f, const AddedLight& light) {
  return Rgba16Pixel{{clampWord(f.c[0] + light.halation[0] + light.bloom[0]),
                      clampWord(f.c[1] + light.bloom[1] + light.halation[1]),
                      clampWord(f.c[2] + light.bloom[2] + light.halation[2]), f.c[3]}};
}

// The light alone, as the mask view shows it (the alpha is the caller's).
QV_HD pk::Rgb16 lightOnly(const AddedLight& light) {
  return pk::Rgb16{clampWord(light.halation[0] + light.bloom[0]),
                   clampWord(light.halation[1] + light.bloom[1]),
                   clampWord(light.halation[2] + light.bloom[2])};
}

}  // namespace hx::kernels
