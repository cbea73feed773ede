// Copyright Quorvane. All rights reserved.
// The settings block of the temporal pixel combine: what the temporal step fills per
// pyramid level and copies byte for byte into the kernel call.
//
// A plain record of 32-bit fields. A kernel handed a block of another size reads it as all
// zeros: level 0 and every weight 0, which returns the current frame unchanged.
#pragma once

#include <cstdint>

namespace mz {

// Window slots 1 .. 6 are the neighbouring frames, earlier and later alternating, nearest
// first; each pair of slots shares one weight. The kernel reads the level and the weights.
struct CombineSourcesSettings {
  std::int32_t level;       // pyramid level, selects the level's thresholds
  std::int32_t offset;      // not read by the kernel
  std::int32_t scale;       // always 32; not read by the kernel
  std::int32_t mappedMark;  // the noise record's mark; not read by the kernel
  float pairWeight[3];      // weight of slots 1 and 2, of slots 3 and 4, of slots 5 and 6
  std::int32_t spare;       // always 0
};
static_assert(sizeof(CombineSourcesSettings) == 32);

}  // namespace mz
