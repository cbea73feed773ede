// Copyright Quorvane. All rights reserved.
// The settings block of the noise output kernels (the level combine and the light-only
// output): fifteen 32-bit fields, filled once per level launch from the noise record and
// copied byte for byte into the kernel call. A block of another size reads as all zeros,
// which the kernels take as: a base-level launch, no filter blend, no grading, no preview.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mz {

struct NoiseComposeSettings {
  // previewMode values.
  static constexpr std::int32_t kProcessed = 0;
  static constexpr std::int32_t kSplitView = 1;
  static constexpr std::int32_t kSideBySide = 2;

  std::int32_t level;               // table level of the launch: relative level plus the base level
  std::int32_t baseLevel;           // the launch writes the output when level equals it
  std::int32_t lumaFilter;          // 0..128; 128 keeps only the processed luma
  std::int32_t colorFilter;         // 0..128; likewise for the colour differences
  std::int32_t spareB;              // carried from the noise record, read by no kernel
  std::int32_t spareC;              // likewise
  std::int32_t spareA;              // likewise
  std::int32_t light;               // Light amount, 0..128
  std::int32_t whiteBalance;        // White Balance amount, 0..128
  float lightGain;                  // the level's Light gain, read by no kernel
  std::int32_t firstAnalysedLevel;  // non-zero: level 0 is reconstructed, not smoothed
  float redGain;
  float blueGain;
  std::int32_t previewMode;  // 0 processed, 1 split view, 2 side by side
  std::int32_t splitOffset;  // -128..128
};
static_assert(sizeof(NoiseComposeSettings) == 60);
static_assert(offsetof(NoiseComposeSettings, light) == 28 &&
              offsetof(NoiseComposeSettings, firstAnalysedLevel) == 40 &&
              offsetof(NoiseComposeSettings, splitOffset) == 56);

}  // namespace mz
