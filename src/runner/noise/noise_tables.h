// Copyright Quorvane. All rights reserved.
// The noise level tables of a frame: from the prepared parameter record and a noise
// profile to the per-level, per-brightness thresholds (edgeTable) and blend strengths
// (combineTable) that the noise kernels look up.
//
// Three stages, all on the host: initNoiseSettings gathers what the tables depend on from
// the record; computeLevelSettings turns it, with the profile's noise values, into a
// threshold and a strength per profile level, band and channel; fillNoiseTables spreads
// the eleven bands over the tables' 23 luma bins with per-level gains. Integer steps
// truncate toward zero; the gains and the band spreading are single precision, the final
// rounding double precision, as the thresholds were tuned. Every fill writes all ten table
// levels, those past the profile's level count as zero.
#pragma once

#include <cstdint>

#include "kernels/noise/level_table_args.h"
#include "runner/noise/noise_context.h"
#include "runner/noise/noise_profile.h"
#include "runner/noise/noise_record.h"

namespace mz {

// What the level stage reads of the record, per pyramid level where it varies.
struct NoiseSettings {
  std::int32_t lumaLevel = 0;    // -100 .. 100
  std::int32_t colorLevel = 0;   // -100 .. 100
  std::int32_t lumaFilter = 0;   // 0 .. 128
  std::int32_t colorFilter = 0;  // 0 .. 128
  // The detail-size control that applies to each level.
  std::int32_t detail[kNoiseProfileLevels] = {};
  // Share of the filter strength each level gets, on a scale of 128.
  std::int32_t levelWeight[kNoiseProfileLevels] = {};
  // Shadows, Midtones, Midtones, Highlights: the tonal curve over the luma bands.
  std::int32_t tonalKnots[4] = {};
  // The strength curve over the luma bands; flat at full strength.
  std::int32_t flatKnots[4] = {};
};

// Per profile level, band and channel (luma, red difference, blue difference).
struct NoiseLevelSettings {
  std::int32_t threshold[kNoiseProfileLevels][kNoiseProfileBands][kNoiseProfileChannels] = {};
  std::int32_t strength[kNoiseProfileLevels][kNoiseProfileBands][kNoiseProfileChannels] = {};
};

// The profile of the video run: nine levels of eleven bands, the same noise in every
// channel, every weight 1.
NoiseProfile builtInNoiseProfile();

NoiseSettings initNoiseSettings(const NoiseRecord& record);

// Levels 0 .. the profile's level count - 1 (at most ten), bands 0 .. each level's band
// count - 1 (at most eleven); everything else stays zero.
NoiseLevelSettings computeLevelSettings(const NoiseSettings& settings, const NoiseProfile& profile);

// Writes levels 0 .. levelCount - 1 of both tables from the level settings and every
// further level as zero. The spare word of each entry is left alone.
void fillNoiseTables(NoiseLevelTable& edgeTable, NoiseLevelTable& combineTable,
                     const NoiseLevelSettings& levels, std::int32_t levelCount);

// The three stages into the two host blocks; the fill is skipped when either is missing.
void buildNoiseTables(NoiseLevelTable* hostEdgeTable, NoiseLevelTable* hostCombineTable,
                      const NoiseRecord& record, const NoiseProfile& profile);

// Builds the context's host tables from the prepared record; false, with nothing written,
// when the profile has no level or the context has no host tables.
bool prepareNoiseTables(MZFilterRunner::Context& context, const NoiseProfile& profile,
                        const NoiseRecord& record);

}  // namespace mz
