// Copyright Quorvane. All rights reserved.
#include "runner/noise/noise_profile_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "compute/cpu_workers.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "compute/pyramid.h"
#include "kernels/ycc_codec.h"
#include "runner/noise/tile_grid.h"
#include "util/logger.h"

namespace mz {
namespace {

using parallelsdk::kernels::truncToInt32;

// Measures how strong the noise is per pyramid level, luma band and channel, and merges or prints
// such profiles. The pyramid is cut into tiles that are analysed in parallel; their sums are then
// combined, gaps filled, the curves smoothed and well-populated bands raised. Combining runs from
// the finest level up, because a coarser level is limited by the values already settled for the
// one before it. Values change from pass to pass, while the weights keep the evidence counts that
// the last pass reads.
constexpr std::uint64_t kTileSize = 1024;
constexpr std::int32_t kBands = kNoiseProfileBands;
constexpr std::int32_t kChannels = kNoiseProfileChannels;

// Bounds the level loops below, so that a pyramid with more levels than a profile has room for, or
// a negative count, cannot index past the level array.
std::int32_t clampLevels(std::int32_t levelCount) {
  return std::clamp(levelCount, 0, kNoiseProfileLevels);
}

// Saturates instead of wrapping, since 64-bit sums over many tiles may not fit the profile's
// fields.
std::int32_t toInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Truncated toward zero, then the low 16 bits as a signed value.
std::int32_t toInt16(double v) {
  // The clamp comes before the cast because converting an out-of-range double to an integer is
  // undefined; NaN counts as 0. Only the narrowing to 16 bits wraps: 40000.7 becomes 40000 and
  // then -25536.
  const double t = std::isnan(v) ? 0.0 : std::clamp(std::trunc(v), -2147483648.0, 2147483647.0);
  return static_cast<std::int16_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(t)));
}

using BandValues = std::int32_t[kBands][kChannels];

// Bands without weight take the values of the nearest measured bands on either side, the
// nearer one counting more; a side with no measured band borrows a fraction of the other.
void fillGaps(NoiseProfileLevel& level, const BandValues& measured, std::int32_t channels) {
  for (std::int32_t k = 0; k < channels; ++k) {
    for (std::int32_t b = 0; b < kBands; ++b) {
      // A filled band keeps its weight below 1, so it does not serve as a measured neighbour for
      // the bands after it.
      if (level.weight[b][k] >= 1) continue;
      std::int64_t e = 0;
      // With no measured band above, the distance is taken to just past the last band and e stays
      // 0, which marks the side as missing; the search below does the same with g and i.
      std::int64_t c = kBands - b;
      for (std::int32_t m = b + 1; m < kBands; ++m) {
        if (level.weight[m][k] > 0) {
          e = measured[m][k];
          c = m - b;
          break;
        }
      }
      std::int64_t i = 0;
      std::int64_t g = b + 1;
      for (std::int32_t m = b - 1; m >= 0; --m) {
        if (level.weight[m][k] > 0) {
          i = measured[m][k];
          g = b - m;
          break;
        }
      }
      // With only band 8 measured, at 40, band 9 has i = 40, g = 1 and c = 2, so e becomes 40 / 3
      // = 13.
      if (e == 0) e = i / (c + 1);
      if (i == 0) i = e / (g + 1);
      // Each side is multiplied by the distance to the other, so the nearer one dominates: 10 one
      // band below and 40 three bands above give (10 * 3 + 40 * 1) / 4 = 17.
      level.value[b][k] = toInt32(level.value[b][k] + (i * c + e * g) / (c + g));
    }
    for (std::int32_t b = 0; b < kBands; ++b) {
      // Zero means "missing" to followFinerLevel, so a band that ends at zero, as when its channel
      // was measured nowhere, is raised to 1.
      if (level.value[b][k] == 0) level.value[b][k] = 1;
    }
  }
}

// Fits the luma curve of level 0 over the bands: a straight line, or one that bends down
// by a constant amount per band when the measured curve does. The fit is pulled back
// towards each measurement in proportion to its weight, and never rises above a
// measured value.
void fitLumaCurve(NoiseProfileLevel& level) {
  constexpr std::int32_t n = kBands;
  std::int32_t y[n];
  std::int32_t w[n];
  for (std::int32_t l = 0; l < n; ++l) {
    y[l] = level.value[l][0];
    w[l] = level.weight[l][0];
  }
  double d[n] = {};
  double s = 0.0;
  for (std::int32_t l = 1; l < n; ++l) {
    d[l] = static_cast<double>(y[l]) - y[l - 1];
    s += d[l];
  }
  std::int32_t q[n] = {};
  std::int32_t curvature = 0;
  for (std::int32_t l = 1; l <= n - 2; ++l) {
    q[l] = toInt16(d[l] - d[l - 1]);
    curvature += q[l];
  }
  // As d[0] is 0, q[1] is the first step itself and the sum of q telescopes to d[n - 2] while
  // nothing wraps. Steps of -20 and -30 there give a = -50 / 10 = -5.
  const std::int32_t a = (q[1] + curvature) / (n - 1);
  if (a < 0) {
    for (std::int32_t l = 2; l <= n - 2; ++l) d[l] = d[l - 1] + a;
  } else {
    // The steps sum to the last value less the first, so their mean draws a straight line between
    // the two end bands.
    for (std::int32_t l = 1; l < n; ++l) d[l] = s / (n - 1);
  }
  std::int32_t m[n];
  std::copy(y, y + n, m);
  // Band 0 stays as measured and the rest is rebuilt from it. The fraction is dropped at each
  // step, so from 10 a step of 1.5 gives 11, 12, 13.
  for (std::int32_t l = 1; l < n; ++l) y[l] = toInt16(y[l - 1] + d[l]);

  // How far the fit misses the measurement at the last band but one. The loop below removes this
  // error in proportion to the band: with t = 18, band 1 loses 2 and band 9 loses 18, which puts
  // it back on its measurement.
  const std::int32_t t = y[n - 2] - m[n - 2];
  double meanW = 0.0;
  double meanM = 0.0;
  for (std::int32_t l = 0; l < n; ++l) {
    meanW += w[l];
    meanM += m[l];
  }
  meanW /= n;
  meanM /= n;
  // Without any weight, both r and meanW would be 0 and the blend below would divide zero by zero.
  if (meanW == 0.0) meanW = 1.0;
  for (std::int32_t l = 1; l < n; ++l) {
    y[l] -= (l * t) / (n - 2);
    if (y[l] == m[l]) continue;
    const double distance = std::abs(y[l] - meanM);
    // A fit that lands on the mean has no pull of its own: the measurement wins, which
    // is where the blend tends as its weight grows without bound.
    if (distance == 0.0) {
      y[l] = m[l];
    } else {
      // The pull grows with the band's weight and shrinks with the fit's distance from the mean.
      // With w = 50, meanM = 40, meanW = 50, a fit of 20 and a measurement of 35, r is 100 and the
      // blend is (3500 + 1000) / 150 = 30. A band of weight 0 keeps its fit.
      const double r = w[l] * meanM / distance;
      y[l] = toInt16((m[l] * r + y[l] * meanW) / (r + meanW));
    }
    if (y[l] < 1) y[l] = 1;
    // Bands without weight are exempt, as their m was itself filled in from neighbours and is no
    // measurement to hold the fit to.
    if (m[l] < y[l] && w[l] != 0) y[l] = m[l];
  }
  for (std::int32_t l = 0; l < n; ++l) level.value[l][0] = y[l];
}

// A coarser level: bands its tiles missed are extrapolated from the finer level by the
// ratio where both measured, and no value exceeds what the finer level allows.
void followFinerLevel(NoiseProfileLevel& level, const NoiseProfileLevel& finer, std::int32_t k) {
  std::int64_t ratioSum = 0;
  std::int64_t ratioCount = 0;
  for (std::int32_t b = 0; b < kBands; ++b) {
    if (finer.value[b][k] != 0 && level.value[b][k] != 0) {
      // The ratio is kept in percent to stay in integers. Finer 60 against 40 here gives 150, so a
      // missing band whose finer value is 30 becomes 30 * 100 / 150 = 20.
      ratioSum += std::int64_t{finer.value[b][k]} * 100 / level.value[b][k];
      ++ratioCount;
    }
  }
  const std::int64_t u = ratioCount > 0 ? ratioSum / ratioCount : 0;
  const auto extrapolate = [&](std::int32_t b) {
    if (u <= 0) return;
    level.value[b][k] = toInt32(std::int64_t{finer.value[b][k]} * 100 / u);
    // Marks the value as extrapolated, not measured; combineTileProfiles lifts the mark to 1 once
    // its levels are done.
    level.weight[b][k] = -1;
  };
  // Only the runs of zeros at the two ends are extrapolated; a zero between measured bands stays.
  // After fillGaps no zero is left, so this takes effect only when combining without scaleDown.
  for (std::int32_t b = 0; b < kBands && level.value[b][k] == 0; ++b) extrapolate(b);
  for (std::int32_t b = kBands - 1; b >= 0 && level.value[b][k] == 0; --b) extrapolate(b);
  for (std::int32_t b = 0; b < kBands; ++b) {
    const std::int64_t p = finer.value[b][k];
    if (p == 0 || level.value[b][k] == 0) continue;
    // Luma may reach the larger of two means, each of the finer luma and one colour value of this
    // level: finer 40 with colours 20 and 30 allows 35. Luma has to be handled before the colours,
    // whose values are read here before their own cap.
    const std::int64_t cap = k == 0 ? std::max((level.value[b][1] + p) / 2,
                                               (level.value[b][2] + p) / 2)
                                    : p;
    level.value[b][k] = toInt32(std::min<std::int64_t>(level.value[b][k], cap));
  }
}

// x in sixteenths to a whole value, rounding up from nine sixteenths.
std::int64_t roundSixteenths(std::int64_t x) { return (x >> 4) + ((x & 15) >= 9 ? 1 : 0); }

void smoothOnce(NoiseProfile& profile) {
  const std::int32_t levels = clampLevels(profile.levelCount);
  for (std::int32_t i = 0; i < levels; ++i) {
    NoiseProfileLevel& level = profile.levels[i];
    for (std::int32_t k = 0; k < kChannels; ++k) {
      // A copy, so that each band is smoothed from its neighbours' old values and not from results
      // of this pass.
      std::int64_t t[kBands];
      for (std::int32_t b = 0; b < kBands; ++b) t[b] = level.value[b][k];
      std::int64_t out[kBands];
      // An end band has one neighbour and takes the plain mean of the two. An exact half rounds
      // down: 5 and 8 give 104 sixteenths, hence 6.
      out[0] = roundSixteenths(16 * (t[0] + t[1]) / 2);
      out[kBands - 1] = roundSixteenths(16 * (t[kBands - 1] + t[kBands - 2]) / 2);
      for (std::int32_t b = 1; b < kBands - 1; ++b) {
        // Each neighbour is weighted by the pair sum of the opposite side, so the larger one
        // counts less and a spike spreads weakly. For 10, 20, 60 the weights are 80, 80 and 30,
        // giving 22 where a plain mean gives 30. When m is 0 the divisor would be 0 too, and the
        // band is left alone.
        const std::int64_t h = std::abs(t[b - 1] + t[b]);
        const std::int64_t l = std::abs(t[b + 1] + t[b]);
        const std::int64_t m = std::max(h, l);
        out[b] = m > 0 ? roundSixteenths(16 * (l * t[b - 1] + h * t[b + 1] + m * t[b]) / (l + h + m))
                       : t[b];
      }
      for (std::int32_t b = 0; b < kBands; ++b) {
        level.value[b][k] = toInt32(std::min<std::int64_t>(out[b], kMaxNoiseValue));
      }
    }
  }
}

// The analysis of every tile, one worker per tile; none when a worker could not be started.
std::optional<std::vector<TileProfile>> analyzeTiles(const parallelsdk::xPyramid& pyramid,
                                                     TileCounts counts) {
  // Sized before the tasks start, so each task writes its own element and needs no lock. Tiles are
  // numbered row by row: with 3 columns, k = 4 is column 1 of row 1.
  std::vector<TileProfile> tiles(counts.columns * counts.rows);
  const auto tileWorkers = static_cast<std::uint32_t>(tiles.size());
  if (!parallelsdk::runTasks(tiles.size(), tileWorkers, [&](std::uint64_t k) {
        tiles[k] = analyzeProfileTile(&pyramid, kTileSize, kTileSize, k % counts.columns,
                                      k / counts.columns, false);
      })) {
    return std::nullopt;
  }
  return tiles;
}

}  // namespace

// A failure is reported as an empty profile with levelCount 0, never as a partly filled one.
NoiseProfile estimateNoiseProfile(MZFilterRunner::Context& context, parallelsdk::xKernel* kernel) {
  if (!context.inputPyramid || kernel == nullptr) return {};
  // A queue that did not run through leaves the pyramid unfinished: nothing to measure.
  if (!kernel->execute()) return {};
  const std::unique_ptr<parallelsdk::xPyramid> host = context.inputPyramid->keep();
  if (!host) return {};
  return buildNoiseProfile(host.get());
}

NoiseProfile buildNoiseProfile(const parallelsdk::xPyramid* pyramid) {
  const helper::ScopedDuration timing("_L_D_PROFILE[New]");
  NoiseProfile profile;
  if (pyramid == nullptr || pyramid->levels().empty() || !pyramid->levels()[0]) return profile;
  const TileGrid grid(kTileSize, kTileSize, pyramid->levels()[0]);
  const TileCounts counts = grid.counts();
  // Without pixels to read there is no evidence, and a profile made of none would pass
  // for a measurement.
  if (counts.columns == 0 || grid.tile(0, 0).planeData[0] == nullptr) return profile;

  const std::optional<std::vector<TileProfile>> tiles = analyzeTiles(*pyramid, counts);
  if (!tiles) return profile;
  // The order matters: smoothing needs the gaps filled, and the boost works on smoothed values
  // while comparing the tile counts that smoothing leaves untouched.
  combineTileProfiles(profile, *tiles, static_cast<std::int32_t>(pyramid->levels().size()), true,
                      false);
  smoothBandCurves(profile, true);
  boostPopulatedBands(&profile);
  return profile;
}

void combineTileProfiles(NoiseProfile& profile, const std::vector<TileProfile>& tiles,
                         std::int32_t levelCount, bool scaleDown, bool lumaOnly) {
  for (std::int32_t i = 0; i < kNoiseProfileLevels; ++i) {
    NoiseProfileLevel& level = profile.levels[i];
    level.bandCount = kBands;
    level.levelIndex = i;
    // With scaleDown nothing is cleared, so levels past the count, and the colours of a luma-only
    // run, keep what the caller passed in; buildNoiseProfile passes a zeroed profile.
    if (!scaleDown) {
      std::fill(&level.value[0][0], &level.value[0][0] + kBands * kChannels, 0);
      std::fill(&level.weight[0][0], &level.weight[0][0] + kBands * kChannels, 0);
    }
  }
  const std::int32_t n = clampLevels(levelCount);
  profile.levelCount = n;
  profile.lumaOnly = lumaOnly;
  const std::int32_t channels = lumaOnly ? 1 : kChannels;

  for (std::int32_t c = 0; c < n; ++c) {
    NoiseProfileLevel& level = profile.levels[c];
    // Sums over many tiles may pass the 32-bit range even where each tile's do not.
    for (std::int32_t k = 0; k < channels; ++k) {
      for (std::int32_t b = 0; b < kBands; ++b) {
        std::int64_t count = 0;
        std::int64_t value = 0;
        std::int64_t weight = 0;
        for (const TileProfile& tile : tiles) {
          count += tile.levels[c].count[b][k];
          value += tile.levels[c].value[b][k];
          weight += tile.levels[c].weight[b][k];
        }
        // The profile's weight is the tiles' summed count; their summed weight serves only as the
        // divisor of the mean. A value sum of 4800 over weight 10 is 480, and 30 after the shift.
        level.weight[b][k] = toInt32(count);
        std::int64_t mean = weight > 0 ? value / weight : value;
        if (scaleDown) mean >>= 4;
        level.value[b][k] = toInt32(mean);
      }
    }
    BandValues measured;
    std::copy(&level.value[0][0], &level.value[0][0] + kBands * kChannels, &measured[0][0]);
    if (scaleDown) {
      fillGaps(level, measured, channels);
      if (c == 0) fitLumaCurve(level);
    }
    if (c >= 1) {
      for (std::int32_t k = 0; k < channels; ++k) followFinerLevel(level, profile.levels[c - 1], k);
    }
  }
  // Raised only now, because fillGaps and fitLumaCurve take a weight below 1 or of 0 as a sign
  // that a band was not measured.
  for (std::int32_t c = 0; c < n; ++c) {
    for (std::int32_t k = 0; k < channels; ++k) {
      for (std::int32_t b = 0; b < kBands; ++b) {
        profile.levels[c].weight[b][k] = std::max(profile.levels[c].weight[b][k], 1);
      }
    }
  }
}

void smoothBandCurves(NoiseProfile& profile, bool twice) {
  smoothOnce(profile);
  if (twice) smoothOnce(profile);
}

void boostPopulatedBands(NoiseProfile* profile) {
  // A profile of one level has no colour evidence on level 1 to compare with.
  if (profile == nullptr || profile->levelCount < 2) return;
  const NoiseProfileLevel& base = profile->levels[0];
  const NoiseProfileLevel& colour = profile->levels[1];
  std::int64_t lumaSum = 0;
  std::int64_t colourSum = 0;
  // The mean population comes from the eight darkest bands only, though all eleven are compared
  // with it below.
  for (std::int32_t b = 0; b < 8; ++b) {
    lumaSum += base.weight[b][0];
    colourSum += std::int64_t{colour.weight[b][1]} + colour.weight[b][2];
  }
  const std::int64_t w0 = lumaSum / 8;
  const std::int64_t w1 = colourSum / 8;
  // Both means are divisors below, so without a positive one the profile stays as it is.
  if (w0 <= 0 || w1 <= 0) return;
  // Both populations are read before any level changes.
  std::int64_t lumaWeight[kBands];
  std::int64_t colourWeight[kBands];
  for (std::int32_t j = 0; j < kBands; ++j) {
    lumaWeight[j] = base.weight[j][0];
    colourWeight[j] = std::int64_t{colour.weight[j][1]} + colour.weight[j][2];
  }
  const std::int32_t levels = clampLevels(profile->levelCount);
  for (std::int32_t i = 0; i < levels; ++i) {
    NoiseProfileLevel& level = profile->levels[i];
    const std::int64_t divisor = 11 * i + 22;
    for (std::int32_t j = 0; j < kBands; ++j) {
      const std::int64_t s = colourWeight[j];
      const std::int64_t v = level.value[j][0];
      // Each term is the band's excess population, as a change of v, and fades towards white and
      // on coarser levels. On level 0, band 0, with v = 40, colour weight 150 against 100 and luma
      // weight 200 against 100, k is 20 + 40 = 60 and v becomes 70, within its limit of 80.
      const std::int64_t k = ((v * s) / w1 - v) * (11 - j) * 2 / divisor +
                             ((v * lumaWeight[j]) / w0 - v) * (11 - j) * 2 / divisor;
      level.value[j][0] = toInt32(std::min(std::max(v, v + k / 2), 2 * v));
      for (std::int32_t ch = 1; ch < kChannels; ++ch) {
        const std::int64_t c = level.value[j][ch];
        std::int64_t boosted = std::min(std::max(c, c * s / w1), 2 * c);
        // Applied after the limits, so the two darkest bands of a coarser level can end below
        // their old value: an unboosted 40 becomes 20 in band 0 and 30 in band 1.
        if (i >= 1 && j == 0) boosted /= 2;
        if (i >= 1 && j == 1) boosted = boosted * 3 / 4;
        level.value[j][ch] = toInt32(boosted);
      }
    }
  }
}

NoiseProfile mergeNoiseProfiles(const NoiseProfile& a, const NoiseProfile& b) {
  // Starting from a copy of a leaves its weights, its level count and any levels b lacks
  // unchanged.
  NoiseProfile out = a;
  const std::int32_t levels = clampLevels(std::min(a.levelCount, b.levelCount));
  for (std::int32_t i = 0; i < levels; ++i) {
    for (std::int32_t band = 0; band < kBands; ++band) {
      for (std::int32_t k = 0; k < kChannels; ++k) {
        const auto va = static_cast<float>(a.levels[i].value[band][k]);
        const auto vb = static_cast<float>(b.levels[i].value[band][k]);
        const auto wa = static_cast<float>(std::max(a.levels[i].weight[band][k], 1));
        const auto wb = static_cast<float>(std::max(b.levels[i].weight[band][k], 1));
        // Half the weighted mean plus half the plain mean, rounded by the added 0.5. Values 10 and
        // 20 with weights 3 and 1 give 6.25 + 7.5 + 0.5, hence 14. Weights of at least 1 keep the
        // divisor above zero.
        out.levels[i].value[band][k] =
            truncToInt32((va * wa + vb * wb) / (2.0f * (wa + wb)) + (va + vb) * 0.25f + 0.5f);
      }
    }
  }
  return out;
}

// Gives one text per channel, with a line per level and a comma after each value, the last
// included. An empty profile yields a lone line break per channel.
std::array<std::string, kNoiseProfileChannels> formatNoiseProfile(const NoiseProfile& profile) {
  std::array<std::string, kNoiseProfileChannels> texts;
  const std::int32_t levels = clampLevels(profile.levelCount);
  for (std::int32_t k = 0; k < kChannels; ++k) {
    for (std::int32_t i = 0; i < levels; ++i) {
      for (std::int32_t b = 0; b < kBands; ++b) {
        texts[k] += fmt::format("{},", profile.levels[i].value[b][k]);
      }
      texts[k] += "\n";
    }
    texts[k] += "\n";
  }
  return texts;
}

}  // namespace mz
