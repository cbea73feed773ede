// Copyright Quorvane. All rights reserved.
#include "runner/skin/skin_tables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

#include "runner/spline.h"

namespace vl {
namespace {

using filter::SplineCurve;
using Table = std::vector<std::int32_t>;

// Truncates toward zero; the tables' values stay far inside the 32-bit range.
std::int32_t truncated(double x) { return static_cast<std::int32_t>(x); }

// ---- Lightness --------------------------------------------------------------------------

constexpr std::int32_t kTop = 65535;

// A lightness offset may not move a value past either end of the range.
double limitedAt(double offset, std::int32_t x) {
  const double room = std::min(x, kTop - x);
  return std::clamp(offset, -room, room);
}

// Brightness lifts the middle of the range along a smooth bump; contrast then pushes the
// quarter points apart (or together), keeping both ends fixed.
Table lightnessOffsets(std::int32_t brightness, std::int32_t contrast) {
  float scaledContrast = static_cast<float>(contrast) * 240.0f / 100.0f;
  if (scaledContrast < 0.0f) scaledContrast /= 2.0f;
  const std::int64_t cc = static_cast<std::int64_t>(scaledContrast);
  const auto bb = static_cast<std::int32_t>(static_cast<float>(brightness) * 80.0f / 100.0f);

  const double o = static_cast<float>(bb) * 65535.0f / 288.0f;
  const SplineCurve base({0, 32766, 32768, kTop}, {0, o, o, 0}, o / 32767.0, -o / 32768.0);
  const std::int32_t bLow = truncated(limitedAt(base(16383), 16383));
  const std::int32_t bHigh = truncated(limitedAt(base(49151), 49151));
  const std::int64_t push = cc * 65535 / 1280;
  const double u = static_cast<double>(bLow - push);
  const double v = static_cast<double>(bHigh + push);
  const SplineCurve curve({0, 16383, 32767, 49151, kTop}, {0, u, o, v, 0},
                          std::clamp(u / 16383.0, -1.0, 1.0), std::clamp(-v / 16384.0, -1.0, 1.0));

  Table entries(kColorTableEntries, 0);
  for (std::int32_t x = 0; x <= kTop - 1; x += 2) entries[x] = truncated(limitedAt(curve(x), x));
  for (std::int32_t x = 1; x <= kTop - 2; x += 2) {
    entries[x] = (entries[x - 1] + entries[x + 1]) >> 1;
  }
  entries[kTop - 1] = entries[kTop - 2];
  entries[kTop] = entries[kTop - 2];
  return entries;
}

// ---- Hue curves -------------------------------------------------------------------------

// The values of a hue curve at its hues: d at 20 degrees, v at 50, e at 80, f at 140, g at
// 200, h at 270 and l at 330. A doubled curve counts positive values twice.
struct HueBands {
  std::int32_t d, v, e, f, g, h, l;
  bool doubling;
};

// A curve over the hue circle, flat across each band's centre and smooth between bands.
// The knots run past both ends of the circle so that the curve joins up across 0 degrees.
Table hueCurve(const HueBands& k) {
  const std::int32_t dl = (k.d + k.l) >> 1;
  const struct {
    double degrees;
    std::int32_t value;
  } knots[] = {
      {-40, k.l},
      {-10, dl},
      {19.9, k.d},
      {20.1, k.d},
      {50, k.v},
      {79.9, k.e},
      {80.1, k.e},
      {110, (k.e + k.f) >> 1},
      {139.9, k.f},
      {140.1, k.f},
      {170, (k.f + k.g) >> 1},
      {199.9, k.g},
      {200.1, k.g},
      {230, (k.g + k.h) >> 1},
      {269.9, k.h},
      {270.1, k.h},
      {300, (k.h + k.l) >> 1},
      {329.9, k.l},
      {330.1, k.l},
      {360, dl},
      {389.9, k.d},
      {390.1, k.d},
      {420, (k.d + k.e) >> 1},
      {449.9, k.e},
  };
  std::vector<double> x;
  std::vector<double> y;
  for (const auto& knot : knots) {
    x.push_back(knot.degrees * 65536.0 / 360.0);
    y.push_back(knot.value);
  }
  const SplineCurve curve(std::move(x), std::move(y), 0.0, 0.0);

  // Every fourth entry is computed; the three between two of them take their mean.
  Table entries(kColorTableEntries, 0);
  constexpr std::int32_t kLastComputed = 65532;
  for (std::int32_t x = 0; x <= kLastComputed; x += 4) {
    double value = 64.0 * curve(x);
    if (k.doubling && value > 0.0) value *= 2.0;
    entries[x] = truncated(value);
    if (x == 0) continue;
    const std::int32_t mean = (entries[x - 4] + entries[x]) >> 1;
    std::fill(entries.begin() + (x - 3), entries.begin() + x, mean);
  }
  std::fill(entries.begin() + kLastComputed + 1, entries.end(), entries[kLastComputed]);
  return entries;
}

std::shared_ptr<const Table> shared(Table table) {
  return std::make_shared<const Table>(std::move(table));
}

// ---- Level table ------------------------------------------------------------------------

constexpr std::int32_t kPoints = 11;

// Luma control points of each level along the luma axis: level 2 repeats level 1, every
// other level halves the one before it.
constexpr std::int32_t kLumaPoints[kSkinLevels][kPoints] = {
    {192, 384, 480, 576, 660, 660, 660, 660, 576, 480, 384},
    {96, 192, 240, 288, 330, 330, 330, 330, 288, 240, 192},
    {96, 192, 240, 288, 330, 330, 330, 330, 288, 240, 192},
    {48, 96, 120, 144, 165, 165, 165, 165, 144, 120, 96},
    {24, 48, 60, 72, 82, 82, 82, 82, 72, 60, 48},
    {12, 24, 30, 36, 41, 41, 41, 41, 36, 30, 24},
    {6, 12, 15, 18, 20, 20, 20, 20, 18, 15, 12},
    {3, 6, 7, 9, 10, 10, 10, 10, 9, 7, 6},
};

// Both colour differences share one chroma control point: half the luma point on the two
// finest levels, a quarter on the others.
std::int64_t chromaPoint(std::int32_t level, std::int32_t p) {
  return level < 2 ? kLumaPoints[level][p] / 2 : kLumaPoints[level][p] / 4;
}

// The blend of two control points' values for one bin: an even bin takes the first, an
// odd bin the mean of both, rounded.
std::int64_t mix(std::int64_t x, std::int64_t y, std::int64_t d, std::int64_t e) {
  return static_cast<std::int64_t>((static_cast<double>(x * d) + static_cast<double>(y * e)) * 0.5 +
                                   0.5);
}

std::int32_t narrow(std::int64_t x) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX));
}

// The luma detail weights of the eight levels: the finest level keeps no detail, the two
// coarsest keep everything; between them, fineDetails and baseDetail are blended by the
// portrait level.
std::array<std::int64_t, kSkinLevels> lumaDetailWeights(std::int64_t fd, std::int64_t bd,
                                                        std::int64_t p) {
  const auto sf =
      static_cast<std::int64_t>(((static_cast<double>(fd) + 20.0) * 0.625 + 10.0) * 3.2);
  const auto sb = static_cast<std::int64_t>((static_cast<double>(bd) + 20.0) * 3.2);
  const std::int64_t w = 192 - p;
  return {0,
          sf,
          (sf * p + w * sb) / 192,
          p > 95 ? sf : (sf * p + (96 - p) * sb) / 96,
          p > 95 ? sb : (sb * p + (96 - p) * 128) / 96,
          128,
          128,
          64};
}

// A threshold term scaled by the portrait level, then ramped over the darker half of the
// luma bins: a third at bin 0, rising toward the whole at bin 11.
std::int32_t finalThreshold(std::int64_t x, std::int64_t p, std::int32_t bin) {
  const std::int64_t scaled = p * x * 3 / 768 + x / 4;
  if (bin >= 11) return narrow(scaled);
  const auto s = static_cast<float>(scaled);
  return static_cast<std::int32_t>(s / 11.5f * 0.6666667f * static_cast<float>(bin) +
                                   s * 0.33333334f);
}

}  // namespace

SkinToneCurve buildToneCurve(float a, std::int32_t b) {
  const float half = static_cast<float>(b) / 2.0f;
  const float k = (128.0f - half + std::max(a, 2.5f) * half) / 128.0f;
  SkinToneCurve entries(static_cast<std::size_t>(kToneCurveEntries));
  constexpr double kRange = kToneCurveRange;
  for (std::int64_t pos = 0; pos < kToneCurveEntries; ++pos) {
    const double i = static_cast<double>(pos - kToneCurveZero);
    const double e = std::exp(-2.0 * static_cast<double>(k) * i / kRange);
    entries[static_cast<std::size_t>(pos)] = truncated((2.0 / (e + 1.0) - 1.0) * kRange);
  }
  return entries;
}

ToneCurveHolder toneCurveTable(const ToneCurveHolder& previous, const SkinParameterRecord& record) {
  if (previous.entries && !previous.entries->empty() && previous.key == record.fillIntensity) {
    return previous;
  }
  return {
      .key = record.fillIntensity,
      .entryCount = kToneCurveEntries,
      .entries = std::make_shared<const SkinToneCurve>(buildToneCurve(2.0f, record.fillIntensity))};
}

SkinColorTables buildColorTables(std::int32_t warmth, std::int32_t tint, std::int32_t brightness,
                                 std::int32_t contrast) {
  const float t = static_cast<float>(tint) * 20.0f / 100.0f;
  const float w = static_cast<float>(warmth) * 20.0f / 100.0f * 128.0f;
  const auto cut = [](float x) { return static_cast<std::int32_t>(x); };
  const HueBands hue{.d = cut(2.0f * t / 3.0f),
                     .v = cut(t),
                     .e = cut(2.0f * t / 3.0f),
                     .f = cut(t / 2.0f),
                     .g = 0,
                     .h = 0,
                     .l = cut(t / 2.0f),
                     .doubling = false};
  const HueBands saturation{.d = cut(w / 60.0f),
                            .v = cut(w / 40.0f),
                            .e = cut(w / 60.0f),
                            .f = cut(w / 80.0f),
                            .g = 0,
                            .h = 0,
                            .l = cut(w / 80.0f),
                            .doubling = true};
  return {.hueOffset = shared(hueCurve(hue)),
          .saturationGain = shared(hueCurve(saturation)),
          .lightnessOffset = shared(lightnessOffsets(brightness, contrast))};
}

ColorTablesHolder colorTables(const ColorTablesHolder& previous,
                              const SkinParameterRecord& record) {
  const std::array<std::int32_t, 4> key = {record.warmth, record.tint, record.brightness,
                                           record.contrast};
  const SkinColorTables& kept = previous.tables;
  if (kept.hueOffset && kept.saturationGain && kept.lightnessOffset && previous.key == key) {
    return previous;
  }
  return {.key = key, .tables = buildColorTables(key[0], key[1], key[2], key[3])};
}

SkinLevelTable buildLevelTable(const SkinParameterRecord& record) {
  const std::int64_t fd = record.fineDetails;
  const std::int64_t bd = record.baseDetail;
  const std::int64_t st = record.strength;
  const std::int64_t p = record.portraitLevel;
  const std::int64_t w = 192 - p;
  const std::int64_t cw = std::min<std::int64_t>(((20 + bd + fd) / 3 * 128 + 2560) / 40, 128);
  const std::array<std::int64_t, kSkinLevels> yd = lumaDetailWeights(fd, bd, p);

  constexpr std::size_t kEntries = static_cast<std::size_t>(kSkinLevels) * kLevelBins;
  std::vector<SkinLevelEntry> thresholds(kEntries, SkinLevelEntry{});
  std::vector<SkinLevelEntry> weights(kEntries, SkinLevelEntry{});

  // The finest level (0) stays all zero.
  for (std::int32_t level = 1; level < kSkinLevels; ++level) {
    const std::int64_t gain = 2 * st * ((yd[level] - 64) / 4 + 100) / 100;
    std::array<std::int64_t, kPoints> yt{};
    std::array<std::int64_t, kPoints> ct{};
    for (std::int32_t q = 0; q < kPoints; ++q) {
      yt[q] = gain * kLumaPoints[level][q] / 100 * 128;
      ct[q] = gain * chromaPoint(level, q) / 100 * 128;
    }
    if (level >= 3) ct[0] += ct[0] >> 2;

    const bool fine = level <= 1;
    const std::int64_t nextLumaWeight = fine ? yd[level] * w / 192 : yd[level];
    const std::int64_t nextChromaWeight = fine ? cw * w / 192 : cw;

    for (std::int32_t bin = 0; bin < kLevelBins; ++bin) {
      const std::int32_t b = std::min(bin / 2, kPoints - 1);
      // Bins 21 and 22 lie past the last control point, which they repeat.
      const std::int32_t next = std::min(b + 1, kPoints - 1);
      const std::int64_t d = 2 * b + 2 - bin;
      const std::int64_t e = bin - 2 * b;

      const std::int64_t nextChroma = fine ? ct[next] / 12 : ct[next] / 6;
      std::int64_t nextLuma = fine ? (3 * yt[next] / 5) * w / 384 : 3 * yt[next] / 5;
      if (level == 2) nextLuma = (3 * yt[next] / 5) * w / 384 + 3 * yt[next] / 10;

      std::int64_t lumaWeight = mix(yd[level], nextLumaWeight, d, e);
      std::int64_t chromaWeight = mix(cw, nextChromaWeight, d, e);
      if (level == 1) {
        lumaWeight = lumaWeight * w / 384 + lumaWeight / 2;
        chromaWeight = chromaWeight * w / 384 + chromaWeight / 2;
      }
      std::int64_t lumaThreshold = mix(3 * yt[b] / 5, nextLuma, d, e);
      std::int64_t chromaThreshold = mix(ct[b] / 6, nextChroma, d, e);

      // The coarsest levels only smooth what a portrait of that size has: small portraits
      // lose level 7 altogether and part of level 6's detail.
      if (level == 7 && p >= 128) {
        lumaThreshold = lumaThreshold * (p - 128) / 64;
        chromaThreshold = chromaThreshold * (p - 128) / 64;
      }
      if (p < 64 && level == 6) {
        lumaWeight = lumaWeight * p / 64;
        chromaWeight = chromaWeight * p / 64;
      }
      if (p < 64 && level == 7) {
        lumaWeight = chromaWeight = lumaThreshold = chromaThreshold = 0;
      }
      if (level == 7 && p >= 64 && p < 128) {
        lumaWeight = lumaWeight * (p - 64) / 64;
        chromaWeight = chromaWeight * (p - 64) / 64;
      }

      const std::size_t at = static_cast<std::size_t>(level) * kLevelBins + bin;
      const std::int32_t lumaT = finalThreshold(lumaThreshold, p, bin);
      const std::int32_t chromaT = finalThreshold(chromaThreshold, p, bin);
      thresholds[at] = {lumaT, chromaT, chromaT, 0};
      // Alpha weight 128: the recombined alpha is the pulled base's.
      weights[at] = {narrow(lumaWeight), narrow(chromaWeight), narrow(chromaWeight), 128};
    }
  }
  return {.entryCount = static_cast<std::int64_t>(kEntries),
          .thresholds = std::make_shared<const std::vector<SkinLevelEntry>>(std::move(thresholds)),
          .detailWeights = std::make_shared<const std::vector<SkinLevelEntry>>(std::move(weights))};
}

LevelTableHolder levelTable(const std::optional<LevelTableHolder>& previous,
                            const SkinParameterRecord& record) {
  const auto inputs = [](const SkinParameterRecord& r) {
    return std::tie(r.fineDetails, r.baseDetail, r.strength, r.portraitLevel);
  };
  if (previous && previous->table.thresholds && previous->table.detailWeights &&
      inputs(previous->builtFrom) == inputs(record)) {
    return *previous;
  }
  return {.builtFrom = record, .table = buildLevelTable(record)};
}

}  // namespace vl
