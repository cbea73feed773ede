// Copyright Quorvane. All rights reserved.
// How well two orientation codes agree, shared by every kernel that votes over codes, on
// the CPU and the GPU.
//
// Codes 1 .. 8 are eight directions of a line in order round a half turn, so they close
// into a ring: 8 lies next to 1, and codes four steps apart are perpendicular. Code 0
// means no direction. A voter with code c supports candidate k by (8 - ring distance)^2:
// 64 for the same code, 49, 36 and 25 one, two and three steps away, 16 for the
// perpendicular line, nothing from a voter without a direction. A vote takes the candidate
// with the highest summed support; how a tie is settled is the voting kernel's own rule.
//
// The maps hold codes 0 .. 8. A stray byte above 8 (in a row's padding, say) counts as
// the code of 1 .. 8 it equals modulo 8, so its support stays within 16 .. 64.
#pragma once

#include <cstdint>

#include "compute/host_device.h"

namespace mz::kernels {

inline constexpr std::int32_t kRingDirections = 8;

// Steps between two codes on the ring, 0 .. 4: min(|k - c|, 8 - |k - c|), formed as k - c
// modulo 8 counted the shorter way round, which needs no branch on the codes.
QV_HD std::int32_t ringDistance(std::int32_t k, std::int32_t c) {
  const std::int32_t steps = (k - c) & (kRingDirections - 1);
  return steps > kRingDirections / 2 ? kRingDirections - steps : steps;
}

// The support a voter with `code` gives `candidate`; 0 for a voter without a direction.
QV_HD std::int32_t voteScore(std::int32_t candidate, std::int32_t code) {
  const std::int32_t closeness = kRingDirections - ringDistance(candidate, code);
  return code == 0 ? 0 : closeness * closeness;
}

}  // namespace mz::kernels
