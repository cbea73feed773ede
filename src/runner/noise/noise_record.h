// Copyright Quorvane. All rights reserved.
// The noise effect's parameter record: what one instance's controls convert into, and
// what the noise run and its kernels read.
//
// The record is 24 int32 words in a fixed order. The binding's conversion writes it
// (effects/noise/noise_params.h); the run copies it into its input, and its level plan
// may change firstAnalysedLevel, spareD, levelPlanWeight and previewMode in the copy it
// prepares. The member initialisers are the values a record holds before any control has
// been converted into it.
#pragma once

#include <cstdint>

namespace mz {

// What every handled conversion writes into mappedMark.
inline constexpr std::int32_t kMappedMark = 128;

struct NoiseRecord {
  std::int32_t firstAnalysedLevel = 1;  // 1 keeps the finest pyramid level out of the analysis
  std::int32_t sharpening = 0;          // 0 .. 256
  std::int32_t spareA = 0;
  std::int32_t light = 0;         // 0 .. 128
  std::int32_t whiteBalance = 0;  // 0 .. 128
  std::int32_t lumaLevel = 0;     // -100 .. 100
  std::int32_t colorLevel = 0;    // -100 .. 100
  std::int32_t highlights = 0;    // -100 .. 100
  std::int32_t midtones = 0;
  std::int32_t shadows = 0;
  std::int32_t detailSmall = 0;  // -100 .. 100
  std::int32_t detailMedium = 0;
  std::int32_t detailLarge = 0;
  std::int32_t lumaFilter = 0;   // 0 .. 128
  std::int32_t colorFilter = 0;  // 0 .. 128
  std::int32_t spareB = 0;
  std::int32_t spareC = 0;
  std::int32_t spareD = 0;
  // Weight of the finest level's filter strengths, 0 .. 128.
  std::int32_t levelPlanWeight = 128;
  std::int32_t mappedMark = 0;
  std::int32_t temporalStrength = 0;  // 0 .. 64
  std::int32_t previewMode = 0;       // 0 none, 1 split view, 2 side by side
  std::int32_t previewOffset = 0;     // -128 .. 128
  // 0 off, 1 three frames, 2 five frames, 3 seven frames.
  std::int32_t temporalMode = 0;

  friend bool operator==(const NoiseRecord&, const NoiseRecord&) = default;
};
static_assert(sizeof(NoiseRecord) == 96);

}  // namespace mz
