// Copyright Quorvane. All rights reserved.
// The noise level tables as the kernels read them: 10 table levels of 23 luma bins, each
// entry four int32 (luma, red-difference, blue-difference, a spare word). A context holds
// two of them, the thresholds (edgeTable) and the blend strengths (combineTable).
#pragma once

#include <cstddef>
#include <cstdint>

#include "compute/host_device.h"

namespace mz {

struct NoiseLevelEntry {
  std::int32_t luma;
  std::int32_t red;
  std::int32_t blue;
  std::int32_t spare;
};

inline constexpr std::int32_t kNoiseTableLevels = 10;
inline constexpr std::int32_t kNoiseTableBins = 23;
inline constexpr std::int32_t kNoiseTableEntries = kNoiseTableLevels * kNoiseTableBins;
inline constexpr std::size_t kNoiseTableBytes = kNoiseTableEntries * sizeof(NoiseLevelEntry);
static_assert(sizeof(NoiseLevelEntry) == 16 && kNoiseTableBytes == 3680);

struct NoiseLevelTable {
  NoiseLevelEntry entries[kNoiseTableEntries];
};

// The entry of a pixel on a table level: its luma bin of 2048 codes. Luma of 47104 and
// more (float frames brighter than white) runs on into the first bins of the next level,
// as the thresholds were tuned; the index stops at the table's last entry, so the coarsest
// level of a super-white frame never reads past the table.
QV_HD std::int32_t noiseTableIndex(std::int32_t level, std::int32_t signedLuma) {
  const std::int32_t bin = (signedLuma > 0 ? signedLuma : 0) >> 11;
  const std::int32_t table = level < 0 ? 0 : (level < kNoiseTableLevels ? level : kNoiseTableLevels);
  const std::int32_t index = table * kNoiseTableBins + bin;
  return index < kNoiseTableEntries - 1 ? index : kNoiseTableEntries - 1;
}

// The entry of a pixel in a table buffer of `bytes` bytes; a buffer shorter than the
// table is read only as far as it reaches, and one without a whole entry reads as zeros.
QV_HD NoiseLevelEntry noiseTableEntry(const void* table, std::uint64_t bytes, std::int32_t level,
                                      std::int32_t signedLuma) {
  const std::uint64_t count = table == nullptr ? 0 : bytes / sizeof(NoiseLevelEntry);
  if (count == 0) return NoiseLevelEntry{0, 0, 0, 0};
  std::uint64_t index = static_cast<std::uint64_t>(noiseTableIndex(level, signedLuma));
  if (index >= count) index = count - 1;
  return static_cast<const NoiseLevelEntry*>(table)[index];
}

}  // namespace mz
