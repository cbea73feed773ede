// Copyright Quorvane. All rights reserved.
// The per-level, per-luma table the skin edge analysis, directional smoothing
// and level combine read: levels of 23 luma bins of 2048 codes, each entry four
// int32 (luma, red difference, blue difference, and a fourth word that only the
// level combine reads, for alpha). The run uploads the thresholds and the
// detail weights as two buffers of such entries.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"

namespace vl::kernels {

struct LevelTableEntry {
  std::int32_t luma;
  std::int32_t red;
  std::int32_t blue;
  std::int32_t alpha;
};
static_assert(sizeof(LevelTableEntry) == 16);

inline constexpr std::int32_t kLevelTableBins = 23;

// The entry of a pixel of signed luma y on an absolute level: index level x 23
// + bin, the bin max(y, 0) >> 11. Luma above 47103 and levels past the table
// would index beyond it, so the index stops at the buffer's last entry (and at
// its first for negative levels); a buffer without a whole entry reads as
// zeros.
QV_HD LevelTableEntry levelTableEntry(const parallelsdk::TBufferInfo& table, std::int32_t level,
                                      std::int32_t y) {
  const std::int64_t count = table.data == 0 || table.size <= 0
                                 ? 0
                                 : table.size / static_cast<std::int64_t>(sizeof(LevelTableEntry));
  if (count == 0) return LevelTableEntry{0, 0, 0, 0};
  std::int64_t index = static_cast<std::int64_t>(level) * kLevelTableBins + ((y > 0 ? y : 0) >> 11);
  index = index < 0 ? 0 : (index >= count ? count - 1 : index);
  return table.as<const LevelTableEntry>()[index];
}

}  // namespace vl::kernels
