// Copyright Quorvane. All rights reserved.
#include "runner/noise/noise_tables.h"

#include <algorithm>
#include <array>

namespace mz {
namespace {

constexpr std::int32_t kBands = kNoiseProfileBands;
constexpr std::int32_t kLastBand = kBands - 1;
constexpr std::int32_t kBuiltInLevels = 9;

// Noise of the built-in profile per level (rows) and band (columns), for every channel.
constexpr std::int32_t kBuiltInNoise[kBuiltInLevels][kBands] = {
    {25, 27, 27, 27, 26, 25, 24, 24, 23, 22, 21},
    {20, 21, 21, 21, 21, 20, 19, 19, 18, 17, 17},
    {16, 17, 17, 17, 16, 16, 15, 15, 14, 14, 13},
    {13, 13, 13, 13, 13, 13, 12, 12, 11, 11, 11},
    {10, 11, 11, 11, 10, 10, 10, 9, 9, 9, 8},
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7},
    {6, 7, 7, 7, 6, 6, 6, 6, 6, 5, 5},
    {5, 5, 5, 5, 5, 5, 5, 5, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3},
};

// From this level on the thresholds taper towards the bright bands.
constexpr std::int32_t kTaperFromLevel = 3;
constexpr std::int32_t kFullStrength = 128;

using BandCurve = std::array<std::int32_t, kBands>;

// A curve over the first n bands through four knots: the first two bands at K0, the
// middle bands at K1, (K1 + K2) / 2 and K2, the last two at K3, the bands between
// interpolated linearly with truncating divisions. A band count too small for some knots
// drops them.
BandCurve bandCurve(const std::int32_t (&knots)[4], std::int32_t n) {
  BandCurve curve{};
  const std::int32_t m = n / 2;
  const auto set = [&](std::int32_t band, std::int32_t value) {
    if (band >= 0 && band < n) curve[band] = value;
  };
  set(0, knots[0]);
  set(1, knots[0]);
  set(m - 1, knots[1]);
  set(m, (knots[1] + knots[2]) / 2);
  set(m + 1, knots[2]);
  set(n - 2, knots[3]);
  set(n - 1, knots[3]);
  for (std::int32_t k = 1; k <= m - 2; ++k) {
    curve[k] = (curve[0] * (m - 1 - k) + k * curve[m - 1]) / (m - 1);
  }
  for (std::int32_t k = m + 2; k <= n - 3; ++k) {
    curve[k] = ((n - 2 - k) * curve[m + 1] + (k - m - 1) * curve[n - 2]) / (n - 3 - m);
  }
  return curve;
}

// A noise-level amount (0 .. 200, 100 neutral) scaled by the level's detail control. Above
// 100 it grows faster on the two finest levels: with the square of the amount at level 0,
// half of that at level 1, not at all from level 2 on.
std::int32_t levelAmount(std::int32_t percent, std::int32_t detail, std::int32_t level) {
  const std::int32_t x = percent * (detail + 100) / 100;
  if (x <= 100) return x;
  const std::int32_t b = std::min(level, 2);
  const float share = static_cast<float>(x) / 100.0f;
  const float v = share * share * 100.0f * static_cast<float>(2 - b) +
                  static_cast<float>(b) * static_cast<float>(x);
  return (x + static_cast<std::int32_t>(0.5f * v)) / 2;
}

// Luma thresholds get more headroom in the dark bins and on coarse levels, and level 0
// four more throughout; colour thresholds grow faster with the level.
float lumaGain(std::int32_t level, std::int32_t bin) {
  const float gain =
      std::max(4.0f, static_cast<float>((level + 10) * (23 - bin) + 8 * bin) / 23.0f);
  return level == 0 ? gain + 4.0f : gain;
}

float colorGain(std::int32_t level, std::int32_t bin) {
  return static_cast<float>((2 * level + 8) * (23 - bin) + 6 * bin) / 23.0f;
}

std::int32_t roundedMean(std::int32_t t, std::int32_t a, std::int32_t u, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<double>(t * a + u * b) * 0.5 + 0.5);
}

std::int32_t scaledThreshold(std::int32_t threshold, float gain) {
  return static_cast<std::int32_t>(static_cast<float>(threshold) * gain * 0.25f);
}

// The entry words of the profile's channels, in channel order.
constexpr std::int32_t NoiseLevelEntry::*kChannelWord[kNoiseProfileChannels] = {
    &NoiseLevelEntry::luma, &NoiseLevelEntry::red, &NoiseLevelEntry::blue};

}  // namespace

NoiseProfile builtInNoiseProfile() {
  NoiseProfile profile;
  profile.levelCount = kBuiltInLevels;
  for (std::int32_t d = 0; d < kBuiltInLevels; ++d) {
    NoiseProfileLevel& level = profile.levels[d];
    level.bandCount = kBands;
    level.levelIndex = d;
    for (std::int32_t j = 0; j < kBands; ++j) {
      for (std::int32_t c = 0; c < kNoiseProfileChannels; ++c) {
        level.value[j][c] = kBuiltInNoise[d][j];
        level.weight[j][c] = 1;
      }
    }
  }
  return profile;
}

NoiseSettings initNoiseSettings(const NoiseRecord& record) {
  NoiseSettings settings;
  settings.lumaLevel = record.lumaLevel;
  settings.colorLevel = record.colorLevel;
  settings.lumaFilter = record.lumaFilter;
  settings.colorFilter = record.colorFilter;
  // Small details live on level 1, medium ones on level 2, large ones on levels 4 and 5;
  // level 3 sits between medium and large. The finest level and the coarsest ones keep
  // the noise level unchanged.
  settings.detail[1] = record.detailSmall;
  settings.detail[2] = record.detailMedium;
  settings.detail[3] = (record.detailMedium + record.detailLarge) / 2;
  settings.detail[4] = record.detailLarge;
  settings.detail[5] = record.detailLarge;
  // The finest level takes a share of full strength set by the level plan; level 8 (and
  // a tenth level, which only an estimated profile has) is not filtered.
  settings.levelWeight[0] = (record.levelPlanWeight * 120) >> 7;
  for (std::int32_t d = 1; d <= 7; ++d) settings.levelWeight[d] = kFullStrength;
  settings.tonalKnots[0] = record.shadows;
  settings.tonalKnots[1] = record.midtones;
  settings.tonalKnots[2] = record.midtones;
  settings.tonalKnots[3] = record.highlights;
  std::fill(std::begin(settings.flatKnots), std::end(settings.flatKnots), kFullStrength);
  return settings;
}

NoiseLevelSettings computeLevelSettings(const NoiseSettings& settings,
                                        const NoiseProfile& profile) {
  NoiseLevelSettings out;
  const std::int32_t levelCount = std::clamp(profile.levelCount, 0, kNoiseProfileLevels);
  for (std::int32_t d = 0; d < levelCount; ++d) {
    const NoiseProfileLevel& level = profile.levels[d];
    const std::int32_t n = std::clamp(level.bandCount, 0, kBands);
    const std::int32_t strengthY = (settings.lumaFilter * settings.levelWeight[d]) >> 7;
    const std::int32_t strengthC = (settings.colorFilter * settings.levelWeight[d]) >> 7;
    const BandCurve tonal = bandCurve(settings.tonalKnots, n);
    BandCurve flat = bandCurve(settings.flatKnots, n);
    for (std::int32_t& f : flat) f = std::min(f, kFullStrength);
    const std::int32_t amountY = levelAmount(settings.lumaLevel + 100, settings.detail[d], d);
    const std::int32_t amountC = levelAmount(settings.colorLevel + 100, settings.detail[d], d);

    for (std::int32_t j = 0; j < n; ++j) {
      const std::int32_t a = ((tonal[j] + 100) * amountC) / 100;
      const std::int32_t b = ((tonal[j] + 100) * amountY) / 100;
      std::int32_t* threshold = out.threshold[d][j];
      threshold[0] = ((b * level.value[j][0]) / 100) * 64;
      threshold[1] = ((a * level.value[j][1]) / 100) * 64;
      threshold[2] = ((a * level.value[j][2]) / 100) * 64;
      if (d >= kTaperFromLevel) {
        for (std::int32_t c = 1; c < kNoiseProfileChannels; ++c) {
          threshold[c] = ((threshold[c] * (n - j / 2)) / n * 9) / 10;
        }
        threshold[0] = (threshold[0] * (96 - 2 * j)) >> 7;
      }
      std::int32_t* strength = out.strength[d][j];
      strength[0] = (flat[j] * strengthY) >> 7;
      strength[1] = (flat[j] * strengthC) >> 7;
      strength[2] = (flat[j] * strengthC) >> 7;
    }
  }
  return out;
}

void fillNoiseTables(NoiseLevelTable& edgeTable, NoiseLevelTable& combineTable,
                     const NoiseLevelSettings& levels, std::int32_t levelCount) {
  for (std::int32_t i = 0; i < kNoiseTableLevels; ++i) {
    for (std::int32_t j = 0; j < kNoiseTableBins; ++j) {
      NoiseLevelEntry& edge = edgeTable.entries[i * kNoiseTableBins + j];
      NoiseLevelEntry& combine = combineTable.entries[i * kNoiseTableBins + j];
      if (i >= levelCount) {
        for (const auto word : kChannelWord) edge.*word = combine.*word = 0;
        continue;
      }
      // An even bin takes its band, an odd bin the mean of the two around it; bins 21 and
      // 22 lie past the last band and take it alone (t + u is 2 in every bin).
      const std::int32_t f = std::min(j >> 1, kLastBand);
      const std::int32_t g = std::min(f + 1, kLastBand);
      const std::int32_t t = 2 * f + 2 - j;
      const std::int32_t u = j - 2 * f;
      for (std::int32_t c = 0; c < kNoiseProfileChannels; ++c) {
        const float gain = c == 0 ? lumaGain(i, j) : colorGain(i, j);
        const std::int32_t p = scaledThreshold(levels.threshold[i][f][c], gain);
        const std::int32_t q = scaledThreshold(levels.threshold[i][g][c], gain);
        edge.*kChannelWord[c] = roundedMean(t, p, u, q);
        combine.*kChannelWord[c] =
            roundedMean(t, levels.strength[i][f][c], u, levels.strength[i][g][c]);
      }
    }
  }
}

void buildNoiseTables(NoiseLevelTable* hostEdgeTable, NoiseLevelTable* hostCombineTable,
                      const NoiseRecord& record, const NoiseProfile& profile) {
  const NoiseSettings settings = initNoiseSettings(record);
  const NoiseLevelSettings levels = computeLevelSettings(settings, profile);
  if (hostEdgeTable == nullptr || hostCombineTable == nullptr) return;
  fillNoiseTables(*hostEdgeTable, *hostCombineTable, levels, profile.levelCount);
}

bool prepareNoiseTables(MZFilterRunner::Context& context, const NoiseProfile& profile,
                        const NoiseRecord& record) {
  if (profile.levelCount < 1) return false;
  // Tables that cannot be written cannot be prepared: reporting them as made would let
  // the run upload whatever the device buffers held.
  if (!context.hostEdgeTable || !context.hostCombineTable) return false;
  buildNoiseTables(context.hostEdgeTable.get(), context.hostCombineTable.get(), record, profile);
  return true;
}

}  // namespace mz
